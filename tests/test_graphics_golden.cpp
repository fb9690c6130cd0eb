// A labelled picture built with every painter, checked byte for byte against a stored golden file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Lines.h"
#include "graphics/Text.h"
#include "support/GraphicsTest.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using GraphicsGolden = graphics_test::GraphicsTest;

// Paints the scene: a heat map of 9 x 9 cells in palette entries 64..79, labels in every orientation
// and alignment, the three markers, the default box, a grid and a line.
void fPaintScene() {
  GraphicInitDisplaySize(0, 70, 126);
  GraphicSetColor(1, 255, 255, 255);
  GraphicSetColor(2, 0, 0, 0);
  GraphicSetColor(3, 255, 0, 0);
  GraphicSetColor(4, 0, 160, 0);
  GraphicSetColor(5, 96, 96, 96);
  // Entries 64 to 79 run from (0, 255, 128) to (240, 15, 128), so every cell has its own colour.
  for (int k = 0; k < 16; ++k) GraphicSetColor(64 + k, 16 * k, 255 - 16 * k, 128);
  // The grids rule in entry 0, the value the canvas was just filled with, so they show only over
  // another background.
  for (int y = 0; y < GRAPHIC_MAX_ROW; ++y) {
    for (int x = 0; x < GRAPHIC_MAX_COL; ++x) GraphicSetPixel(x, y, 1);
  }
  for (int cell = 0; cell < 16; ++cell) {
    for (int dy = 0; dy < 9; ++dy) {
      for (int dx = 0; dx < 9; ++dx) {
        // Eight cells to a row: cell 13 starts at column 16 + 9 * 5 = 61, row 12 + 9 = 21, in
        // entry 77.
        GraphicSetPixel(16 + 9 * (cell % 8) + dx, 12 + 9 * (cell / 8) + dy, 64 + cell);
      }
    }
  }
  // The step is (73 - 1) / 8 = 9, which puts lines at columns 16, 25, ... 88. They cover the first
  // pixel column of each cell, so the grids must follow the cells.
  GraphicAddColGrid(16, 12, 73, 19, 8);
  GraphicAddRowGrid(16, 12, 73, 19, 2);
  GraphicPlaceStr("Lane 0: 45%", 2, 62, 0, 2, -1);
  GraphicPlaceStr("C1", 6, 21, 1, 3, 0);
  // Right-aligned: seven glyphs of 6 columns start at 124 + 1 - 42 = 83, and the last one ends at
  // column 123.
  GraphicPlaceStr("CM 0-15", 124, 5, 0, 4, 1);
  // A hex escape takes in every hex digit after it; '#' is none, so it stays a character of its
  // own.
  GraphicPlaceStr("\x01\x02\x03#", 104, 52, 0, 5, 0);
  GraphicPlaceStr("xyz/.,", 120, 12, 1, 2, -1);
  GraphicDispSetCursor(93, 14);
  GraphicDispLine(112, 44, 3);
  // Starts at (112, 44), where the line before left the cursor, and runs straight down.
  GraphicDispLine(112, 14, 3);
}

// Describes where two file images first differ: a header byte, a colour-table entry or a pixel.
std::string fFirstDifference(const Bytes& actual, const Bytes& expected, int columns) {
  // Equal sizes are what lets the loop index both images with one counter.
  if (actual.size() != expected.size()) {
    return "file is " + std::to_string(actual.size()) + " bytes, expected " + std::to_string(expected.size());
  }
  std::size_t differing = 0;
  // The size serves as "none found yet", since no index can reach it.
  std::size_t first = actual.size();
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      if (first == actual.size()) first = i;
      ++differing;
    }
  }
  if (differing == 0) return "";
  std::string where;
  // 54 header bytes, then 256 colour entries of 4 bytes: 54 + 1024 = 1078.
  if (first < 54) {
    where = "header byte " + std::to_string(first);
  } else if (first < 1078) {
    where = "colour table entry " + std::to_string((first - 54) / 4);
  } else {
    // One byte per pixel, rows in file order. columns must be the stored row length: at 128, byte
    // 1300 is pixel (94, 1).
    const std::size_t pixel = first - 1078;
    where = "pixel (" + std::to_string(pixel % columns) + ", " + std::to_string(pixel / columns) + ")";
  }
  return std::to_string(differing) + " bytes differ, the first at " + where + ": " +
         std::to_string(actual[first]) + ", expected " + std::to_string(expected[first]);
}

TEST_F(GraphicsGolden, LabelledPictureMatchesByteForByte) {
  // Without a font the labels would draw nothing.
  ASSERT_EQ(GraphicFontInit(), 0);
  fPaintScene();
  const fs::path written = graphics_test::fFreshDir("golden") / "labels.bmp";
  ASSERT_EQ(GraphicDumpDisplay(written.c_str()), 0);
  const fs::path golden = fs::path(TESSALINE_TEST_DIR) / "fixtures" / "graphics" / "labels.bmp";
  ASSERT_TRUE(fs::exists(golden)) << "no golden picture; this run's picture is " << written;
  // Comparing the description with "" makes a failure name the first differing place instead of
  // dumping both files.
  EXPECT_EQ(fFirstDifference(graphics_test::fReadBytes(written), graphics_test::fReadBytes(golden),
                             GRAPHIC_MAX_COL),
            "")
      << "this run's picture is " << written;
}

}  // namespace
