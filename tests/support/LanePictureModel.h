// tests/support/LanePictureModel.h
//
// A plain model of the lane pictures, written straight from the plot rules: every table row in table
// order paints its whole cell as it comes, repeat mode remembers the last cell and finds each cell's
// range by scanning the table, and every row that hits the best setting draws the best caption. The best
// marker, a cell's range and the last cell of repeat mode go by the row's own CM, C1 and C2, wherever
// the axes put them. It paints
// on the library's canvas with its text painter, so that its pictures can be compared byte for byte with
// those of the one-pass painter of a call. Used by the unit tests and by the run fuzz target.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "input/FileDate.h"
#include "input/Table.h"

// Paints each lane picture of the table the slow way and writes it to its picture name (stem, "_", tag,
// "_Lane", lane, ".bmp") followed by modelSuffix. Expects what a call's plot phase has set up: the grid
// counts in iMaxCm, iMaxC1, iMaxC2, iMaxRun and the plot value columns and colorScale of plotMode.
// Returns the picture names (without the suffix), in lane order.
inline std::vector<std::string> modelPaintLanes(const std::string& stem, const std::string& baseName,
                                                const char* inputPath, int columnSelector,
                                                int rowSelector, int blockSelector, int plotMode,
                                                const char* modelSuffix) {
  const char* const names[3] = {"CM", "C1", "C2"};
  const std::int32_t* const axes[3] = {iCm, iC1, iC2};
  const char* const tags[3] = {"att", "boost", "lnerr"};
  const char digits[] = "0123456789ABCDEF";
  const std::int32_t* const att[4] = {iAtt0, iAtt1, iAtt2, iAtt3};
  const std::int32_t* const boost[4] = {iBoost0, iBoost1, iBoost2, iBoost3};
  const std::int32_t vat[4] = {iVat0, iVat1, iVat2, iVat3};
  const std::int32_t vbo[4] = {iVbo0, iVbo1, iVbo2, iVbo3};

  const int R = iMaxCm, C = iMaxC1, B = iMaxC2;
  const int repeat = fPeakPoints(R, C, B, iMaxRun);
  const int H = (9 * R + 52) / 8 * 8;
  int W = (9 * (C + 1) * B + 25) / 8 * 8;
  const int title = 6 * static_cast<int>(baseName.size()) + 8;
  if (title > W) W = title;
  if (W <= 317) W = 318;
  if (W % 8 != 0) W = (W / 8 + 1) * 8;

  char month[10], day[10], year[10], date[30];
  GetFileDate(month, day, year, inputPath);
  std::snprintf(date, sizeof date, "%s-%s-%s", year, month, day);
  GraphicFontInit();

  std::vector<std::string> pictures;
  for (int lane = 0; lane < iMaxLane && lane < 4; ++lane) {
    if (iVl[lane] == 0) continue;
    fGenScore(lane, R * C);
    const int packed = repeat ? 0 : fAnalyzeBER(lane, R, C, B);
    const int bestCm = (packed >> 16) & 255, bestC1 = (packed >> 8) & 255, bestC2 = packed & 255;

    GraphicInitDisplaySize(0, H, W);
    GraphicSetColor(1, 0, 0, 255);
    GraphicSetColor(2, 0, 224, 0);
    GraphicSetColor(3, 255, 255, 0);
    GraphicSetColor(4, 255, 255, 255);
    GraphicSetColor(5, 0, 152, 0);
    for (int k = 0; k < 16; ++k) GraphicSetColor(64 + k, 255, 16 * k, 0);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) GraphicSetPixel(x, y, 255);
    }

    char caption[80], text[80];
    std::snprintf(caption, sizeof caption, "%s Lane %d", date, lane);
    GraphicPlaceStr(baseName.c_str(), 4, 9 * R + 40, 0, 0, -1);
    GraphicPlaceStr(caption, W - 4, 9 * R + 31, 0, 0, 1);
    GraphicPlaceStr(names[rowSelector], 4, 9 * (R / 2) + 18, 1, 0, 0);
    for (int k = 0; k < R; ++k) {
      const char digit[2] = {digits[k], '\0'};
      GraphicPlaceStr(digit, 13, 9 * k + 22, 0, 0, 0);
    }
    for (int j = 0; j < B; ++j) {
      if (iScore[j] >= 1 && iScore[j] <= 99) {
        std::snprintf(text, sizeof text, "%2d%%", iScore[j]);
        GraphicPlaceStr(text, 9 * (C + 1) * j + 18, 9 * R + 22, 0, 5, -1);
      }
      std::snprintf(text, sizeof text, "%s:%d", names[blockSelector], j);
      GraphicPlaceStr(text, 9 * ((C + 1) * j + C / 2 + 2), 9 * R + 22, 0, 0, 0);
      GraphicPlaceStr(names[columnSelector], 9 * ((C + 1) * j + C / 2 + 1), 4, 0, 0, 0);
      for (int m = 0; m < C; ++m) {
        const char digit[2] = {digits[m], '\0'};
        GraphicPlaceStr(digit, 9 * (m + (C + 1) * j) + 22, 13, 0, 0, 0);
      }
    }

    const std::int32_t* values = fPlotColumn(lane);
    // The setting of the last cell drawn in repeat mode: a row of the same setting would paint the
    // same range again. Where the axes put two settings at one place, each paints its own range.
    bool drawnAny = false;
    std::int32_t lastCm = 0, lastC1 = 0, lastC2 = 0;
    for (std::int32_t i = 0; i < iTable; ++i) {
      const std::int32_t col = axes[columnSelector][i], row = axes[rowSelector][i];
      const std::int32_t block = axes[blockSelector][i];
      int colour = colorScale(values[i]);
      const bool bestRow = iCm[i] == bestCm && iC1[i] == bestC1 && iC2[i] == bestC2;
      if (colour == 2 && bestRow && packed > 0 && !repeat) {
        colour = 4;
        char suffix[20] = "";
        if (vat[lane] != 0 && vbo[lane] != 0) {
          std::snprintf(suffix, sizeof suffix, ", At Bo:%d/%d", att[lane][i], boost[lane][i]);
        } else if (vbo[lane] != 0) {
          std::snprintf(suffix, sizeof suffix, ", Bo:%d", boost[lane][i]);
        } else if (vat[lane] != 0) {
          std::snprintf(suffix, sizeof suffix, ", At:%d", att[lane][i]);
        }
        // The caption's text holds 79 characters.
        const std::string best = "Best CMC1C2:" + std::to_string(bestCm) + "/" + std::to_string(bestC1) +
                                 "/" + std::to_string(bestC2) + suffix + " " + caption;
        GraphicPlaceStr(best.substr(0, 79).c_str(), W - 4, 9 * R + 31, 0, 0, 1);
      }
      if (!(block < B && row < R && col < C)) continue;
      const std::int64_t x0 = 9 * (std::int64_t{col} + std::int64_t{C + 1} * block + 2);
      const std::int64_t y0 = 9 * std::int64_t{row} + 18;
      int ring = colour, centre = colour;
      if (repeat) {
        if (drawnAny && iCm[i] == lastCm && iC1[i] == lastC1 && iC2[i] == lastC2) continue;
        drawnAny = true;
        lastCm = iCm[i], lastC1 = iC1[i], lastC2 = iC2[i];
        int smallest, largest;
        fFindMinMaxErr(iCm[i], iC1[i], iC2[i], lane, &smallest, &largest);
        ring = colorScale(smallest);
        centre = colorScale(largest);
      }
      for (int p = 0; p < 81; ++p) {
        const int dx = p / 9, dy = p % 9;
        const int pixel = dx == 8 || dy == 8 ? 0 : fCenter(9, 9, dx, dy) == 0 ? centre : ring;
        const std::int64_t x = x0 + dx, y = y0 + dy;
        if (x >= 0 && y >= 0 && x < GRAPHIC_MAX_COL && y < GRAPHIC_MAX_ROW) {
          GraphicSetPixel(static_cast<int>(x), static_cast<int>(y), pixel);
        }
      }
    }
    const std::string picture = stem + "_" + tags[plotMode] + "_Lane" + std::to_string(lane) + ".bmp";
    GraphicDumpDisplay((picture + modelSuffix).c_str());
    pictures.push_back(picture);
  }
  return pictures;
}
