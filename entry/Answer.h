// entry/Answer.h
//
// What a call found, as data rather than pixels: for the file the largest settings read and the
// ranges its summary shows, the repeat mode, the grid counts and the setting error-free on every lane
// at once; for each lane with data its best setting, whether its picture whitens it, the attenuation
// and boost measured there, how far the error-free settings reach from it along CM, C1 and C2, per C2
// plane the pass score and the error-free settings, and its picture's path. The plot phase fills it
// while it draws, from the same index of the settings' last rows the search uses, so nothing is read
// or searched twice.
//
// The typed entry point hands it to Java as one int array, these structs word for word. This header
// is the one description of that layout: the build writes the Java side's offsets from it
// (host/AnswerLayoutWriter.cpp makes tessaline.AnswerLayout), and the first two words say which
// layout the array holds and how long it is, so that a library and a jar of different layouts refuse
// each other instead of reading one another's words as data. A change of the layout changes
// kAnswerLayoutNumber.
//
// A setting's value is the plot value of its last row in table order. Settings are CM/C1/C2 whatever
// the axes of the picture; the plotted counts are the row count R (CM 0..R-1), the column count C (C1
// 0..C-1) and the block count B (C2 0..B-1).
#pragma once
#include <cstdint>

#include "analysis/Score.h"
#include "input/Table.h"

constexpr int kSettingAxes = 3;  // CM, C1, C2, in this order in the margins

// Word 0 of an answer: "TA" in the upper half and the layout's number in the lower one. The first
// layout had no number and held the error (0 to 12) in word 0, which no numbered layout can be
// mistaken for.
constexpr std::int32_t kAnswerLayoutNumber = 3;
constexpr std::int32_t kAnswerLayoutMark = 0x54410000;
constexpr std::int32_t kAnswerLayout = kAnswerLayoutMark | kAnswerLayoutNumber;

// A bit of the typed entry's plot mode, above the modes 0 to 2: the call refuses an input that is a
// picture (entry/TessalineImp.h, fAnalyse). Plot mode 2 | kPlotModeRefusePicture = 0x102 is lane
// errors, refusing pictures.
constexpr std::int32_t kPlotModeRefusePicture = 0x100;

// The bytes of the answer's text region: room for a picture path of 255 bytes per lane, each with
// its length before it, even where every character of it takes four bytes of UTF-8 and six of modified
// UTF-8 (4 x (2 + 382) = 1536 bytes); for the noted header names, each of 32 bytes of the file that may
// take up to 3 bytes each here (8 x (2 + 96) = 784 bytes); and for a thousand bytes more.
constexpr int kAnswerTextBytes = 4096;

// Why a margin stops, for each axis and direction.
enum MarginEnd : std::int32_t {
  kMarginNone = 0,     // the lane has no best setting
  kMarginNonZero = 1,  // the next setting's value is not 0
  kMarginNoRow = 2,    // the next setting has no row
  kMarginEdge = 3,     // the next setting lies beyond the plotted counts
};

// A setting the best-setting search found.
struct SettingAnswer {
  std::int32_t found;  // 1: the search found one; the other fields are 0 otherwise
  std::int32_t cm, c1, c2;
  std::int32_t radius;  // in half cells, 1..15
};

// The range of a column that the summary shows.
struct RangeAnswer {
  std::int32_t shown;  // 1: the summary shows the column's range; the other fields are 0 otherwise
  std::int32_t smallest, largest;
};

// Texts the answer carries, as the bytes the JVM's modified UTF-8 gives them, one entry after another
// (fAnswerText turns what it is given into that form).
// Each entry is its length in two bytes (the high byte first) and then its bytes, as
// java.io.DataInput.readUTF reads it; byte k of the region is bits 8 * (k % 4) to 8 * (k % 4) + 7 of
// data[k / 4]. An entry that does not fit is cut at a whole character, or left out when not even its
// length fits.
struct AnswerText {
  std::int32_t bytes;    // the bytes of the region in use, at most kAnswerTextBytes
  std::int32_t entries;  // the entries held
  std::int32_t cut;      // the entries cut short or left out for want of room
  std::int32_t data[kAnswerTextBytes / 4];
};

// One lane's answer. Every field is a 32-bit integer, so the whole answer is an int array.
struct LaneAnswer {
  std::int32_t present;    // 1: the lane has data (a picture is drawn for it)
  std::int32_t written;    // 1: its picture is in place
  SettingAnswer best;      // the lane's best setting (never one in repeat mode)
  std::int32_t marked;     // 1: the picture whitens the best setting's cell
  std::int32_t hasAttenuation, attenuation;  // of the best setting's last row, where the lane has it
  std::int32_t hasBoost, boost;
  // Consecutive settings of value 0 from the best setting, towards lower [0] and higher [1] values of
  // CM, C1 and C2, the setting itself not counted; and why each stops.
  std::int32_t margin[kSettingAxes][2];
  std::int32_t marginEnd[kSettingAxes][2];
  std::int32_t score[kPlanes];  // the pass score of each C2 plane (iScore)
  // Bit c1 of zeroMask[c2][cm]: the setting (cm, c1, c2) lies inside the plotted counts and its value
  // is 0.
  std::int32_t zeroMask[kPlanes][kGridSide];
  // The entry of the text region (1 for the first) that holds the path of its picture as the library
  // made it, once the picture is in place (written); 0 before.
  std::int32_t picture;
};

