// analysis/Score.h
//
// Per-C2 pass scores of a lane and the repeat check of a call.
#pragma once
#include <cstdint>

constexpr int kPlanes = 7;  // C2 values 0..6

// Pass percentage of each C2 value 0..6 for the lane scored last.
extern std::int32_t iScore[kPlanes];

// Fills iScore with, for each C2 value, the rows of lane whose plot value is 0, times 100 / cellCount
// (truncated). cellCount must be positive.
void fGenScore(int lane, int cellCount);

// Returns 1 when some setting with 0 <= cm < nCm, 0 <= c1 < nC1, 0 <= c2 < nC2 has three or more rows,
// else 0; always 0 when nRun is 0 or less.
int fPeakPoints(int nCm, int nC1, int nC2, int nRun);
