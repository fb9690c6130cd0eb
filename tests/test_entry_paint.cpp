// The lane plot's one-pass painter against a painter that does what the design says row by row: every
// table row paints its whole cell in table order, repeat mode looks each cell's range up with a scan
// of the table, and the best caption is drawn by each row that hits the best setting. Both run on the
// same generated files, which make cells overlap in every way the lattice allows; the result texts
// and the pictures must be the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "entry/Result.h"
#include "entry/TessalineImp.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "input/FileDate.h"
#include "input/LineReader.h"
#include "input/Parser.h"
#include "input/Table.h"
#include "test_entry_support.h"

namespace {

// ---- The reference: a call as the design tells it, one row and one pixel at a time ----

struct ReferenceRun {
  std::string result;                 // the result text
  std::vector<std::string> pictures;  // the pictures the call writes, in lane order
};

std::string formatted(const char* format, int a, int b) {
  char text[80];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Reads the file and writes the summary as the reading phase does.
std::string referenceRead(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  iTable = 0;
  iInputLine = 0;
  ReadLineInit();
  char line[1539];
  while (ReadLine(file, line, sizeof line) != -1) procline(line, ++iInputLine);
  std::fclose(file);

  std::string summary = "CM: 0-" + std::to_string(iMaxCm) + ", C1: 0-" + std::to_string(iMaxC1) +
                        ", C2: 0-" + std::to_string(iMaxC2) + "\n";
  if (iFat0 > 0) summary += formatted("At0:%d-%d", iMinAt0, iMaxAt0);
  if (iFat1 > 0) summary += formatted(", At1:%d-%d", iMinAt1, iMaxAt1);
  if (iFat2 > 0) summary += formatted(", At2:%d-%d", iMinAt2, iMaxAt2);
  if (iFat3 > 0) summary += formatted(", At3:%d-%d", iMinAt3, iMaxAt3);
  if (iFbo0 > 0) summary += formatted(", Bo0:%d-%d", iMinBo0, iMaxBo0);
  if (iFbo1 > 0) summary += formatted(", Bo1:%d-%d", iMinBo1, iMaxBo1);
  if (iFbo2 > 0) summary += formatted(", Bo2:%d-%d", iMinBo2, iMaxBo2);
  if (iFbo3 > 0) summary += formatted(", Bo3:%d-%d", iMinBo3, iMaxBo3);
  if (iVrun != 0) summary += formatted(", Run: 0-%d", iMaxRun, 0);
  return summary + "\n";
}

// Sets a pixel whose coordinates may lie anywhere.
void referencePixel(std::int64_t x, std::int64_t y, int colour) {
  if (x < 0 || y < 0 || x >= GRAPHIC_MAX_COL || y >= GRAPHIC_MAX_ROW) return;
  GraphicSetPixel(static_cast<int>(x), static_cast<int>(y), colour);
}

void referenceChar(char c, int x, int y, int orientation, int colour, int alignment) {
  const char text[2] = {c, '\0'};
  GraphicPlaceStr(text, x, y, orientation, colour, alignment);
}

// One whole call: reading, summary, plot phase, with every picture written to its name + ".ref".
ReferenceRun referenceCall(const std::string& path, int colSel, int rowSel, int blockSel, int mode) {
  ReferenceRun run;
  std::string stem = path;
  if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0) stem.resize(stem.size() - 4);
  const std::string base = stem.substr(stem.rfind('/') == std::string::npos ? 0 : stem.rfind('/') + 1);
  run.result = referenceRead(path);

  const char* tag = mode == 0 ? "att" : mode == 1 ? "boost" : "lnerr";
  std::int32_t* const plotColumns[3][4] = {{iAtt0, iAtt1, iAtt2, iAtt3},
                                           {iBoost0, iBoost1, iBoost2, iBoost3},
                                           {iL0e, iL1e, iL2e, iL3e}};
  colorScale = mode == 2 ? fSetColor : fSetColorLin;
  depvar0 = plotColumns[mode][0];
  depvar1 = plotColumns[mode][1];
  depvar2 = plotColumns[mode][2];
  depvar3 = plotColumns[mode][3];
  const char* names[3] = {"CM", "C1", "C2"};
  const std::int32_t* axes[3] = {iCm, iC1, iC2};

  char month[10], day[10], year[10], date[30];
  GetFileDate(month, day, year, path.c_str());
  std::snprintf(date, sizeof date, "%s-%s-%s", year, month, day);

  iMaxCm = std::min(iMaxCm, 15) + 1;
  iMaxC1 = std::min(iMaxC1, 15) + 1;
  iMaxC2 = std::min(iMaxC2, 6) + 1;
  iMaxRun = std::min(iMaxRun, 6) + 1;
  if (iMaxCm <= 7) iMaxCm = 8;
  if (iMaxC1 <= 7) iMaxC1 = 8;
  const int R = iMaxCm, C = iMaxC1, B = iMaxC2;
  const int repeat = fPeakPoints(R, C, B, iMaxRun);
  const int H = (9 * R + 52) / 8 * 8;
  int W = (9 * (C + 1) * B + 25) / 8 * 8;
  if (6 * static_cast<int>(base.size()) + 8 > W) W = 6 * static_cast<int>(base.size()) + 8;
  if (W <= 317) W = 318;
  if (W % 8 != 0) W = (W / 8 + 1) * 8;
  GraphicFontInit();

  const std::int32_t* att[4] = {iAtt0, iAtt1, iAtt2, iAtt3};
  const std::int32_t* boost[4] = {iBoost0, iBoost1, iBoost2, iBoost3};
  const std::int32_t vat[4] = {iVat0, iVat1, iVat2, iVat3};
  const std::int32_t vbo[4] = {iVbo0, iVbo1, iVbo2, iVbo3};
  std::string last;
  for (int lane = 0; lane < iMaxLane; ++lane) {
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
    GraphicPlaceStr(base.c_str(), 4, 9 * R + 40, 0, 0, -1);
    GraphicPlaceStr(caption, W - 4, 9 * R + 31, 0, 0, 1);
    GraphicPlaceStr(names[rowSel], 4, 9 * (R / 2) + 18, 1, 0, 0);
    for (int k = 0; k < R; ++k) referenceChar("0123456789ABCDEF"[k], 13, 9 * k + 22, 0, 0, 0);
    for (int j = 0; j < B; ++j) {
      if (iScore[j] >= 1 && iScore[j] <= 99) {
        std::snprintf(text, sizeof text, "%2d%%", iScore[j]);
        GraphicPlaceStr(text, 9 * (C + 1) * j + 18, 9 * R + 22, 0, 5, -1);
      }
      std::snprintf(text, sizeof text, "%s:%d", names[blockSel], j);
      GraphicPlaceStr(text, 9 * ((C + 1) * j + C / 2 + 2), 9 * R + 22, 0, 0, 0);
      GraphicPlaceStr(names[colSel], 9 * ((C + 1) * j + C / 2 + 1), 4, 0, 0, 0);
      for (int m = 0; m < C; ++m) {
        referenceChar("0123456789ABCDEF"[m], 9 * (m + (C + 1) * j) + 22, 13, 0, 0, 0);
      }
    }

    const std::int32_t* values = fPlotColumn(lane);
    std::int32_t lastRow = 9, lastCol = 9, lastBlock = 9;
    for (std::int32_t i = 0; i < iTable; ++i) {
      const std::int32_t col = axes[colSel][i], row = axes[rowSel][i], block = axes[blockSel][i];
      int colour = colorScale(values[i]);
      if (colour == 2 && row == bestCm && col == bestC1 && block == bestC2 && packed > 0 && !repeat) {
        colour = 4;
        char suffix[20] = "";
        if (vat[lane] != 0 && vbo[lane] != 0) {
          std::snprintf(suffix, sizeof suffix, ", At Bo:%d/%d", att[lane][i], boost[lane][i]);
        } else if (vbo[lane] != 0) {
          std::snprintf(suffix, sizeof suffix, ", Bo:%d", boost[lane][i]);
        } else if (vat[lane] != 0) {
          std::snprintf(suffix, sizeof suffix, ", At:%d", att[lane][i]);
        }
        std::string best = "Best CMC1C2:" + std::to_string(bestCm) + "/" + std::to_string(bestC1) +
                           "/" + std::to_string(bestC2) + suffix + " " + caption;
        GraphicPlaceStr(best.substr(0, 79).c_str(), W - 4, 9 * R + 31, 0, 0, 1);
      }
      if (!(block < B && row < R && col < C)) continue;
      const std::int64_t x0 = 9 * (std::int64_t{col} + std::int64_t{C + 1} * block + 2);
      const std::int64_t y0 = 9 * std::int64_t{row} + 18;
      int ring = colour, centre = colour;
      if (repeat) {
        if (row == lastRow && col == lastCol && block == lastBlock) continue;
        lastRow = row, lastCol = col, lastBlock = block;
        int smallest, largest;
        fFindMinMaxErr(row, col, block, lane, &smallest, &largest);
        ring = colorScale(smallest);
        centre = colorScale(largest);
      }
      for (int p = 0; p < 81; ++p) {
        const int dx = p / 9, dy = p % 9;
        const int pixel = dx == 8 || dy == 8 ? 0 : fCenter(9, 9, dx, dy) == 0 ? centre : ring;
        referencePixel(x0 + dx, y0 + dy, pixel);
      }
    }
    last = stem + "_" + tag + "_Lane" + std::to_string(lane) + ".bmp";
    GraphicDumpDisplay((last + ".ref").c_str());
    run.pictures.push_back(last);
  }
  run.result += last + "\n";
  return run;
}

// ---- Generated files ----

// Settings far outside the grid. The middle ones are the traps of 32-bit arithmetic: 9 x -477218588,
// 15 x -286331153 and 17 x -252645135 each wrap round to a small positive number, which would put the
// cell back on the canvas.
constexpr std::int32_t kFar[] = {std::numeric_limits<std::int32_t>::min(), -477218588, -286331153,
                                 -252645135, -1000, 300000000, std::numeric_limits<std::int32_t>::max()};
constexpr int kFarCount = sizeof kFar / sizeof kFar[0];

// A setting far outside the grid, negative or positive.
std::int32_t far(std::mt19937& random) { return kFar[random() % kFarCount]; }

// A lane value: often 0, otherwise anywhere from 1 to past the top of the error scale.
std::int32_t laneValue(std::mt19937& random) {
  if (random() % 3 == 0) return 0;
  return static_cast<std::int32_t>(random() % (1u << (random() % 19)));
}

std::string line(const std::vector<std::int32_t>& fields) {
  std::string text;
  for (std::size_t k = 0; k < fields.size(); ++k) text += (k ? "," : "") + std::to_string(fields[k]);
  return text + "\n";
}

// Sweeps over a small grid recorded three times with neighbours swapped now and then, so settings
// repeat both next to each other and apart; among them rows whose settings are negative (landing in
// the margins or in earlier blocks) or far out of range.
std::string repeatFile(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::vector<std::int32_t>> rows;
  for (int sweep = 0; sweep < 3; ++sweep) {
    for (int c2 = 0; c2 < 3; ++c2) {
      for (int cm = 0; cm < 10; ++cm) {
        for (int c1 = 0; c1 < 11; ++c1) {
          std::vector<std::int32_t> settings = {cm, c1, c2};
          switch (random() % 12) {
            case 0: settings = {-static_cast<std::int32_t>(random() % 4), c1, c2}; break;
            case 1: settings = {cm, -static_cast<std::int32_t>(random() % 30), c2}; break;
            case 2: settings = {cm, c1, -static_cast<std::int32_t>(random() % 3)}; break;
            case 3: settings[random() % 3] = far(random); break;
            case 4: settings = {cm, c1 + 16, c2}; break;  // beyond the column count: not drawn
            default: break;
          }
          rows.push_back({settings[0], settings[1], settings[2], sweep, laneValue(random),
                          static_cast<std::int32_t>(random() % 17), laneValue(random),
                          static_cast<std::int32_t>(random() % 17),
                          static_cast<std::int32_t>(random() % 17), laneValue(random)});
        }
      }
    }
  }
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    if (random() % 4 == 0) std::swap(rows[k], rows[k + 1]);
    if (random() % 9 == 0) rows.insert(rows.begin() + k + 1, rows[k]);  // the same cell at once
  }
  std::string text = "cm,c1,c2,run,LnErs0,At0,LnErs1,At,Bo,LnErs3\n";
  for (const auto& row : rows) text += line(row);
  return text;
}

