// tests/support/AnalysisModel.cpp
//
// The analysis models: direct loops over the table and the grid, no index and no shortcut.
#include "AnalysisModel.h"

#include <vector>

#include "input/Table.h"

namespace {

constexpr int kSide = 16;
constexpr std::int32_t kNoData = 131071;

struct Record {
  int cm, c1, c2, radius;
};

// Writes the plot values of the rows of plane c2 (CM and C1 on the grid) into grid, in table order.
void fFill(std::int32_t grid[kSide][kSide], const std::int32_t* value, int c2) {
  for (std::int32_t i = 0; i < iTable; i++) {
    if (iC2[i] == c2 && iCm[i] >= 0 && iCm[i] < kSide && iC1[i] >= 0 && iC1[i] < kSide)
      grid[iC1[i]][iCm[i]] = value[i];
  }
}

// True when cell (d, e) lies in the disc of centre (x, y) and radius r half cells.
bool fInDisc(int x, int y, int r, int d, int e) { return ((y - d) * (y - d) + (x - e) * (x - e)) * 4 <= r * r; }

}  // namespace

void ModelGenScore(int lane, int cellCount, std::int32_t* scores) {
  const std::int32_t* value = fPlotColumn(lane);
  for (int c = 0; c < 7; c++) scores[c] = 0;
  if (value == nullptr) return;
  for (std::int32_t i = 0; i < iTable; i++) {
    if (value[i] == 0 && iC2[i] >= 0 && iC2[i] <= 6) scores[iC2[i]]++;
  }
  for (int c = 0; c < 7; c++) scores[c] = scores[c] * 100 / cellCount;
}

int ModelPeakPoints(int nCm, int nC1, int nC2, int nRun) {
  if (nRun <= 0) return 0;
  static std::int32_t counts[kSide][kSide][7];
  for (auto& plane : counts)
    for (auto& row : plane)
      for (std::int32_t& count : row) count = 0;
  int most = 0;
  for (std::int32_t i = 0; i < iTable; i++) {
    const std::int32_t cm = iCm[i], c1 = iC1[i], c2 = iC2[i];
    if (cm < 0 || cm >= nCm || c1 < 0 || c1 >= nC1 || c2 < 0 || c2 >= nC2) continue;
    if (cm >= kSide || c1 >= kSide || c2 >= 7) continue;
    if (++counts[cm][c1][c2] > most) most = counts[cm][c1][c2];
  }
  return most > 2 ? 1 : 0;
}

int ModelAnalyzeBER(int lane, int nC2) {
  const std::int32_t* value = fPlotColumn(lane);
  if (value == nullptr || nC2 <= 0) return 0;
  std::int32_t grid[kSide][kSide];
  for (auto& row : grid)
    for (std::int32_t& cell : row) cell = kNoData;
  std::vector<Record> records;
  for (int c = 0; c < nC2; c++) {
    fFill(grid, value, c);
    for (int y = 0; y < kSide; y++)
      for (int x = 0; x < kSide; x++)
        // A disc holds every smaller one, and a centre that a disc does not fit fits no larger one:
        // after the first radius that fails, every larger one fails too.
        for (int r = 1; r < 16; r++) {
          const int b = r / 2;
          if (x - b < 0 || x + b > 15 || y - b < 0 || y + b > 15) break;
          bool zero = true;
          for (int d = y - b; d <= y + b && zero; d++)
            for (int e = x - b; e <= x + b && zero; e++)
              if (fInDisc(x, y, r, d, e) && grid[d][e] != 0) zero = false;
          if (!zero) break;
          if (records.empty() || r >= records[0].radius) {
            if (!records.empty() && r != records[0].radius) records.clear();
            records.push_back({x, y, c, r});
          }
        }
  }
  if (records.empty()) return 0;
  if (records.size() > 1) {
    bool found = false;
    Record best = records[0];
    long long bestSum = 0, bestZeros = 0, bestCells = 0;
    for (const Record& k : records) {
      std::int32_t plane[kSide][kSide];
      for (auto& row : plane)
        for (std::int32_t& cell : row) cell = kNoData;
      fFill(plane, value, k.c2);
      long long cells = 0, zeros = 0, sum = 0;
      for (int d = 0; d < kSide; d++)
        for (int e = 0; e < kSide; e++) {
          if (!fInDisc(k.cm, k.c1, k.radius + 1, d, e)) continue;
          cells++;
          if (plane[d][e] == 0) zeros++;
          else sum += plane[d][e];
        }
      if (!found || sum < bestSum || (sum == bestSum && zeros > bestZeros) ||
          (sum == bestSum && cells > bestCells)) {
        found = true;
        best = k;
        bestSum = sum, bestZeros = zeros, bestCells = cells;
      }
    }
    records[0] = best;
  }
  const Record& w = records[0];
  return static_cast<int>((static_cast<std::uint32_t>(w.radius) << 24) | ((w.cm & 255) << 16) |
                          ((w.c1 & 255) << 8) | (w.c2 & 255));
}
