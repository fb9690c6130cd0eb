// Lines and grids: the pixels of lines in both stepping directions with their single-precision
// accumulator, the cursor, and the rows and columns that the grids rule.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/Lines.h"
#include "support/GraphicsTest.h"

namespace {

using graphics_test::fInk;
using graphics_test::fPixelDiff;
using graphics_test::PixelSet;
using GraphicsLines = graphics_test::GraphicsTest;
using GraphicsGrid = graphics_test::GraphicsTest;

constexpr int kInk = 9;

TEST_F(GraphicsLines, LinePixels) {
  struct LineCase {
    int x0, y0, x1, y1;
    PixelSet pixels;
  };
  const LineCase cases[] = {
      {0, 0, 4, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 2}, {4, 3}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
      {10, 10, 4, 7, {{10, 10}, {10, 11}, {9, 9}, {9, 10}, {8, 9}, {8, 10}, {7, 8}, {7, 9}, {6, 8}, {6, 9},
                      {5, 7}, {5, 8}, {4, 7}, {4, 8}}},
      // 0.3 in single precision, added ten times, stays just below 3: column 10 gets rows 2 and 3 from
      // the step, 3 and 4 from the end point.
      {0, 0, 10, 3, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 1}, {4, 2}, {5, 1},
                     {5, 2}, {6, 1}, {6, 2}, {7, 2}, {7, 3}, {8, 2}, {8, 3}, {9, 2}, {9, 3}, {10, 2},
                     {10, 3}, {10, 4}}},
      // A double accumulator would reach exactly 1/7 * 7 = 1 only one step later: rows 0 and 1.
      {0, 0, 7, 1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0},
                    {5, 1}, {6, 0}, {6, 1}, {7, 1}, {7, 2}}},
      {0, 0, 3, 3, {{0, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {3, 4}}},  // equal magnitudes step along y
      {0, 0, 1, 7, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {1, 7}, {1, 8}}},
      {3, 6, 3, 2, {{3, 6}, {3, 7}, {3, 5}, {3, 4}, {3, 3}, {3, 2}}},
      {5, 5, 5, 5, {{5, 5}, {5, 6}}},
      {-5, 2, 3, 2, {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}}},  // clipped
  };
  for (const auto& c : cases) {
    GraphicInitDisplaySize(0, 32, 32);
    GraphicDispSetCursor(c.x0, c.y0);
    GraphicDispLine(c.x1, c.y1, kInk);
    EXPECT_EQ(fPixelDiff(fInk(0), c.pixels), "")
        << "(" << c.x0 << "," << c.y0 << ") to (" << c.x1 << "," << c.y1 << ")";
    EXPECT_EQ(_GraphicXCurPos, c.x1);
    EXPECT_EQ(_GraphicYCurPos, c.y1);
  }
}

TEST_F(GraphicsLines, MinorCoordinatePlusOneIsRoundedToSinglePrecision) {
  // At column 47 of this line the accumulator is 0.99999994; plus 1 it rounds to 2 in single
  // precision, so the column gets rows 0 and 2 and not row 1.
  GraphicInitDisplaySize(0, 8, 100);
  GraphicDispSetCursor(0, 0);
  GraphicDispLine(94, 2, kInk);
  PixelSet column47;
  for (const auto& p : fInk(0)) {
    if (p.first == 47) column47.insert(p);
  }
  EXPECT_EQ(fPixelDiff(column47, {{47, 0}, {47, 2}}), "");
}

TEST_F(GraphicsLines, LinesChainFromTheCursor) {
  GraphicInitDisplaySize(0, 32, 32);
  GraphicDispSetCursor(2, 2);
  EXPECT_TRUE(fInk(0).empty());  // moving the cursor paints nothing
  GraphicDispLine(2, 5, kInk);
  GraphicDispLine(8, 5, kInk);
  PixelSet want = {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}};
  for (int x = 3; x <= 8; ++x) want.insert({{x, 5}, {x, 6}});
  EXPECT_EQ(fPixelDiff(fInk(0), want), "");
}

