// input/Table.cpp
//
// Storage of the measurement table. All of it is static, zero at load and never freed.
#include "input/Table.h"

std::int32_t iCm[kTableRows], iC1[kTableRows], iC2[kTableRows], iRun[kTableRows];
std::int32_t iL0e[kTableRows], iL1e[kTableRows], iL2e[kTableRows], iL3e[kTableRows];
std::int32_t iTime[kTableRows];
std::int32_t iAtt0[kTableRows], iAtt1[kTableRows], iAtt2[kTableRows], iAtt3[kTableRows];
std::int32_t iBoost0[kTableRows], iBoost1[kTableRows], iBoost2[kTableRows], iBoost3[kTableRows];

std::int32_t iFcm, iFc1, iFc2, iFrun;
std::int32_t iFl0, iFl1, iFl2, iFl3;
std::int32_t iFtm;
std::int32_t iFat0, iFat1, iFat2, iFat3;
std::int32_t iFbo0, iFbo1, iFbo2, iFbo3;

std::int32_t iVcm, iVc1, iVc2, iVrun;
std::int32_t iVl[kLanes];
std::int32_t iVtm;
std::int32_t iVat0, iVat1, iVat2, iVat3;
std::int32_t iVbo0, iVbo1, iVbo2, iVbo3;

std::int32_t iMaxCm, iMaxC1, iMaxC2, iMaxRun;
std::int32_t iMaxAt0, iMaxAt1, iMaxAt2, iMaxAt3;
std::int32_t iMaxBo0, iMaxBo1, iMaxBo2, iMaxBo3;
std::int32_t iMinAt0, iMinAt1, iMinAt2, iMinAt3;
std::int32_t iMinBo0, iMinBo1, iMinBo2, iMinBo3;

std::int32_t iMaxLane;
std::int32_t iLastErrVl;
std::int32_t iLastErrLn;
std::int32_t iTable;
std::int32_t iInputLine;

std::int32_t* depvar0;
std::int32_t* depvar1;
std::int32_t* depvar2;
std::int32_t* depvar3;

std::int32_t* fPlotColumn(int lane) {
  switch (lane) {
    case 0: return depvar0;
    case 1: return depvar1;
    case 2: return depvar2;
    case 3: return depvar3;
    default: return nullptr;
  }
}
