// tests/fuzz/fuzz_paint.cpp
//
// Fuzz target: the canvas library under arbitrary calls. The bytes make a canvas (any mode, up to
// 512 x 512 pixels), then a sequence of pixel, palette, text, glyph, line and grid calls with arbitrary
// coordinates, colours, codes, orientations and alignments, and may write the picture, whose file must
// have exactly the size its header gives. Line end points are kept within 2048 of the canvas, since a
// line's cost is its length and the run draws no lines.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "support/FuzzFeed.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Lines.h"
#include "graphics/Text.h"

namespace {

constexpr int kMaxOps = 64;          // calls per input
constexpr int kMaxSide = 512;        // canvas sides made from the bytes
constexpr int kMaxTextBytes = 40;    // longest text placed
constexpr int kLineReach = 1 << 11;  // line and grid coordinates stay within this

// The unread rest of the input.
struct Bytes {
  const std::uint8_t* at;
  std::size_t left;
};

// Takes one byte, 0 once the input is used up.
std::uint8_t fTakeByte(Bytes* in) {
  if (in->left == 0) return 0;
  in->left--;
  return *in->at++;
}

// Takes four bytes as a signed 32-bit value, least significant first.
std::int32_t fTakeInt(Bytes* in) {
  std::uint32_t value = 0;
  for (int k = 0; k < 4; k++) value |= static_cast<std::uint32_t>(fTakeByte(in)) << (8 * k);
  return static_cast<std::int32_t>(value);
}

// Takes a value within -kLineReach..kLineReach.
int fTakeNear(Bytes* in) {
  return static_cast<int>(fTakeInt(in) % (2 * kLineReach + 1)) - kLineReach;
}

// Makes a canvas of the next mode and sides.
void fMakeCanvas(Bytes* in) {
  const int mode = fTakeInt(in);
  const int rows = fTakeByte(in) * 2 % (kMaxSide + 1);
  const int cols = fTakeByte(in) * 2 % (kMaxSide + 1);
  GraphicInitDisplaySize(mode, rows, cols);
}

// Writes the picture and checks that its length is the size its header gives.
void fWritePicture() {
  char path[64];
  std::snprintf(path, sizeof path, "/dev/shm/tessaline-fuzz-paint-%ld.bmp", static_cast<long>(getpid()));
  if (GraphicDumpDisplay(path) != 0) FuzzFail("GraphicDumpDisplay failed");
  struct stat status;
  if (stat(path, &status) != 0) FuzzFail("picture missing");
  const long long expected = static_cast<long long>(GRAPHIC_MAX_ROW) * GRAPHIC_MAX_COL + kBmpHeaderBytes;
  if (status.st_size != expected) FuzzFail("picture length differs from its size field");
  unlink(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kFuzzMaxInput) return -1;
  Bytes in = {data, size};
  const std::uint8_t flags = fTakeByte(&in);
  if (flags & 1) GraphicFontInit();
  fMakeCanvas(&in);

  char text[kMaxTextBytes + 1];
  for (int op = 0; op < kMaxOps && in.left > 0; op++) {
    const int call = fTakeByte(&in) % 10;
    switch (call) {
      case 0: {
        const int x = fTakeInt(&in), y = fTakeInt(&in);
        GraphicSetPixel(x, y, fTakeInt(&in));
        break;
      }
      case 1: {
        const int index = fTakeInt(&in), red = fTakeInt(&in), green = fTakeInt(&in);
        GraphicSetColor(index, red, green, fTakeInt(&in));
        break;
      }
      case 2: {
        const int length = fTakeByte(&in) % (kMaxTextBytes + 1);
        int k = 0;
        while (k < length && in.left > 0) text[k++] = static_cast<char>(fTakeByte(&in));
        text[k] = '\0';
        const int x = fTakeInt(&in), y = fTakeInt(&in), orientation = fTakeInt(&in);
        const int colour = fTakeInt(&in);
        GraphicPlaceStr(text, x, y, orientation, colour, fTakeInt(&in));
        break;
      }
      case 3: {
        const int x = fTakeInt(&in), y = fTakeInt(&in), code = fTakeInt(&in);
        const int orientation = fTakeInt(&in);
        GraphicPlaceFontVal(x, y, code, orientation, fTakeInt(&in));
        break;
      }
      case 4: {
        const int x = fTakeNear(&in);
        GraphicDispSetCursor(x, fTakeNear(&in));
        break;
      }
      case 5: {
        const int x = fTakeNear(&in), y = fTakeNear(&in);
        GraphicDispLine(x, y, fTakeInt(&in));
        break;
      }
      case 6:
      case 7: {
        const int x = fTakeInt(&in), y = fTakeInt(&in), width = fTakeNear(&in);
        const int height = fTakeNear(&in), divisions = fTakeInt(&in);
        if (call == 6) GraphicAddRowGrid(x, y, width, height, divisions);
        else GraphicAddColGrid(x, y, width, height, divisions);
        break;
      }
      case 8:
        GraphicFontInit();
        break;
      case 9:
        fMakeCanvas(&in);
        break;
    }
  }
  if (flags & 2) fWritePicture();
  return 0;
}
