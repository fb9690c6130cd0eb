// Every lane at once gives what each lane alone gives: the pass scores of all lanes from one pass
// against fGenScore of each, and the cell ranges of all lanes from one index against the table scan of
// each, on seeded tables whose lanes differ, with repeated, negative and out-of-range settings.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "support/AnalysisTable.h"

namespace {

// Fills the table with rows of random settings, mostly inside the plotted box, and a different random
// value in each lane: zeros often, small and extreme values otherwise.
void fillRandomTable(std::mt19937* random, int rows) {
  startLaneErrorTable();
  std::uniform_int_distribution<int> inBox(0, 15), plane(0, 6), wide(-3, 20), pick(0, 99);
  const std::int32_t values[] = {0, 0, 0, 1, 2, 7, -5, 65535, 65536, INT_MAX, INT_MIN};
  std::int32_t* lanes[kLanes] = {iL0e, iL1e, iL2e, iL3e};
  for (int n = 0; n < rows; ++n) {
    const bool outside = pick(*random) < 10;
    addRow(outside ? wide(*random) : inBox(*random), outside ? wide(*random) : inBox(*random),
           outside ? wide(*random) - 5 : plane(*random), 0);
    for (std::int32_t* lane : lanes) {
      lane[iTable - 1] = values[static_cast<std::size_t>(pick(*random)) % (sizeof values / sizeof values[0])];
    }
  }
}

}  // namespace

TEST(AllLanes, ScoresAreEachLanesScores) {
  std::mt19937 random(20240925);
  for (int round = 0; round < 8; ++round) {
    fillRandomTable(&random, 200 + 300 * round);
    const int cellCount = 8 + 17 * round;
    fGenAllScores(cellCount);
    for (int lane = -1; lane <= kLanes; ++lane) {
      fGenScore(lane, cellCount);
      const std::vector<std::int32_t> alone(iScore, iScore + kPlanes);
      fUseScore(lane);
      EXPECT_EQ(std::vector<std::int32_t>(iScore, iScore + kPlanes), alone) << "round " << round << " lane " << lane;
    }
  }
}

TEST(AllLanes, CellRangesAreEachLanesRanges) {
  std::mt19937 random(20240926);
  std::vector<int> probes;
  for (int v = -3; v <= 20; ++v) probes.push_back(v);
  probes.insert(probes.end(), {INT_MIN, INT_MAX});
  for (int round = 0; round < 6; ++round) {
    fillRandomTable(&random, 500 + 700 * round);
    fBuildAllCellRanges();
    // The lanes in an order of their own, each picked once.
    for (const int lane : {3, 0, 2, 1}) {
      fUseCellRanges(lane);
      for (int cm : probes)
        for (int c1 : probes)
          for (int c2 = -8; c2 <= 9; ++c2) {
            int scanMin, scanMax, indexMin, indexMax;
            fFindMinMaxErr(cm, c1, c2, lane, &scanMin, &scanMax);
            fGetCellRange(cm, c1, c2, &indexMin, &indexMax);
            ASSERT_EQ(indexMin, scanMin) << "round " << round << " lane " << lane << " at " << cm << "/" << c1 << "/" << c2;
            ASSERT_EQ(indexMax, scanMax) << "round " << round << " lane " << lane << " at " << cm << "/" << c1 << "/" << c2;
          }
    }
  }
}

TEST(AllLanes, OnlyTheLanesIndexedLastHaveRanges) {
  startLaneErrorTable();
  addRow(3, 4, 5, 9);
  addRow(30, 4, 5, 7);
  addRow(30, 4, 5, 8);
  struct Case {
    int indexed;  // the lane fBuildCellRanges indexed, or kLanes for fBuildAllCellRanges
    int used;
    int min, max;  // of setting 3/4/5
  };
  const Case cases[] = {
      {2, 2, 9, 9}, {2, 3, kRangeStartMin, kRangeStartMax}, {kLanes, 3, 9, 9},
      {kLanes, -1, kRangeStartMin, kRangeStartMax}, {kLanes, kLanes, kRangeStartMin, kRangeStartMax},
  };
  for (const Case& c : cases) {
    if (c.indexed == kLanes) {
      fBuildAllCellRanges();
    } else {
      fBuildCellRanges(c.indexed);
    }
    fUseCellRanges(c.used);
    int min, max;
    fGetCellRange(3, 4, 5, &min, &max);
    EXPECT_EQ(min, c.min) << c.indexed << " " << c.used;
    EXPECT_EQ(max, c.max) << c.indexed << " " << c.used;
    const bool ranged = c.min != kRangeStartMin;
    fGetCellRange(30, 4, 5, &min, &max);  // outside the box, two rows
    EXPECT_EQ(min, ranged ? 7 : kRangeStartMin) << c.indexed << " " << c.used;
    EXPECT_EQ(max, ranged ? 8 : kRangeStartMax) << c.indexed << " " << c.used;
  }
}
