// analysis/ColorScale.cpp
//
// The colour scales, the cell range of a setting and its index. The index keeps the ranges of settings
// inside the plotted box (CM 0..15, C1 0..15, C2 0..6) in a dense array; the rows of any other setting
// are sorted by setting, and each run of equal settings keeps its range in its first two places.
#include "analysis/ColorScale.h"

#include <algorithm>

#include "analysis/Score.h"
#include "input/Table.h"

int (*colorScale)(int value) = nullptr;

namespace {

// Ranges of the settings inside the box of each lane, as the last index left them, at fBoxCell of the
// setting: the smallest ends of the four lanes side by side, then their largest ends, so that one row
// of the table widens the four ranges of its setting in one place, four lanes in one step.
struct BoxRanges {
  std::int32_t smallest[kLanes];
  std::int32_t largest[kLanes];
};
constexpr int kBoxCells = kPlanes * kGridSide * kGridSide;
BoxRanges box[kBoxCells];

// Returns where the range of the setting (inside the box) stands among a lane's ranges.
int fBoxCell(std::uint32_t cm, std::uint32_t c1, std::uint32_t c2) {
  return static_cast<int>((c2 * kGridSide + c1) * kGridSide + cm);
}
// The plot value column each lane's ranges were built from: null for a lane without one, and for every
// lane before the first index.
const std::int32_t* laneValue[kLanes];

// Rows of settings outside the box, sorted by (CM, C1, C2): outsideRow[0..outsideCount-1]; the same for
// every lane. For a run of two or more equal settings starting at position s, outsideRange[s] and
// outsideRange[s + 1] hold its smallest and largest value in the lane fGetCellRange answers for; a
// setting with one row is answered from that row's value.
std::int32_t outsideRow[kTableRows];
std::int32_t outsideRange[kTableRows];
std::int32_t outsideCount;
int rangeLane = -1;              // the lane fGetCellRange answers for; -1 before the first index
const std::int32_t* rangeValue;  // its plot value column

// True when the setting lies inside the box.
bool fInBox(std::int32_t cm, std::int32_t c1, std::int32_t c2) {
  return cm >= 0 && cm < kGridSide && c1 >= 0 && c1 < kGridSide && c2 >= 0 && c2 < kPlanes;
}

// True when the setting of table row i comes before (cm, c1, c2): CM first, then C1, then C2.
bool fRowBefore(std::int32_t i, std::int32_t cm, std::int32_t c1, std::int32_t c2) {
  if (iCm[i] != cm) return iCm[i] < cm;
  if (iC1[i] != c1) return iC1[i] < c1;
  return iC2[i] < c2;
}

// Orders two table rows by their setting.
bool fSettingBefore(std::int32_t a, std::int32_t b) { return fRowBefore(a, iCm[b], iC1[b], iC2[b]); }

// True when table row i has the setting (cm, c1, c2).
bool fRowIs(std::int32_t i, std::int32_t cm, std::int32_t c1, std::int32_t c2) {
  return iCm[i] == cm && iC1[i] == c1 && iC2[i] == c2;
}

// Widens the range (*min, *max) by value.
void fWiden(std::int32_t value, std::int32_t* min, std::int32_t* max) {
  if (value > *max) *max = value;
  if (value < *min) *min = value;
}

}  // namespace

// Maps value to a palette index in steps of powers of two.
int fSetColor(int value) {
  constexpr int kBands = 17;
  constexpr std::int32_t kAbove[kBands] = {0,    1,    3,    7,    15,    31,    63,    127,  255,
                                           511,  1023, 2047, 4095, 8191, 16383, 32767, 65535};
  constexpr std::int32_t kIndex[kBands] = {3, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65, 64, 1};
  int index = 2;
  for (int k = 0; k < kBands; ++k) {
    if (value > kAbove[k]) index = kIndex[k];
  }
  return index;
}

// Maps value to a palette index in steps of three.
int fSetColorLin(int value) {
  constexpr int kBands = 5;
  constexpr std::int32_t kAbove[kBands] = {2, 5, 8, 11, 14};
  // 6..8 take the redder orange and 9..11 the yellower one: the two middle bands break hue order.
  constexpr std::int32_t kIndex[kBands] = {3, 68, 75, 64, 1};
  int index = 2;
  for (int k = 0; k < kBands; ++k) {
    if (value > kAbove[k]) index = kIndex[k];
  }
  return index;
}

// Finds the cell range of one setting by scanning the table.
void fFindMinMaxErr(int cm, int c1, int c2, int lane, int* min, int* max) {
  std::int32_t smallest = kRangeStartMin, largest = kRangeStartMax;
  if (const std::int32_t* value = fPlotColumn(lane)) {
    for (std::int32_t i = 0; i < iTable; ++i) {
      if (fRowIs(i, cm, c1, c2)) fWiden(value[i], &smallest, &largest);
    }
  }
  *min = smallest;
  *max = largest;
}