// At most two rows per setting inside the grid, so no repeat mode: a disc of zeros in block 2 around
// CM 5, C1 6 gives lanes 0 and 2 their best setting. Every setting of the disc has two rows with other
// attenuation and boost, the second one zero; the first one is now and then not zero, and at the centre
// it is zero for odd seeds only (two captions). Negative and far-off settings come as often as they
// like, since only settings inside the grid count as repeats.
std::string bestFile(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string text = "cm,c1,c2,LnErs0,At,Bo,LnErs2,Bo2,Testtime\n";
  for (int c2 = 0; c2 < 4; ++c2) {
    for (int cm = 0; cm < 12; ++cm) {
      for (int c1 = 0; c1 < 14; ++c1) {
        const int d2 = (cm - 5) * (cm - 5) + (c1 - 6) * (c1 - 6);
        const bool zero = c2 == 2 ? d2 <= 5 : d2 <= 1 && c2 == 1;
        const bool centre = c2 == 2 && d2 == 0;
        for (int copy = zero ? 0 : 1; copy < 2; ++copy) {
          const bool firstZero = centre ? seed % 2 == 1 : random() % 4 != 0;
          const std::int32_t value = zero && (copy == 1 || firstZero) ? 0 : laneValue(random) + 1;
          text += line({cm, c1, c2, value, static_cast<std::int32_t>(random() % 16),
                        static_cast<std::int32_t>(random() % 16), zero ? 0 : laneValue(random),
                        static_cast<std::int32_t>(random() % 16), static_cast<std::int32_t>(random())});
        }
        if (random() % 5 == 0) {
          // In the bottom margin, left of the grid or in the block before, or far away.
          const std::int32_t settings[][3] = {{-1, c1, c2},          {-2, c1, c2},
                                              {cm, -1 - c1, c2},     {cm, c1 - 15, c2},
                                              {cm, c1, -1},          {far(random), c1, c2},
                                              {cm, far(random), c2}, {cm, c1, far(random)}};
          const auto& s = settings[random() % 8];
          text += line({s[0], s[1], s[2], laneValue(random), 3, 4, laneValue(random), 5, 0});
        }
      }
    }
  }
  return text;
}

