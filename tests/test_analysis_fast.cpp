// The fast paths against the slow algorithms written out directly: one-pass repeat counting, the search
// over planes filled once per call, and the cell-range index, on seeded random tables with repeated,
// negative and out-of-range settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "support/AnalysisTable.h"

namespace {

// Repeat check as the slow form: one table scan per in-range setting.
int directPeakPoints(int nCm, int nC1, int nC2, int nRun) {
  if (nRun <= 0) return 0;
  int most = 0;
  for (int cm = 0; cm < nCm; ++cm)
    for (int c1 = 0; c1 < nC1; ++c1)
      for (int c2 = 0; c2 < nC2; ++c2) {
        int rows = 0;
        for (int i = 0; i < iTable; ++i) rows += iCm[i] == cm && iC1[i] == c1 && iC2[i] == c2;
        most = std::max(most, rows);
      }
  return most > 2 ? 1 : 0;
}

// Writes the rows of plane c2 (CM and C1 in 0..15) into grid in table order.
void directPlaceRows(const std::int32_t* value, int c2, std::int32_t grid[16][16]) {
  for (int i = 0; i < iTable; ++i)
    if (iC2[i] == c2 && iCm[i] >= 0 && iCm[i] <= 15 && iC1[i] >= 0 && iC1[i] <= 15) grid[iC1[i]][iCm[i]] = value[i];
}

bool inDisc(int x, int y, int r, int e, int d) { return ((y - d) * (y - d) + (x - e) * (x - e)) * 2 * 2 <= r * r; }

// The search as the slow form: every cell tested for every centre and radius, one table scan per
// plane and per candidate. Fills list with phase 1's candidates and returns the packed result.
int directAnalyzeBER(int lane, int nC2, std::vector<StkRecord>* list, int* winner) {
  const std::int32_t* value = fPlotColumn(lane);
  std::int32_t grid[16][16];
  for (auto& row : grid) std::fill(row, row + 16, kNoData);
  list->clear();
  for (int c = 0; c < nC2; ++c) {
    directPlaceRows(value, c, grid);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        for (int r = 1; r < 16; ++r) {
          const int b = r / 2;
          if (x - b < 0 || x + b > 15 || y - b < 0 || y + b > 15) continue;
          int cells = 0, zeros = 0;
          for (int d = 0; d < 16; ++d)
            for (int e = 0; e < 16; ++e)
              if (inDisc(x, y, r, e, d)) {
                ++cells;
                zeros += grid[d][e] == 0;
              }
          if (cells != zeros) continue;
          if (list->empty() || r >= (*list)[0].radius) {
            if (!list->empty() && r != (*list)[0].radius) list->clear();
            list->push_back({x, y, c, r});
          }
        }
  }
  if (list->empty()) return 0;
  *winner = 0;
  if (list->size() > 1) {
    std::int64_t bestSum = 0;
    int bestZeros = 0, bestCells = 0;
    for (std::size_t k = 0; k < list->size(); ++k) {
      const StkRecord s = (*list)[k];
      std::int32_t fresh[16][16];
      for (auto& row : fresh) std::fill(row, row + 16, kNoData);
      directPlaceRows(value, s.c2, fresh);
      std::int64_t sum = 0;
      int cells = 0, zeros = 0;
      for (int d = 0; d < 16; ++d)
        for (int e = 0; e < 16; ++e)
          if (inDisc(s.cm, s.c1, s.radius + 1, e, d)) {
            ++cells;
            if (fresh[d][e] == 0) ++zeros;
            else sum += fresh[d][e];
          }
      if (k == 0 || sum < bestSum || (sum == bestSum && zeros > bestZeros) || (sum == bestSum && cells > bestCells)) {
        *winner = static_cast<int>(k);
        bestSum = sum;
        bestZeros = zeros;
        bestCells = cells;
      }
    }
  }
  const StkRecord& w = (*list)[*winner];
  return (w.radius << 24) | (w.cm << 16) | (w.c1 << 8) | w.c2;
}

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
    resetAnalysisTable();
    for (const Row& r : rows) addRow(r.cm, r.c1, r.c2, r.value, r.run);
  }

 private:
  std::mt19937 random_;
};

}  // namespace

using FastPaths = AnalysisTable;

TEST_F(FastPaths, PeakPointsMatchesOneScanPerSetting) {
  RandomTable table(20240611);
  for (int round = 0; round < 60; ++round) {
    resetAnalysisTable();
    // Few settings, many rows: counts of 1 to 4 per setting around the range limits.
    const int rows = table.between(0, 300);
    for (int k = 0; k < rows; ++k) addRow(table.between(-2, 17), table.between(-2, 17), table.between(-1, 7), 0, table.below(3));
    const int nCm = table.between(8, 16), nC1 = table.between(8, 16), nC2 = table.between(0, 7), nRun = table.between(-1, 7);
    EXPECT_EQ(fPeakPoints(nCm, nC1, nC2, nRun), directPeakPoints(nCm, nC1, nC2, nRun))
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
    const int expected = directAnalyzeBER(lane, nC2, &list, &winner);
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
    fBuildCellRanges(lane);
    std::vector<int> probes;
    for (int v = -3; v <= 18; ++v) probes.push_back(v);
    probes.insert(probes.end(), {INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX});
    for (int cm : probes)
      for (int c1 : probes)
        for (int c2 = -2; c2 <= 9; ++c2) {
          int scanMin, scanMax, indexMin, indexMax;
          fFindMinMaxErr(cm, c1, c2, lane, &scanMin, &scanMax);
          fGetCellRange(cm, c1, c2, &indexMin, &indexMax);
          ASSERT_EQ(indexMin, scanMin) << "round " << round << " at " << cm << "/" << c1 << "/" << c2;
          ASSERT_EQ(indexMax, scanMax) << "round " << round << " at " << cm << "/" << c1 << "/" << c2;
        }
  }
}
