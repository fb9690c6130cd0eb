// The built-in font: the packed slot bytes, every glyph of the set, the default box, and the packers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/Text.h"
#include "support/GraphicsTest.h"

namespace {

using Bytes = std::vector<unsigned char>;
using GraphicsFont = graphics_test::GraphicsTest;
using GraphicsFontDeath = graphics_test::GraphicsTest;

// The row values of slot code, row 0 (the bottom) first, read back from the packed bit stream.
std::vector<int> fUnpack(int code) {
  // Works only on a slot that exists: the pointer is null before GraphicFontInit or for a code
  // outside 0..255, and is not checked here.
  const unsigned char* slot = GraphicFontGetBase(code);
  std::vector<int> rows(7, 0);
  for (int j = 0; j < 7; ++j) {
    for (int k = 0; k < 5; ++k) {
      // Pixels are numbered row by row without gaps, so 35 bits fill four bytes and three bits of
      // a fifth. Row 1, bit 3 is pixel 8, the lowest bit of byte 1.
      const int n = j * 5 + k;
      if (slot[n / 8] & (1 << (n % 8))) rows[j] |= 1 << k;
    }
  }
  return rows;
}

std::vector<int> fRows(const char* hex) {
  std::vector<int> rows;
  for (const char* p = hex; *p != '\0';) {
    char* end = nullptr;
    rows.push_back(static_cast<int>(std::strtol(p, &end, 16)));
    // strtol skips the blank before each number and leaves end behind its last digit. The text
    // must end directly after a number: with a trailing blank nothing is converted and p would not
    // move on.
    p = end;
  }
  return rows;
}

// The code is both a character and a slot number, so the symbols 1, 2 and 3 fit beside the
// letters.
struct GlyphCase {
  int code;
  const char* rows;  // row 0 (bottom) first
};

// Bit 4 is the leftmost pixel: in 'L' the stem is 10 and the foot, given first, is 1F. Read a row
// list from right to left to see the glyph from top to bottom. A changed glyph in the font needs
// the same change here.
const GlyphCase kGlyphs[] = {
    {'A', "11 11 1F 11 11 0A 04"}, {'B', "1E 09 09 0E 09 09 1E"}, {'C', "0E 11 10 10 10 11 0E"},
    {'D', "1E 09 09 09 09 09 1E"}, {'E', "1F 10 10 1C 10 10 1F"}, {'F', "10 10 10 1C 10 10 1F"},
    {'G', "0E 11 11 17 10 11 0E"}, {'H', "11 11 11 1F 11 11 11"}, {'I', "0E 04 04 04 04 04 0E"},
    {'J', "0C 12 02 02 02 02 07"}, {'K', "11 12 14 18 14 12 11"}, {'L', "1F 10 10 10 10 10 10"},
    {'M', "11 11 11 15 15 1B 11"}, {'N', "11 11 11 13 15 19 11"}, {'O', "0E 11 11 11 11 11 0E"},
    {'P', "10 10 10 1E 11 11 1E"}, {'Q', "0D 12 15 11 11 11 0E"}, {'R', "19 12 14 1E 11 11 1E"},
    {'S', "0E 11 01 0E 10 11 0E"}, {'T', "04 04 04 04 04 04 1F"}, {'U', "0E 11 11 11 11 11 11"},
    {'V', "04 04 0A 0A 11 11 11"}, {'W', "11 1B 15 15 11 11 11"}, {'X', "11 11 0A 04 0A 11 11"},
    {'Y', "04 04 04 04 0A 11 11"}, {'Z', "1F 10 08 04 02 01 1F"}, {'a', "0F 11 0F 01 0E 00 00"},
    {'b', "16 19 11 19 16 10 10"}, {'c', "07 08 08 08 07 00 00"}, {'d', "0D 13 11 13 0D 01 01"},
    {'e', "0E 10 1F 11 0E 00 00"}, {'f', "08 08 08 1E 08 09 06"}, {'g', "0E 01 0F 11 0F 00 00"},
    {'h', "11 11 11 19 16 10 10"}, {'i', "0E 04 04 04 0C 00 04"}, {'j', "06 09 01 01 03 00 01"},
    {'k', "09 0A 0C 0A 09 08 08"}, {'l', "0E 04 04 04 04 04 0C"}, {'m', "15 15 15 15 1A 00 00"},
    {'n', "11 11 11 19 16 00 00"}, {'o', "0E 11 11 11 0E 00 00"}, {'p', "10 10 1E 11 1E 00 00"},
    {'q', "01 01 0F 11 0F 00 00"}, {'r', "10 10 10 19 16 00 00"}, {'s', "1E 01 0E 10 0F 00 00"},
    {'t', "03 04 04 04 0F 04 04"}, {'u', "0D 12 11 11 11 00 00"}, {'v', "04 0A 11 11 11 00 00"},
    {'w', "0A 15 15 11 11 00 00"}, {'x', "11 0A 04 0A 11 00 00"}, {'y', "0E 01 0F 11 11 00 00"},
    {'z', "1F 08 04 02 1F 00 00"}, {'0', "0E 11 11 11 11 11 0E"}, {'1', "0E 04 04 04 04 0C 04"},
    {'2', "1F 0C 04 02 01 11 0E"}, {'3', "0E 11 01 06 01 11 0E"}, {'4', "07 02 1F 0A 06 06 02"},
    {'5', "0E 11 01 1E 10 10 1F"}, {'6', "0E 11 11 1E 10 08 07"}, {'7', "08 04 04 02 02 11 1F"},
    {'8', "0E 11 11 0E 11 11 0E"}, {'9', "0C 02 0F 11 11 11 0E"}, {'+', "00 04 04 1F 04 04 00"},
    {'*', "00 0A 04 1F 04 04 00"}, {'-', "00 00 00 1F 00 00 00"}, {'_', "1F 00 00 00 00 00 00"},
    {':', "00 04 04 00 04 04 00"}, {',', "18 0C 00 00 00 00 00"}, {'.', "0C 0C 00 00 00 00 00"},
    {'/', "10 10 08 04 02 01 01"}, {' ', "00 00 00 00 00 00 00"}, {'%', "02 15 0A 04 0A 15 08"},
    {1, "00 0E 11 11 11 0E 00"},   {2, "00 1F 11 11 11 1F 00"},   {3, "00 1F 0A 0A 04 04 00"},
};

// Expected in every slot whose code has no entry in the table above.
constexpr const char* kDefaultBox = "1F 11 11 11 11 11 1F";

TEST_F(GraphicsFont, CreationSetsTheGlyphSize) {
  ASSERT_EQ(GraphicFontInit(), 0);
  EXPECT_EQ(_GraphicFontXSize, 5);
  EXPECT_EQ(_GraphicFontYSize, 7);
  EXPECT_EQ(GraphicFontGetBase(0), _GraphicFontMem);
  // Slots are five bytes apart, so the last one starts at 1275 and the font takes 1280 bytes.
  EXPECT_EQ(GraphicFontGetBase(255), _GraphicFontMem + 255 * 5);
}

TEST_F(GraphicsFont, PackedBytesOfASlots) {
  ASSERT_EQ(GraphicFontInit(), 0);
  // The bytes are written out here, so a mistake shared by packer and unpacker would still show.
  // For '.', two rows of 0C set pixels 2, 3, 7 and 8, which gives 8C 01.
  const struct {
    int code;
    Bytes first4;
    int lowBitsOfFifth;  // the three low bits of the fifth byte are the last three pixels
  } cases[] = {
      {'A', {0x31, 0xFE, 0x18, 0x15}, 1},
      {'.', {0x8C, 0x01, 0x00, 0x00}, 0},
      {0, {0x3F, 0xC6, 0x18, 0xE3}, 7},  // the default box
      {' ', {0x00, 0x00, 0x00, 0x00}, 0},
  };
  for (const auto& c : cases) {
    const unsigned char* slot = GraphicFontGetBase(c.code);
    EXPECT_EQ(Bytes(slot, slot + 4), c.first4) << "code " << c.code;
    // Just three bits are compared, since the other five belong to no pixel and their value is
    // left open.
    EXPECT_EQ(slot[4] & 7, c.lowBitsOfFifth) << "code " << c.code;
  }
}

TEST_F(GraphicsFont, EveryCodeHoldsItsGlyphOrTheDefaultBox) {
  ASSERT_EQ(GraphicFontInit(), 0);
  // All 256 slots start as the box and the table then replaces its own codes, so the loop below
  // also checks codes without a glyph.
  std::vector<std::string> want(256, kDefaultBox);
  for (const auto& glyph : kGlyphs) want[glyph.code] = glyph.rows;
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(fUnpack(code), fRows(want[code].c_str())) << "code " << code;
  }
}