struct PaintCase {
  const char* name;
  std::string (*generate)(std::uint32_t seed);
  std::uint32_t seed;
  int columnSelector, rowSelector, blockSelector, plotMode;
};

class LanePainter : public ::testing::Test {
 protected:
  void SetUp() override {
    entry_test::resetState();
    entry_test::enterTestFolder();
  }
  void TearDown() override { entry_test::leaveTestFolder(); }
};

TEST_F(LanePainter, PaintsWhatTheRowByRowPainterPaints) {
  const PaintCase cases[] = {
      {"repeat_lnerr.txt", repeatFile, 1, 1, 0, 2, 2},
      {"repeat_att.txt", repeatFile, 2, 1, 0, 2, 0},
      {"repeat_swapped.txt", repeatFile, 3, 0, 1, 2, 2},
      {"repeat_c1.txt", repeatFile, 4, 1, 1, 1, 1},
      {"best_lnerr.txt", bestFile, 5, 1, 0, 2, 2},
      {"best_boost.txt", bestFile, 6, 1, 0, 2, 1},
      {"best_rotated.txt", bestFile, 7, 2, 0, 1, 2},
      {"best_cm.txt", bestFile, 8, 0, 0, 0, 2},
  };
  for (const PaintCase& c : cases) {
    entry_test::writeFile(c.name, c.generate(c.seed));
    entry_test::resetState();
    const ReferenceRun expected =
        referenceCall(c.name, c.columnSelector, c.rowSelector, c.blockSelector, c.plotMode);
    entry_test::resetState();
    const std::string result =
        _main(1, c.name, "", c.columnSelector, c.rowSelector, c.blockSelector, c.plotMode);
    EXPECT_EQ(result, expected.result) << c.name;
    ASSERT_FALSE(expected.pictures.empty()) << c.name;
    for (const std::string& picture : expected.pictures) {
      const entry_test::Picture reference = entry_test::readPicture(picture + ".ref");
      EXPECT_EQ(entry_test::firstDifference(reference.bytes, entry_test::readFile(picture),
                                            reference.width),
                "")
          << picture;
    }
  }
}

