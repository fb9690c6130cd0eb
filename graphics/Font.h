// graphics/Font.h
//
// The built-in 5 x 7 bitmap font, packed into 256 five-byte glyph slots, one per 8-bit character code.
// Codes without a glyph of their own hold a hollow box. The font lives until the next creation.
#pragma once

extern int _GraphicFontXSize;            // glyph width; 5 once the font exists, 0 before
extern int _GraphicFontYSize;            // glyph height; 7 once the font exists, 0 before
extern unsigned char* _GraphicFontMem;   // the 256 slots, slot c at byte c * 5; null before the font exists

// Creates the font: every slot gets its glyph, or the default box. Returns 0, or 1 when its memory
// cannot be allocated.
int GraphicFontInit();

// Releases the font: afterwards it does not exist.
void GraphicFontFree();

// Packs the seven row values of rows (row 0, the bottom, first; bits above bit 4 ignored) into the slot
// of code. Does nothing for a code outside 0..255 or before the font exists.
void GraphicFontFill(int code, const int* rows);

// Packs the five low bits of rowValue, bit 0 first, from bit *bit of the byte at *position on, and
// advances both past them; the other bits of those bytes are kept.
void GraphicFontFillSub(unsigned char** position, int* bit, int rowValue);

// Returns the first byte of the slot of code 0..255, or null for another code or before the font exists.
unsigned char* GraphicFontGetBase(int code);
