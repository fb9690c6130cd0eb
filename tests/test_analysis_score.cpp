// Pass scores per C2 plane and the repeat check.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/Score.h"
#include "support/AnalysisTable.h"

using ScoreTest = AnalysisTable;

TEST_F(ScoreTest, EmptyTableScoresZeroEverywhere) {
  // The stale 55s show that every plane's score is written, even when no row counts towards it.
  for (auto& s : iScore) s = 55;
  fGenScore(0, 64);
  for (int c2 = 0; c2 < kPlanes; ++c2) EXPECT_EQ(iScore[c2], 0) << "C2 " << c2;
}

// A score is passing rows times 100 over the cell count, truncated: 130 rows over 64 give 203, and
// the single row in plane 3 gives 1. The rows in planes 7 and -1 add to no score.
TEST_F(ScoreTest, CountsOnlyExactZerosOfTheLaneInPlanesZeroToSix) {
  for (int k = 0; k < 50; ++k) addRow(k % 16, k / 16, 0, 0);  // 50 over 64 is 78.1: truncated
  for (int k = 0; k < 130; ++k) addRow(k % 16, k % 7, 2, 0);  // repeats count: 203, above 100
  addRow(40, 0, 3, 0);                                         // outside the plotted area, still counts
  addRow(0, 0, 4, 1);
  addRow(0, 0, 4, -1);
  addRow(0, 0, 7, 0);
  addRow(0, 0, -1, 0);
  addRow(1, 1, 5, 0);
  // This changes the last row added, so it must directly follow the addRow for plane 5.
  iL2e[iTable - 1] = 9;  // this row passes on lanes 0, 1, 3 but not on lane 2

  fGenScore(0, 64);
  EXPECT_EQ(std::vector<int>(iScore, iScore + kPlanes), (std::vector<int>{78, 0, 203, 1, 0, 1, 0}));
  fGenScore(2, 64);
  EXPECT_EQ(iScore[5], 0);
  EXPECT_EQ(iScore[2], 203);
}

TEST_F(ScoreTest, DividesByTheCellCount) {
  // All hundred rows share one setting, so the divisor is the argument and not the number of
  // distinct cells.
  for (int k = 0; k < 100; ++k) addRow(0, 0, 6, 0);
  fGenScore(1, 256);
  EXPECT_EQ(iScore[6], 39);  // 10000 / 256 = 39.06
  fGenScore(1, 100);
  EXPECT_EQ(iScore[6], 100);
}

TEST_F(ScoreTest, UnboundLaneScoresZero) {
  addRow(0, 0, 0, 0);
  depvar3 = nullptr;
  // The old 7 must become 0: an unbound lane clears the scores instead of leaving the previous
  // ones.
  iScore[0] = 7;
  fGenScore(3, 64);
  EXPECT_EQ(iScore[0], 0);
}

struct PeakCase {
  const char* what;
  std::vector<std::vector<int>> rows;  // cm, c1, c2, run
  // The first three are exclusive upper limits: with nCm 8, CM 7 is the last in range. Of nRun
  // only the sign matters here, as 1, 3 and 99 all allow a result of 1.
  int nCm, nC1, nC2, nRun;
  int expected;
};

TEST_F(ScoreTest, PeakPointsNeedsThreeRowsOnOneInRangeSetting) {
  const PeakCase cases[] = {
      {"empty table", {}, 16, 16, 7, 7, 0},
      {"three rows", {{3, 4, 5, 0}, {3, 4, 5, 0}, {3, 4, 5, 0}}, 8, 8, 7, 1, 1},
      {"two rows", {{3, 4, 5, 0}, {3, 4, 5, 0}}, 8, 8, 7, 1, 0},
      {"CM one past the range", {{8, 4, 5, 0}, {8, 4, 5, 0}, {8, 4, 5, 0}}, 8, 8, 7, 1, 0},
      {"C1 one past the range", {{0, 8, 0, 0}, {0, 8, 0, 0}, {0, 8, 0, 0}}, 8, 8, 1, 1, 0},
      {"C2 one past the range", {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}}, 8, 8, 1, 1, 0},
      {"negative C1", {{0, -1, 0, 0}, {0, -1, 0, 0}, {0, -1, 0, 0}}, 8, 8, 1, 1, 0},
      {"last in-range setting", {{15, 15, 6, 0}, {15, 15, 6, 0}, {15, 15, 6, 0}}, 16, 16, 7, 1, 1},
      {"run numbers differ", {{1, 2, 0, 0}, {1, 2, 0, 1}, {1, 2, 0, 2}}, 8, 8, 1, 3, 1},
      {"nRun 0", {{1, 2, 0, 0}, {1, 2, 0, 0}, {1, 2, 0, 0}}, 8, 8, 1, 0, 0},
      {"nRun negative", {{1, 2, 0, 0}, {1, 2, 0, 0}, {1, 2, 0, 0}}, 8, 8, 1, -3, 0},
      {"any positive nRun", {{1, 2, 0, 0}, {1, 2, 0, 0}, {1, 2, 0, 0}}, 8, 8, 1, 99, 1},
      {"spread over settings", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}}, 8, 8, 1, 1, 0},
  };
  for (const auto& c : cases) {
    // Without a fresh table the rows of earlier cases would add up: "two rows" would find five on
    // setting 3/4/5 and return 1.
    startLaneErrorTable();
    for (const auto& r : c.rows) addRow(r[0], r[1], r[2], 0, r[3]);
    EXPECT_EQ(fPeakPoints(c.nCm, c.nC1, c.nC2, c.nRun), c.expected) << c.what;
  }
}
