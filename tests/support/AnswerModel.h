// tests/support/AnswerModel.h
//
// A plain model of what a call answers besides its pictures, written straight from the definitions
// with direct scans of the table and no index: a setting's value is the plot value of its last row in
// table order; the margins step from the best setting one setting at a time; the zero settings, the
// plane counts, the marker, the attenuation and boost and the common setting follow from the same
// values. It works from the table and the bindings a call leaves (the grid counts in iMaxCm, iMaxC1,
// iMaxC2 and iMaxRun, the plot value columns, colorScale), and its answer is plain values, so that a
// test can describe both it and the library's int array in the same words and compare the texts.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AnalysisModel.h"
#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "entry/Answer.h"
#include "input/Table.h"

namespace answer_model {

constexpr int kPassColour = 2;  // the colour a best setting must have to be whitened

// How far the settings of value 0 reach from the best setting in one direction, and why they end
// (kMarginNonZero, kMarginNoRow or kMarginEdge of entry/Answer.h).
struct Margin {
  int settings = 0;
  int end = 0;
};

// One lane's answer.
struct Lane {
  bool present = false;  // the lane has data
  bool written = false;  // its picture was written
  bool hasBest = false;
  FoundSetting best{};
  bool marked = false;
  bool hasAttenuation = false, hasBoost = false;
  int attenuation = 0, boost = 0;
  Margin margins[3][2];             // CM, C1, C2; towards lower, towards higher values
  int score[kPlanes] = {};          // the pass score of each C2 plane
  int planeZeros[kPlanes] = {};     // the zero settings of each plane inside the plotted counts
  std::vector<std::array<int, 3>> zeros;  // those settings as CM, C1, C2, by C2, then CM, then C1
  bool otherFields = false;         // a lane without data that still has a field set
};

// A call's answer.
struct Run {
  int error = 0;
  bool repeat = false;
  int rows = 0, columns = 0, blocks = 0;  // the plotted counts R, C, B
  bool hasCommon = false;
  FoundSetting common{};
  Lane lanes[kLanes];
};

// The last table row of the setting (cm, c1, c2), or -1 when no row has it.
inline std::int32_t lastRow(int cm, int c1, int c2) {
  std::int32_t last = -1;
  for (std::int32_t i = 0; i < iTable; ++i) {
    if (iCm[i] == cm && iC1[i] == c1 && iC2[i] == c2) last = i;
  }
  return last;
}

// Steps from `from` along axis (0 CM, 1 C1, 2 C2) by step, counting the settings of value 0, until a
// setting lies beyond the plotted count of that axis, has no row, or has a value other than 0.
inline Margin margin(const std::int32_t* value, const FoundSetting& from, int axis, int step,
                     const int (&counts)[3]) {
  int at[3] = {from.cm, from.c1, from.c2};
  Margin m;
  for (;;) {
    at[axis] += step;
    if (at[axis] < 0 || at[axis] >= counts[axis]) {
      m.end = kMarginEdge;
      return m;
    }
    const std::int32_t row = lastRow(at[0], at[1], at[2]);
    if (row < 0) {
      m.end = kMarginNoRow;
      return m;
    }
    if (value[row] != 0) {
      m.end = kMarginNonZero;
      return m;
    }
    ++m.settings;
  }
}

// Whether the picture whitens the setting: the last drawn row that lands on its cell (a row is drawn
// when its block, row and column values lie below B, R and C; its cell is its column plus C + 1 per
// block, and its row) is a row of the setting itself, in the pass colour.
inline bool whitened(const std::int32_t* value, const FoundSetting& best, int columnSelector,
                     int rowSelector, int blockSelector, int R, int C, int B) {
  const std::int32_t* const axes[3] = {iCm, iC1, iC2};
  const std::int64_t setting[3] = {best.cm, best.c1, best.c2};
  const std::int64_t x = setting[columnSelector] + std::int64_t{C + 1} * setting[blockSelector];
  const std::int64_t y = setting[rowSelector];
  std::int32_t last = -1;
  for (std::int32_t i = 0; i < iTable; ++i) {
    const std::int64_t column = axes[columnSelector][i], row = axes[rowSelector][i],
                       block = axes[blockSelector][i];
    if (block >= B || row >= R || column >= C) continue;
    if (column + std::int64_t{C + 1} * block == x && row == y) last = i;
  }
  return last >= 0 && iCm[last] == best.cm && iC1[last] == best.c1 && iC2[last] == best.c2 &&
         colorScale(value[last]) == kPassColour;
}

// The answer of the call that left the table as it is, made with these selectors.
inline Run answer(int columnSelector, int rowSelector, int blockSelector) {
  Run run;
  const int R = iMaxCm, C = iMaxC1, B = iMaxC2;
  run.rows = R;
  run.columns = C;
  run.blocks = B;
  run.repeat = ModelPeakPoints(R, C, B, iMaxRun) != 0;
  const int counts[3] = {R, C, B};
  const TableColumn* const attenuation = &kTableColumns[kFirstAttenuationColumn];
  const TableColumn* const boost = &kTableColumns[kFirstBoostColumn];

  std::vector<int> withData;
  for (int lane = 0; lane < kLanes; ++lane) {
    Lane& a = run.lanes[lane];
    a.present = iVl[lane] != 0 && lane < iMaxLane;
    if (!a.present) continue;
    withData.push_back(lane);
    a.written = true;
    const std::int32_t* value = fPlotColumn(lane);
    ModelGenScore(lane, R * C, a.score);
    for (int c2 = 0; c2 < B; ++c2) {
      for (int cm = 0; cm < R; ++cm) {
        for (int c1 = 0; c1 < C; ++c1) {
          const std::int32_t row = lastRow(cm, c1, c2);
          if (row < 0 || value[row] != 0) continue;
          a.zeros.push_back({cm, c1, c2});
          ++a.planeZeros[c2];
        }
      }
    }
    if (run.repeat) continue;
    const int packed = ModelAnalyzeBER(lane, B);
    if (packed == 0) continue;
    a.hasBest = true;
    a.best = fUnpackBestSetting(packed);
    a.marked = whitened(value, a.best, columnSelector, rowSelector, blockSelector, R, C, B);
    const std::int32_t row = lastRow(a.best.cm, a.best.c1, a.best.c2);
    if (row >= 0 && *attenuation[lane].presence != 0) {
      a.hasAttenuation = true;
      a.attenuation = attenuation[lane].cells[row];
    }
    if (row >= 0 && *boost[lane].presence != 0) {
      a.hasBoost = true;
      a.boost = boost[lane].cells[row];
    }
    for (int axis = 0; axis < 3; ++axis) {
      a.margins[axis][0] = margin(value, a.best, axis, -1, counts);
      a.margins[axis][1] = margin(value, a.best, axis, +1, counts);
    }
  }

  if (run.repeat || withData.size() < 2) return run;
  // A lane that is 0 on a row where every lane with data is 0 there, and elsewhere the largest absolute
  // value of theirs (which for INT32_MIN does not fit 32 bits: it stands as INT32_MAX).
  std::vector<std::int32_t> common(static_cast<std::size_t>(iTable));
  for (std::int32_t i = 0; i < iTable; ++i) {
    bool allZero = true;
    std::int64_t largest = 0;
    for (int lane : withData) {
      const std::int64_t v = fPlotColumn(lane)[i];
      if (v != 0) allZero = false;
      if ((v < 0 ? -v : v) > largest) largest = v < 0 ? -v : v;
    }
    common[static_cast<std::size_t>(i)] =
        allZero ? 0 : static_cast<std::int32_t>(largest > INT32_MAX ? INT32_MAX : largest);
  }
  const int packed = ModelSearchBest(common.data(), B);
  if (packed != 0) {
    run.hasCommon = true;
    run.common = fUnpackBestSetting(packed);
  }
  return run;
}

// The library's answer read into the model's values: the zero masks become the list of zero
// settings and each plane's count of them.
inline Run fromLibrary(const RunAnswer& answer) {
  Run run;
  run.error = answer.error;
  run.repeat = answer.repeat != 0;
  run.rows = answer.rows;
  run.columns = answer.columns;
  run.blocks = answer.blocks;
  run.hasCommon = answer.common.found != 0;
  run.common = {answer.common.radius, answer.common.cm, answer.common.c1, answer.common.c2};
  for (int lane = 0; lane < kLanes; ++lane) {
    const LaneAnswer& from = answer.lanes[lane];
    Lane& a = run.lanes[lane];
    a.present = from.present != 0;
    if (!a.present) {
      const std::int32_t* ints = reinterpret_cast<const std::int32_t*>(&from);
      for (std::size_t k = 0; k < sizeof from / sizeof *ints; ++k) a.otherFields |= ints[k] != 0;
      continue;
    }
    a.written = from.written != 0;
    a.hasBest = from.best.found != 0;
    a.best = {from.best.radius, from.best.cm, from.best.c1, from.best.c2};
    a.marked = from.marked != 0;
    a.hasAttenuation = from.hasAttenuation != 0;
    a.attenuation = from.attenuation;
    a.hasBoost = from.hasBoost != 0;
    a.boost = from.boost;
    for (int axis = 0; axis < 3; ++axis) {
      for (int side = 0; side < 2; ++side) {
        a.margins[axis][side] = {from.margin[axis][side], from.marginEnd[axis][side]};
      }
    }
    for (int c2 = 0; c2 < kPlanes; ++c2) {
      a.score[c2] = from.score[c2];
      for (int cm = 0; cm < kGridSide; ++cm) {
        for (int c1 = 0; c1 < kGridSide; ++c1) {
          if ((from.zeroMask[c2][cm] >> c1 & 1) == 0) continue;
          a.zeros.push_back({cm, c1, c2});
          ++a.planeZeros[c2];
        }
      }
    }
  }
  return run;
}

// The entries of an answer's text region, in order, read as the Java side reads them: a length in two
// bytes, high byte first, then that many bytes. An entry that runs past the bytes in use is read as
// "<past the end>".
inline std::vector<std::string> texts(const AnswerText& region) {
  const auto byte = [&](int k) {
    return static_cast<unsigned char>(static_cast<std::uint32_t>(region.data[k / 4]) >> (8 * (k % 4)));
  };
  std::vector<std::string> entries;
  for (int at = 0; at + 2 <= region.bytes;) {
    const int length = byte(at) << 8 | byte(at + 1);
    at += 2;
    if (at + length > region.bytes) {
      entries.push_back("<past the end>");
      break;
    }
    std::string entry;
    for (int k = 0; k < length; ++k) entry += static_cast<char>(byte(at + k));
    entries.push_back(entry);
    at += length;
  }
  return entries;
}

// A setting as "CM/C1/C2 rRADIUS".
inline std::string setting(const FoundSetting& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d/%d r%d", s.cm, s.c1, s.c2, s.radius);
  return text;
}

// A margin as "N non-zero", "N no row" or "N edge".
inline std::string marginText(const Margin& m) {
  const char* const ends[] = {"none", "non-zero", "no row", "edge"};
  return std::to_string(m.settings) + " " + (m.end >= 0 && m.end <= 3 ? ends[m.end] : "?");
}

// One line per lane: "lane K: best CM/C1/C2 rR[ marked], At A|-, Bo B|-, margins CM lo hi, C1 lo hi,
// C2 lo hi" (or "best none"); then its planes and its zero settings on lines of their own.
inline std::string laneText(int lane, const Lane& a, int blocks) {
  std::string text = "lane " + std::to_string(lane) + ": ";
  if (!a.present) return text + (a.otherFields ? "no data, but fields set\n" : "no data\n");
  if (!a.written) text += "not written, ";
  if (!a.hasBest) {
    text += "best none";
  } else {
    text += "best " + setting(a.best) + (a.marked ? " marked" : "");
    text += ", At " + (a.hasAttenuation ? std::to_string(a.attenuation) : std::string("-"));
    text += ", Bo " + (a.hasBoost ? std::to_string(a.boost) : std::string("-"));
    const char* const axes[] = {"CM", "C1", "C2"};
    text += ", margins";
    for (int axis = 0; axis < 3; ++axis) {
      text += std::string(axis == 0 ? " " : ", ") + axes[axis] + " " + marginText(a.margins[axis][0]) +
              " " + marginText(a.margins[axis][1]);
    }
  }
  text += "\n  planes";
  for (int c2 = 0; c2 < kPlanes; ++c2) {
    // Planes beyond the counts must be empty; the API reads only those inside.
    if (c2 >= blocks && a.score[c2] == 0 && a.planeZeros[c2] == 0) continue;
    text += " " + std::to_string(c2) + ":" + std::to_string(a.score[c2]) + "%/" +
            std::to_string(a.planeZeros[c2]);
  }
  text += "\n  zeros";
  for (const auto& z : a.zeros) {
    text += " " + std::to_string(z[0]) + "/" + std::to_string(z[1]) + "/" + std::to_string(z[2]);
  }
  return text + "\n";
}

// The whole answer as text, first the call's line: "error E, repeat 0|1, counts R/C/B, common ...".
inline std::string describe(const Run& run) {
  std::string text = "error " + std::to_string(run.error) + ", repeat " +
                     std::to_string(run.repeat ? 1 : 0) + ", counts " + std::to_string(run.rows) +
                     "/" + std::to_string(run.columns) + "/" + std::to_string(run.blocks) +
                     ", common " + (run.hasCommon ? setting(run.common) : std::string("none")) + "\n";
  for (int lane = 0; lane < kLanes; ++lane) text += laneText(lane, run.lanes[lane], run.blocks);
  return text;
}

}  // namespace answer_model
