// graphics/Text.cpp
//
// Unpacks glyph slots of the built-in font onto the canvas, one character cell of glyph width + 1
// pixels after another. Positions are worked out in 64 bits, so an anchor anywhere in the int range
// only moves text off the canvas, where its pixels are dropped.
#include "graphics/Text.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "graphics/Canvas.h"
#include "graphics/Font.h"

namespace {

constexpr int kRotated = 1;

// Paints pixel (x, y) when it lies on the canvas.
void fPlot(std::int64_t x, std::int64_t y, int colour) {
  if (x < 0 || x >= GRAPHIC_MAX_COL || y < 0 || y >= GRAPHIC_MAX_ROW) return;
  GraphicSetPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

// Paints the glyph of code with its reference point at (x, y).
void fPlaceGlyph(std::int64_t x, std::int64_t y, int code, int orientation, int colour) {
  const unsigned char* slot = GraphicFontGetBase(code);
  if (slot == nullptr) return;
  const int width = _GraphicFontXSize;
  const int height = _GraphicFontYSize;
  for (int j = 0; j < height; ++j) {
    for (int k = 0; k < width; ++k) {
      const int n = j * width + k;
      if ((slot[n / 8] & (1u << (n % 8))) == 0) continue;
      if (orientation == kRotated) {
        fPlot(x + height - j, y + width - k, colour);
      } else {
        fPlot(x + width - k, y + j, colour);
      }
    }
  }
}

}  // namespace

// Paints the ink pixels of the glyph of code. Horizontal: glyph row j lands in row y + j and row bit k
// in column x + width - k, so the glyph covers columns x + 1 .. x + 5 and rows y .. y + 6. Rotated
// (orientation 1): row j lands in column x + height - j and bit k in row y + width - k, so the glyph
// covers columns x + 1 .. x + 7 and rows y + 1 .. y + 5. Draws nothing for a code outside 0..255 or
// before the font exists.
void GraphicPlaceFontVal(int x, int y, int code, int orientation, int colour) {
  fPlaceGlyph(x, y, code, orientation, colour);
}

// Paints text one character cell after another, horizontally (rightward) or rotated (upward). The line
// is shifted back by nothing, half its length or its whole length for alignment < 0, 0 or > 0, and
// across itself by half the glyph height, so that the anchor marks its start, centre or end and its
// middle. Each byte is drawn as the unsigned code 0..255.
void GraphicPlaceStr(const char* text, int x, int y, int orientation, int colour, int alignment) {
  if (text == nullptr || _GraphicFontMem == nullptr) return;
  const std::int64_t length = static_cast<std::int64_t>(std::strlen(text));
  const std::int64_t cell = _GraphicFontXSize + 1;
  std::int64_t shift = 0;
  if (alignment == 0) shift = length * cell / 2;
  if (alignment > 0) shift = length * cell;

  std::int64_t column = x;
  std::int64_t row = y;
  if (orientation == kRotated) {
    row -= shift;
    column -= _GraphicFontYSize / 2;
  } else {
    column -= shift;
    row -= _GraphicFontYSize / 2;
  }
  for (std::int64_t i = 0; i < length; ++i) {
    fPlaceGlyph(column, row, static_cast<unsigned char>(text[i]), orientation, colour);
    if (orientation == kRotated) {
      row += cell;
    } else {
      column += cell;
    }
  }
}