// The generated files do reach what the comparison is about: repeat mode, a best setting with more
// than one caption, and cells that land off their place.
TEST_F(LanePainter, GeneratedFilesCoverTheOverlaps) {
  entry_test::writeFile("repeat_cover.txt", repeatFile(1));
  _main(1, "repeat_cover.txt", "", 1, 0, 2, 2);
  EXPECT_EQ(fPeakPoints(iMaxCm, iMaxC1, iMaxC2, iMaxRun), 1);

  entry_test::resetState();
  entry_test::writeFile("best_cover.txt", bestFile(5));
  _main(1, "best_cover.txt", "", 1, 0, 2, 2);
  EXPECT_EQ(fPeakPoints(iMaxCm, iMaxC1, iMaxC2, iMaxRun), 0);
  EXPECT_EQ(fAnalyzeBER(0, iMaxCm, iMaxC1, iMaxC2) & 0xFFFFFF, 5 << 16 | 6 << 8 | 2);
  std::set<std::pair<int, int>> captions;  // attenuation and boost of the best rows in the pass colour
  int negative = 0;
  for (std::int32_t i = 0; i < iTable; ++i) {
    if (iCm[i] == 5 && iC1[i] == 6 && iC2[i] == 2 && iL0e[i] == 0) captions.insert({iAtt0[i], iBoost0[i]});
    if (iCm[i] < 0 || iC1[i] < 0 || iC2[i] < 0) ++negative;
  }
  EXPECT_EQ(captions.size(), 2u);  // seed 5 is odd: both rows of the centre draw a caption
  EXPECT_GT(negative, 20);
}

}  // namespace
