// tests/fuzz/LaneModel.cpp
//
// The lane picture model: the plot rules in the order they are told, one table row at a time.
#include "LaneModel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Text.h"
#include "input/FileDate.h"
#include "input/Table.h"

namespace {

const char* const kNames[3] = {"CM", "C1", "C2"};
// A selector of 0, 1 or 2 picks the same axis here and in kNames, so the two arrays must stay in
// one order.
const std::int32_t* const kAxis[3] = {iCm, iC1, iC2};
const char* const kTags[3] = {"att", "boost", "lnerr"};
const char kDigits[] = "0123456789ABCDEF";
const std::int32_t* const kAtt[4] = {iAtt0, iAtt1, iAtt2, iAtt3};
const std::int32_t* const kBoost[4] = {iBoost0, iBoost1, iBoost2, iBoost3};
// These point at the presence flags instead of copying them, because the flags change with each
// file read.
const std::int32_t* const kAttPresent[4] = {&iVat0, &iVat1, &iVat2, &iVat3};
const std::int32_t* const kBoostPresent[4] = {&iVbo0, &iVbo1, &iVbo2, &iVbo3};

// Sets pixel (x, y) when it lies in the int range; the canvas drops what lies beyond it.
void fPixel(std::int64_t x, std::int64_t y, int colour) {
  // The test runs on the 64-bit values, before the casts below could wrap a far-off position back
  // onto the canvas.
  if (x < 0 || y < 0 || x > 1 << 20 || y > 1 << 20) return;
  GraphicSetPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

// Paints the 9 x 9 cell at (x0, y0): ink on its top and right side, centre inside the middle 3 x 3,
// ring elsewhere.
void fCell(std::int64_t x0, std::int64_t y0, int ring, int centre) {
  // p counts up each column in turn: p = 40 gives dx 4, dy 4, the middle of the cell, and p = 80
  // gives its top right corner.
  for (int p = 0; p <= 80; p++) {
    const int dx = p / 9, dy = p % 9;
    int colour = fCenter(9, 9, dx, dy) == 0 ? centre : ring;
    // Comes after the ring and centre choice so that ink wins on the border.
    if (dx == 8 || dy == 8) colour = 0;
    fPixel(x0 + dx, y0 + dy, colour);
  }
}

// A file that cannot be opened reads as empty, so a missing picture shows up as a difference at
// byte 0.
std::string ReadAll(const char* path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path, "rb")) {
    char buffer[1 << 14];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

// Must run before another file is read: it relies on the table, the counts and colorScale as the
// call left them. It overwrites the canvas, its palette and iScore. It stops at the first lane
// that differs.
const char* ModelCheckPictures(const char* stem, const char* baseName, const char* inputPath,
                               int columnSelector, int rowSelector, int blockSelector, int plotMode) {
  // The call has turned the maxima into the counts.
  const int R = iMaxCm, C = iMaxC1, B = iMaxC2;
  const int repeat = fPeakPoints(R, C, B, iMaxRun);
  // Rounds down to a multiple of 8: 16 rows give 196, so 192 pixels.
  const int H = (9 * R + 52) / 8 * 8;
  int W = (9 * (C + 1) * B + 25) / 8 * 8;
  const int title = 6 * static_cast<int>(std::strlen(baseName)) + 8;
  if (title > W) W = title;
  // Together with the rounding below this makes 320 the least width: 318 / 8 is 39, plus 1 is 40,
  // times 8.
  if (W <= 317) W = 318;
  if (W % 8 != 0) W = (W / 8 + 1) * 8;

  char month[10], day[10], year[10], date[80];
  // The date is part of the caption, so the input file's date must not change between the call and
  // this check.
  GetFileDate(month, day, year, inputPath);
  std::snprintf(date, sizeof date, "%s-%s-%s", year, month, day);
  const std::int32_t* cols = kAxis[columnSelector];
  const std::int32_t* rows = kAxis[rowSelector];
  const std::int32_t* blocks = kAxis[blockSelector];

  for (int lane = 0; lane < 4 && lane < iMaxLane; lane++) {
    if (iVl[lane] == 0) continue;
    const std::int32_t* value = fPlotColumn(lane);
    fGenScore(lane, R * C);
    // Packs the radius, CM, C1 and C2 in one byte each, highest first: 0x02070503 is radius 2 at
    // 7/5/3. Zero means no best setting, which is also what repeat mode uses.
    const int packed = repeat ? 0 : fAnalyzeBER(lane, R, C, B);
    const int bestCm = (packed >> 16) & 255, bestC1 = (packed >> 8) & 255, bestC2 = packed & 255;

    GraphicInitDisplaySize(0, H, W);
    GraphicSetColor(1, 0, 0, 255);
    GraphicSetColor(2, 0, 224, 0);
    GraphicSetColor(3, 255, 255, 0);
    GraphicSetColor(4, 255, 255, 255);
    GraphicSetColor(5, 0, 152, 0);
    for (int k = 0; k < 16; k++) GraphicSetColor(64 + k, 255, 16 * k, 0);
    // The lanes share one canvas, so the previous lane's pixels must be cleared first.
    std::memset(_GraphicDisplay, 255, static_cast<std::size_t>(GRAPHIC_MAX_ROW) * GRAPHIC_MAX_COL);

    char caption[80], text[80];
    std::snprintf(caption, sizeof caption, "%s Lane %d", date, lane);
    GraphicPlaceStr(baseName, 4, 9 * R + 40, 0, 0, -1);
    GraphicPlaceStr(caption, W - 4, 9 * R + 31, 0, 0, 1);
    GraphicPlaceStr(kNames[rowSelector], 4, 9 * (R / 2) + 18, 1, 0, 0);
    for (int k = 0; k < R; k++) {
      const char digit[2] = {kDigits[k], 0};
      GraphicPlaceStr(digit, 13, 9 * k + 22, 0, 0, 0);
    }
    for (int j = 0; j < B; j++) {
      // Scores of 0 and of 100 or more get no label.
      if (iScore[j] >= 1 && iScore[j] <= 99) {
        std::snprintf(text, sizeof text, "%2d%%", iScore[j]);
        GraphicPlaceStr(text, 9 * (C + 1) * j + 18, 9 * R + 22, 0, 5, -1);
      }
      std::snprintf(text, sizeof text, "%s:%d", kNames[blockSelector], j);
      GraphicPlaceStr(text, 9 * ((C + 1) * j + C / 2 + 2), 9 * R + 22, 0, 0, 0);
      GraphicPlaceStr(kNames[columnSelector], 9 * ((C + 1) * j + C / 2 + 1), 4, 0, 0, 0);
      for (int m = 0; m < C; m++) {
        const char digit[2] = {kDigits[m], 0};
        // Cells start at 9 * (m + (C + 1) * j) + 18, and 4 more is the middle of a cell 9 pixels
        // wide.
        GraphicPlaceStr(digit, 9 * (m + (C + 1) * j) + 22, 13, 0, 0, 0);
      }
    }

    // The plot phase allows at most 7 blocks, so block 9 is never on the grid and the first cell
    // is always painted.
    std::int32_t lastRow = 9, lastColumn = 9, lastBlock = 9;
    for (std::int32_t i = 0; i < iTable; i++) {
      const std::int32_t column = cols[i], row = rows[i], block = blocks[i];
      int colour = colorScale(value[i]);
      // The packed > 0 test keeps a lane without a best setting from marking cell 0/0/0.
      if (colour == 2 && row == bestCm && column == bestC1 && block == bestC2 && packed > 0 && !repeat) {
        colour = 4;
        char suffix[20] = "";
        const bool att = *kAttPresent[lane] != 0, boost = *kBoostPresent[lane] != 0;
        if (att && boost) std::snprintf(suffix, sizeof suffix, ", At Bo:%d/%d", kAtt[lane][i], kBoost[lane][i]);
        else if (boost) std::snprintf(suffix, sizeof suffix, ", Bo:%d", kBoost[lane][i]);
        else if (att) std::snprintf(suffix, sizeof suffix, ", At:%d", kAtt[lane][i]);
        // Ends in the plain caption and has the same right edge, so it extends the line already
        // drawn there.
        std::snprintf(text, sizeof text, "Best CMC1C2:%d/%d/%d%s %s", bestCm, bestC1, bestC2, suffix, caption);
        GraphicPlaceStr(text, W - 4, 9 * R + 31, 0, 0, 1);
      }
      if (!(block < B && row < R && column < C)) continue;
      // C + 1 leaves one empty cell between blocks, and 2 leaves room for the row labels: with C =
      // 16, column 3 of block 1 starts at 9 * (3 + 17 + 2) = 198. The sum is 64-bit because a
      // setting can be any 32-bit number.
      const std::int64_t x0 = 9 * (std::int64_t{column} + std::int64_t{C + 1} * block + 2);
      const std::int64_t y0 = 9 * std::int64_t{row} + 18;
      if (!repeat) {
        fCell(x0, y0, colour, colour);
      } else if (!(row == lastRow && column == lastColumn && block == lastBlock)) {
        lastRow = row, lastColumn = column, lastBlock = block;
        int smallest, largest;
        // Scans the whole table, so a setting that comes back after other rows is painted again
        // with the same two colours.
        fFindMinMaxErr(row, column, block, lane, &smallest, &largest);
        fCell(x0, y0, colorScale(smallest), colorScale(largest));
      }
    }

    static char picture[600], model[600];
    std::snprintf(picture, sizeof picture, "%s_%s_Lane%d.bmp", stem, kTags[plotMode], lane);
    std::snprintf(model, sizeof model, "%s.model.bmp", stem);
    if (GraphicDumpDisplay(model) != 0) return "the model picture cannot be written";
    const std::string want = ReadAll(model), got = ReadAll(picture);
    // Removed before the comparison, so that a mismatch leaves no model file behind.
    std::remove(model);
    if (want != got) {
      static char difference[200];
      // Stops at the first unequal byte, or at the shorter length when one file is the beginning
      // of the other.
      std::size_t at = 0;
      while (at < want.size() && at < got.size() && want[at] == got[at]) at++;
      // Counts one byte per pixel after the header: pixel 650 at width 320 is x 10, y 2. A
      // difference inside the header gives a negative number.
      const long pixel = static_cast<long>(at) - kBmpHeaderBytes;
      std::snprintf(difference, sizeof difference,
                    "lane %d picture differs from the model at byte %zu (pixel x %ld, y %ld)", lane, at,
                    W > 0 ? pixel % W : 0, W > 0 ? pixel / W : 0);
      // The text is static because the caller reads it after the return; the next mismatch
      // overwrites it.
      return difference;
    }
  }
  return nullptr;
}
