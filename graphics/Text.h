// graphics/Text.h
//
// Text in the built-in font on the canvas, horizontal or turned to read upward, aligned to its start,
// centre or end. Only ink pixels are painted, so text is transparent over what lies beneath.
#pragma once

// Paints the glyph of code (0..255) with its reference point at (x, y); orientation 1 turns it a quarter
// turn counter-clockwise. Draws nothing for another code or before the font exists. The library does not
// call it (GraphicPlaceStr paints its glyphs itself); tests/test_graphics_text.cpp and the paint fuzz
// target hold it.
void GraphicPlaceFontVal(int x, int y, int code, int orientation, int colour);

// Paints text anchored at (x, y), one 6-pixel character cell per byte: alignment < 0 starts at the
// anchor, 0 centres on it, > 0 ends at it; the line's middle runs through the anchor. Orientation 1 reads
// upward, any other value horizontally. Draws nothing before the font exists.
void GraphicPlaceStr(const char* text, int x, int y, int orientation, int colour, int alignment);
