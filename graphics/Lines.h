// graphics/Lines.h
//
// A drawing cursor with a line-to operation, and painters of evenly spaced grid lines over a box.
#pragma once

extern int _GraphicXCurPos;  // cursor column
extern int _GraphicYCurPos;  // cursor row

// Moves the cursor to (x, y) without painting.
void GraphicDispSetCursor(int x, int y);

// Draws a line in colour from the cursor to (x, y) and leaves the cursor there.
void GraphicDispLine(int x, int y, int colour);

// Rules horizontal lines in colour 0 over the box every (height - 1) / divisions rows; returns
// step * divisions.
int GraphicAddRowGrid(int x, int y, int width, int height, int divisions);

// Rules vertical lines in colour 0 over the box every (width - 1) / divisions columns; returns
// step * divisions.
int GraphicAddColGrid(int x, int y, int width, int height, int divisions);
