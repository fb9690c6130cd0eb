// entry/Answer.cpp
//
// The answer of a call: the parts of it that are not drawn (margins, error-free settings, the common
// setting) worked out from the index of the settings' last rows, the summary's ranges as numbers, and
// the texts of its text region.
#include "entry/Answer.h"

#include <algorithm>
#include <cstring>

#include "analysis/BestSetting.h"
#include "input/LineReader.h"
#include "input/ReadNotes.h"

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

// Says whether byte is a continuation byte (10xxxxxx).
bool fIsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Turns the character at `at` (a terminated text) into modified UTF-8 in out (6 bytes) and returns
// how many bytes of text it took; *written is how many bytes of out it filled.
// - ASCII, and the two- and three-byte forms that decode to at least their smallest value (C0 80,
//   the JVM's U+0000, too; and the three-byte surrogates ED A0..BF xx, the JVM's halves of a pair),
//   go as they are;
// - a four-byte form of U+10000..U+10FFFF becomes its two surrogates, three bytes each:
//   F0 9F 98 80 (U+1F600) is D83D DE00, written ED A0 BD ED B8 80;
// - any other byte, such as a stray continuation byte, a lead byte without its continuations, an
//   overlong form or a byte of a text in another encoding (E9 for "é" in Latin-1), takes one byte of
//   text and becomes U+FFFD, EF BF BD.
int fModifiedChar(const unsigned char* at, unsigned char* out, int* written) {
  const unsigned char lead = at[0];
  int take = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) {
    out[0] = lead;
    *written = 1;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0 && fIsContinuation(at[1])) {
    code = (std::uint32_t{lead} & 0x1F) << 6 | (at[1] & 0x3F);
    take = code >= 0x80 || (lead == 0xC0 && at[1] == 0x80) ? 2 : 0;
  } else if ((lead & 0xF0) == 0xE0 && fIsContinuation(at[1]) && fIsContinuation(at[2])) {
    code = (std::uint32_t{lead} & 0x0F) << 12 | (std::uint32_t{at[1]} & 0x3F) << 6 | (at[2] & 0x3F);
    take = code >= 0x800 ? 3 : 0;
  } else if ((lead & 0xF8) == 0xF0 && fIsContinuation(at[1]) && fIsContinuation(at[2]) &&
             fIsContinuation(at[3])) {
    code = (std::uint32_t{lead} & 0x07) << 18 | (std::uint32_t{at[1]} & 0x3F) << 12 |
           (std::uint32_t{at[2]} & 0x3F) << 6 | (at[3] & 0x3F);
    if (code >= 0x10000 && code <= 0x10FFFF) {
      const std::uint32_t high = 0xD800 + ((code - 0x10000) >> 10);
      const std::uint32_t low = 0xDC00 + ((code - 0x10000) & 0x3FF);
      const std::uint32_t halves[2] = {high, low};
      for (int k = 0; k < 2; ++k) {
        out[3 * k] = static_cast<unsigned char>(0xE0 | halves[k] >> 12);
        out[3 * k + 1] = static_cast<unsigned char>(0x80 | (halves[k] >> 6 & 0x3F));
        out[3 * k + 2] = static_cast<unsigned char>(0x80 | (halves[k] & 0x3F));
      }
      *written = 6;
      return 4;
    }
  }
  if (take == 0) {
    out[0] = 0xEF;
    out[1] = 0xBF;
    out[2] = 0xBD;
    *written = 3;
    return 1;
  }
  std::memcpy(out, at, static_cast<std::size_t>(take));
  *written = take;
  return take;
}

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

// Works out how many bytes of modified UTF-8 the whole characters of text that fit the room take,
// writes that length in two bytes, then the characters.
int fAnswerText(const char* text) {
  AnswerText& region = iAnswer.text;
  const int room = kAnswerTextBytes - region.bytes - 2;
  if (room < 0) {
    ++region.cut;
    return 0;
  }
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  unsigned char character[6];
  int length = 0, written = 0;
  std::size_t at = 0;
  while (bytes[at] != 0) {
    const int taken = fModifiedChar(bytes + at, character, &written);
    if (length + written > room) break;
    length += written;
    at += static_cast<std::size_t>(taken);
  }
  if (bytes[at] != 0) ++region.cut;
  fPutTextByte(region.bytes++, static_cast<unsigned char>(length >> 8));
  fPutTextByte(region.bytes++, static_cast<unsigned char>(length & 0xFF));
  for (std::size_t k = 0; k < at;) {
    const int taken = fModifiedChar(bytes + k, character, &written);
    for (int b = 0; b < written; ++b) fPutTextByte(region.bytes++, character[b]);
    k += static_cast<std::size_t>(taken);
  }
  return ++region.entries;
}

// Copies the reading phase's notes into the answer; the unknown names become text entries.
void fAnswerReadNotes() {
  ReadAnswer& read = iAnswer.read;
  read.markSkipped = iMarkSkipped ? 1 : 0;
  read.unknownNames = iUnknownNames;
  const int kept = std::min<std::int32_t>(iUnknownNames, kNotedNames);
  for (int k = 0; k < kept; ++k) {
    const int entry = fAnswerText(sUnknownNames[k]);
    if (entry == 0) break;
    if (k == 0) read.unknownNameEntry = entry;
    ++read.unknownNameEntries;
  }
  read.missingColumns = (iVcm == 0 ? kMissingCm : 0) | (iVc1 == 0 ? kMissingC1 : 0) |
                        (iVc2 == 0 ? kMissingC2 : 0);
  read.noFinalLineEnd = ReadLineUnended ? 1 : 0;
  // Every line after the header that stored a value made one row, and no row came from anything else.
  read.linesWithoutValue = iInputLine > 1 ? iInputLine - 1 - iTable : 0;
}

// Splits the seconds into two unsigned halves.
void fAnswerFileTime(std::int64_t seconds) {
  const std::uint64_t bits = static_cast<std::uint64_t>(seconds);
  iAnswer.read.fileTimeKnown = 1;
  iAnswer.read.fileTimeLow = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  iAnswer.read.fileTimeHigh = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
}

// Walks the grid once: a setting inside the plotted counts with no row, or with two, counts; the
// rows of a setting outside them count as beyond, with those the index left out.
void fAnswerSettingCounts() {
  ReadAnswer& read = iAnswer.read;
  std::int64_t beyond = fRowsOutsideIndex();
  for (int c2 = 0; c2 < kPlanes; ++c2) {
    for (int c1 = 0; c1 < kGridSide; ++c1) {
      for (int cm = 0; cm < kGridSide; ++cm) {
        const std::int32_t rows = fSettingRowCount(cm, c1, c2);
        if (c2 >= iAnswer.blocks || c1 >= iAnswer.columns || cm >= iAnswer.rows) {
          beyond += rows;
        } else if (rows == 0) {
          ++read.settingsWithoutRow;
        } else if (rows == 2) {
          ++read.settingsMeasuredTwice;
        }
      }
    }
  }
  read.rowsBeyondGrid = static_cast<std::int32_t>(std::min<std::int64_t>(beyond, INT32_MAX));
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
