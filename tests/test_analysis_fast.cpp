// The fast paths against plain forms of the same rules: one-pass repeat counting and the search over
// planes filled once per call against the analysis models (support/AnalysisModel.h), the cell-range
// index against the table scan, on seeded random tables with repeated, negative and out-of-range
// settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "support/AnalysisModel.h"
#include "support/AnalysisTable.h"

namespace {

// Seeded tables: planes 0..7 with most cells holding a row, some cells twice, zero rectangles stamped
// on a background of small, negative, no-data-sized and huge values, stray rows anywhere, in random order.
class RandomTable {
 public:
  explicit RandomTable(unsigned seed) : random_(seed) {}

  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }

  void fill() {
    static const std::int32_t kBackground[] = {1, 2, 3, 9, -5, 131071, 1 << 30, INT_MAX, INT_MIN};
    struct Row { std::int32_t cm, c1, c2, run, value; };
    std::vector<Row> rows;
    const int rowPercent = between(60, 100), zeroPercent = below(40), rectangles = below(6);
    for (int c2 = 0; c2 < 8; ++c2) {
      std::int32_t plane[16][16];
      for (auto& line : plane)
        for (auto& v : line) v = below(100) < zeroPercent ? 0 : kBackground[below(between(1, 9))];
      for (int k = 0; k < rectangles; ++k) {
        const int cm = below(16), c1 = below(16), w = between(1, 12), h = between(1, 12);
        for (int d = c1; d < std::min(16, c1 + h); ++d)
          for (int e = cm; e < std::min(16, cm + w); ++e) plane[d][e] = 0;
      }
      for (int c1 = 0; c1 < 16; ++c1)
        for (int cm = 0; cm < 16; ++cm) {
          if (below(100) >= rowPercent) continue;
          rows.push_back({cm, c1, c2, below(3), plane[c1][cm]});
          if (below(10) == 0) rows.push_back({cm, c1, c2, below(3), below(2) ? 0 : 4});
        }
    }
    for (int k = below(60); k > 0; --k)
      rows.push_back({between(-3, 18), between(-3, 18), between(-2, 9), 0, between(-20, 20)});
    for (int k = below(4); k > 0; --k) rows.push_back({INT_MIN, INT_MAX, between(-1, 1), 0, between(-9, 9)});
    std::shuffle(rows.begin(), rows.end(), random_);
    startLaneErrorTable();
    for (const Row& r : rows) addRow(r.cm, r.c1, r.c2, r.value, r.run);
  }

 private:
  std::mt19937 random_;
};

}  // namespace

using FastPaths = AnalysisTable;

TEST_F(FastPaths, PeakPointsMatchesTheModel) {
  RandomTable table(20240611);
  for (int round = 0; round < 60; ++round) {
    startLaneErrorTable();
    // Few settings, many rows: counts of 1 to 4 per setting around the range limits.
    const int rows = table.between(0, 300);
    for (int k = 0; k < rows; ++k) addRow(table.between(-2, 17), table.between(-2, 17), table.between(-1, 7), 0, table.below(3));
    const int nCm = table.between(8, 16), nC1 = table.between(8, 16), nC2 = table.between(0, 7), nRun = table.between(-1, 7);
    EXPECT_EQ(fPeakPoints(nCm, nC1, nC2, nRun), ModelPeakPoints(nCm, nC1, nC2, nRun))
        << "round " << round << ": " << nCm << " " << nC1 << " " << nC2 << " " << nRun;
  }
}

TEST_F(FastPaths, SearchFindsTheSameCandidatesInTheSameOrder) {
  RandomTable table(77);
  for (int round = 0; round < 120; ++round) {
    table.fill();
    const int nC2 = table.between(0, 7), lane = table.below(4);
    std::vector<StkRecord> list;
    int winner = -1;
    const int expected = ModelAnalyzeBER(lane, nC2, &list, &winner);
    ASSERT_EQ(fAnalyzeBER(lane, 16, 16, nC2), expected) << "round " << round;
    ASSERT_EQ(static_cast<std::size_t>(StkCount), list.size()) << "round " << round;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const StkRecord& want = list[k == 0 ? winner : k];  // the search leaves its winner in record 0
      const StkRecord& got = StkArray[k];
      ASSERT_TRUE(got.cm == want.cm && got.c1 == want.c1 && got.c2 == want.c2 && got.radius == want.radius)
          << "round " << round << " record " << k << ": " << got.cm << "/" << got.c1 << "/" << got.c2 << " r"
          << got.radius << " instead of " << want.cm << "/" << want.c1 << "/" << want.c2 << " r" << want.radius;
    }
  }
}

TEST_F(FastPaths, CellRangeIndexAgreesWithTheScanEverywhere) {
  RandomTable table(4242);
  for (int round = 0; round < 12; ++round) {
    table.fill();
    const int lane = table.below(4);
    fBuildAllCellRanges();
    fUseCellRanges(lane);
    std::vector<int> probes;
    for (int v = -3; v <= 18; ++v) probes.push_back(v);
    probes.insert(probes.end(), {INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX});
    ASSERT_TRUE(cellRangesMatchTheScan(probes, -2, 9, lane)) << "round " << round;
  }
}
