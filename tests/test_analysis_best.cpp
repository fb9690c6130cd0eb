// The best-setting search: zero discs of the largest radius, the carry-over between planes, the
// tie-break and the packed result.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "analysis/BestSetting.h"
#include "support/AnalysisTable.h"

namespace {

// The packed word of a best setting.
int packed(int radius, int cm, int c1, int c2) { return (radius << 24) | (cm << 16) | (c1 << 8) | c2; }

// Appends a plane with a row on every cell, value(cm, c1) on each.
void addPlaneOf(int c2, const std::function<int(int, int)>& value) {
  for (int c1 = 0; c1 < 16; ++c1)
    for (int cm = 0; cm < 16; ++cm) addRow(cm, c1, c2, value(cm, c1));
}

// True when (cm, c1) lies in the 3 x 3 block centred on (x, y).
bool inBlock(int cm, int c1, int x, int y) { return cm >= x - 1 && cm <= x + 1 && c1 >= y - 1 && c1 <= y + 1; }

}  // namespace

using BestSetting = AnalysisTable;

TEST_F(BestSetting, PackedWordHoldsRadiusCmC1C2FromTheTopByte) {
  addPlane(0, 0);
  EXPECT_EQ(static_cast<unsigned>(fAnalyzeBER(0, 8, 8, 1)), 0x0F070700u);
}

TEST_F(BestSetting, AllZeroPlaneGivesFourEqualCentresAndKeepsTheFirst) {
  addPlane(0, 0);
  EXPECT_EQ(fAnalyzeBER(0, 16, 16, 1), packed(15, 7, 7, 0));
  ASSERT_EQ(StkCount, 4);
  const int centres[4][2] = {{7, 7}, {8, 7}, {7, 8}, {8, 8}};  // record 0 is the winner
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(StkArray[k].cm, centres[k][0]) << "record " << k;
    EXPECT_EQ(StkArray[k].c1, centres[k][1]) << "record " << k;
    EXPECT_EQ(StkArray[k].c2, 0) << "record " << k;
    EXPECT_EQ(StkArray[k].radius, 15) << "record " << k;
  }
}

struct SearchCase {
  const char* what;
  std::function<void()> fill;
  int nC2;
  int expected;
};

TEST_F(BestSetting, FindsTheDeepestZeroSetting) {
  const SearchCase cases[] = {
      {"single zero row", [] { addRow(3, 5, 2, 0); }, 3, packed(1, 3, 5, 2)},
      {"3 x 3 block in plane 1; radius 4 would reach cells two steps away",
       [] {
         addPlane(0, 9);
         addPlaneOf(1, [](int cm, int c1) { return inBlock(cm, c1, 4, 6) ? 0 : 9; });
       },
       2, packed(3, 4, 6, 1)},
      {"two blocks: the enlarged discs sum 36 and 4",
       [] {
         addPlaneOf(0, [](int cm, int c1) {
           return inBlock(cm, c1, 3, 3) || inBlock(cm, c1, 11, 11) ? 0 : cm >= 8 ? 1 : 9;
         });
       },
       1, packed(3, 11, 11, 0)},
      {"10 x 10 block: only (4, 4) meets no cell without a row",
       [] {
         for (int c1 = 0; c1 < 10; ++c1)
           for (int cm = 0; cm < 10; ++cm) addRow(cm, c1, 0, 0);
       },
       1, packed(9, 4, 4, 0)},
      {"plane 0's zeros carried into plane 1 make a 5 x 5 block",
       [] {
         addPlaneOf(0, [](int cm, int c1) { return cm >= 3 && cm <= 5 && c1 >= 5 && c1 <= 7 ? 0 : 9; });
         for (int c1 = 0; c1 < 16; ++c1)
           for (int cm = 0; cm < 16; ++cm) {
             if (cm >= 3 && cm <= 5 && c1 >= 5 && c1 <= 7) continue;
             addRow(cm, c1, 1, cm >= 2 && cm <= 6 && c1 >= 4 && c1 <= 8 ? 0 : 9);
           }
       },
       2, packed(5, 4, 6, 1)},
      {"3 x 3 block in the corner", [] {
         for (int c1 = 0; c1 < 3; ++c1)
           for (int cm = 0; cm < 3; ++cm) addRow(cm, c1, 0, 0);
       },
       1, packed(3, 1, 1, 0)},
      {"no zero anywhere", [] { addPlane(0, 3); }, 1, 0},
      {"nC2 of 0", [] { addPlane(0, 0); }, 0, 0},
      {"negative nC2", [] { addPlane(0, 0); }, -1, 0},
      {"zeros only in a plane beyond nC2", [] { addPlane(0, 3); addRow(5, 5, 1, 0); }, 1, 0},
      {"later row on the same cell overwrites: 0 then 5", [] { addRow(2, 2, 0, 0); addRow(2, 2, 0, 5); }, 1, 0},
      {"later row on the same cell overwrites: 5 then 0",
       [] { addRow(2, 2, 0, 5); addRow(2, 2, 0, 0); }, 1, packed(1, 2, 2, 0)},
      {"rows off the grid are never placed",
       [] { addRow(16, 0, 0, 0); addRow(0, -1, 0, 0); addRow(-1, 3, 0, 0); addRow(3, 16, 0, 0); }, 1, 0},
  };
  for (const auto& c : cases) {
    startLaneErrorTable();
    c.fill();
    EXPECT_EQ(fAnalyzeBER(0, 16, 16, c.nC2), c.expected) << c.what;
  }
}

