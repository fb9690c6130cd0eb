// The colour scales, the cell range of a setting and its index, and the centre test of a cell.
#include <gtest/gtest.h>

#include <climits>

#include "analysis/ColorScale.h"
#include "support/AnalysisTable.h"

// Pairs an input value with the colour index the scale under test must return for it.
struct ScaleCase { int value; int index; };

// Both ends of each band are listed, so a threshold moved by one fails. From 2 up, the index drops
// by one each time the value doubles: 4..7 gives 77, 8..15 gives 76, down to 64 for 32768..65535.
// Zero and negatives share index 2, 1 has its own index 3, and everything from 65536 up gives 1.
TEST(ColorScale, LogarithmicBandsAtEveryEdge) {
  const ScaleCase cases[] = {
      {INT_MIN, 2}, {-5, 2}, {0, 2}, {1, 3}, {2, 78}, {3, 78}, {4, 77}, {7, 77}, {8, 76}, {15, 76},
      {16, 75}, {31, 75}, {32, 74}, {63, 74}, {64, 73}, {127, 73}, {128, 72}, {255, 72}, {256, 71},
      {511, 71}, {512, 70}, {1023, 70}, {1024, 69}, {2047, 69}, {2048, 68}, {4095, 68}, {4096, 67},
      {8191, 67}, {8192, 66}, {16383, 66}, {16384, 65}, {32767, 65}, {32768, 64}, {65535, 64},
      {65536, 1}, {131071, 1}, {99999999, 1}, {INT_MAX, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(fSetColor(c.value), c.index) << c.value;
}

// Bands are three values wide from 3 to 14, and 15 upward gives 1. The indexes follow no numeric
// order (3, 68, 75, 64), so each band has to be stated.
TEST(ColorScale, LinearBandsAtEveryEdge) {
  const ScaleCase cases[] = {
      {INT_MIN, 2}, {-1, 2}, {0, 2}, {2, 2}, {3, 3}, {5, 3}, {6, 68}, {8, 68},  // 6..8: the redder orange
      {9, 75}, {11, 75}, {12, 64}, {14, 64}, {15, 1}, {99999999, 1}, {INT_MAX, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(fSetColorLin(c.value), c.index) << c.value;
}

// A result of 0 means inside the centre block and 1 means outside. For width 9 the middle is 9 / 2
// = 4, so x of 3..5 is inside; width 8 gives the same middle.
TEST(ColorScale, CenterIsTheMiddleThreeByThree) {
  struct CenterCase { int width, height, x, y, result; };
  const CenterCase cases[] = {
      {9, 9, 3, 3, 0}, {9, 9, 5, 5, 0}, {9, 9, 4, 4, 0}, {9, 9, 3, 5, 0}, {9, 9, 2, 4, 1},
      {9, 9, 6, 4, 1}, {9, 9, 4, 8, 1}, {9, 9, 4, 2, 1}, {9, 9, 0, 0, 1}, {9, 9, -1, 4, 1},
      {8, 8, 3, 3, 0}, {8, 8, 5, 5, 0}, {8, 8, 2, 3, 1},  // an even side centres on 4 as well
  };
  for (const auto& c : cases)
    EXPECT_EQ(fCenter(c.width, c.height, c.x, c.y), c.result) << c.width << "x" << c.height << " " << c.x
                                                                << "," << c.y;
  // Counting the zeros over the whole grid catches a stray centre cell that the listed points
  // miss.
  int inner = 0;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) inner += fCenter(9, 9, x, y) == 0;
  EXPECT_EQ(inner, 9);
}

using CellRange = AnalysisTable;

struct RangeCase {
  const char* what;
  int cm, c1, c2;
  int min, max;
};

// Looks up every case both by scanning and through the index, on lane 0.
void expectRanges(const RangeCase* cases, int count) {
  // The index is built here, after the test has added its rows, and the lane is chosen before the
  // first indexed lookup.
  fBuildAllCellRanges();
  fUseCellRanges(0);
  for (int k = 0; k < count; ++k) {
    const RangeCase& c = cases[k];
    // No case expects -1, so a lookup that leaves an output unwritten fails.
    int min = -1, max = -1;
    fFindMinMaxErr(c.cm, c.c1, c.c2, 0, &min, &max);
    EXPECT_EQ(min, c.min) << c.what;
    EXPECT_EQ(max, c.max) << c.what;
    // Reset, or the index lookup could pass on the scan's results.
    min = max = -1;
    fGetCellRange(c.cm, c.c1, c.c2, &min, &max);
    EXPECT_EQ(min, c.min) << c.what << " (index)";
    EXPECT_EQ(max, c.max) << c.what << " (index)";
  }
}

// The smallest starts at 99999999 and the largest at 0, which is why a setting without rows
// reports exactly that pair, and why -3 and -7 give -7 and 0.
TEST_F(CellRange, SmallestAndLargestFromTheirStartValues) {
  addRow(1, 1, 1, -3);
  addRow(1, 1, 1, -7);
  addRow(2, 3, 4, 5);
  // The last argument is the run number; these three rows share one setting, so their values merge
  // into 4..9.
  addRow(5, 5, 5, 4, 0);
  addRow(5, 5, 5, 9, 1);
  addRow(5, 5, 5, 6, 2);
  addRow(20, -1, 3, -2);
  addRow(20, -1, 3, 11);
  addRow(-4, 0, 0, 12);
  addRow(0, 0, 9, 100000000);  // above the smallest's start value
  addRow(7, 7, 7, 0);
  addRow(7, 7, 7, 0);
  addRow(INT_MIN, INT_MAX, INT_MIN, 3);
  const RangeCase cases[] = {
      {"no rows", 0, 0, 0, 99999999, 0},
      {"all negative: the largest stays 0", 1, 1, 1, -7, 0},
      {"one row", 2, 3, 4, 5, 5},
      {"rows differing only in run number", 5, 5, 5, 4, 9},
      {"outside the plotted box", 20, -1, 3, -2, 11},
      {"one row outside the box, negative CM", -4, 0, 0, 12, 12},
      {"a value above 99999999 is never the smallest", 0, 0, 9, 99999999, 100000000},
      {"C2 of 7", 7, 7, 7, 0, 0},
      {"extreme setting", INT_MIN, INT_MAX, INT_MIN, 3, 3},
      {"no rows outside the box", 20, -1, 4, 99999999, 0},
      {"no rows, every value extreme", INT_MAX, INT_MAX, INT_MAX, 99999999, 0},
  };
  expectRanges(cases, sizeof cases / sizeof cases[0]);
}

// Builds the index from no rows at all; both kinds of lookup must still give the start values.
TEST_F(CellRange, EmptyTableHasNoRowsAnywhere) {
  const RangeCase cases[] = {
      {"in the box", 3, 3, 3, 99999999, 0},
      {"outside", -1, -1, -1, 99999999, 0},
  };
  expectRanges(cases, 2);
}

TEST_F(CellRange, IndexAnswersForTheLaneInUse) {
  addRow(3, 4, 5, 1);
  addRow(30, 4, 5, 1);
  // Gives lane 3 its own value on both rows, so an answer taken from another lane shows as 1
  // instead of 8.
  iL3e[0] = iL3e[1] = 8;
  struct Case {
    bool lane2Bound;  // whether lane 2 had its plot value column when the index was built
    int lane;
    int min, max;  // of setting 3/4/5 (inside the box) and of 30/4/5 (outside it)
  };
  const Case cases[] = {
      {true, 3, 8, 8}, {true, 0, 1, 1},
      {false, 2, 99999999, 0},  // an unbound lane has no rows
      {false, 3, 8, 8}, {false, 1, 1, 1},  // and the others keep theirs
  };
  for (const Case& c : cases) {
    // Set before the build, since the index is rebuilt for each case. Going from bound to unbound
    // also shows that no ranges of lane 2 survive from the earlier build.
    depvar2 = c.lane2Bound ? iL2e : nullptr;
    fBuildAllCellRanges();
    fUseCellRanges(c.lane);
    int min = 0, max = 0;
    fGetCellRange(3, 4, 5, &min, &max);
    EXPECT_EQ(min, c.min) << c.lane2Bound << " lane " << c.lane;
    EXPECT_EQ(max, c.max) << c.lane2Bound << " lane " << c.lane;
    fGetCellRange(30, 4, 5, &min, &max);
    EXPECT_EQ(min, c.min) << c.lane2Bound << " lane " << c.lane;
    EXPECT_EQ(max, c.max) << c.lane2Bound << " lane " << c.lane;
  }
}
