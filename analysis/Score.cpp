// analysis/Score.cpp
//
// Pass scores and the repeat check, each one pass over the measurement table.
#include "analysis/Score.h"

#include <algorithm>
#include <cstring>

#include "input/Table.h"

std::int32_t iScore[kPlanes];

// Counts the passing rows of each C2 plane and turns the counts into truncated percentages.
void fGenScore(int lane, int cellCount) {
  std::memset(iScore, 0, sizeof iScore);
  const std::int32_t* value = fPlotColumn(lane);
  if (value == nullptr) return;
  // Neighbouring rows count into different tallies, so that a row need not wait for the count of the
  // row before it when both have the same C2; a row adds 1 when it passes and 0 when not.
  constexpr int kTallies = 4;
  std::int32_t passes[kTallies][kPlanes] = {};
  for (std::int32_t i = 0; i < iTable; ++i) {
    const std::uint32_t c2 = static_cast<std::uint32_t>(iC2[i]);
    if (c2 < kPlanes) passes[i % kTallies][c2] += value[i] == 0 ? 1 : 0;
  }
  // At most kTableRows rows per plane, so count * 100 stays far inside 32 bits.
  for (int c2 = 0; c2 < kPlanes; ++c2) {
    std::int32_t count = 0;
    for (const auto& tally : passes) count += tally[c2];
    iScore[c2] = count * 100 / cellCount;
  }
}

// Tells whether some in-range setting has more than two rows.
int fPeakPoints(int nCm, int nC1, int nC2, int nRun) {
  if (nRun <= 0) return 0;
  const int cmCount = std::min(nCm, kGridSide);
  const int c1Count = std::min(nC1, kGridSide);
  const int c2Count = std::min(nC2, kPlanes);
  if (cmCount <= 0 || c1Count <= 0 || c2Count <= 0) return 0;

  static std::int32_t rowsOfSetting[kPlanes][kGridSide][kGridSide];
  std::memset(rowsOfSetting, 0, sizeof rowsOfSetting);
  for (std::int32_t i = 0; i < iTable; ++i) {
    const std::int32_t cm = iCm[i], c1 = iC1[i], c2 = iC2[i];
    if (cm < 0 || cm >= cmCount || c1 < 0 || c1 >= c1Count || c2 < 0 || c2 >= c2Count) continue;
    if (++rowsOfSetting[c2][c1][cm] > 2) return 1;
  }
  return 0;
}
