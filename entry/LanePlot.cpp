// entry/LanePlot.cpp
//
// The plot phase: one picture per lane with data. A picture has one cell row per CM value, one block per
// C2 value and, inside a block, one cell column per C1 value (with the usual selectors), each cell
// coloured by the lane's plot value; the title, the lane caption with the file date, the per-block pass
// percentages and block names stand above the cells, the ticks and axis names beside and below them.
//
// Cells lie on a 9-pixel lattice: two cells never partly overlap, and a later row that lands on a
// lattice position covers an earlier one completely. No cell reaches the line of the best caption, and
// the other labels are all drawn before the cells. So one pass over the table per call finds the last
// row that lands on each position, which depends on the settings alone; each lane draws its best
// captions in row order and then paints each position once, whatever the number of rows.
#include "entry/LanePlot.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "entry/Answer.h"
#include "entry/TessalineImp.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "input/FileDate.h"
#include "input/Table.h"
#include "platform/Result.h"

const char sDigit[17] = "0123456789ABCDEF";

namespace {

constexpr int kCellSize = 9;           // a cell is 9 x 9 pixels: 8 x 8 coloured, a line right and on top
constexpr int kCellPixels = kCellSize * kCellSize;
constexpr int kGridMargin = 2;         // lattice positions left of and below the grid
constexpr int kGridOrigin = kGridMargin * kCellSize;  // the grid's first pixel column and row: 18
constexpr int kMinCells = 8;           // the row and column counts are at least 8, at most kGridSide
constexpr int kDateLabelSize = 3 * kDateTextBytes;  // year-month-day: the three texts and two hyphens
// The middle of the first cell row (or column): 22 pixels from the bottom (or left) edge. Row and
// column ticks stand at the middles of their cells; the three label lines above the grid stand at
// the middles of the next three cell rows (fScoreLine, fCaptionLine, fTitleLine).
constexpr int kCellMiddle = kGridOrigin + kCellSize / 2;
constexpr int kLabelSize = 80;         // lane caption, labels and the best caption
constexpr int kSuffixSize = 20;        // the attenuation/boost suffix of the best caption
constexpr int kNarrowestPicture = 318; // a narrower picture is widened to this, then to 320
constexpr int kGlyphAdvance = 6;       // pixels per character of the built-in font

constexpr int kInk = 0;         // palette entry of text and cell lines
constexpr int kPassColour = 2;  // entry of the best class of values
constexpr int kBestColour = 4;  // entry that marks the best setting
constexpr int kScoreColour = 5; // entry of the pass percentages
constexpr int kBackground = 255;

// The widest picture: a title of 255 characters; the grid itself needs at most 9 x 17 x 7 + 25 pixels.
constexpr int kMaxPictureCols = ((kGlyphAdvance * (kPathSize - 1) + 8) + 7) / 8 * 8;
constexpr int kMaxPictureRows = (kCellSize * kGridSide + 52) / 8 * 8;
static_assert(kMaxPictureCols >= kCellSize * (kGridSide + 1) * kPlanes + 25, "grid fits");
constexpr int kLatticeCols = (kMaxPictureCols - 1) / kCellSize + 1;
constexpr int kLatticeRows = (kMaxPictureRows - 1) / kCellSize + 1;

// The lanes whose pictures the picture writer holds, in the order held, with their paths.
struct HeldLane {
  int lane;
  char path[kPathSize];
};
static_assert(kLanes <= kHeldPictures, "the writer holds the picture of every lane of a call");
HeldLane iHeldLanes[kLanes];
int iHeldLaneCount = 0;

// The plot palette, set on top of the default palette of every picture.
struct PaletteEntry {
  int index, red, green, blue;
};
constexpr PaletteEntry kPlotPalette[] = {
    {1, 0, 0, 255}, {2, 0, 224, 0}, {3, 255, 255, 0}, {4, 255, 255, 255}, {5, 0, 152, 0},
};
constexpr int kOrangeBase = 64;  // entries 64 + k, k = 0..15, run from red (255, 0, 0) to (255, 240, 0)
constexpr int kOrangeSteps = 16;

// Axis selectors 0, 1, 2 name and pick the CM, C1 and C2 columns.
constexpr int kAxes = 3;
const char* const kAxisNames[kAxes] = {"CM", "C1", "C2"};
const std::int32_t* const kAxisColumns[kAxes] = {iCm, iC1, iC2};

// The table's attenuation and boost columns of a lane.
const TableColumn& fAttColumn(int lane) { return kTableColumns[kFirstAttenuationColumn + lane]; }
const TableColumn& fBoostColumn(int lane) { return kTableColumns[kFirstBoostColumn + lane]; }

// The three label lines above a grid of rows cell rows: the pass percentages and block names, the
// lane caption (which the best caption extends), and the title.
int fScoreLine(int rows) { return kCellSize * rows + kCellMiddle; }
int fCaptionLine(int rows) { return fScoreLine(rows) + kCellSize; }
int fTitleLine(int rows) { return fCaptionLine(rows) + kCellSize; }

// What the preparation settles once per call and every lane uses.
struct PlotSetup {
  const char* tag;                   // "att", "boost" or "lnerr", for the picture names
  const std::int32_t* columnValues;  // where a row's column inside its block comes from
  const std::int32_t* rowValues;     // where its cell row comes from
  const std::int32_t* blockValues;   // where its block comes from
  const char* columnName;            // the axis names of the three selectors
  const char* rowName;
  const char* blockName;
  int rows, columns, blocks;         // the grid counts R, C, B
  int repeat;                        // non-zero: every cell shows the range of its rows
  int height, width;                 // the picture size H x W
  char dateLabel[kDateLabelSize];
};

// The lane's best setting as the cells compare it with each row's own CM, C1 and C2, wherever the
// axes put them.
struct BestMark {
  bool exists;  // a best setting exists and the call is not in repeat mode
  std::int32_t cm, c1, c2;
};

// For each lattice position of the canvas, the last table row that lands there, or -1. The rows'
// settings alone decide it, so every lane of a call shares it.
std::int32_t iCellRow[kLatticeRows * kLatticeCols];

// What each pixel of a cell shows, by its position dy, dx inside the cell: the ring colour, the centre
// colour or the line.
constexpr std::uint8_t kRingPixel = 0, kCentrePixel = 1, kLinePixel = 2;
std::uint8_t iCellPattern[kCellSize][kCellSize];

// What each plot mode (0 attenuation, 1 boost, 2 lane errors) binds: the colour scale, the plot value
// columns of lanes 0..3 and the tag of the picture names.
struct PlotMode {
  int (*scale)(int value);
  int firstColumn;  // the table column of lane 0; lanes 1..3 follow it
  const char* tag;
};
const PlotMode kPlotModes[] = {
    {fSetColorLin, kFirstAttenuationColumn, "att"},
    {fSetColorLin, kFirstBoostColumn, "boost"},
    {fSetColor, kFirstLaneErrorColumn, "lnerr"},
};
constexpr int kPlotModeCount = sizeof kPlotModes / sizeof kPlotModes[0];

// Binds colorScale, the plot value columns and the picture-name tag for plotMode; any other mode ends
// the call through errorout.
void fBindPlotMode(int plotMode, PlotSetup* setup) {
  if (plotMode < 0 || plotMode >= kPlotModeCount) {
    char detail[kLabelSize];
    std::snprintf(detail, sizeof detail, "%d", plotMode);
    errorout(kMessagePlotMode, detail);
  }
  const PlotMode& mode = kPlotModes[plotMode];
  colorScale = mode.scale;
  depvar0 = kTableColumns[mode.firstColumn].cells;
  depvar1 = kTableColumns[mode.firstColumn + 1].cells;
  depvar2 = kTableColumns[mode.firstColumn + 2].cells;
  depvar3 = kTableColumns[mode.firstColumn + 3].cells;
  setup->tag = mode.tag;
}

// Returns the axis that selector names (0 CM, 1 C1, 2 C2); any other value ends the call through errorout.
int fCheckAxis(int selector) {
  if (selector < 0 || selector >= kAxes) {
    char detail[kLabelSize];
    std::snprintf(detail, sizeof detail, "%d", selector);
    errorout(kMessageAxis, detail);
  }
  return selector;
}

// Turns the table's largest CM, C1, C2 and run values into the row, column, block and run counts, in
// the globals that held them.
void fMakeGridCounts() {
  if (iMaxCm > kGridSide - 1) iMaxCm = kGridSide - 1;
  if (iMaxC1 > kGridSide - 1) iMaxC1 = kGridSide - 1;
  if (iMaxC2 > kPlanes - 1) iMaxC2 = kPlanes - 1;
  if (iMaxRun > kPlanes - 1) iMaxRun = kPlanes - 1;
  ++iMaxCm;
  ++iMaxC1;
  ++iMaxC2;
  ++iMaxRun;
  if (iMaxCm < kMinCells) iMaxCm = kMinCells;
  if (iMaxC1 < kMinCells) iMaxC1 = kMinCells;
}

// Returns the picture width for the grid and the title: room for the blocks, or for the title if that
// is wider, never narrower than 320 and always a multiple of 8.
int fPictureWidth(int columns, int blocks, int titleLength) {
  int width = (kCellSize * (columns + 1) * blocks + 25) / 8 * 8;
  const int titleWidth = kGlyphAdvance * titleLength + 8;
  if (titleWidth > width) width = titleWidth;
  if (width < kNarrowestPicture) width = kNarrowestPicture;
  return (width + 7) / 8 * 8;
}

// Settles everything the lanes share: plot mode, axes, date label, grid counts, repeat mode, picture
// size, and the font (for a call that writes pictures). Ends the call through errorout when the table
// holds no row or the font cannot be made.
void fPreparePlot(int columnSelector, int rowSelector, int blockSelector, int plotMode,
                  PlotSetup* setup) {
  fBindPlotMode(plotMode, setup);
  const int columnAxis = fCheckAxis(columnSelector);
  const int rowAxis = fCheckAxis(rowSelector);
  const int blockAxis = fCheckAxis(blockSelector);
  setup->columnValues = kAxisColumns[columnAxis];
  setup->rowValues = kAxisColumns[rowAxis];
  setup->blockValues = kAxisColumns[blockAxis];
  setup->columnName = kAxisNames[columnAxis];
  setup->rowName = kAxisNames[rowAxis];
  setup->blockName = kAxisNames[blockAxis];

  char month[kDateTextBytes], day[kDateTextBytes], year[kDateTextBytes];
  std::int64_t modified = 0;
  if (GetFileDate(month, day, year, sInputPath, &modified)) fAnswerFileTime(modified);
  std::snprintf(setup->dateLabel, sizeof setup->dateLabel, "%s-%s-%s", year, month, day);

  fMakeGridCounts();
  setup->rows = iMaxCm;
  setup->columns = iMaxC1;
  setup->blocks = iMaxC2;
  setup->repeat = fPeakPoints(iMaxCm, iMaxC1, iMaxC2, iMaxRun);
  fAnswerGrid(setup->rows, setup->columns, setup->blocks, setup->repeat);
  setup->height = (kCellSize * setup->rows + 52) / 8 * 8;
  setup->width = fPictureWidth(setup->columns, setup->blocks,
                               static_cast<int>(std::strlen(sBaseName)));

  if (iTable == 0) errorout(kMessageNoData, sInputPath);
  if (iWritePictures && GraphicFontInit() != 0) errorout(kMessageFontMemory, "");
}

// Fills the cell pattern: the line along the top and right side, the centre 3 x 3 pixels, the ring.
void fMakeCellPattern() {
  for (int dy = 0; dy < kCellSize; ++dy) {
    for (int dx = 0; dx < kCellSize; ++dx) {
      iCellPattern[dy][dx] = dx == kCellSize - 1 || dy == kCellSize - 1 ? kLinePixel
                             : fCenter(kCellSize, kCellSize, dx, dy) == 0 ? kCentrePixel
                                                                          : kRingPixel;
    }
  }
}

// Finds the last table row that lands on each lattice position of the canvas.
void fFindCells(const PlotSetup& s) {
  const int latticeCols = (s.width - 1) / kCellSize + 1;
  const int latticeRows = (s.height - 1) / kCellSize + 1;
  std::fill(iCellRow, iCellRow + kLatticeRows * kLatticeCols, -1);
  for (std::int32_t i = 0; i < iTable; ++i) {
    const std::int32_t column = s.columnValues[i], row = s.rowValues[i], block = s.blockValues[i];
    if (block >= s.blocks || row >= s.rows || column >= s.columns) continue;
    // Values from the file can be anything: a far-off setting lands off the canvas, never wraps onto it.
    const std::int64_t x = std::int64_t{column} + std::int64_t{s.columns + 1} * block + kGridMargin;
    const std::int64_t y = std::int64_t{row} + kGridMargin;
    if (x < 0 || x >= latticeCols || y < 0 || y >= latticeRows) continue;
    iCellRow[y * kLatticeCols + x] = i;
  }
}

// Draws text, one character long, anchored at (x, y).
void fPlaceChar(char c, int x, int y, int orientation, int colour, int alignment) {
  const char text[2] = {c, '\0'};
  GraphicPlaceStr(text, x, y, orientation, colour, alignment);
}

// Draws the title, the lane caption, the row ticks and axis name, and per block its pass percentage,
// its name, its column axis name and its column ticks.
void fDrawLabels(const PlotSetup& s, const char* laneCaption) {
  const int r = s.rows, c = s.columns;
  GraphicPlaceStr(sBaseName, 4, fTitleLine(r), 0, kInk, -1);
  GraphicPlaceStr(laneCaption, s.width - 4, fCaptionLine(r), 0, kInk, 1);
  GraphicPlaceStr(s.rowName, 4, kCellSize * (r / 2) + kGridOrigin, 1, kInk, 0);
  for (int k = 0; k < r; ++k) fPlaceChar(sDigit[k], 13, kCellSize * k + kCellMiddle, 0, kInk, 0);

  char text[kLabelSize];
  for (int j = 0; j < s.blocks; ++j) {
    if (iScore[j] >= 1 && iScore[j] <= 99) {
      std::snprintf(text, sizeof text, "%2d%%", iScore[j]);
      GraphicPlaceStr(text, kCellSize * (c + 1) * j + kGridOrigin, fScoreLine(r), 0, kScoreColour,
                      -1);
    }
    std::snprintf(text, sizeof text, "%s:%d", s.blockName, j);
    GraphicPlaceStr(text, kCellSize * ((c + 1) * j + c / 2 + kGridMargin), fScoreLine(r), 0, kInk, 0);
    GraphicPlaceStr(s.columnName, kCellSize * ((c + 1) * j + c / 2 + 1), 4, 0, kInk, 0);
    for (int m = 0; m < c; ++m) {
      fPlaceChar(sDigit[m], kCellSize * (m + (c + 1) * j) + kCellMiddle, 13, 0, kInk, 0);
    }
  }
}

// Writes the best caption of table row i into caption (size bytes), cut to fit: the best setting, the
// row's attenuation and boost where the lane has those columns, and the lane caption it ends with.
void fFormatBestCaption(int lane, std::int32_t i, const BestMark& best, const char* laneCaption,
                        char* caption, int size) {
  char suffix[kSuffixSize] = "";
  const TableColumn& att = fAttColumn(lane);
  const TableColumn& boost = fBoostColumn(lane);
  const bool hasAtt = *att.presence != 0, hasBoost = *boost.presence != 0;
  if (hasAtt && hasBoost) {
    std::snprintf(suffix, sizeof suffix, ", At Bo:%d/%d", att.cells[i], boost.cells[i]);
  } else if (hasBoost) {
    std::snprintf(suffix, sizeof suffix, ", Bo:%d", boost.cells[i]);
  } else if (hasAtt) {
    std::snprintf(suffix, sizeof suffix, ", At:%d", att.cells[i]);
  }
  std::snprintf(caption, size, "Best CMC1C2:%d/%d/%d%s ", best.cm, best.c1, best.c2, suffix);
  const std::size_t used = std::strlen(caption);
  const std::size_t room = static_cast<std::size_t>(size) - 1 - used;
  const std::size_t length = std::min(std::strlen(laneCaption), room);
  std::memcpy(caption + used, laneCaption, length);
  caption[used + length] = '\0';
}

// Paints the cell whose lower left pixel is (x0, y0): the line along its top and right side in ink,
// the centre 3 x 3 pixels in centre and the others in ring. Pixels off the canvas are dropped.
void fPaintCell(int x0, int y0, int ring, int centre) {
  const bool onCanvas = x0 >= 0 && y0 >= 0 && x0 + kCellSize <= GRAPHIC_MAX_COL &&
                        y0 + kCellSize <= GRAPHIC_MAX_ROW && ring >= 0 && ring <= 255 &&
                        centre >= 0 && centre <= 255;
  if (onCanvas) {
    const unsigned char colours[] = {static_cast<unsigned char>(ring),
                                     static_cast<unsigned char>(centre), kInk};
    for (int dy = 0; dy < kCellSize; ++dy) {
      unsigned char* pixels =
          _GraphicDisplay + static_cast<std::size_t>(y0 + dy) * GRAPHIC_MAX_COL + x0;
      for (int dx = 0; dx < kCellSize; ++dx) pixels[dx] = colours[iCellPattern[dy][dx]];
    }
    return;
  }
  for (int p = 0; p < kCellPixels; ++p) {
    const int dx = p / kCellSize, dy = p % kCellSize;
    int colour = ring;
    if (dx == kCellSize - 1 || dy == kCellSize - 1) {
      colour = kInk;
    } else if (fCenter(kCellSize, kCellSize, dx, dy) == 0) {
      colour = centre;
    }
    GraphicSetPixel(x0 + dx, y0 + dy, colour);
  }
}

// Returns true when table row i is the lane's best setting in the pass colour.
bool fIsBestRow(const BestMark& best, const std::int32_t* values, std::int32_t i) {
  return best.exists && iCm[i] == best.cm && iC1[i] == best.c1 && iC2[i] == best.c2 &&
         colorScale(values[i]) == kPassColour;
}

// Returns the first table row from `from` on whose CM, C1 and C2 are the best setting, or iTable when
// none is; the pass colour is not looked at.
std::int32_t fNextBestSettingRow(const BestMark& best, std::int32_t from) {
  const std::int32_t end = iTable;
  std::int32_t i = from;
  while (i < end && (iCm[i] != best.cm || iC1[i] != best.c1 || iC2[i] != best.c2)) ++i;
  return i;
}

// Paints the cells of the lane and, for every row of the best setting in the pass colour, the best
// caption, in table order; records in the answer whether a cell was whitened.
void fDrawCells(const PlotSetup& s, int lane, const BestMark& best, const char* laneCaption) {
  const std::int32_t* values = fPlotColumn(lane);
  const int latticeCols = (s.width - 1) / kCellSize + 1;
  const int latticeRows = (s.height - 1) / kCellSize + 1;

  // The same caption drawn again in ink at the same place changes no pixel.
  char caption[kLabelSize], lastCaption[kLabelSize] = "";
  for (std::int32_t i = best.exists ? fNextBestSettingRow(best, 0) : iTable; i < iTable;
       i = fNextBestSettingRow(best, i + 1)) {
    if (fIsBestRow(best, values, i)) {
      fFormatBestCaption(lane, i, best, laneCaption, caption, sizeof caption);
      if (std::strcmp(caption, lastCaption) != 0) {
        GraphicPlaceStr(caption, s.width - 4, fCaptionLine(s.rows), 0, kInk, 1);
        std::memcpy(lastCaption, caption, sizeof caption);
      }
    }
  }

  // In repeat mode every cell drawn shows the range of its row's own setting, and a row of the same
  // setting as the cell drawn last would paint the same range again: either way a position shows what
  // the last row landing on it would paint.
  if (s.repeat) fUseCellRanges(lane);
  for (int y = 0; y < latticeRows; ++y) {
    for (int x = 0; x < latticeCols; ++x) {
      const std::int32_t i = iCellRow[y * kLatticeCols + x];
      if (i < 0) continue;
      int ring, centre;
      if (s.repeat) {
        int smallest, largest;
        fGetCellRange(iCm[i], iC1[i], iC2[i], &smallest, &largest);
        ring = colorScale(smallest);
        centre = colorScale(largest);
      } else if (fIsBestRow(best, values, i)) {
        ring = centre = kBestColour;
        iAnswer.lanes[lane].marked = 1;
      } else {
        ring = centre = colorScale(values[i]);
      }
      fPaintCell(kCellSize * x, kCellSize * y, ring, centre);
    }
  }
}

// Records in the answer whether the lane's picture would whiten a cell, as fDrawCells does, for a call
// that paints nothing: some lattice position's last row is the best setting in the pass colour.
void fFindMarked(const PlotSetup& s, int lane, const BestMark& best) {
  if (s.repeat || !best.exists) return;
  const std::int32_t* values = fPlotColumn(lane);
  const int latticeCols = (s.width - 1) / kCellSize + 1;
  const int latticeRows = (s.height - 1) / kCellSize + 1;
  for (int y = 0; y < latticeRows; ++y) {
    for (int x = 0; x < latticeCols; ++x) {
      const std::int32_t i = iCellRow[y * kLatticeCols + x];
      if (i >= 0 && fIsBestRow(best, values, i)) {
        iAnswer.lanes[lane].marked = 1;
        return;
      }
    }
  }
}

// Writes into picturePath (size bytes) the path of lane's picture: the picture stem, the mode's tag
// and the lane. A path longer than kPathSize - 1 (255) bytes ends the call through errorout as a
// picture that cannot be opened, with a detail that names the limit and the path as far as it fits;
// it is never cut short and written.
void fMakePicturePath(const PlotSetup& s, int lane, char* picturePath, int size) {
  char path[kPictureStemSize + kLabelSize];
  const int length = std::snprintf(path, sizeof path, "%s_%s_Lane%d.bmp", sPictureStem, s.tag, lane);
  if (length < 0 || length >= size || length >= kPathSize) {
    // The detail holds the start of the path; a cut in a character is taken back.
    char detail[kPathSize + kLabelSize];
    if (std::snprintf(detail, sizeof detail, "the picture path is longer than %d bytes: %s",
                      kPathSize - 1, path) >= static_cast<int>(sizeof detail)) {
      fDropCutCharacter(detail);
    }
    errorout(kMessageOpenOutput, detail);
  }
  std::memcpy(picturePath, path, static_cast<std::size_t>(length) + 1);
}

// Ends the call through errorout with the error of the picture writer's code for the picture at path;
// 0 is no error.
void fPictureFailure(int code, const char* path) {
  switch (code) {
    case 0: return;
    case 1: errorout(kMessageImageMemory, "");
    case 2: errorout(kMessageOpenOutput, path);
    default: errorout(kMessageWrite, "");
  }
}

// Puts the pictures the picture writer holds in place, as GraphicPlaceHeld, and records each lane whose
// picture is in place (fAnswerWritten). Returns the writer's code; *failed is the path of the picture
// that could not be placed.
int fPlaceHeldLanes(const char** failed) {
  int placed = 0;
  const int code = GraphicPlaceHeld(&placed);
  for (int k = 0; k < placed; ++k) fAnswerWritten(iHeldLanes[k].lane, iHeldLanes[k].path);
  *failed = placed < iHeldLaneCount ? iHeldLanes[placed].path : "";
  iHeldLaneCount = 0;
  return code;
}

// Places the pictures held when a call fails, for errorout (iFinishHeld), which keeps its own error.
void fFinishHeldLanes() {
  const char* failed = nullptr;
  fPlaceHeldLanes(&failed);
}

// Writes the canvas as lane's picture at path, held until the call's last picture is drawn
// (fPlaceLanePictures); a picture that cannot be written ends the call through errorout, which places
// those held before it.
void fWritePicture(int lane, const char* path) {
  iFinishHeld = &fFinishHeldLanes;
  fPictureFailure(GraphicHoldDisplay(path), path);
  HeldLane& held = iHeldLanes[iHeldLaneCount++];
  held.lane = lane;
  std::snprintf(held.path, sizeof held.path, "%s", path);
}

// Puts the pictures of the call in place; the first that cannot be placed ends the call through
// errorout, with the pictures before it in place.
void fPlaceLanePictures() {
  const char* failed = "";
  const int code = fPlaceHeldLanes(&failed);
  fPictureFailure(code, failed);
}

// Paints the picture of lane, writes it at the picture stem, held until the last lane's is drawn, and
// records the lane's answer; its path goes into picturePath. The best-setting search takes the
// settings' rows from the index fPlotPhase made. A call without pictures records the answer alone.
void fPlotLane(const PlotSetup& s, int lane, char* picturePath, int size) {
  fUseScore(lane);
  const int packed = s.repeat ? 0 : fAnalyzeBERIndexed(lane, s.rows, s.columns, s.blocks);
  fAnswerLane(lane, packed);
  const FoundSetting found = fUnpackBestSetting(packed);
  const BestMark best = {packed > 0, found.cm, found.c1, found.c2};
  if (!iWritePictures) {
    fFindMarked(s, lane, best);
    return;
  }

  GraphicInitDisplaySize(0, s.height, s.width);
  for (const PaletteEntry& e : kPlotPalette) GraphicSetColor(e.index, e.red, e.green, e.blue);
  for (int k = 0; k < kOrangeSteps; ++k) GraphicSetColor(kOrangeBase + k, 255, 16 * k, 0);
  std::memset(_GraphicDisplay, kBackground,
              static_cast<std::size_t>(GRAPHIC_MAX_ROW) * static_cast<std::size_t>(GRAPHIC_MAX_COL));

  char laneCaption[kLabelSize];
  std::snprintf(laneCaption, sizeof laneCaption, "%s Lane %d", s.dateLabel, lane);
  fDrawLabels(s, laneCaption);
  fDrawCells(s, lane, best, laneCaption);

  fMakePicturePath(s, lane, picturePath, size);
  fWritePicture(lane, picturePath);
}

}  // namespace

