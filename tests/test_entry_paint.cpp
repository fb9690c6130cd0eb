// The lane plot's one-pass painter against a painter that takes the plain way, row by row: every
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
#include "entry/TessalineImp.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "input/FileDate.h"
#include "input/Parser.h"
#include "input/Table.h"
#include "platform/Result.h"
#include "support/EntryFiles.h"
#include "support/LanePictureModel.h"

namespace {

// ---- The reference: a call the plain way; the lanes painted by the plain model ----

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
  fReadLines(file, sLine);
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

// One whole call: reading, summary, plot phase, with every picture written to its name + ".ref".
ReferenceRun referenceCall(const std::string& path, int colSel, int rowSel, int blockSel, int mode) {
  ReferenceRun run;
  std::string stem = path;
  if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0) stem.resize(stem.size() - 4);
  const std::string base = stem.substr(stem.rfind('/') == std::string::npos ? 0 : stem.rfind('/') + 1);
  run.result = referenceRead(path);

  std::int32_t* const plotColumns[3][4] = {{iAtt0, iAtt1, iAtt2, iAtt3},
                                           {iBoost0, iBoost1, iBoost2, iBoost3},
                                           {iL0e, iL1e, iL2e, iL3e}};
  colorScale = mode == 2 ? fSetColor : fSetColorLin;
  depvar0 = plotColumns[mode][0];
  depvar1 = plotColumns[mode][1];
  depvar2 = plotColumns[mode][2];
  depvar3 = plotColumns[mode][3];

  iMaxCm = std::min(iMaxCm, 15) + 1;
  iMaxC1 = std::min(iMaxC1, 15) + 1;
  iMaxC2 = std::min(iMaxC2, 6) + 1;
  iMaxRun = std::min(iMaxRun, 6) + 1;
  if (iMaxCm <= 7) iMaxCm = 8;
  if (iMaxC1 <= 7) iMaxC1 = 8;
  run.pictures = modelPaintLanes(stem, base, path.c_str(), colSel, rowSel, blockSel, mode, ".ref");
  run.result += (run.pictures.empty() ? std::string() : run.pictures.back()) + "\n";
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
    resetToLoadState();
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
    resetToLoadState();
    const ReferenceRun expected =
        referenceCall(c.name, c.columnSelector, c.rowSelector, c.blockSelector, c.plotMode);
    resetToLoadState();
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

  resetToLoadState();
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
