// graphics/Lines.h
//
// A drawing cursor with a line-to operation, and painters of evenly spaced grid lines over a box. Pixels
// that fall off the canvas are dropped. The library does not call any of them (the lane plot paints its
// cells and their lines itself); they complete the canvas library's painters, and
// tests/test_graphics_lines.cpp, the golden picture of tests/test_graphics_golden.cpp and the paint fuzz
// target hold them to their pixels.
#pragma once

extern int _GraphicXCurPos;  // cursor column
extern int _GraphicYCurPos;  // cursor row

// Moves the cursor to (x, y) without painting.
void GraphicDispSetCursor(int x, int y);

// Draws a line in colour from the cursor to (x, y) and leaves the cursor there: two pixels thick when
// wider than tall, else one; both end points also get the pixel above them.
void GraphicDispLine(int x, int y, int colour);

// Rules horizontal lines in colour 0 over the box (cut at the canvas edge) every step = (height - 1) /
// divisions rows, from row y up to y + height; returns step * divisions. Draws nothing and returns 0 when
// the box starts off the canvas or the step would be below 1.
int GraphicAddRowGrid(int x, int y, int width, int height, int divisions);

// Rules vertical lines in colour 0 over the box (cut at the canvas edge) every step = (width - 1) /
// divisions columns, from column x up to x + width; returns step * divisions. Draws nothing and returns 0
// when the box starts off the canvas or the step would be below 1.
int GraphicAddColGrid(int x, int y, int width, int height, int divisions);
