// analysis/ColorScale.h
//
// The colour scales that turn a plot value into a palette index, the cell range of a setting (smallest
// and largest plot value among its rows) and the test that tells a cell's border from its centre.
#pragma once

// The scale of the current plot mode: fSetColor or fSetColorLin.
extern int (*colorScale)(int value);

// Palette index of value on the logarithmic scale (powers of two).
int fSetColor(int value);

// Palette index of value on the linear scale (steps of three).
int fSetColorLin(int value);

// Writes the smallest and the largest plot value of lane over the rows whose CM, C1 and C2 equal cm, c1
// and c2 into *min and *max, starting from 99999999 and 0; scans the whole table.
void fFindMinMaxErr(int cm, int c1, int c2, int lane, int* min, int* max);

// Builds, in one pass over the table, the index of cell ranges of lane that fGetCellRange answers from.
void fBuildCellRanges(int lane);

// Writes what fFindMinMaxErr(cm, c1, c2, lane) would write, for the lane of the last fBuildCellRanges,
// without scanning the table.
void fGetCellRange(int cm, int c1, int c2, int* min, int* max);

// Returns 1 when (x, y) lies outside the central 3 x 3 block of a width x height cell, else 0.
int fCenter(int width, int height, int x, int y);
