// analysis/Score.h
//
// Per-C2 pass scores of a lane and the repeat check of a call. The scores are the share of each C2
// plane's plotted CM x C1 area whose rows pass (plot value 0); the repeat check tells whether some
// setting was measured three or more times, which switches every lane plot of the call to repeat mode.
#pragma once
#include <cstdint>

constexpr int kPlanes = 7;     // C2 values 0..6
constexpr int kGridSide = 16;  // CM and C1 values 0..15

// Pass percentage of each C2 value 0..6 for the lane scored last: rows of that C2 whose plot value is 0,
// times 100 / the cell count, truncated; above 100 when settings repeat or lie outside the plotted area.
extern std::int32_t iScore[kPlanes];

// Fills iScore for lane 0..3 from every table row whose plot value is exactly 0 and whose C2 lies in
// 0..6, whatever its CM and C1. cellCount must be positive. A lane without a plot value column scores 0.
// The library does not call it (the plot phase scores all lanes at once with fGenAllScores); the tests
// hold fGenAllScores to it.
void fGenScore(int lane, int cellCount);

// Scores lanes 0..3 at once, as fGenScore would score each, in one pass over the table; fUseScore then
// puts a lane's scores into iScore. Score again whenever the table or the plot value columns change.
void fGenAllScores(int cellCount);

// Fills iScore with the scores of lane 0..3 from the last fGenAllScores (zeros before the first one),
// as fGenScore(lane, cellCount) would have; any other lane scores 0.
void fUseScore(int lane);

// Returns 1 when some setting with 0 <= cm < nCm, 0 <= c1 < nC1, 0 <= c2 < nC2 has three or more rows
// (run numbers ignored), else 0; always 0 when nRun is 0 or less. Counts beyond the grid (nCm or nC1
// above 16, nC2 above 7) look at CM and C1 0..15 and C2 0..6 only.
int fPeakPoints(int nCm, int nC1, int nC2, int nRun);