TEST_F(GraphicsFont, CreatingTheFontAgainGivesTheSameSlots) {
  ASSERT_EQ(GraphicFontInit(), 0);
  // A copy is needed because the font memory itself is overwritten next.
  const Bytes first(_GraphicFontMem, _GraphicFontMem + 1280);
  std::memset(_GraphicFontMem, 0xFF, 1280);  // the new slots must not depend on the old memory
  ASSERT_EQ(GraphicFontInit(), 0);
  for (int code = 0; code < 256; ++code) {
    const unsigned char* slot = GraphicFontGetBase(code);
    EXPECT_EQ(Bytes(slot, slot + 4), Bytes(first.begin() + code * 5, first.begin() + code * 5 + 4)) << code;
    EXPECT_EQ(slot[4] & 7, first[code * 5 + 4] & 7) << code;
  }
}

TEST_F(GraphicsFont, FillWritesEveryPixelBitAndIgnoresHighRowBits) {
  ASSERT_EQ(GraphicFontInit(), 0);
  // With all bits set beforehand, the fill passes only if it also clears the bits of empty pixels.
  std::memset(GraphicFontGetBase(200), 0xFF, 5);
  // Only the low five bits count: 0x31 gives 11, 0xFF gives 1F and 0x104 gives 04, which makes the
  // rows of 'A'.
  const int rows[7] = {0x11, 0x31, 0xFF, 0x11, 0x11, 0x0A, 0x04 | 0x100};
  GraphicFontFill(200, rows);
  EXPECT_EQ(fUnpack(200), fRows("11 11 1F 11 11 0A 04"));
  EXPECT_EQ(Bytes(GraphicFontGetBase(200), GraphicFontGetBase(200) + 4), (Bytes{0x31, 0xFE, 0x18, 0x15}));
  // The slots on both sides must be unchanged, as they touch slot 200 without a gap.
  EXPECT_EQ(fUnpack(199), fRows(kDefaultBox));
  EXPECT_EQ(fUnpack(201), fRows(kDefaultBox));
}

