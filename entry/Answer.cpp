// entry/Answer.cpp
//
// The answer of a call: the parts of it that are not drawn (margins, error-free settings, the common
// setting) worked out from the index of the settings' last rows, the summary's ranges as numbers, and
// the texts of its text region.
#include "entry/Answer.h"

#include <algorithm>
#include <cstring>

#include "analysis/BestSetting.h"

RunAnswer iAnswer;

namespace {

// The value of setting (cm, c1, c2) of a lane with plot values values, in *value; false when it has
// no row.
bool fSettingValue(const std::int32_t* values, int cm, int c1, int c2, std::int32_t* value) {
  const std::int32_t row = fSettingRow(cm, c1, c2);
  if (row < 0) return false;
  *value = values[row];
  return true;
}

// Counts the settings of value 0 from `from` one step at a time along axis (0 CM, 1 C1, 2 C2) in
// direction step (-1 or +1), up to the plotted count of that axis; stores the count and why it ended.
void fMeasureMargin(const std::int32_t* values, const std::int32_t (&from)[kSettingAxes], int axis,
                    int step, std::int32_t* count, std::int32_t* end) {
  const int counts[kSettingAxes] = {iAnswer.rows, iAnswer.columns, iAnswer.blocks};
  std::int32_t at[kSettingAxes] = {from[0], from[1], from[2]};
  *count = 0;
  for (;;) {
    at[axis] += step;
    std::int32_t value = 0;
    if (at[axis] < 0 || at[axis] >= counts[axis]) {
      *end = kMarginEdge;
    } else if (!fSettingValue(values, at[0], at[1], at[2], &value)) {
      *end = kMarginNoRow;
    } else if (value != 0) {
      *end = kMarginNonZero;
    } else {
      ++*count;
      continue;
    }
    return;
  }
}

// Records the packed setting of a search (0 or less: none) in *answer.
void fAnswerSetting(int packed, SettingAnswer* answer) {
  if (packed <= 0) return;
  const FoundSetting found = fUnpackBestSetting(packed);
  *answer = {1, found.cm, found.c1, found.c2, found.radius};
}

// Stores byte k of the text region: bits 8 * (k % 4) up of int k / 4, which the region's clearing
// left 0.
void fPutTextByte(int k, unsigned char byte) {
  std::uint32_t& word = reinterpret_cast<std::uint32_t&>(iAnswer.text.data[k / 4]);
  word |= static_cast<std::uint32_t>(byte) << (8 * (k % 4));
}

static_assert(kAnswerTextBytes % 4 == 0 && kAnswerTextBytes <= 0xFFFF,
              "whole ints, and any entry's length in two bytes");

}  // namespace

// Zeroes every field, then sets the layout and the length.
void fClearAnswer() {
  std::memset(&iAnswer, 0, sizeof iAnswer);
  iAnswer.layout = kAnswerLayout;
  iAnswer.length = kAnswerInts;
}

// Takes the largest settings and, for the columns the summary shows, their ranges from the table.
void fAnswerRanges() {
  iAnswer.largestCm = iMaxCm;
  iAnswer.largestC1 = iMaxC1;
  iAnswer.largestC2 = iMaxC2;
  for (int lane = 0; lane < kLanes; ++lane) {
    const TableColumn& att = kTableColumns[kFirstAttenuationColumn + lane];
    const TableColumn& boost = kTableColumns[kFirstBoostColumn + lane];
    if (*att.fieldIndex > 0) iAnswer.attenuation[lane] = {1, *att.minimum, *att.maximum};
    if (*boost.fieldIndex > 0) iAnswer.boost[lane] = {1, *boost.minimum, *boost.maximum};
  }
  if (iVrun != 0) iAnswer.run = {1, 0, iMaxRun};
}

// Writes the length in two bytes and as many bytes of text as fit before the next continuation byte
// (10xxxxxx), so that the entry ends with a whole character.
int fAnswerText(const char* text) {
  AnswerText& region = iAnswer.text;
  const int room = kAnswerTextBytes - region.bytes - 2;
  if (room < 0) {
    ++region.cut;
    return 0;
  }
  const std::size_t whole = std::strlen(text);
  std::size_t length = std::min<std::size_t>(whole, static_cast<std::size_t>(room));
  while (length > 0 && length < whole && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    --length;
  }
  if (length < whole) ++region.cut;
  fPutTextByte(region.bytes++, static_cast<unsigned char>(length >> 8));
  fPutTextByte(region.bytes++, static_cast<unsigned char>(length & 0xFF));
  for (std::size_t k = 0; k < length; ++k) {
    fPutTextByte(region.bytes++, static_cast<unsigned char>(text[k]));
  }
  return ++region.entries;
}

// Sets the lane's written flag and its picture's entry.
void fAnswerWritten(int lane, const char* path) {
  iAnswer.lanes[lane].written = 1;
  iAnswer.lanes[lane].picture = fAnswerText(path);
}

// Keeps the counts the margins and the zero settings are bounded by.
void fAnswerGrid(int rows, int columns, int blocks, int repeat) {
  iAnswer.rows = rows;
  iAnswer.columns = columns;
  iAnswer.blocks = blocks;
  iAnswer.repeat = repeat != 0 ? 1 : 0;
}

// Fills the lane's scores and zero settings, then, where the search found one, its best setting with
// what was measured there and its six margins.
void fAnswerLane(int lane, int packedBest) {
  LaneAnswer& a = iAnswer.lanes[lane];
  a.present = 1;
  const std::int32_t* values = fPlotColumn(lane);
  for (int c2 = 0; c2 < kPlanes; ++c2) a.score[c2] = iScore[c2];
  if (values == nullptr) return;
  for (int c2 = 0; c2 < iAnswer.blocks && c2 < kPlanes; ++c2) {
    for (int cm = 0; cm < iAnswer.rows && cm < kGridSide; ++cm) {
      for (int c1 = 0; c1 < iAnswer.columns && c1 < kGridSide; ++c1) {
        std::int32_t value = 0;
        if (fSettingValue(values, cm, c1, c2, &value) && value == 0) a.zeroMask[c2][cm] |= 1 << c1;
      }
    }
  }

  fAnswerSetting(packedBest, &a.best);
  if (a.best.found == 0) return;
  const SettingAnswer& best = a.best;
  const std::int32_t row = fSettingRow(best.cm, best.c1, best.c2);
  const TableColumn& att = kTableColumns[kFirstAttenuationColumn + lane];
  const TableColumn& boost = kTableColumns[kFirstBoostColumn + lane];
  if (row >= 0 && *att.presence != 0) {
    a.hasAttenuation = 1;
    a.attenuation = att.cells[row];
  }
  if (row >= 0 && *boost.presence != 0) {
    a.hasBoost = 1;
    a.boost = boost.cells[row];
  }
  const std::int32_t from[kSettingAxes] = {best.cm, best.c1, best.c2};
  for (int axis = 0; axis < kSettingAxes; ++axis) {
    fMeasureMargin(values, from, axis, -1, &a.margin[axis][0], &a.marginEnd[axis][0]);
    fMeasureMargin(values, from, axis, +1, &a.margin[axis][1], &a.marginEnd[axis][1]);
  }
}

// Searches the lanes with data as one lane when there are two or more of them.
void fAnswerCommon() {
  if (iAnswer.repeat != 0) return;
  unsigned lanes = 0;
  int count = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    if (iAnswer.lanes[lane].present != 0) {
      lanes |= 1u << lane;
      ++count;
    }
  }
  if (count < 2) return;
  fAnswerSetting(fAnalyzeBERCommon(lanes, iAnswer.blocks), &iAnswer.common);
}
