// analysis/ColorScale.h
//
// How a lane plot colours its cells: two colour scales that turn a plot value into a palette index, the
// cell range of a setting (smallest and largest plot value among its rows) that repeat mode paints, with
// an index that answers it without a table scan, and the test that tells a cell's border from its centre.
#pragma once
#include <cstdint>

constexpr std::int32_t kRangeStartMin = 99999999;  // smallest value of a cell range before any row
constexpr std::int32_t kRangeStartMax = 0;         // largest value of a cell range before any row

// The scale of the current plot mode, fSetColor or fSetColorLin; bound by the plot phase, null at load.
extern int (*colorScale)(int value);

// Palette index of value on the logarithmic scale: 2 for 0 or less, 3 for 1, 79 - n for 2^n..2^(n+1)-1
// up to 65535, 1 above.
int fSetColor(int value);

// Palette index of value on the linear scale: 2 up to 2, then 3, 68, 75, 64 for the bands 3..5, 6..8,
// 9..11, 12..14, and 1 from 15 on.
int fSetColorLin(int value);

// Writes the smallest and the largest plot value of lane over the rows whose CM, C1 and C2 equal cm, c1
// and c2 into *min and *max, starting from 99999999 and 0 (so a setting without rows gives exactly
// those, and the largest is never below 0); scans the whole table. A lane without a plot value column
// has no rows. The library does not call it (repeat mode takes each range from the index, through
// fGetCellRange); the tests hold the index to it.
void fFindMinMaxErr(int cm, int c1, int c2, int lane, int* min, int* max);

// Indexes the cell ranges of lanes 0..3 over the current table, for fUseCellRanges: in one pass and a
// sort of the rows whose setting lies outside CM 0..15, C1 0..15, C2 0..6. Build it again whenever the
// table or a lane's plot value column changes.
void fBuildAllCellRanges();

// Makes fGetCellRange answer for lane 0..3 from the last fBuildAllCellRanges; any other lane, and a
// lane without a plot value column when the index was built, has no rows.
void fUseCellRanges(int lane);

// Writes what fFindMinMaxErr(cm, c1, c2, lane) gives, for the lane fGetCellRange answers for, into *min
// and *max without scanning the table; for any setting, out-of-range and negative ones included. Before
// the first index every setting has no rows.
void fGetCellRange(int cm, int c1, int c2, int* min, int* max);

// Returns 1 when (x, y) lies outside the central 3 x 3 block of a width x height cell, else 0.
int fCenter(int width, int height, int x, int y);