TEST_F(GraphicsFont, RowPackerContinuesAcrossBytesAndKeepsOtherBits) {
  ASSERT_EQ(GraphicFontInit(), 0);
  unsigned char bytes[3] = {0xFF, 0x00, 0xA5};
  unsigned char* position = bytes;
  int bit = 6;
  // Position and bit are passed by address and moved on, so that the next row continues where this
  // one ends. From bit 6, two pixels fit into byte 0 and three go to byte 1, which leaves bit 3 as
  // the next free one. Of 0x75 only the low five bits, 0x15, are stored.
  GraphicFontFillSub(&position, &bit, 0x15 | 0x60);  // 10101 with bits above bit 4
  EXPECT_EQ(position, bytes + 1);
  EXPECT_EQ(bit, 3);
  EXPECT_EQ(bytes[0], 0x7F);  // bit 6 = 1, bit 7 = 0, bits 0..5 kept
  EXPECT_EQ(bytes[1], 0x05);  // bits 0..2 = 1, 0, 1
  EXPECT_EQ(bytes[2], 0xA5);
}

TEST_F(GraphicsFont, GetBaseRefusesCodesOutsideTheFont) {
  EXPECT_EQ(GraphicFontGetBase('A'), nullptr);  // no font yet
  ASSERT_EQ(GraphicFontInit(), 0);
  EXPECT_EQ(GraphicFontGetBase(-1), nullptr);
  EXPECT_EQ(GraphicFontGetBase(256), nullptr);
}

TEST_F(GraphicsFontDeath, FailedAllocationGivesOneAndLeavesNoFont) {
  // Canvas and font are made before the fork, so the child has a surface on which a wrongly drawn
  // character would show.
  GraphicInitDisplaySize(0, 16, 16);
  ASSERT_EQ(GraphicFontInit(), 0);
  // A child drops the font, takes every block that a tight address-space limit leaves, then creates the
  // font again; it exits with 10 + the result when no font exists and nothing was drawn.
  constexpr int kNoFailureHere = 40;
  // Forking by hand gives the parent the exit code itself, so it can skip the test on 40 instead
  // of failing.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::free(_GraphicFontMem);
    // The pointer must be cleared after the free; otherwise the check for "no font" would see the
    // old address.
    _GraphicFontMem = nullptr;
    graphics_test::fLimitAddressSpace(1 << 20);
    // 1280 bytes is the size of the font, so once no such block is left, creating it must fail.
    if (!graphics_test::fExhaustMemory(1280, std::size_t{256} << 20)) std::_Exit(kNoFailureHere);
    const int result = GraphicFontInit();
    // Drawing without a font must return quietly and leave all 256 pixels at the fill colour 0.
    GraphicPlaceStr("A", 4, 8, 0, 9, -1);
    bool blank = true;
    for (int i = 0; i < 16 * 16; ++i) blank = blank && _GraphicDisplay[i] == 0;
    // Code 30 reports a font pointer or a painted pixel and cannot be confused with the expected
    // 10 + 1. _Exit ends the child at once, without the exit handlers it inherited from the test
    // process.
    std::_Exit(_GraphicFontMem == nullptr && blank ? 10 + result : 30);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code has a meaning only for a child that ended normally, so this comes before it is
  // read.
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == kNoFailureHere) GTEST_SKIP() << "allocations do not fail under a limit here";
  EXPECT_EQ(WEXITSTATUS(status), 11);
}

}  // namespace
