// Every lane at once gives what each lane alone gives: the pass scores of all lanes from one pass
// against fGenScore of each, the cell ranges of all lanes from one index against the table scan of
// each, and the best-setting search from one index of the settings' last rows against the search's own
// pass, on seeded tables whose lanes differ, with repeated, negative and out-of-range settings.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/BestSetting.h"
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

// Appends zero rectangles to the table, each on one plane and zero in a random choice of lanes (a
// random value in the others), so that the search meets discs of several radii and ties.
void addZeroRectangles(std::mt19937* random, int count) {
  std::uniform_int_distribution<int> corner(0, 15), side(1, 12), plane(0, 6), pick(0, 99);
  std::int32_t* lanes[kLanes] = {iL0e, iL1e, iL2e, iL3e};
  for (int k = 0; k < count; ++k) {
    const int cm = corner(*random), c1 = corner(*random), c2 = plane(*random);
    const int width = side(*random), height = side(*random);
    bool zero[kLanes];
    for (bool& z : zero) z = pick(*random) < 60;
    for (int d = c1; d < c1 + height && d < 16; ++d)
      for (int e = cm; e < cm + width && e < 16; ++e) {
        addRow(e, d, c2, 0);
        for (int lane = 0; lane < kLanes; ++lane) lanes[lane][iTable - 1] = zero[lane] ? 0 : pick(*random) % 5;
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
      ASSERT_TRUE(cellRangesMatchTheScan(probes, -8, 9, lane)) << "round " << round;
    }
  }
}

TEST(AllLanes, OnlyLanesZeroToThreeHaveRanges) {
  startLaneErrorTable();
  addRow(3, 4, 5, 9);
  addRow(30, 4, 5, 7);
  addRow(30, 4, 5, 8);
  struct Case {
    int used;
    int min, max;  // of setting 3/4/5
  };
  const Case cases[] = {
      {0, 9, 9}, {3, 9, 9}, {-1, kRangeStartMin, kRangeStartMax}, {kLanes, kRangeStartMin, kRangeStartMax},
  };
  fBuildAllCellRanges();
  for (const Case& c : cases) {
    fUseCellRanges(c.used);
    int min, max;
    fGetCellRange(3, 4, 5, &min, &max);
    EXPECT_EQ(min, c.min) << c.used;
    EXPECT_EQ(max, c.max) << c.used;
    const bool ranged = c.min != kRangeStartMin;
    fGetCellRange(30, 4, 5, &min, &max);  // outside the box, two rows
    EXPECT_EQ(min, ranged ? 7 : kRangeStartMin) << c.used;
    EXPECT_EQ(max, ranged ? 8 : kRangeStartMax) << c.used;
  }
}

TEST(AllLanes, IndexedSearchIsEachLanesSearch) {
  std::mt19937 random(20241223);
  struct Case {
    int rows;        // random rows first
    int rectangles;  // then this many zero rectangles
  };
  const Case cases[] = {{0, 0}, {0, 3}, {50, 1}, {300, 4}, {1200, 2}, {2500, 6}, {4000, 0}, {600, 9}};
  for (const Case& c : cases) {
    fillRandomTable(&random, c.rows);
    addZeroRectangles(&random, c.rectangles);
    fIndexSettingRows();
    for (const int nC2 : {-1, 0, 1, 3, 7, 9}) {
      for (int lane = -1; lane <= kLanes; ++lane) {
        const int alone = fAnalyzeBER(lane, 16, 16, nC2);
        const std::vector<StkRecord> aloneList(StkArray, StkArray + StkCount);
        const int indexed = fAnalyzeBERIndexed(lane, 16, 16, nC2);
        const std::string where = std::to_string(c.rows) + " rows, " + std::to_string(c.rectangles) +
                                  " rectangles, nC2 " + std::to_string(nC2) + ", lane " + std::to_string(lane);
        EXPECT_EQ(indexed, alone) << where;
        ASSERT_EQ(static_cast<std::size_t>(StkCount), aloneList.size()) << where;
        for (std::size_t k = 0; k < aloneList.size(); ++k) {
          const StkRecord& got = StkArray[k];
          const StkRecord& want = aloneList[k];
          ASSERT_TRUE(got.cm == want.cm && got.c1 == want.c1 && got.c2 == want.c2 && got.radius == want.radius)
              << where << ", record " << k;
        }
      }
    }
  }
}
