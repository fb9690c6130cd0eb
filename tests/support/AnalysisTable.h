// tests/support/AnalysisTable.h
//
// What the analysis tests share: a fixture that starts every test from the load state with the plot
// value columns pointed at the lane-error columns, helpers that append rows to the table, and the
// check of the cell-range index against a scan of the table.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/ColorScale.h"
#include "input/Table.h"
#include "LoadState.h"

// Puts all state back to its load state (resetToLoadState), so that the table is empty, then binds
// lanes 0..3 to iL0e..iL3e.
inline void startLaneErrorTable() {
  resetToLoadState();
  depvar0 = iL0e;
  depvar1 = iL1e;
  depvar2 = iL2e;
  depvar3 = iL3e;
}

// Appends one row with the given setting and run; value is the plot value of every lane.
inline void addRow(std::int32_t cm, std::int32_t c1, std::int32_t c2, std::int32_t value,
                   std::int32_t run = 0) {
  const std::int32_t i = iTable++;
  iCm[i] = cm;
  iC1[i] = c1;
  iC2[i] = c2;
  iRun[i] = run;
  iL0e[i] = iL1e[i] = iL2e[i] = iL3e[i] = value;
}

// Appends one row on every cell of a 16 x 16 plane, all holding value.
inline void addPlane(std::int32_t c2, std::int32_t value) {
  for (std::int32_t c1 = 0; c1 < 16; ++c1)
    for (std::int32_t cm = 0; cm < 16; ++cm) addRow(cm, c1, c2, value);
}

class AnalysisTable : public ::testing::Test {
 protected:
  void SetUp() override { startLaneErrorTable(); }
};

// Says whether the cell-range index in use gives, for every setting (cm, c1 from probes, c2 from
// c2Low to c2High), the range that a scan of the table gives for lane; names the first setting
// where it does not.
inline ::testing::AssertionResult cellRangesMatchTheScan(const std::vector<int>& probes, int c2Low,
                                                         int c2High, int lane) {
  for (int cm : probes) {
    for (int c1 : probes) {
      for (int c2 = c2Low; c2 <= c2High; ++c2) {
        int scanMin, scanMax, indexMin, indexMax;
        fFindMinMaxErr(cm, c1, c2, lane, &scanMin, &scanMax);
        fGetCellRange(cm, c1, c2, &indexMin, &indexMax);
        if (indexMin != scanMin || indexMax != scanMax) {
          return ::testing::AssertionFailure()
                 << "lane " << lane << " at " << cm << "/" << c1 << "/" << c2 << ": index "
                 << indexMin << ".." << indexMax << ", scan " << scanMin << ".." << scanMax;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}