namespace {

// Indexes the box ranges of the lanes whose values are not null, in one pass over the table, and lists
// the rows outside the box. With kEveryLane, lanes 0..3 all have values, as they mostly do, and each
// row widens the four ranges of its setting in two steps of four lanes each (the compiler makes each
// one vector operation), its four values taken first.
template <bool kEveryLane>
void fIndexLanes(const std::int32_t* const* values) {
  for (std::int32_t i = 0; i < iTable; ++i) {
    // Negative settings turn into large unsigned ones, so one comparison per setting tests the box.
    const std::uint32_t cm = static_cast<std::uint32_t>(iCm[i]), c1 = static_cast<std::uint32_t>(iC1[i]),
                        c2 = static_cast<std::uint32_t>(iC2[i]);
    if (cm < kGridSide && c1 < kGridSide && c2 < kPlanes) {
      BoxRanges& range = box[fBoxCell(cm, c1, c2)];
      if (kEveryLane) {
        std::int32_t value[kLanes];
        for (int k = 0; k < kLanes; ++k) value[k] = values[k][i];
        for (int k = 0; k < kLanes; ++k) range.smallest[k] = std::min(range.smallest[k], value[k]);
        for (int k = 0; k < kLanes; ++k) range.largest[k] = std::max(range.largest[k], value[k]);
      } else {
        for (int k = 0; k < kLanes; ++k) {
          if (values[k] == nullptr) continue;
          range.smallest[k] = std::min(range.smallest[k], values[k][i]);
          range.largest[k] = std::max(range.largest[k], values[k][i]);
        }
      }
    } else {
      outsideRow[outsideCount++] = i;
    }
  }
}

}  // namespace

// Indexes, in one pass over the table, the box ranges of every lane, and sorts the rows outside the
// box.
void fBuildAllCellRanges() {
  const std::int32_t* values[kLanes];
  for (int k = 0; k < kLanes; ++k) {
    values[k] = laneValue[k] = fPlotColumn(k);
    for (BoxRanges& cell : box) {
      cell.smallest[k] = kRangeStartMin;
      cell.largest[k] = kRangeStartMax;
    }
  }
  outsideCount = 0;
  if (values[0] != nullptr && values[1] != nullptr && values[2] != nullptr && values[3] != nullptr) {
    fIndexLanes<true>(values);
  } else {
    fIndexLanes<false>(values);
  }
  std::sort(outsideRow, outsideRow + outsideCount, fSettingBefore);
  rangeLane = -1;
}

// Makes fGetCellRange answer for lane: its box ranges as indexed, and the ranges of its runs of equal
// settings outside the box.
void fUseCellRanges(int lane) {
  rangeLane = lane;
  rangeValue = lane >= 0 && lane < kLanes ? laneValue[lane] : nullptr;
  if (rangeValue == nullptr) return;
  std::int32_t s = 0;
  while (s < outsideCount) {
    std::int32_t e = s, smallest = kRangeStartMin, largest = kRangeStartMax;
    for (; e < outsideCount && !fSettingBefore(outsideRow[s], outsideRow[e]); ++e) {
      fWiden(rangeValue[outsideRow[e]], &smallest, &largest);
    }
    if (e - s >= 2) {
      outsideRange[s] = smallest;
      outsideRange[s + 1] = largest;
    }
    s = e;
  }
}

// Looks up the cell range of one setting in the index.
void fGetCellRange(int cm, int c1, int c2, int* min, int* max) {
  std::int32_t smallest = kRangeStartMin, largest = kRangeStartMax;
  if (rangeValue == nullptr) {
    // No index yet, or a lane without a plot value column: no setting has rows.
  } else if (fInBox(cm, c1, c2)) {
    const BoxRanges& range = box[fBoxCell(static_cast<std::uint32_t>(cm), static_cast<std::uint32_t>(c1),
                                          static_cast<std::uint32_t>(c2))];
    smallest = range.smallest[rangeLane];
    largest = range.largest[rangeLane];
  } else {
    // First sorted row whose setting is not before (cm, c1, c2).
    std::int32_t lo = 0, hi = outsideCount;
    while (lo < hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (fRowBefore(outsideRow[mid], cm, c1, c2)) lo = mid + 1;
      else hi = mid;
    }
    if (lo < outsideCount && fRowIs(outsideRow[lo], cm, c1, c2)) {
      if (lo + 1 < outsideCount && fRowIs(outsideRow[lo + 1], cm, c1, c2)) {
        smallest = outsideRange[lo];
        largest = outsideRange[lo + 1];
      } else {
        fWiden(rangeValue[outsideRow[lo]], &smallest, &largest);
      }
    }
  }
  *min = smallest;
  *max = largest;
}

// Tells a pixel of a cell's border from one of its central block.
int fCenter(int width, int height, int x, int y) {
  const int cx = width / 2, cy = height / 2;
  return (x < cx - 1 || x > cx + 1 || y < cy - 1 || y > cy + 1) ? 1 : 0;
}