TEST_F(BestSetting, ReadsTheLanesOwnPlotValues) {
  addPlane(0, 0);
  for (int i = 0; i < iTable; ++i) iL2e[i] = 4;
  iL2e[5 * 16 + 9] = 0;  // CM 9, C1 5
  EXPECT_EQ(fAnalyzeBER(2, 16, 16, 1), packed(1, 9, 5, 0));
  EXPECT_EQ(fAnalyzeBER(1, 16, 16, 1), packed(15, 7, 7, 0));
}

TEST_F(BestSetting, UnboundLaneFindsNothing) {
  addPlane(0, 0);
  depvar1 = nullptr;
  EXPECT_EQ(fAnalyzeBER(1, 16, 16, 1), 0);
  EXPECT_EQ(StkCount, 0);
}

// Isolated zeros on a background of 4, each a radius-1 candidate whose disc grown to radius 2 sums 16:
// an edge zero with a zero neighbour (4 cells, 2 zeros) and an inner zero (5 cells, 1 zero). With equal
// sums, more zeros wins and more cells wins, each test on its own, so the later candidate always takes
// over from the earlier one.
TEST_F(BestSetting, TieBreakTestsZerosAndCellsEachOnItsOwn) {
  struct TieCase { const char* what; int innerC1; int expected; };
  const TieCase cases[] = {
      {"inner zero last: more cells beats more zeros", 10, packed(1, 8, 10, 0)},
      {"inner zero first: more zeros beats more cells", 2, packed(1, 0, 4, 0)},
  };
  for (const auto& c : cases) {
    startLaneErrorTable();
    addPlaneOf(0, [&](int cm, int c1) {
      if ((cm == 0 && (c1 == 4 || c1 == 5)) || (cm == 8 && c1 == c.innerC1)) return 0;
      if ((cm == 1 && (c1 == 4 || c1 == 5)) || (cm == 0 && (c1 == 3 || c1 == 6))) return 8;
      return 4;
    });
    EXPECT_EQ(fAnalyzeBER(0, 16, 16, 1), c.expected) << c.what;
    EXPECT_EQ(StkCount, 3) << c.what;
  }
}

TEST_F(BestSetting, TieBreakSumDoesNotWrapAt32Bits) {
  // Four neighbours of 2^30 sum to 2^32, which 32 bits would see as 0, below the 20 of the other zero.
  addPlaneOf(0, [](int cm, int c1) {
    if ((cm == 5 && c1 == 5) || (cm == 10 && c1 == 10)) return 0;
    if (std::abs(cm - 5) + std::abs(c1 - 5) == 1) return 1 << 30;
    if (std::abs(cm - 10) + std::abs(c1 - 10) == 1) return 5;
    return 7;
  });
  EXPECT_EQ(fAnalyzeBER(0, 16, 16, 1), packed(1, 10, 10, 0));
}

TEST_F(BestSetting, CheckerboardOverSevenPlanesKeepsEveryCandidate) {
  // 128 isolated zeros per plane; the only plane whose other cells hold 1 is the last, so the winner,
  // its corner (0, 0), is record 768.
  for (int c2 = 0; c2 < 7; ++c2)
    addPlaneOf(c2, [c2](int cm, int c1) { return (cm + c1) % 2 == 0 ? 0 : c2 == 6 ? 1 : 5; });
  EXPECT_EQ(fAnalyzeBER(0, 16, 16, 7), packed(1, 0, 0, 6));
  EXPECT_EQ(StkCount, 896);
  EXPECT_EQ(StkArray[StkCount - 1].cm, 15);
  EXPECT_EQ(StkArray[StkCount - 1].c1, 15);
  EXPECT_EQ(StkArray[StkCount - 1].c2, 6);
}

TEST_F(BestSetting, EachCallStartsAfresh) {
  addPlane(0, 0);
  ASSERT_EQ(fAnalyzeBER(0, 16, 16, 1), packed(15, 7, 7, 0));
  startLaneErrorTable();
  addRow(3, 5, 0, 0);
  EXPECT_EQ(fAnalyzeBER(0, 16, 16, 1), packed(1, 3, 5, 0));
  EXPECT_EQ(StkCount, 1);
}