TEST_F(GraphicsLines, EndPointsAtTheEdgeOfTheIntRange) {
  GraphicInitDisplaySize(0, 32, 32);
  GraphicDispSetCursor(INT_MAX - 2, INT_MAX - 2);
  GraphicDispLine(INT_MAX, INT_MAX, kInk);
  GraphicDispSetCursor(INT_MIN, 3);
  GraphicDispLine(INT_MIN + 2, 3, kInk);
  EXPECT_TRUE(fInk(0).empty());
  EXPECT_EQ(_GraphicXCurPos, INT_MIN + 2);
}

TEST_F(GraphicsGrid, RowsAndColumnsRuled) {
  struct GridCase {
    bool rows;  // a row grid, else a column grid
    int x, y, width, height, divisions;
    std::vector<int> lines;  // rows (row grid) or columns (column grid) that carry a line
    int spanFrom, spanTo;    // the columns (row grid) or rows (column grid) each line covers
    int result;
  };
  const GridCase cases[] = {
      {true, 10, 20, 50, 41, 4, {20, 30, 40, 50, 60}, 10, 59, 40},
      {false, 10, 20, 41, 30, 4, {10, 20, 30, 40, 50}, 20, 49, 40},
      {true, 0, 0, 8, 4, 3, {0, 1, 2, 3, 4}, 0, 7, 3},  // the last line lies just above the box
      {true, 0, 0, 8, 8, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 7, 4},
      {true, 190, 10, 50, 20, 2, {10, 19, 28}, 190, 199, 18},  // cut at the right edge
      {true, 0, 80, 10, 40, 4, {80, 84, 88, 92, 96}, 0, 9, 16},  // cut at the top; row 100 is off
      {false, 10, 90, 21, 30, 2, {10, 20, 30}, 90, 99, 20},
      {false, 195, 0, 20, 10, 2, {195, 197, 199}, 0, 9, 4},
  };
  for (const auto& c : cases) {
    GraphicInitDisplaySize(7, 100, 200);
    const int result = c.rows ? GraphicAddRowGrid(c.x, c.y, c.width, c.height, c.divisions)
                              : GraphicAddColGrid(c.x, c.y, c.width, c.height, c.divisions);
    PixelSet want;
    for (int line : c.lines) {
      for (int along = c.spanFrom; along <= c.spanTo; ++along) {
        want.insert(c.rows ? graphics_test::Pixel{along, line} : graphics_test::Pixel{line, along});
      }
    }
    EXPECT_EQ(result, c.result) << (c.rows ? "row" : "column") << " grid at " << c.x << "," << c.y;
    EXPECT_EQ(fPixelDiff(fInk(7), want), "")
        << (c.rows ? "row" : "column") << " grid at " << c.x << "," << c.y;
    for (const auto& p : want) ASSERT_EQ(graphics_test::fPixelAt(p.first, p.second), 0) << "grid colour";
  }
}

TEST_F(GraphicsGrid, NothingDrawnOffTheCanvasOrWithoutAStep) {
  struct Box {
    int x, y, width, height, divisions;
  };
  const Box bothGrids[] = {
      {10, 150, 50, 20, 2}, {10, -1, 50, 20, 2},  {-1, 10, 50, 20, 2},  {200, 10, 50, 20, 2},
      {10, 10, 50, 20, 0},  {10, 10, 50, 20, -3}, {10, 10, -50, -20, -3}, {10, 10, INT_MAX, INT_MAX, 0},
  };
  for (const auto& c : bothGrids) {
    GraphicInitDisplaySize(7, 100, 200);
    EXPECT_EQ(GraphicAddRowGrid(c.x, c.y, c.width, c.height, c.divisions), 0);
    EXPECT_EQ(GraphicAddColGrid(c.x, c.y, c.width, c.height, c.divisions), 0);
    EXPECT_TRUE(fInk(7).empty())
        << c.x << "," << c.y << " " << c.width << "x" << c.height << " / " << c.divisions;
  }
  // Too short along the stepping axis for a step of 1.
  GraphicInitDisplaySize(7, 100, 200);
  EXPECT_EQ(GraphicAddRowGrid(10, 10, 50, 4, 4), 0);
  EXPECT_EQ(GraphicAddColGrid(10, 10, 4, 50, 4), 0);
  EXPECT_TRUE(fInk(7).empty());
}

}  // namespace
