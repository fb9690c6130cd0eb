// graphics/Font.cpp
//
// The glyph tables of the built-in font and their packing into the 256 five-byte slots. A glyph table
// holds seven row values, row 0 (the bottom of the character) first; in each row bit 4 is the leftmost
// pixel and bit 0 the rightmost. A slot holds the 35 pixels as one bit stream, row 0 first and bit 0 of
// each row first, least significant bit of each byte first, running on across row boundaries.
#include "graphics/Font.h"

#include <cstdlib>

#include "graphics/Canvas.h"

int _GraphicFontXSize = 0;
int _GraphicFontYSize = 0;
unsigned char* _GraphicFontMem = nullptr;

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphSlotBytes = (kGlyphWidth * kGlyphHeight + 7) / 8;
constexpr int kFontCodes = 256;

constexpr int GraphicIntFontA[kGlyphHeight] = {0x11, 0x11, 0x1F, 0x11, 0x11, 0x0A, 0x04};
constexpr int GraphicIntFontB[kGlyphHeight] = {0x1E, 0x09, 0x09, 0x0E, 0x09, 0x09, 0x1E};
constexpr int GraphicIntFontC[kGlyphHeight] = {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E};
constexpr int GraphicIntFontD[kGlyphHeight] = {0x1E, 0x09, 0x09, 0x09, 0x09, 0x09, 0x1E};
constexpr int GraphicIntFontE[kGlyphHeight] = {0x1F, 0x10, 0x10, 0x1C, 0x10, 0x10, 0x1F};
constexpr int GraphicIntFontF[kGlyphHeight] = {0x10, 0x10, 0x10, 0x1C, 0x10, 0x10, 0x1F};
constexpr int GraphicIntFontG[kGlyphHeight] = {0x0E, 0x11, 0x11, 0x17, 0x10, 0x11, 0x0E};
constexpr int GraphicIntFontH[kGlyphHeight] = {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11};
constexpr int GraphicIntFontI[kGlyphHeight] = {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E};
constexpr int GraphicIntFontJ[kGlyphHeight] = {0x0C, 0x12, 0x02, 0x02, 0x02, 0x02, 0x07};
constexpr int GraphicIntFontK[kGlyphHeight] = {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11};
constexpr int GraphicIntFontL[kGlyphHeight] = {0x1F, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
constexpr int GraphicIntFontM[kGlyphHeight] = {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11};
constexpr int GraphicIntFontN[kGlyphHeight] = {0x11, 0x11, 0x11, 0x13, 0x15, 0x19, 0x11};
constexpr int GraphicIntFontO[kGlyphHeight] = {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E};
constexpr int GraphicIntFontP[kGlyphHeight] = {0x10, 0x10, 0x10, 0x1E, 0x11, 0x11, 0x1E};
constexpr int GraphicIntFontQ[kGlyphHeight] = {0x0D, 0x12, 0x15, 0x11, 0x11, 0x11, 0x0E};
constexpr int GraphicIntFontR[kGlyphHeight] = {0x19, 0x12, 0x14, 0x1E, 0x11, 0x11, 0x1E};
constexpr int GraphicIntFontS[kGlyphHeight] = {0x0E, 0x11, 0x01, 0x0E, 0x10, 0x11, 0x0E};
constexpr int GraphicIntFontT[kGlyphHeight] = {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x1F};
constexpr int GraphicIntFontU[kGlyphHeight] = {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
constexpr int GraphicIntFontV[kGlyphHeight] = {0x04, 0x04, 0x0A, 0x0A, 0x11, 0x11, 0x11};
constexpr int GraphicIntFontW[kGlyphHeight] = {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11};
constexpr int GraphicIntFontX[kGlyphHeight] = {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11};
constexpr int GraphicIntFontY[kGlyphHeight] = {0x04, 0x04, 0x04, 0x04, 0x0A, 0x11, 0x11};
constexpr int GraphicIntFontZ[kGlyphHeight] = {0x1F, 0x10, 0x08, 0x04, 0x02, 0x01, 0x1F};

constexpr int GraphicIntFonta[kGlyphHeight] = {0x0F, 0x11, 0x0F, 0x01, 0x0E, 0x00, 0x00};
constexpr int GraphicIntFontb[kGlyphHeight] = {0x16, 0x19, 0x11, 0x19, 0x16, 0x10, 0x10};
constexpr int GraphicIntFontc[kGlyphHeight] = {0x07, 0x08, 0x08, 0x08, 0x07, 0x00, 0x00};
constexpr int GraphicIntFontd[kGlyphHeight] = {0x0D, 0x13, 0x11, 0x13, 0x0D, 0x01, 0x01};
constexpr int GraphicIntFonte[kGlyphHeight] = {0x0E, 0x10, 0x1F, 0x11, 0x0E, 0x00, 0x00};
constexpr int GraphicIntFontf[kGlyphHeight] = {0x08, 0x08, 0x08, 0x1E, 0x08, 0x09, 0x06};
constexpr int GraphicIntFontg[kGlyphHeight] = {0x0E, 0x01, 0x0F, 0x11, 0x0F, 0x00, 0x00};
constexpr int GraphicIntFonth[kGlyphHeight] = {0x11, 0x11, 0x11, 0x19, 0x16, 0x10, 0x10};
constexpr int GraphicIntFonti[kGlyphHeight] = {0x0E, 0x04, 0x04, 0x04, 0x0C, 0x00, 0x04};
constexpr int GraphicIntFontj[kGlyphHeight] = {0x06, 0x09, 0x01, 0x01, 0x03, 0x00, 0x01};
constexpr int GraphicIntFontk[kGlyphHeight] = {0x09, 0x0A, 0x0C, 0x0A, 0x09, 0x08, 0x08};
constexpr int GraphicIntFontl[kGlyphHeight] = {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0C};
constexpr int GraphicIntFontm[kGlyphHeight] = {0x15, 0x15, 0x15, 0x15, 0x1A, 0x00, 0x00};
constexpr int GraphicIntFontn[kGlyphHeight] = {0x11, 0x11, 0x11, 0x19, 0x16, 0x00, 0x00};
constexpr int GraphicIntFonto[kGlyphHeight] = {0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00};
constexpr int GraphicIntFontp[kGlyphHeight] = {0x10, 0x10, 0x1E, 0x11, 0x1E, 0x00, 0x00};
constexpr int GraphicIntFontq[kGlyphHeight] = {0x01, 0x01, 0x0F, 0x11, 0x0F, 0x00, 0x00};
constexpr int GraphicIntFontr[kGlyphHeight] = {0x10, 0x10, 0x10, 0x19, 0x16, 0x00, 0x00};
constexpr int GraphicIntFonts[kGlyphHeight] = {0x1E, 0x01, 0x0E, 0x10, 0x0F, 0x00, 0x00};
constexpr int GraphicIntFontt[kGlyphHeight] = {0x03, 0x04, 0x04, 0x04, 0x0F, 0x04, 0x04};
constexpr int GraphicIntFontu[kGlyphHeight] = {0x0D, 0x12, 0x11, 0x11, 0x11, 0x00, 0x00};
constexpr int GraphicIntFontv[kGlyphHeight] = {0x04, 0x0A, 0x11, 0x11, 0x11, 0x00, 0x00};
constexpr int GraphicIntFontw[kGlyphHeight] = {0x0A, 0x15, 0x15, 0x11, 0x11, 0x00, 0x00};
constexpr int GraphicIntFontx[kGlyphHeight] = {0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00, 0x00};
constexpr int GraphicIntFonty[kGlyphHeight] = {0x0E, 0x01, 0x0F, 0x11, 0x11, 0x00, 0x00};
constexpr int GraphicIntFontz[kGlyphHeight] = {0x1F, 0x08, 0x04, 0x02, 0x1F, 0x00, 0x00};

constexpr int GraphicIntFont0[kGlyphHeight] = {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E};
constexpr int GraphicIntFont1[kGlyphHeight] = {0x0E, 0x04, 0x04, 0x04, 0x04, 0x0C, 0x04};
constexpr int GraphicIntFont2[kGlyphHeight] = {0x1F, 0x0C, 0x04, 0x02, 0x01, 0x11, 0x0E};
constexpr int GraphicIntFont3[kGlyphHeight] = {0x0E, 0x11, 0x01, 0x06, 0x01, 0x11, 0x0E};
constexpr int GraphicIntFont4[kGlyphHeight] = {0x07, 0x02, 0x1F, 0x0A, 0x06, 0x06, 0x02};
constexpr int GraphicIntFont5[kGlyphHeight] = {0x0E, 0x11, 0x01, 0x1E, 0x10, 0x10, 0x1F};
constexpr int GraphicIntFont6[kGlyphHeight] = {0x0E, 0x11, 0x11, 0x1E, 0x10, 0x08, 0x07};
constexpr int GraphicIntFont7[kGlyphHeight] = {0x08, 0x04, 0x04, 0x02, 0x02, 0x11, 0x1F};
constexpr int GraphicIntFont8[kGlyphHeight] = {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E};
constexpr int GraphicIntFont9[kGlyphHeight] = {0x0C, 0x02, 0x0F, 0x11, 0x11, 0x11, 0x0E};

constexpr int GraphicIntFontPlus[kGlyphHeight] = {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00};
constexpr int GraphicIntFontStar[kGlyphHeight] = {0x00, 0x0A, 0x04, 0x1F, 0x04, 0x04, 0x00};
constexpr int GraphicIntFontMinus[kGlyphHeight] = {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
constexpr int GraphicIntFontUnderline[kGlyphHeight] = {0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr int GraphicIntFontColen[kGlyphHeight] = {0x00, 0x04, 0x04, 0x00, 0x04, 0x04, 0x00};
constexpr int GraphicIntFontComma[kGlyphHeight] = {0x18, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr int GraphicIntFontPeriod[kGlyphHeight] = {0x0C, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr int GraphicIntFontSlash[kGlyphHeight] = {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01};
constexpr int GraphicIntFontSpace[kGlyphHeight] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr int GraphicIntFontPercent[kGlyphHeight] = {0x02, 0x15, 0x0A, 0x04, 0x0A, 0x15, 0x08};
constexpr int GraphicIntFontCircle[kGlyphHeight] = {0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00};
constexpr int GraphicIntFontSquare[kGlyphHeight] = {0x00, 0x1F, 0x11, 0x11, 0x11, 0x1F, 0x00};
constexpr int GraphicIntFontTriangle[kGlyphHeight] = {0x00, 0x1F, 0x0A, 0x0A, 0x04, 0x04, 0x00};

// The default glyph, a hollow box, for every code without a table of its own.
constexpr int GraphicIntFont[kGlyphHeight] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

constexpr const int* kUpperCaseGlyphs[26] = {
    GraphicIntFontA, GraphicIntFontB, GraphicIntFontC, GraphicIntFontD, GraphicIntFontE,
    GraphicIntFontF, GraphicIntFontG, GraphicIntFontH, GraphicIntFontI, GraphicIntFontJ,
    GraphicIntFontK, GraphicIntFontL, GraphicIntFontM, GraphicIntFontN, GraphicIntFontO,
    GraphicIntFontP, GraphicIntFontQ, GraphicIntFontR, GraphicIntFontS, GraphicIntFontT,
    GraphicIntFontU, GraphicIntFontV, GraphicIntFontW, GraphicIntFontX, GraphicIntFontY,
    GraphicIntFontZ};

constexpr const int* kLowerCaseGlyphs[26] = {
    GraphicIntFonta, GraphicIntFontb, GraphicIntFontc, GraphicIntFontd, GraphicIntFonte,
    GraphicIntFontf, GraphicIntFontg, GraphicIntFonth, GraphicIntFonti, GraphicIntFontj,
    GraphicIntFontk, GraphicIntFontl, GraphicIntFontm, GraphicIntFontn, GraphicIntFonto,
    GraphicIntFontp, GraphicIntFontq, GraphicIntFontr, GraphicIntFonts, GraphicIntFontt,
    GraphicIntFontu, GraphicIntFontv, GraphicIntFontw, GraphicIntFontx, GraphicIntFonty,
    GraphicIntFontz};

constexpr const int* kDigitGlyphs[10] = {
    GraphicIntFont0, GraphicIntFont1, GraphicIntFont2, GraphicIntFont3, GraphicIntFont4,
    GraphicIntFont5, GraphicIntFont6, GraphicIntFont7, GraphicIntFont8, GraphicIntFont9};

struct SymbolGlyph {
  int code;
  const int* rows;
};

// The punctuation and the three markers, in the order they are packed.
constexpr SymbolGlyph kSymbolGlyphs[] = {
    {'+', GraphicIntFontPlus},  {'*', GraphicIntFontStar},      {'-', GraphicIntFontMinus},
    {'_', GraphicIntFontUnderline}, {':', GraphicIntFontColen}, {',', GraphicIntFontComma},
    {'.', GraphicIntFontPeriod}, {'/', GraphicIntFontSlash},    {' ', GraphicIntFontSpace},
    {'%', GraphicIntFontPercent}, {1, GraphicIntFontCircle},    {2, GraphicIntFontSquare},
    {3, GraphicIntFontTriangle}};

}  // namespace

// Creates the font: sets the glyph size, replaces the slot memory and packs every slot, first all of
// them with the default box, then each code that has a glyph of its own. Returns 0, or 1 when the
// memory cannot be allocated; the font then does not exist.
int GraphicFontInit() {
  _GraphicFontXSize = kGlyphWidth;
  _GraphicFontYSize = kGlyphHeight;
  std::free(_GraphicFontMem);
  // Zeroed, so that the spare bits at the end of each slot are 0 too.
  _GraphicFontMem = static_cast<unsigned char*>(_GraphicAllocate(kFontCodes * kGlyphSlotBytes, true));
  if (_GraphicFontMem == nullptr) return 1;

  for (int code = 0; code < kFontCodes; ++code) GraphicFontFill(code, GraphicIntFont);
  for (int i = 0; i < 26; ++i) GraphicFontFill('A' + i, kUpperCaseGlyphs[i]);
  for (int i = 0; i < 26; ++i) GraphicFontFill('a' + i, kLowerCaseGlyphs[i]);
  for (int i = 0; i < 10; ++i) GraphicFontFill('0' + i, kDigitGlyphs[i]);
  for (const SymbolGlyph& symbol : kSymbolGlyphs) GraphicFontFill(symbol.code, symbol.rows);
  return 0;
}

// Frees the slot memory and forgets the glyph size.
void GraphicFontFree() {
  std::free(_GraphicFontMem);
  _GraphicFontMem = nullptr;
  _GraphicFontXSize = 0;
  _GraphicFontYSize = 0;
}

// Packs the glyph rows of rows, row 0 first, into the slot of code, writing every pixel bit. Does
// nothing for a code outside 0..255 or before the font exists.
void GraphicFontFill(int code, const int* rows) {
  unsigned char* position = GraphicFontGetBase(code);
  if (position == nullptr || rows == nullptr) return;
  int bit = 0;
  for (int row = 0; row < _GraphicFontYSize; ++row) GraphicFontFillSub(&position, &bit, rows[row]);
}

// Packs the _GraphicFontXSize low bits of rowValue, bit 0 first, from bit *bit of the byte at
// *position on, leaving the other bits of those bytes as they were, and hands back the position and bit
// number that follow.
void GraphicFontFillSub(unsigned char** position, int* bit, int rowValue) {
  for (int k = 0; k < _GraphicFontXSize; ++k) {
    const unsigned char mask = static_cast<unsigned char>(1u << *bit);
    **position = static_cast<unsigned char>(**position & ~mask);
    if ((rowValue & 1) != 0) **position = static_cast<unsigned char>(**position | mask);
    rowValue >>= 1;
    if (++*bit == 8) {
      ++*position;
      *bit = 0;
    }
  }
}

// Returns the first byte of the slot of code, or null for a code outside 0..255 or before the font
// exists.
unsigned char* GraphicFontGetBase(int code) {
  if (_GraphicFontMem == nullptr || code < 0 || code >= kFontCodes) return nullptr;
  const int slotBytes = (_GraphicFontXSize * _GraphicFontYSize + 7) / 8;
  return _GraphicFontMem + code * slotBytes;
}
