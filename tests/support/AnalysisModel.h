// tests/support/AnalysisModel.h
//
// Plain models of the analysis, written straight from its rules: the pass scores, the repeat check and
// the best-setting search (every centre, every radius, every cell of every disc, then the tie-break over
// enlarged discs). The analysis fuzz target compares them with the library's own functions.
#pragma once
#include <cstdint>

// The seven pass scores of lane for cellCount, as fGenScore leaves them in iScore.
void ModelGenScore(int lane, int cellCount, std::int32_t* scores);

// The repeat check, as fPeakPoints returns it.
int ModelPeakPoints(int nCm, int nC1, int nC2, int nRun);

// The packed best setting of lane over planes 0..nC2-1 (nC2 at most 7), as fAnalyzeBER returns it.
int ModelAnalyzeBER(int lane, int nC2);
