// analysis/Score.cpp
//
// Pass scores and the repeat check, each one pass over the measurement table; the scores of all lanes
// can come from one pass together.
#include "analysis/Score.h"

#include <algorithm>
#include <cstring>

#include "input/Table.h"

std::int32_t iScore[kPlanes];

namespace {

// The scores of every lane as the last fGenAllScores left them.
std::int32_t iLaneScore[kLanes][kPlanes];

// Counts, for lanes 0..lanes-1, the rows of each C2 plane 0..6 whose value in values[lane] is exactly 0
// into passes[lane], in one pass over the table; a null column counts nothing.
void fCountPasses(const std::int32_t* const* values, int lanes, std::int32_t (*passes)[kPlanes]) {
  // Neighbouring rows count into different tallies, so that a row need not wait for the count of the
  // row before it when both have the same C2; a row adds 1 when it passes and 0 when not.
  constexpr int kTallies = 2;
  std::int32_t tally[kTallies][kLanes][kPlanes] = {};
  for (std::int32_t i = 0; i < iTable; ++i) {
    const std::uint32_t c2 = static_cast<std::uint32_t>(iC2[i]);
    if (c2 >= kPlanes) continue;
    for (int lane = 0; lane < lanes; ++lane) {
      if (values[lane] != nullptr) tally[i % kTallies][lane][c2] += values[lane][i] == 0 ? 1 : 0;
    }
  }
  for (int lane = 0; lane < lanes; ++lane) {
    for (int c2 = 0; c2 < kPlanes; ++c2) passes[lane][c2] = tally[0][lane][c2] + tally[1][lane][c2];
  }
}

// Turns the pass counts of a lane's planes into truncated percentages of cellCount, in scores.
void fPercentages(const std::int32_t* passes, int cellCount, std::int32_t* scores) {
  // At most kTableRows rows per plane, so count * 100 stays far inside 32 bits.
  for (int c2 = 0; c2 < kPlanes; ++c2) scores[c2] = passes[c2] * 100 / cellCount;
}

}  // namespace

// Counts the passing rows of each C2 plane and turns the counts into truncated percentages.
void fGenScore(int lane, int cellCount) {
  std::memset(iScore, 0, sizeof iScore);
  const std::int32_t* value = fPlotColumn(lane);
  if (value == nullptr) return;
  std::int32_t passes[1][kPlanes];
  fCountPasses(&value, 1, passes);
  fPercentages(passes[0], cellCount, iScore);
}

// Scores all four lanes in one pass.
void fGenAllScores(int cellCount) {
  const std::int32_t* values[kLanes];
  for (int lane = 0; lane < kLanes; ++lane) values[lane] = fPlotColumn(lane);
  std::int32_t passes[kLanes][kPlanes];
  fCountPasses(values, kLanes, passes);
  for (int lane = 0; lane < kLanes; ++lane) fPercentages(passes[lane], cellCount, iLaneScore[lane]);
}

// Puts the scores of lane from the last fGenAllScores into iScore.
void fUseScore(int lane) {
  if (lane < 0 || lane >= kLanes) {
    std::memset(iScore, 0, sizeof iScore);
    return;
  }
  std::memcpy(iScore, iLaneScore[lane], sizeof iScore);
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
