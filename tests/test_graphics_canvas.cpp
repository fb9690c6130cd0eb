// The canvas: creation, its sizes and fill, the three palette sets, palette entries and pixel clipping.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "graphics/Canvas.h"
#include "support/GraphicsTest.h"

namespace {

using graphics_test::fInk;
using graphics_test::fPixelAt;
using GraphicsCanvas = graphics_test::GraphicsTest;
using GraphicsCanvasDeath = graphics_test::GraphicsTest;

// The components are int because the palette may hold values such as 300 or -1, which a byte would
// silently change.
struct Rgb {
  int red, green, blue;
};

// Copies one entry out of the three parallel palette arrays. The index is not checked and must lie
// in 0..255.
Rgb fEntry(int i) { return {_GraphicRedArray[i], _GraphicGreenArray[i], _GraphicBlueArray[i]}; }

// This operator and the printer below stay in the namespace of Rgb, where the test macros find
// them by argument-dependent lookup.
bool operator==(const Rgb& a, const Rgb& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Lets a failed comparison print the colour as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// The default colours: the index read as GGGRRRBB.
Rgb fDefaultColour(int i) { return {((i >> 2) & 7) * 32, ((i >> 5) & 7) * 32, (i & 3) * 64}; }

// Bit 0 of the index switches blue, bit 1 red, bit 2 green, and bit 3 raises 127 to 255. Index 10
// is 8 + 2, full red. Index 8 has no colour bit and is therefore black, like index 0.
constexpr Rgb kSixteenColours[16] = {
    {0, 0, 0},     {0, 0, 127},   {127, 0, 0},   {127, 0, 127}, {0, 127, 0},     {0, 127, 127},
    {127, 127, 0}, {127, 127, 127}, {0, 0, 0},   {0, 0, 255},   {255, 0, 0},     {255, 0, 255},
    {0, 255, 0},   {0, 255, 255}, {255, 255, 0}, {255, 255, 255}};

TEST_F(GraphicsCanvas, SizesAreRaisedToMultiplesOfFour) {
  struct SizeCase {
    int rows, cols, maxRow, maxCol;
  };
  // Sizes go up to the next multiple of four, 321 to 324 and 318 to 320, while multiples stay.
  // Negative sizes count as 0, down to INT_MIN.
  const SizeCase cases[] = {
      {321, 318, 324, 320}, {320, 320, 320, 320}, {1, 2, 4, 4},  {4, 5, 4, 8},
      {0, 8, 0, 8},         {8, 0, 8, 0},         {-5, 8, 0, 8}, {8, INT_MIN, 8, 0},
  };
  for (const auto& c : cases) {
    GraphicInitDisplaySize(0, c.rows, c.cols);
    EXPECT_EQ(GRAPHIC_MAX_ROW, c.maxRow) << c.rows << " x " << c.cols;
    EXPECT_EQ(GRAPHIC_MAX_COL, c.maxCol) << c.rows << " x " << c.cols;
    // Even an empty canvas has a non-null buffer, which tells it apart from the state before any
    // creation, where the pointer is null.
    EXPECT_NE(_GraphicDisplay, nullptr) << c.rows << " x " << c.cols;
  }
}

TEST_F(GraphicsCanvas, ModeChoosesPaletteAndFill) {
  struct ModeCase {
    int mode, fill;
    bool sixteen, grey;
  };
  const ModeCase cases[] = {
      {0, 0, false, false},   {5, 5, true, false},  {-1, 0, true, true},
      {300, 44, true, false},  // only the low 8 bits fill
      {-2, 254, true, false}, {255, 255, true, false},
  };
  for (const auto& c : cases) {
    GraphicInitDisplaySize(c.mode, 321, 318);
    // fInk collects the pixels that differ from the given colour, so an empty result means that
    // the whole canvas has the fill. Mode -2 fills with 254, its low byte.
    EXPECT_EQ(fInk(c.fill).size(), 0u) << "mode " << c.mode;
    EXPECT_EQ(_GraphicSixteenColorMode, c.sixteen ? 1 : 0) << "mode " << c.mode;
    EXPECT_EQ(_GraphicBlackWhiteFlag, c.grey ? 1 : 0) << "mode " << c.mode;
    for (int i = 0; i < 256; ++i) {
      // The later choice wins: sixteen colours replace the first 16 defaults, and the grey ramp
      // replaces everything. Mode -1 sets both flags, yet shows only the ramp.
      Rgb want = fDefaultColour(i);
      if (c.sixteen && i < 16) want = kSixteenColours[i];
      if (c.grey) want = {i, i, i};
      ASSERT_EQ(fEntry(i), want) << "mode " << c.mode << ", entry " << i;
    }
  }
}

TEST_F(GraphicsCanvas, DefaultPaletteExamples) {
  GraphicInitDisplaySize(0, 4, 4);
  const struct {
    int index;
    Rgb colour;
  } cases[] = {{0, {0, 0, 0}},    {1, {0, 0, 64}},    {4, {32, 0, 0}},     {28, {224, 0, 0}},
               {100, {32, 96, 0}}, {224, {0, 224, 0}}, {255, {224, 224, 192}}};
  // Index 100 is 011 001 00 in binary: green 3 * 32 = 96, red 1 * 32 = 32, blue 0.
  for (const auto& c : cases) EXPECT_EQ(fEntry(c.index), c.colour) << "entry " << c.index;
}

TEST_F(GraphicsCanvas, FixedSizeCanvas) {
  GraphicInitDisplay(0);
  EXPECT_EQ(GRAPHIC_MAX_ROW, 400);
  EXPECT_EQ(GRAPHIC_MAX_COL, 712);
  EXPECT_EQ(fInk(0).size(), 0u);
  EXPECT_EQ(fEntry(9), fDefaultColour(9));

  // -1 is no grey ramp here: the sixteen colours, every pixel 255.
  GraphicInitDisplay(-1);
  EXPECT_EQ(_GraphicBlackWhiteFlag, 0);
  EXPECT_EQ(fInk(255).size(), 0u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fEntry(i), kSixteenColours[i]) << "entry " << i;
  EXPECT_EQ(fEntry(200), fDefaultColour(200));
}

TEST_F(GraphicsCanvas, SetColorStoresIntensitiesUncheckedAndIgnoresBadIndexes) {
  GraphicInitDisplaySize(0, 4, 4);
  GraphicSetColor(64, 300, -1, 256);
  EXPECT_EQ(fEntry(64), (Rgb{300, -1, 256}));

  int red[256], green[256], blue[256];
  // The whole palette is saved, so a write through a bad index that lands in some other entry is
  // noticed too.
  std::memcpy(red, _GraphicRedArray, sizeof red);
  std::memcpy(green, _GraphicGreenArray, sizeof green);
  std::memcpy(blue, _GraphicBlueArray, sizeof blue);
  for (int index : {-1, 256, INT_MIN, INT_MAX}) GraphicSetColor(index, 1, 2, 3);
  EXPECT_EQ(std::memcmp(red, _GraphicRedArray, sizeof red), 0);
  EXPECT_EQ(std::memcmp(green, _GraphicGreenArray, sizeof green), 0);
  EXPECT_EQ(std::memcmp(blue, _GraphicBlueArray, sizeof blue), 0);
}

TEST_F(GraphicsCanvas, SetPixelPaintsOnlyOnTheCanvas) {
  GraphicInitDisplaySize(0, 8, 12);
  const struct {
    int x, y, colour;
    bool painted;
  } cases[] = {
      {0, 0, 7, true},   {11, 7, 255, true}, {3, 5, 1, true},
      {-1, 0, 7, false}, {12, 0, 7, false},  {0, -1, 7, false}, {0, 8, 7, false},
      {2, 2, 256, false}, {2, 2, -1, false}, {INT_MIN, INT_MAX, 7, false}, {INT_MAX, 0, 7, false},
  };
  for (const auto& c : cases) {
    // A new canvas for each case makes the count below cover this case's pixel alone.
    GraphicInitDisplaySize(0, 8, 12);
    GraphicSetPixel(c.x, c.y, c.colour);
    const auto ink = fInk(0);
    if (c.painted) {
      ASSERT_EQ(ink.size(), 1u) << c.x << "," << c.y;
      EXPECT_EQ(fPixelAt(c.x, c.y), c.colour) << c.x << "," << c.y;
    } else {
      EXPECT_TRUE(ink.empty()) << c.x << "," << c.y << " colour " << c.colour;
    }
  }
  // The layout: pixel (x, y) is byte y * columns + x.
  GraphicSetPixel(5, 2, 9);
  // 2 * 12 + 5 is byte 29; the factor is the column count, not the row count.
  EXPECT_EQ(_GraphicDisplay[2 * 12 + 5], 9);
}

TEST_F(GraphicsCanvas, PixelsBeforeAnyCanvasAreDropped) {
  // With no buffer, even x = 0 must be turned away before anything is stored.
  for (int x : {0, 1, 100}) GraphicSetPixel(x, 0, 5);
  EXPECT_EQ(_GraphicDisplay, nullptr);
  EXPECT_EQ(GRAPHIC_MAX_ROW, 0);
}

TEST_F(GraphicsCanvas, EmptyCanvasDropsEveryPixel) {
  GraphicInitDisplaySize(0, 0, 0);
  GraphicSetPixel(0, 0, 5);
  EXPECT_EQ(GRAPHIC_MAX_ROW, 0);
  EXPECT_EQ(GRAPHIC_MAX_COL, 0);
}

TEST_F(GraphicsCanvas, NewCanvasDiscardsPixelsAndPaletteChanges) {
  GraphicSetColor(64, 1, 2, 3);  // before any canvas: overwritten by the creation
  GraphicInitDisplaySize(0, 8, 8);
  EXPECT_EQ(fEntry(64), fDefaultColour(64));

  GraphicSetPixel(1, 1, 9);
  GraphicSetColor(9, 10, 20, 30);
  GraphicInitDisplaySize(0, 8, 8);
  // The new canvas has the same size as the old one, so the pixel must go even when no size
  // changes.
  EXPECT_TRUE(fInk(0).empty());
  EXPECT_EQ(fEntry(9), fDefaultColour(9));
}

TEST_F(GraphicsCanvasDeath, CanvasThatCannotBeAllocatedIsFatal) {
  const struct {
    int rows, cols;
  } cases[] = {
      {2000000000, 2000000000},  // more bytes than the address space holds
      {INT_MAX, 8},              // raised to a multiple of 4, no int counts the rows
      {8, INT_MAX},
      {INT_MAX, INT_MAX},
  };
  for (const auto& c : cases) {
    // Each case ends its own child process, and the test goes on. The pattern is matched against
    // the child's error output, where the message must come last, and the exit code must be 1.
    EXPECT_EXIT(GraphicInitDisplaySize(0, c.rows, c.cols), ::testing::ExitedWithCode(1),
                "ERROR: Cannot malloc graphic display: \n$")
        << c.rows << " x " << c.cols;
  }
}

}  // namespace
