// tests/tools/graphics_bmp_pattern.cpp
//
// Writes one picture with a known pattern for an independent BMP reader to check:
//   graphics_bmp_pattern <picture> <mode> <rows> <cols>   a canvas of GraphicInitDisplaySize
//   graphics_bmp_pattern <picture> <mode> fixed           the fixed 400 x 712 canvas
// Pixel (x, y) is (3x + 7y + (x / 5) * (y / 3)) mod 256; with mode 0 palette entry 64 + k (k = 0..15)
// is (17k, 300 + k, -k). Exits with the writer's result.
#include <cstdlib>
#include <cstring>

#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 64;
  const int mode = std::atoi(argv[2]);
  if (std::strcmp(argv[3], "fixed") == 0) {
    GraphicInitDisplay(mode);
  } else if (argc == 5) {
    GraphicInitDisplaySize(mode, std::atoi(argv[3]), std::atoi(argv[4]));
  } else {
    return 64;
  }
  if (mode == 0) {
    for (int k = 0; k < 16; ++k) GraphicSetColor(64 + k, 17 * k, 300 + k, -k);
  }
  for (int y = 0; y < GRAPHIC_MAX_ROW; ++y) {
    for (int x = 0; x < GRAPHIC_MAX_COL; ++x) {
      GraphicSetPixel(x, y, (3 * x + 7 * y + (x / 5) * (y / 3)) % 256);
    }
  }
  return GraphicDumpDisplay(argv[1]);
}
