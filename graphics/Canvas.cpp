// graphics/Canvas.cpp
//
// The canvas pixels, the palette and its three colour sets, and the checked pixel operation that the
// text, line and grid painters go through. The lane plot fills the background and the cells that lie
// wholly on the canvas by writing _GraphicDisplay directly.
#include "graphics/Canvas.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/Result.h"

int GRAPHIC_MAX_ROW = 0;
int GRAPHIC_MAX_COL = 0;
unsigned char* _GraphicDisplay = nullptr;
int _GraphicRedArray[kPaletteEntries];
int _GraphicGreenArray[kPaletteEntries];
int _GraphicBlueArray[kPaletteEntries];
int _GraphicSixteenColorMode = 0;
int _GraphicBlackWhiteFlag = 0;
int _GraphicFailAllocations = 0;

namespace {

constexpr int kSixteenColorEntries = 16;
constexpr int kFixedDisplayRows = 400;
// 16:9 of the fixed row count, raised to a multiple of 4: 6400 / 9 = 711, then 712.
constexpr int kFixedDisplayCols = (kFixedDisplayRows * 16 / 9 + 3) / 4 * 4;
constexpr int kBlackWhiteMode = -1;

// Returns n raised to a multiple of 4, or 0 for a size of zero or less.
std::int64_t fRoundUpTo4(int n) {
  if (n <= 0) return 0;
  return (static_cast<std::int64_t>(n) + 3) & ~static_cast<std::int64_t>(3);
}

// Replaces the canvas by one of rows x cols pixels, all of them fill. Ends the call through errorout
// with "Cannot malloc graphic display" when the pixels cannot be held: a size that no int can count, a
// byte count beyond the address space, or an allocation that fails.
void fCreateCanvas(std::int64_t rows, std::int64_t cols, unsigned char fill) {
  constexpr std::int64_t kMaxSide = std::numeric_limits<int>::max();
  const bool countable = rows <= kMaxSide && cols <= kMaxSide &&
                         (cols == 0 || static_cast<std::uint64_t>(rows) <=
                                           std::numeric_limits<std::size_t>::max() /
                                               static_cast<std::uint64_t>(cols));
  if (!countable) errorout(kMessageDisplayMemory, "");
  GRAPHIC_MAX_ROW = static_cast<int>(rows);
  GRAPHIC_MAX_COL = static_cast<int>(cols);

  const std::size_t bytes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  std::free(_GraphicDisplay);
  // An empty canvas still gets one byte, so that a canvas that exists always has pixel memory.
  _GraphicDisplay = static_cast<unsigned char*>(_GraphicAllocate(bytes > 0 ? bytes : 1, false));
  if (_GraphicDisplay == nullptr) errorout(kMessageDisplayMemory, "");
  std::memset(_GraphicDisplay, fill, bytes);
}

}  // namespace

// Allocates through the C library unless the test hook asks for a failure.
void* _GraphicAllocate(std::size_t bytes, bool zeroed) {
  if (_GraphicFailAllocations > 0) {
    --_GraphicFailAllocations;
    return nullptr;
  }
  return zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
}

// Frees the pixels and forgets the size.
void GraphicFreeDisplay() {
  std::free(_GraphicDisplay);
  _GraphicDisplay = nullptr;
  GRAPHIC_MAX_ROW = 0;
  GRAPHIC_MAX_COL = 0;
}

// Creates the canvas of rows x cols pixels, each raised to a multiple of 4 (zero or less gives an empty
// side). Mode 0 keeps the default palette, any other mode puts the sixteen-colour set into entries
// 0..15, mode -1 makes the whole palette a grey ramp; every pixel takes the low 8 bits of mode (0 for
// mode -1). Returns 0; a canvas that cannot be allocated ends the call through errorout.
int GraphicInitDisplaySize(int mode, int rows, int cols) {
  const std::int64_t roundedRows = fRoundUpTo4(rows);
  const std::int64_t roundedCols = fRoundUpTo4(cols);
  _GraphicBlackWhiteFlag = 0;
  _GraphicSixteenColorMode = mode != 0 ? 1 : 0;
  unsigned char fill = static_cast<unsigned char>(mode & 0xFF);
  if (mode == kBlackWhiteMode) {
    _GraphicBlackWhiteFlag = 1;
    fill = 0;
  }
  _GraphicInitColorArray();
  fCreateCanvas(roundedRows, roundedCols, fill);
  return 0;
}

// Creates the fixed 400 x 712 canvas. Any non-zero mode, -1 included, selects the sixteen-colour set,
// and every pixel takes the low 8 bits of mode. Returns 0; a canvas that cannot be allocated ends the
// call through errorout.
int GraphicInitDisplay(int mode) {
  _GraphicBlackWhiteFlag = 0;
  _GraphicSixteenColorMode = mode != 0 ? 1 : 0;
  _GraphicInitColorArray();
  fCreateCanvas(kFixedDisplayRows, kFixedDisplayCols, static_cast<unsigned char>(mode & 0xFF));
  return 0;
}

// Resets all 256 palette entries from the current flags: the index read as GGGRRRBB, then the
// sixteen-colour set over entries 0..15 when selected, then the grey ramp over everything when selected.
void _GraphicInitColorArray() {
  for (int i = 0; i < kPaletteEntries; ++i) {
    int red = ((i >> 2) << 5) & 0xFF;
    int green = i & 0xE0;
    int blue = (i << 6) & 0xFF;
    if (i < kSixteenColorEntries && _GraphicSixteenColorMode != 0) {
      const int level = (i & 8) != 0 ? 255 : 127;
      blue = (i & 1) != 0 ? level : 0;
      red = (i & 2) != 0 ? level : 0;
      green = (i & 4) != 0 ? level : 0;
    }
    if (_GraphicBlackWhiteFlag != 0) red = green = blue = i;
    _GraphicRedArray[i] = red;
    _GraphicGreenArray[i] = green;
    _GraphicBlueArray[i] = blue;
  }
}

// Stores the three intensities, unchecked, in palette entry index; an index outside 0..255 changes
// nothing.
void GraphicSetColor(int index, int red, int green, int blue) {
  if (index < 0 || index >= kPaletteEntries) return;
  _GraphicRedArray[index] = red;
  _GraphicGreenArray[index] = green;
  _GraphicBlueArray[index] = blue;
}

// Sets pixel (x, y) to colour; a pixel off the canvas or a colour outside 0..255 changes nothing.
void GraphicSetPixel(int x, int y, int colour) {
  if (x < 0 || x >= GRAPHIC_MAX_COL || y < 0 || y >= GRAPHIC_MAX_ROW) return;
  if (colour < 0 || colour > 255) return;
  _GraphicDisplay[static_cast<std::size_t>(y) * static_cast<std::size_t>(GRAPHIC_MAX_COL) +
                  static_cast<std::size_t>(x)] = static_cast<unsigned char>(colour);
}
