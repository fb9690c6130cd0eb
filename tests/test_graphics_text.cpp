// Text placement: where the glyphs of a string land in each orientation and alignment, transparency,
// clipping and the codes that draw nothing.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "support/GraphicsTest.h"

namespace {

using graphics_test::fArt;
using graphics_test::fInk;
using graphics_test::fPixelDiff;
using graphics_test::PixelSet;

constexpr int kInk = 9;

// The glyphs as they show in the picture, top row first.
const std::map<char, std::vector<std::string>> kGlyphArt = {
    {'A', {"..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#"}},
    {'B', {"####.", ".#..#", ".#..#", ".###.", ".#..#", ".#..#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'\xC8', {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}},
};

class GraphicsText : public graphics_test::GraphicsTest {
 protected:
  void SetUp() override {
    graphics_test::GraphicsTest::SetUp();
    GraphicInitDisplaySize(0, 200, 200);
    ASSERT_EQ(GraphicFontInit(), 0);
  }
};

// The ink of glyph c upright in the box whose bottom-left pixel is (left, bottom).
PixelSet fUpright(char c, int left, int bottom) { return fArt(left, bottom + 6, kGlyphArt.at(c)); }

// The ink of glyph c turned to read upward in the box whose bottom-left pixel is (left, bottom): the
// glyph's top row lies in the box's left column, its left column in the box's bottom row.
PixelSet fTurned(char c, int left, int bottom) {
  PixelSet pixels;
  const auto& art = kGlyphArt.at(c);
  for (int r = 0; r < 7; ++r) {
    for (int a = 0; a < 5; ++a) {
      if (art[r][a] == '#') pixels.insert({left + r, bottom + a});
    }
  }
  return pixels;
}

// Keeps the pixels that lie on the 200 x 200 canvas.
PixelSet fOnCanvas(const PixelSet& pixels) {
  PixelSet kept;
  for (const auto& p : pixels) {
    if (p.first >= 0 && p.first < 200 && p.second >= 0 && p.second < 200) kept.insert(p);
  }
  return kept;
}

TEST_F(GraphicsText, HorizontalAAtItsStart) {
  GraphicPlaceStr("A", 10, 20, 0, kInk, -1);
  const PixelSet want = fArt(11, 23, {"..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#"});
  EXPECT_EQ(fPixelDiff(fInk(0), want), "");
  EXPECT_EQ(graphics_test::fPixelAt(13, 23), kInk);
}

TEST_F(GraphicsText, TurnedAAtItsStart) {
  GraphicPlaceStr("A", 10, 20, 1, kInk, -1);
  // Columns 8..14, rows 25 down to 21: the apex points left, toward smaller x.
  const PixelSet want = fArt(8, 25, {"..#####", ".#..#..", "#...#..", ".#..#..", "..#####"});
  EXPECT_EQ(fPixelDiff(fInk(0), want), "");
}

TEST_F(GraphicsText, StringsInEveryOrientationAndAlignment) {
  struct PlaceCase {
    const char* text;
    int x, y, orientation, alignment;
    int firstBox;  // first column (horizontal) or row (turned) of the first glyph box
  };
  const PlaceCase cases[] = {
      {"A", 100, 50, 0, -1, 101},  {"A", 100, 50, 0, 0, 98},    {"A", 100, 50, 0, 1, 95},
      {"AB", 100, 50, 0, -1, 101}, {"AB", 100, 50, 0, 0, 95},   {"AB", 100, 50, 0, 1, 89},
      {"ABC", 100, 50, 0, -1, 101}, {"ABC", 100, 50, 0, 0, 92}, {"ABC", 100, 50, 0, 1, 83},
      {"A", 10, 100, 1, -1, 101},  {"A", 10, 100, 1, 0, 98},    {"A", 10, 100, 1, 1, 95},
      {"AB", 10, 100, 1, -1, 101}, {"AB", 10, 100, 1, 0, 95},   {"AB", 10, 100, 1, 1, 89},
      {"ABC", 10, 100, 1, -1, 101}, {"ABC", 10, 100, 1, 0, 92}, {"ABC", 10, 100, 1, 1, 83},
      {"AB", 100, 50, 0, -7, 101}, {"AB", 100, 50, 0, 42, 89},  // only the sign of the alignment counts
      {"AB", 100, 50, 2, 0, 95},   {"AB", 100, 50, -1, 0, 95},  // any orientation but 1 is horizontal
  };
  for (const auto& c : cases) {
    GraphicInitDisplaySize(0, 200, 200);
    GraphicPlaceStr(c.text, c.x, c.y, c.orientation, kInk, c.alignment);
    PixelSet want;
    for (int i = 0; c.text[i] != '\0'; ++i) {
      const PixelSet glyph = c.orientation == 1 ? fTurned(c.text[i], c.x - 2, c.firstBox + 6 * i)
                                                : fUpright(c.text[i], c.firstBox + 6 * i, c.y - 3);
      want.insert(glyph.begin(), glyph.end());
    }
    EXPECT_EQ(fPixelDiff(fInk(0), want), "")
        << '"' << c.text << "\" orientation " << c.orientation << " alignment " << c.alignment;
  }
}

TEST_F(GraphicsText, GlyphReferencePoint) {
  GraphicPlaceFontVal(10, 20, 'A', 0, kInk);
  EXPECT_EQ(fPixelDiff(fInk(0), fUpright('A', 11, 20)), "");
  GraphicInitDisplaySize(0, 200, 200);
  GraphicPlaceFontVal(10, 20, 'A', 1, kInk);
  EXPECT_EQ(fPixelDiff(fInk(0), fTurned('A', 11, 21)), "");
}

TEST_F(GraphicsText, SpaceAdvancesAndHighBytesDrawTheDefaultBox) {
  GraphicPlaceStr("A \xC8", 10, 20, 0, kInk, -1);
  PixelSet want = fUpright('A', 11, 17);
  const PixelSet box = fUpright('\xC8', 23, 17);
  want.insert(box.begin(), box.end());
  EXPECT_EQ(fPixelDiff(fInk(0), want), "");
}

TEST_F(GraphicsText, BackgroundOfAGlyphIsNotPainted) {
  GraphicSetPixel(13, 17, 5);  // inside the box of "A", between its legs
  GraphicPlaceStr("A", 10, 20, 0, kInk, -1);
  EXPECT_EQ(graphics_test::fPixelAt(13, 17), 5);
  EXPECT_EQ(graphics_test::fPixelAt(11, 17), kInk);
}

TEST_F(GraphicsText, TextOffTheCanvasKeepsItsOnCanvasPixels) {
  const struct {
    int x, y, orientation;
  } cases[] = {{-5, 20, 0}, {190, 20, 0}, {50, 198, 0}, {50, 1, 0}, {-4, 50, 1}, {50, 190, 1}};
  for (const auto& c : cases) {
    GraphicInitDisplaySize(0, 200, 200);
    GraphicPlaceStr("ABC", c.x, c.y, c.orientation, kInk, -1);
    PixelSet want;
    for (int i = 0; i < 3; ++i) {
      const PixelSet glyph = c.orientation == 1 ? fTurned("ABC"[i], c.x - 2, c.y + 1 + 6 * i)
                                                : fUpright("ABC"[i], c.x + 1 + 6 * i, c.y - 3);
      want.insert(glyph.begin(), glyph.end());
    }
    EXPECT_EQ(fPixelDiff(fInk(0), fOnCanvas(want)), "")
        << c.x << "," << c.y << " orientation " << c.orientation;
  }
}

TEST_F(GraphicsText, NothingIsDrawnForBadCodesFarAnchorsOrWithoutAFont) {
  GraphicPlaceFontVal(50, 50, -1, 0, kInk);
  GraphicPlaceFontVal(50, 50, 256, 0, kInk);
  GraphicPlaceStr("ABC", INT_MAX, INT_MIN, 0, kInk, 1);
  GraphicPlaceStr("ABC", INT_MIN, INT_MAX, 1, kInk, -1);
  GraphicPlaceStr("", 50, 50, 0, kInk, 0);
  EXPECT_TRUE(fInk(0).empty());

  std::free(_GraphicFontMem);  // the font as before its creation
  _GraphicFontMem = nullptr;
  _GraphicFontXSize = _GraphicFontYSize = 0;
  GraphicPlaceStr("ABC", 50, 50, 0, kInk, -1);
  GraphicPlaceFontVal(50, 50, 'A', 0, kInk);
  EXPECT_TRUE(fInk(0).empty());
}

}  // namespace