// Bits of ReadAnswer::missingColumns: the setting columns no header name bound.
constexpr std::int32_t kMissingCm = 1, kMissingC1 = 2, kMissingC2 = 4;

// What the reading of the file noticed that is no error and changes no result, as counts and flags,
// and when the file was last changed. What a failed call had not reached stays 0.
struct ReadAnswer {
  std::int32_t markSkipped;      // 1: a UTF-8 byte-order mark opened the file and was stepped over
  std::int32_t unknownNames;     // header names that named no column, all of them
  std::int32_t unknownNameEntry; // the text entry of the first one kept (1 for the first entry), or 0
  std::int32_t unknownNameEntries;  // the entries kept, one after another: at most kNotedNames
  std::int32_t missingColumns;   // kMissingCm | kMissingC1 | kMissingC2, once the file is read
  std::int32_t noFinalLineEnd;   // 1: the last line ended with the file, not with a line feed
  std::int32_t linesWithoutValue;  // lines after the header that stored no value
  // Once the plot phase has indexed the settings: rows whose CM, C1 or C2 lies outside the plotted
  // counts, settings inside them with no row, and settings with exactly two rows.
  std::int32_t rowsBeyondGrid, settingsWithoutRow, settingsMeasuredTwice;
  // The file's last modification time as the caption's date was made from it, in seconds from
  // 1970-01-01 UTC, split in two words (low, then high, as unsigned halves of the 64-bit count); only
  // where known is 1, which is where the caption shows a date.
  std::int32_t fileTimeKnown, fileTimeLow, fileTimeHigh;
};

// The answer of a call.
struct RunAnswer {
  std::int32_t layout;   // kAnswerLayout
  std::int32_t length;   // kAnswerInts
  std::int32_t error;    // the RunError the call ended in; 0 when it succeeded
  std::int32_t repeat;   // 1: repeat mode (no lane has a best setting)
  std::int32_t rows, columns, blocks;  // the plotted counts R, C, B
  // What the summary of the result text tells, whole even where the text is cut: the largest CM, C1
  // and C2 read, and the ranges of the attenuation and boost columns by lane and of the run column
  // (smallest 0). A column's range is shown when it is bound at a field index above 0 (not as the
  // file's first column); the run column's whenever it is bound.
  std::int32_t largestCm, largestC1, largestC2;
  RangeAnswer attenuation[kLanes], boost[kLanes], run;
  // The setting error-free on every lane with data at once, when two or more lanes have data and the
  // call is not in repeat mode.
  SettingAnswer common;
  LaneAnswer lanes[kLanes];
  ReadAnswer read;
  AnswerText text;
};

constexpr int kAnswerInts = sizeof(RunAnswer) / sizeof(std::int32_t);
static_assert(sizeof(RunAnswer) == kAnswerInts * sizeof(std::int32_t), "no padding");

// The answer of the current call; empty (its layout and length aside) from the start of each call
// until the reading and the plot phase fill it.
extern RunAnswer iAnswer;

// Empties the answer, at the start of a call: every field 0 but the layout and the length.
void fClearAnswer();

// Records the largest settings and the ranges of the summary, from the table as the reading phase
// left it (before the plot phase turns the largest settings into grid counts).
void fAnswerRanges();

// Adds text to the answer's text region as its next entry, in modified UTF-8: a four-byte character
// of plain UTF-8 becomes its two three-byte surrogates, and a byte that starts no valid character
// U+FFFD (EF BF BD), so that whatever bytes a text holds, Java reads the entry. Cut at a whole
// character where the room left is short; returns its entry number (1 for the first), or 0 when not
// even its length fits.
int fAnswerText(const char* text);

// Records what the reading phase noticed, once the file is read: the mark, the unknown header names
// (as text entries), the missing setting columns, an unended last line and the lines without value.
void fAnswerReadNotes();

// Records the file's modification time, from which the caption's date was made.
void fAnswerFileTime(std::int64_t seconds);

// Records the counts of the settings' rows, from the index of fIndexSettingRows of this call and the
// plotted counts (fAnswerGrid).
void fAnswerSettingCounts();

// Records that lane's picture is in place at path.
void fAnswerWritten(int lane, const char* path);

// Records the plotted counts and the repeat mode of the call.
void fAnswerGrid(int rows, int columns, int blocks, int repeat);

// Records what lane's picture shows besides the cells: its pass scores (iScore as fUseScore left them),
// its error-free settings inside the plotted counts, and its best setting (packed; 0 or less for none)
// with the attenuation and boost of its last row and its margins. Needs the index of the settings'
// last rows (fIndexSettingRows) of this call.
void fAnswerLane(int lane, int packedBest);

// Searches, when two or more lanes have data and the call is not in repeat mode, the setting
// error-free on all of them, and records it.
void fAnswerCommon();
