// analysis/BestSetting.h
//
// The best-setting search: the CM/C1/C2 setting of a lane that lies deepest inside the largest disc of
// zero plot values of its C2 plane, ties broken by the values around it.
#pragma once

// Returns the packed best setting of lane over C2 planes 0..nC2-1: radius in bits 31..24, CM in 23..16,
// C1 in 15..8, C2 in 7..0; 0 when no plane holds a zero. nCm and nC1 take no part in the search.
int fAnalyzeBER(int lane, int nCm, int nC1, int nC2);
