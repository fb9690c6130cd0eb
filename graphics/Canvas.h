// graphics/Canvas.h
//
// The one canvas of the process: a rectangle of 8-bit pixels, each a palette index, with a 256-entry RGB
// palette beside it. x is the column from the left, y the row from the bottom of the written picture;
// painting outside the canvas is silently dropped.
#pragma once
#include <cstddef>

constexpr int kPaletteEntries = 256;  // entries of the palette, one per pixel value

extern int GRAPHIC_MAX_ROW;               // pixel rows of the canvas; 0 until one exists
extern int GRAPHIC_MAX_COL;               // pixel columns of the canvas; 0 until one exists
extern unsigned char* _GraphicDisplay;    // pixel (x, y) is byte y * GRAPHIC_MAX_COL + x; null until a canvas exists
extern int _GraphicRedArray[kPaletteEntries];    // red intensity of each palette entry
extern int _GraphicGreenArray[kPaletteEntries];  // green intensity of each palette entry
extern int _GraphicBlueArray[kPaletteEntries];   // blue intensity of each palette entry
extern int _GraphicSixteenColorMode;      // 1 when entries 0..15 take the sixteen-colour set
extern int _GraphicBlackWhiteFlag;        // 1 when every entry takes the grey ramp

// A test hook: while above 0, each allocation of the canvas, the font or a picture's staging buffer
// (_GraphicAllocate) fails as if memory had run out, and lowers it by one. 0 at load; the library
// itself never sets it.
extern int _GraphicFailAllocations;

// Allocates bytes of memory (zeroed when zeroed is true) for the canvas, the font or a picture, or
// returns null when it cannot be had (or the test hook says so). Released with std::free.
void* _GraphicAllocate(std::size_t bytes, bool zeroed);

// Releases the canvas: afterwards there is none, of 0 x 0 pixels.
void GraphicFreeDisplay();

// Replaces the canvas by one of rows x cols (each raised to a multiple of 4; zero or less gives an empty
// side) and resets the palette: mode 0 the default colours, another mode the sixteen-colour set in
// entries 0..15, mode -1 a grey ramp. Every pixel takes the low 8 bits of mode (0 for mode -1). Returns 0;
// ends the call through errorout (the process under Tessaline.domain, the call unwinding under the typed
// entry) with "Cannot malloc graphic display" when the pixels cannot be allocated.
int GraphicInitDisplaySize(int mode, int rows, int cols);

// Replaces the canvas by one of 400 rows x 712 columns; any non-zero mode, -1 included, selects the
// sixteen-colour set, and every pixel takes the low 8 bits of mode. Returns 0; fatal as above. The
// library does not call it (the lane plot sizes its canvas itself); tests/test_graphics_canvas.cpp and
// the picture of the Pillow test (tests/tools/graphics_bmp_pattern.cpp) hold it.
int GraphicInitDisplay(int mode);

// Resets every palette entry: default GGGRRRBB colours, the sixteen-colour set, or the grey ramp.
void _GraphicInitColorArray();

// Sets palette entry index (0..255) to the given intensities; any other index changes nothing.
void GraphicSetColor(int index, int red, int green, int blue);

// Sets pixel (x, y) to colour when both lie on the canvas and colour is 0..255; else changes nothing.
void GraphicSetPixel(int x, int y, int colour);
