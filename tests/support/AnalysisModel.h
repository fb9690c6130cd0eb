// tests/support/AnalysisModel.h
//
// Plain models of the analysis, written straight from its rules with direct loops over the table and
// the grid, no index and no shortcut: the pass scores, the repeat check and the best-setting search
// (every centre, every radius, every cell of every disc, then the tie-break over enlarged discs). The
// analysis unit tests and the analysis fuzz target compare them with the library's own functions; the
// model of a call's answer (AnswerModel.h) searches with them.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "analysis/BestSetting.h"
#include "input/Table.h"

namespace analysis_model {

constexpr int kSide = 16;  // CM and C1 values 0..15 make the grid of a plane

// Writes the plot values of the rows of plane c2 (CM and C1 on the grid) into grid, in table order.
inline void fFill(std::int32_t grid[kSide][kSide], const std::int32_t* value, int c2) {
  for (std::int32_t i = 0; i < iTable; i++) {
    if (iC2[i] == c2 && iCm[i] >= 0 && iCm[i] < kSide && iC1[i] >= 0 && iC1[i] < kSide)
      grid[iC1[i]][iCm[i]] = value[i];
  }
}

// Sets every cell of grid to kNoData.
inline void fClear(std::int32_t grid[kSide][kSide]) {
  for (int d = 0; d < kSide; d++)
    for (int e = 0; e < kSide; e++) grid[d][e] = kNoData;
}

// True when cell (d, e) lies in the disc of centre (x, y) and radius r half cells.
inline bool fInDisc(int x, int y, int r, int d, int e) {
  return ((y - d) * (y - d) + (x - e) * (x - e)) * 4 <= r * r;
}

}  // namespace analysis_model

// Writes the seven pass scores of lane for cellCount into scores, as fGenScore leaves them in iScore.
inline void ModelGenScore(int lane, int cellCount, std::int32_t* scores) {
  const std::int32_t* value = fPlotColumn(lane);
  for (int c = 0; c < 7; c++) scores[c] = 0;
  if (value == nullptr) return;
  for (std::int32_t i = 0; i < iTable; i++) {
    if (value[i] == 0 && iC2[i] >= 0 && iC2[i] <= 6) scores[iC2[i]]++;
  }
  for (int c = 0; c < 7; c++) scores[c] = scores[c] * 100 / cellCount;
}

// Returns the repeat check as fPeakPoints does: the settings of the rows inside the counts (and inside
// CM and C1 0..15, C2 0..6) are sorted, and 1 is returned when one setting stands three or more times.
inline int ModelPeakPoints(int nCm, int nC1, int nC2, int nRun) {
  if (nRun <= 0) return 0;
  std::vector<std::array<std::int32_t, 3>> settings;
  for (std::int32_t i = 0; i < iTable; i++) {
    const std::int32_t cm = iCm[i], c1 = iC1[i], c2 = iC2[i];
    if (cm < 0 || cm >= nCm || c1 < 0 || c1 >= nC1 || c2 < 0 || c2 >= nC2) continue;
    if (cm >= analysis_model::kSide || c1 >= analysis_model::kSide || c2 >= 7) continue;
    settings.push_back({cm, c1, c2});
  }
  std::sort(settings.begin(), settings.end());
  std::size_t most = 0;
  for (std::size_t start = 0, end = 0; start < settings.size(); start = end) {
    while (end < settings.size() && settings[end] == settings[start]) end++;
    most = std::max(most, end - start);
  }
  return most > 2 ? 1 : 0;
}

// Returns the packed best setting over planes 0..nC2-1 (nC2 at most 7) of a lane whose row i has the
// plot value value[i], as fAnalyzeBER does for a lane of the table. When candidates is given it
// receives every zero disc of the largest radius, in the order plane, C1, CM, and *winner the index
// of the one the tie-break picks (0 when there is only one); both are left empty and untouched when no
// disc is found.
inline int ModelSearchBest(const std::int32_t* value, int nC2,
                           std::vector<StkRecord>* candidates = nullptr, int* winner = nullptr) {
  using analysis_model::fInDisc;
  using analysis_model::kSide;
  if (candidates != nullptr) candidates->clear();
  if (value == nullptr || nC2 <= 0) return 0;
  std::int32_t grid[kSide][kSide];
  analysis_model::fClear(grid);
  std::vector<StkRecord> records;
  for (int c = 0; c < nC2; c++) {
    analysis_model::fFill(grid, value, c);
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
  if (candidates != nullptr) *candidates = records;
  if (records.empty()) return 0;
  std::size_t best = 0;
  if (records.size() > 1) {
    long long bestSum = 0, bestZeros = 0, bestCells = 0;
    for (std::size_t k = 0; k < records.size(); k++) {
      const StkRecord& s = records[k];
      std::int32_t plane[kSide][kSide];
      analysis_model::fClear(plane);
      analysis_model::fFill(plane, value, s.c2);
      long long cells = 0, zeros = 0, sum = 0;
      for (int d = 0; d < kSide; d++)
        for (int e = 0; e < kSide; e++) {
          if (!fInDisc(s.cm, s.c1, s.radius + 1, d, e)) continue;
          cells++;
          if (plane[d][e] == 0) zeros++;
          else sum += plane[d][e];
        }
      // Each rule is tested against the best so far on its own.
      if (k == 0 || sum < bestSum || (sum == bestSum && zeros > bestZeros) ||
          (sum == bestSum && cells > bestCells)) {
        best = k;
        bestSum = sum, bestZeros = zeros, bestCells = cells;
      }
    }
  }
  if (winner != nullptr) *winner = static_cast<int>(best);
  const StkRecord& w = records[best];
  return static_cast<int>((static_cast<std::uint32_t>(w.radius) << 24) | ((w.cm & 255) << 16) |
                          ((w.c1 & 255) << 8) | (w.c2 & 255));
}

// Returns the packed best setting of lane over planes 0..nC2-1 (nC2 at most 7), as fAnalyzeBER does;
// candidates and winner as for ModelSearchBest.
inline int ModelAnalyzeBER(int lane, int nC2, std::vector<StkRecord>* candidates = nullptr,
                           int* winner = nullptr) {
  return ModelSearchBest(fPlotColumn(lane), nC2, candidates, winner);
}
