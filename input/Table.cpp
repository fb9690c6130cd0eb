// input/Table.cpp
//
// Storage of the measurement table. All of it is static, zero at load and never freed.
#include "input/Table.h"

#include <cstddef>
#include <initializer_list>
#include <cstring>

#include "platform/Platform.h"

// Each column starts on the platform's column alignment: where that is a large-page boundary, the
// system can back a column with a few large pages instead of hundreds of small ones.
#define TABLE_COLUMN alignas(kSysColumnAlignment) std::int32_t

TABLE_COLUMN iCm[kTableRows];
TABLE_COLUMN iC1[kTableRows];
TABLE_COLUMN iC2[kTableRows];
TABLE_COLUMN iRun[kTableRows];
TABLE_COLUMN iL0e[kTableRows];
TABLE_COLUMN iL1e[kTableRows];
TABLE_COLUMN iL2e[kTableRows];
TABLE_COLUMN iL3e[kTableRows];
TABLE_COLUMN iTime[kTableRows];
TABLE_COLUMN iAtt0[kTableRows];
TABLE_COLUMN iAtt1[kTableRows];
TABLE_COLUMN iAtt2[kTableRows];
TABLE_COLUMN iAtt3[kTableRows];
TABLE_COLUMN iBoost0[kTableRows];
TABLE_COLUMN iBoost1[kTableRows];
TABLE_COLUMN iBoost2[kTableRows];
TABLE_COLUMN iBoost3[kTableRows];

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

void fTablePrepare() {
  // Whole aligned spans: each column with the gap up to the next column's boundary.
  constexpr std::size_t kSpan =
      (sizeof iCm + kSysColumnAlignment - 1) / kSysColumnAlignment * kSysColumnAlignment;
  for (const TableColumn& column : kTableColumns) SysAdviseLargePages(column.cells, kSpan);
}

void fTableReset() {
  const std::size_t filled = static_cast<std::size_t>(iTable < 0 ? 0 : iTable < kTableRows ? iTable : kTableRows);
  for (const TableColumn& column : kTableColumns) {
    std::memset(column.cells, 0, filled * sizeof(std::int32_t));
    for (std::int32_t* item : {column.fieldIndex, column.presence, column.maximum, column.minimum}) {
      if (item != nullptr) *item = 0;
    }
  }
  for (std::int32_t* item : kTableCounts) *item = 0;
  depvar0 = depvar1 = depvar2 = depvar3 = nullptr;
}

std::int32_t* fPlotColumn(int lane) {
  switch (lane) {
    case 0: return depvar0;
    case 1: return depvar1;
    case 2: return depvar2;
    case 3: return depvar3;
    default: return nullptr;
  }
}
