// entry/Answer.h
//
// What a call found, as data rather than pixels: for each lane with data its best setting, whether its
// picture whitens it, the attenuation and boost measured there, how far the error-free settings reach
// from it along CM, C1 and C2, and per C2 plane the pass score and the error-free settings; for the
// file the repeat mode, the grid counts and the setting error-free on every lane at once. The plot
// phase fills it while it draws, from the same index of the settings' last rows the search uses, so
// nothing is read or searched twice. The typed entry point hands it to Java as one int array, field by
// field in the order below; tessaline.NativeAnalysis reads it in that order, so a change here is made
// there too.
//
// A setting's value is the plot value of its last row in table order. Settings are CM/C1/C2 whatever
// the axes of the picture; the plotted counts are the row count R (CM 0..R-1), the column count C (C1
// 0..C-1) and the block count B (C2 0..B-1).
#pragma once
#include <cstdint>

#include "analysis/Score.h"
#include "input/Table.h"

constexpr int kSettingAxes = 3;  // CM, C1, C2, in this order in the margins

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
};

// The answer of a call.
struct RunAnswer {
  std::int32_t error;    // the RunError the call ended in; 0 when it succeeded
  std::int32_t repeat;   // 1: repeat mode (no lane has a best setting)
  std::int32_t rows, columns, blocks;  // the plotted counts R, C, B
  // The setting error-free on every lane with data at once, when two or more lanes have data and the
  // call is not in repeat mode.
  SettingAnswer common;
  LaneAnswer lanes[kLanes];
};

constexpr int kAnswerInts = sizeof(RunAnswer) / sizeof(std::int32_t);
static_assert(sizeof(RunAnswer) == kAnswerInts * sizeof(std::int32_t), "no padding");

// The answer of the current call; zero from the start of each call until the plot phase fills it.
extern RunAnswer iAnswer;

// Empties the answer, at the start of a call.
void fClearAnswer();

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