// Runs the plot phase: prepares once, draws every lane with data in increasing lane order, puts their
// pictures in place, then ends the result text with the path of the last picture.
char* fPlotPhase(int columnSelector, int rowSelector, int blockSelector, int plotMode) {
  PlotSetup setup;
  fPreparePlot(columnSelector, rowSelector, blockSelector, plotMode, &setup);
  if (iWritePictures) fMakeCellPattern();
  fFindCells(setup);
  // What the lanes take from the whole table comes from one pass for all of them.
  fGenAllScores(setup.rows * setup.columns);
  // The settings' last rows, for the best-setting search of every lane and for the answer.
  fIndexSettingRows();
  fAnswerSettingCounts();
  if (setup.repeat && iWritePictures) fBuildAllCellRanges();

  char lastPicture[kPathSize] = "";
  int first = 0;
  while (first < kLanes && iVl[first] == 0) ++first;
  for (int lane = first; lane < iMaxLane && lane < kLanes; ++lane) {
    if (iVl[lane] != 0) fPlotLane(setup, lane, lastPicture, sizeof lastPicture);
  }
  fPlaceLanePictures();
  fAnswerCommon();

  const std::size_t used = std::strlen(returnMessage);
  const std::size_t room = sizeof returnMessage - used;
  if (static_cast<std::size_t>(std::snprintf(returnMessage + used, room, "%s\n", lastPicture)) >= room) {
    fDropCutCharacter(returnMessage);
  }
  return returnMessage;
}
