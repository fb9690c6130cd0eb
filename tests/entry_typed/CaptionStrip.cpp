// tests/entry_typed/CaptionStrip.cpp
//
// Paints one caption line of a lane picture, for the tests to compare with the line a call drew:
//   entry_typed_caption PICTURE HEIGHT WIDTH ROWS TEXT
// writes a picture of HEIGHT x WIDTH pixels, all of the background (palette entry 255) but TEXT in
// ink (entry 0), placed where a lane picture of ROWS cell rows has its caption: ending 4 pixels from
// the right edge, its middle 9 x ROWS + 31 pixels from the bottom. It paints with the library's own
// text painter and font, as the tests' lane picture model does. Exits with the writer's result.
#include <cstdlib>
#include <cstring>

#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Text.h"

int main(int argc, char** argv) {
  if (argc != 6) return 64;
  const int height = std::atoi(argv[2]), width = std::atoi(argv[3]), rows = std::atoi(argv[4]);
  GraphicInitDisplaySize(0, height, width);
  std::memset(_GraphicDisplay, 255, static_cast<std::size_t>(GRAPHIC_MAX_ROW) * GRAPHIC_MAX_COL);
  if (GraphicFontInit() != 0) return 65;
  GraphicPlaceStr(argv[5], width - 4, 9 * rows + 31, 0, 0, 1);
  return GraphicDumpDisplay(argv[1]);
}
