// graphics/Lines.cpp
//
// The drawing cursor, the line painter and the two grid painters, which share one ruler. The line
// steps along its longer axis and carries the other coordinate in a single-precision accumulator; every
// intermediate is stored in a volatile float so that each sum is rounded to single precision on every
// build, the x87 one included, and all builds paint the same pixels.
#include "graphics/Lines.h"

#include <cstdint>

#include "graphics/Canvas.h"

int _GraphicXCurPos = 0;
int _GraphicYCurPos = 0;

namespace {

constexpr int kGridColour = 0;

// Paints pixel (x, y) when it lies on the canvas.
void fPlot(std::int64_t x, std::int64_t y, int colour) {
  if (x < 0 || x >= GRAPHIC_MAX_COL || y < 0 || y >= GRAPHIC_MAX_ROW) return;
  GraphicSetPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

// Returns numerator / denominator rounded once to single precision (the double quotient of two ints
// rounds to the same float as the exact quotient).
float fSingleQuotient(std::int64_t numerator, std::int64_t denominator) {
  volatile float quotient =
      static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
  return quotient;
}

// Returns n rounded to single precision.
float fSingle(std::int64_t n) {
  volatile float single = static_cast<float>(n);
  return single;
}

// Returns a + b rounded to single precision.
float fSingleSum(float a, float b) {
  volatile float sum = a + b;
  return sum;
}

// Clips a grid box to the canvas the way both grids do. Returns false when the box starts off the
// canvas; otherwise cuts *width and *height so that the box ends at the canvas edge at most.
bool fClipGridBox(int x, int y, std::int64_t* width, std::int64_t* height) {
  if (x < 0 || x >= GRAPHIC_MAX_COL) return false;
  if (x + *width >= GRAPHIC_MAX_COL) *width = GRAPHIC_MAX_COL - static_cast<std::int64_t>(x);
  if (y < 0 || y >= GRAPHIC_MAX_ROW) return false;
  if (y + *height >= GRAPHIC_MAX_ROW) *height = GRAPHIC_MAX_ROW - static_cast<std::int64_t>(y);
  return true;
}

// Rules the lines of a grid over the box, as GraphicAddRowGrid (horizontal lines) or GraphicAddColGrid
// (vertical ones) tells: after the box is cut at the canvas edge, a line every step = (side - 1) /
// divisions along the side the lines are spaced over, each across the whole of the other side. Returns
// step * divisions, or 0 (drawing nothing) when the box starts off the canvas or the step would be
// below 1.
int fRuleGrid(int x, int y, int width, int height, int divisions, bool horizontal) {
  std::int64_t boxWidth = width;
  std::int64_t boxHeight = height;
  if (!fClipGridBox(x, y, &boxWidth, &boxHeight) || divisions < 1) return 0;
  // "along" is the axis the lines are spaced over, "across" the one each line spans.
  const std::int64_t alongStart = horizontal ? y : x;
  const std::int64_t alongSide = horizontal ? boxHeight : boxWidth;
  const std::int64_t acrossStart = horizontal ? x : y;
  const std::int64_t acrossSide = horizontal ? boxWidth : boxHeight;
  const std::int64_t step = (alongSide - 1) / divisions;
  if (step < 1) return 0;
  for (std::int64_t along = alongStart; along <= alongStart + alongSide; along += step) {
    for (std::int64_t across = acrossStart; across < acrossStart + acrossSide; ++across) {
      if (horizontal) {
        fPlot(across, along, kGridColour);
      } else {
        fPlot(along, across, kGridColour);
      }
    }
  }
  return static_cast<int>(step * divisions);
}

}  // namespace

// Moves the cursor to (x, y) without painting.
void GraphicDispSetCursor(int x, int y) {
  _GraphicXCurPos = x;
  _GraphicYCurPos = y;
}

// Draws from the cursor to (x, y) and leaves the cursor there. Both end points get their pixel and the
// one above it. A line wider than tall steps along x and paints each column at the truncated
// accumulator and one above it; any other line steps along y and paints one pixel per row.
void GraphicDispLine(int x, int y, int colour) {
  std::int64_t column = _GraphicXCurPos;
  std::int64_t row = _GraphicYCurPos;
  fPlot(column, row, colour);
  fPlot(column, row + 1, colour);

  const std::int64_t dx = static_cast<std::int64_t>(x) - column;
  const std::int64_t dy = static_cast<std::int64_t>(y) - row;
  const std::int64_t width = dx < 0 ? -dx : dx;
  const std::int64_t height = dy < 0 ? -dy : dy;
  if (width > height) {
    const int step = dx > 0 ? 1 : -1;
    const float increment = static_cast<float>(step) * fSingleQuotient(dy, dx);
    float accumulator = fSingle(row);
    while (column != x) {
      accumulator = fSingleSum(accumulator, increment);
      column += step;
      fPlot(column, static_cast<std::int64_t>(accumulator), colour);
      fPlot(column, static_cast<std::int64_t>(fSingleSum(accumulator, 1.0f)), colour);
    }
  } else if (height > 0) {
    const int step = dy > 0 ? 1 : -1;
    const float increment = static_cast<float>(step) * fSingleQuotient(dx, dy);
    float accumulator = fSingle(column);
    while (row != y) {
      accumulator = fSingleSum(accumulator, increment);
      row += step;
      fPlot(static_cast<std::int64_t>(accumulator), row, colour);
    }
  }

  GraphicDispSetCursor(x, y);
  fPlot(x, y, colour);
  fPlot(x, static_cast<std::int64_t>(y) + 1, colour);
}

// Rules horizontal lines in colour 0 across the box, columns x .. x + width - 1, at rows y, y + step,
// ... up to y + height, where step = (height - 1) / divisions after the box is cut at the canvas edge.
// Returns step * divisions. Draws nothing and returns 0 when the box starts off the canvas or the step
// would be below 1.
int GraphicAddRowGrid(int x, int y, int width, int height, int divisions) {
  return fRuleGrid(x, y, width, height, divisions, true);
}

// Rules vertical lines in colour 0 across the box, rows y .. y + height - 1, at columns x, x + step,
// ... up to x + width, where step = (width - 1) / divisions after the box is cut at the canvas edge.
// Returns step * divisions. Draws nothing and returns 0 when the box starts off the canvas or the step
// would be below 1.
int GraphicAddColGrid(int x, int y, int width, int height, int divisions) {
  return fRuleGrid(x, y, width, height, divisions, false);
}
