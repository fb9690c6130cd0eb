// tests/fuzz/fuzz_analysis.cpp
//
// Fuzz target: the analysis of a lane on the table that arbitrary bytes produce. The bytes are read as an
// eye-monitor file; the grid counts and the plot value columns are made as the plot phase makes them;
// then every lane is scored and searched, the repeat check runs, and the cell-range index is checked
// against the plain table scan for the settings of the first rows and for settings off the grid. The
// scores, the repeat check and the search of one lane are compared with plain models (AnalysisModel).
#include <cstdint>
#include <limits>

#include "support/AnalysisModel.h"
#include "support/FuzzFeed.h"
#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "input/Table.h"

namespace {

constexpr std::int32_t kRowsCompared = 48;  // rows whose settings are looked up in both ways

// A largest value turned into a grid count as the plot phase does: clipped to most, plus 1, at least
// least.
std::int32_t fCount(std::int32_t largest, std::int32_t most, std::int32_t least) {
  std::int32_t count = (largest > most ? most : largest) + 1;
  return count < least ? least : count;
}

// Points the plot value columns and the colour scale at plot mode 0, 1 or 2.
void fBindMode(int mode) {
  if (mode == 0) {
    depvar0 = iAtt0, depvar1 = iAtt1, depvar2 = iAtt2, depvar3 = iAtt3;
    colorScale = fSetColorLin;
  } else if (mode == 1) {
    depvar0 = iBoost0, depvar1 = iBoost1, depvar2 = iBoost2, depvar3 = iBoost3;
    colorScale = fSetColorLin;
  } else {
    depvar0 = iL0e, depvar1 = iL1e, depvar2 = iL2e, depvar3 = iL3e;
    colorScale = fSetColor;
  }
}

// True when index is one the colour scales may give: 1, 2, 3 or 64..78.
bool fScaleIndex(int index) { return index == 1 || index == 2 || index == 3 || (index >= 64 && index <= 78); }

// Compares the index with the scan for one setting.
void fCompareRange(std::int32_t cm, std::int32_t c1, std::int32_t c2, int lane) {
  int scanMin, scanMax, indexMin, indexMax;
  fFindMinMaxErr(cm, c1, c2, lane, &scanMin, &scanMax);
  fGetCellRange(cm, c1, c2, &indexMin, &indexMax);
  if (scanMin != indexMin || scanMax != indexMax) FuzzFail("fGetCellRange differs from fFindMinMaxErr");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kFuzzMaxInput) return -1;
  if (FuzzFeedTable(data + 1, size - 1) < 0) return 0;
  fBindMode(data[0] % 3);

  // Local counts: the globals keep the maxima, as they are before the plot phase.
  const std::int32_t rows = fCount(iMaxCm, 15, 8), cols = fCount(iMaxC1, 15, 8);
  const std::int32_t blocks = fCount(iMaxC2, 6, 0), runs = fCount(iMaxRun, 6, 0);
  const int repeat = fPeakPoints(rows, cols, blocks, runs);
  if (repeat != ModelPeakPoints(rows, cols, blocks, runs)) FuzzFail("fPeakPoints differs from the model");

  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t offGrid[][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {16, 0, 0}, {0, 16, 0},
                                     {0, 0, 7},  {kMin, kMin, kMin}, {kMax, kMax, kMax}, {kMin, 0, kMax}};
  for (int lane = 0; lane < kLanes; lane++) {
    fGenScore(lane, rows * cols);
    std::int32_t scores[kPlanes];
    ModelGenScore(lane, rows * cols, scores);
    for (int c = 0; c < kPlanes; c++) {
      if (iScore[c] != scores[c]) FuzzFail("fGenScore differs from the model");
    }

    const std::int32_t best = fAnalyzeBER(lane, rows, cols, blocks);
    if (best < 0) FuzzFail("negative packed best setting");
    // The direct search is slow: it checks the lane the input's first byte picks.
    if (lane == data[0] / 3 % kLanes && best != ModelAnalyzeBER(lane, blocks))
      FuzzFail("fAnalyzeBER differs from the model");
    if (best != 0) {
      const std::int32_t radius = (best >> 24) & 255, cm = (best >> 16) & 255, c1 = (best >> 8) & 255;
      const std::int32_t c2 = best & 255;
      if (radius < 1 || radius > 15 || cm > 15 || c1 > 15 || c2 >= blocks)
        FuzzFail("packed best setting outside the grid");
    }

    fBuildAllCellRanges();
    fUseCellRanges(lane);
    const std::int32_t* value = fPlotColumn(lane);
    for (std::int32_t i = 0; i < iTable && i < kRowsCompared; i++) {
      fCompareRange(iCm[i], iC1[i], iC2[i], lane);
      fCompareRange(iCm[i] + (iCm[i] < kMax), iC1[i], iC2[i], lane);
      if (!fScaleIndex(fSetColor(value[i])) || !fScaleIndex(fSetColorLin(value[i])))
        FuzzFail("colour scale outside its palette entries");
    }
    for (const auto& s : offGrid) fCompareRange(s[0], s[1], s[2], lane);
  }
  return 0;
}
