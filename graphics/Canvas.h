// graphics/Canvas.h
//
// The one canvas of the process: a rectangle of 8-bit pixels, each a palette index, with a 256-entry RGB
// palette beside it. x is the column from the left, y the row from the bottom of the written picture;
// painting outside the canvas is silently dropped.
#pragma once

extern int GRAPHIC_MAX_ROW;               // pixel rows of the canvas; 0 until one exists
extern int GRAPHIC_MAX_COL;               // pixel columns of the canvas; 0 until one exists
extern unsigned char* _GraphicDisplay;    // pixel (x, y) is byte y * GRAPHIC_MAX_COL + x; null until a canvas exists
extern int _GraphicRedArray[256];         // red intensity of each palette entry
extern int _GraphicGreenArray[256];       // green intensity of each palette entry
extern int _GraphicBlueArray[256];        // blue intensity of each palette entry
extern int _GraphicSixteenColorMode;      // 1 when entries 0..15 take the sixteen-colour set
extern int _GraphicBlackWhiteFlag;        // 1 when every entry takes the grey ramp

// Creates a canvas of rows x cols (each raised to a multiple of 4), resets the palette by mode and fills
// every pixel; returns 0. Ends the process with "Cannot malloc graphic display" when memory runs out.
int GraphicInitDisplaySize(int mode, int rows, int cols);

// Creates a canvas of 400 rows x 712 columns as GraphicInitDisplaySize does; returns 0.
int GraphicInitDisplay(int mode);

// Resets every palette entry: default GGGRRRBB colours, the sixteen-colour set, or the grey ramp.
void _GraphicInitColorArray();

// Sets palette entry index (0..255) to the given intensities; any other index changes nothing.
void GraphicSetColor(int index, int red, int green, int blue);

// Sets pixel (x, y) to colour when both lie on the canvas and colour is 0..255; else changes nothing.
void GraphicSetPixel(int x, int y, int colour);
