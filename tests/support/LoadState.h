// tests/support/LoadState.h
//
// Puts the measurement table back into its state at load, for tests that must not depend on what an
// earlier test (or an earlier call in the same process) left in it.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "input/Table.h"

// Every bookkeeping item of the table: field indexes, presence counters, running maxima and minima, the
// lane bookkeeping, and the row and line counts.
inline std::vector<std::int32_t*> tableBookkeeping() {
  return {&iFcm,    &iFc1,    &iFc2,    &iFrun,   &iFl0,    &iFl1,    &iFl2,    &iFl3,    &iFtm,
          &iFat0,   &iFat1,   &iFat2,   &iFat3,   &iFbo0,   &iFbo1,   &iFbo2,   &iFbo3,   &iVcm,
          &iVc1,    &iVc2,    &iVrun,   &iVl[0],  &iVl[1],  &iVl[2],  &iVl[3],  &iVtm,    &iVat0,
          &iVat1,   &iVat2,   &iVat3,   &iVbo0,   &iVbo1,   &iVbo2,   &iVbo3,   &iMaxCm,  &iMaxC1,
          &iMaxC2,  &iMaxRun, &iMaxAt0, &iMaxAt1, &iMaxAt2, &iMaxAt3, &iMaxBo0, &iMaxBo1, &iMaxBo2,
          &iMaxBo3, &iMinAt0, &iMinAt1, &iMinAt2, &iMinAt3, &iMinBo0, &iMinBo1, &iMinBo2, &iMinBo3,
          &iMaxLane, &iLastErrVl, &iLastErrLn, &iTable, &iInputLine};
}

// Zeroes every column, every bookkeeping item and unbinds the plot value columns.
inline void resetTableToLoadState() {
  std::int32_t* columns[] = {iCm,  iC1,  iC2,  iRun,  iL0e,  iL1e,  iL2e,  iL3e,  iTime,
                             iAtt0, iAtt1, iAtt2, iAtt3, iBoost0, iBoost1, iBoost2, iBoost3};
  for (std::int32_t* column : columns) std::memset(column, 0, sizeof(std::int32_t) * kTableRows);
  for (std::int32_t* item : tableBookkeeping()) *item = 0;
  depvar0 = depvar1 = depvar2 = depvar3 = nullptr;
}
