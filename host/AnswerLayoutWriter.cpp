// host/AnswerLayoutWriter.cpp
//
// A program of the build machine that writes the Java side of the seam from the library's own
// headers, so that nothing on the Java side keeps an offset or a message by hand:
//
//   AnswerLayoutWriter layout <AnswerLayout.java>   the answer's layout (entry/Answer.h) as the word
//                                                   offsets of tessaline.AnswerLayout, for the jar
//   AnswerLayoutWriter errors <LibraryErrors.java>  the error table (platform/Result.h) as
//                                                   tessaline.LibraryErrors, for the tests that hold
//                                                   tessaline.AnalysisError and the README to it
//
// Each offset is the member's offsetof in ints, so that the Java class follows every change of the
// structs. Exits 0 when the file is written, 1 when it cannot be, 2 on a wrong command line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "entry/Answer.h"
#include "input/ReadNotes.h"
#include "platform/Result.h"

namespace {

constexpr int kWord = sizeof(std::int32_t);

// Writes one constant: its comment and "static final int NAME = value;".
void fConstant(std::FILE* out, const char* comment, const char* name, long value) {
  std::fprintf(out, "  // %s\n  static final int %s = %ld;\n", comment, name, value);
}

// Writes tessaline.AnswerLayout.
void fWriteLayout(std::FILE* out) {
  std::fputs(
      "// tessaline/AnswerLayout.java, written by the build from entry/Answer.h\n"
      "// (host/AnswerLayoutWriter.cpp): the library's answer word by word. Do not edit it; a change of\n"
      "// the answer is made in entry/Answer.h and reaches here with the next build.\n"
      "\n"
      "package tessaline;\n"
      "\n"
      "// The word offsets of the answer array: those of the call from its start, those of a lane from the\n"
      "// lane's first word (LANE + lane * LANE_INTS), those of a range or a setting from its first word.\n"
      "final class AnswerLayout {\n"
      "  private AnswerLayout() {}\n"
      "\n",
      out);
  fConstant(out, "Word 0 of an answer of this layout: LAYOUT_MARK and the layout's number", "LAYOUT",
            kAnswerLayout);
  fConstant(out, "The upper half of every numbered layout's word 0", "LAYOUT_MARK", kAnswerLayoutMark);
  fConstant(out, "The answer's length in ints, word 1", "LENGTH", kAnswerInts);
  fConstant(out, "A bit of the plot mode: the call refuses an input that is a picture",
            "PLOT_MODE_REFUSE_PICTURE", kPlotModeRefusePicture);
  fConstant(out, "Lanes", "LANES", kLanes);
  fConstant(out, "C2 planes", "PLANES", kPlanes);
  fConstant(out, "CM and C1 settings of a plane", "GRID_SIDE", kGridSide);
  std::fputs("\n", out);

#define TESSALINE_CALL(name, member) \
  fConstant(out, "RunAnswer." #member, name, static_cast<long>(offsetof(RunAnswer, member) / kWord))
  TESSALINE_CALL("LAYOUT_WORD", layout);
  TESSALINE_CALL("LENGTH_WORD", length);
  TESSALINE_CALL("ERROR", error);
  TESSALINE_CALL("REPEAT", repeat);
  TESSALINE_CALL("ROWS", rows);
  TESSALINE_CALL("COLUMNS", columns);
  TESSALINE_CALL("BLOCKS", blocks);
  TESSALINE_CALL("LARGEST_CM", largestCm);
  TESSALINE_CALL("LARGEST_C1", largestC1);
  TESSALINE_CALL("LARGEST_C2", largestC2);
  TESSALINE_CALL("ATTENUATION", attenuation);
  TESSALINE_CALL("BOOST", boost);
  TESSALINE_CALL("RUN", run);
  TESSALINE_CALL("COMMON", common);
  TESSALINE_CALL("LANE", lanes);
  TESSALINE_CALL("READ_MARK", read.markSkipped);
  TESSALINE_CALL("READ_UNKNOWN_NAMES", read.unknownNames);
  TESSALINE_CALL("READ_UNKNOWN_NAME_ENTRY", read.unknownNameEntry);
  TESSALINE_CALL("READ_UNKNOWN_NAME_ENTRIES", read.unknownNameEntries);
  TESSALINE_CALL("READ_MISSING_COLUMNS", read.missingColumns);
  TESSALINE_CALL("READ_NO_FINAL_LINE_END", read.noFinalLineEnd);
  TESSALINE_CALL("READ_LINES_WITHOUT_VALUE", read.linesWithoutValue);
  TESSALINE_CALL("READ_ROWS_BEYOND_GRID", read.rowsBeyondGrid);
  TESSALINE_CALL("READ_SETTINGS_WITHOUT_ROW", read.settingsWithoutRow);
  TESSALINE_CALL("READ_SETTINGS_MEASURED_TWICE", read.settingsMeasuredTwice);
  TESSALINE_CALL("READ_FILE_TIME_KNOWN", read.fileTimeKnown);
  TESSALINE_CALL("READ_FILE_TIME_LOW", read.fileTimeLow);
  TESSALINE_CALL("READ_FILE_TIME_HIGH", read.fileTimeHigh);
  TESSALINE_CALL("TEXT_BYTES", text.bytes);
  TESSALINE_CALL("TEXT_ENTRIES", text.entries);
  TESSALINE_CALL("TEXT_DATA", text.data);
#undef TESSALINE_CALL
  fConstant(out, "The bytes of the text region, four to an int, the first in the lowest bits",
            "TEXT_CAPACITY", kAnswerTextBytes);
  std::fputs("\n", out);

#define TESSALINE_PART(name, type, member) \
  fConstant(out, #type "." #member, name, static_cast<long>(offsetof(type, member) / kWord))
  fConstant(out, "The ints of a range", "RANGE_INTS", sizeof(RangeAnswer) / kWord);
  TESSALINE_PART("RANGE_SHOWN", RangeAnswer, shown);
  TESSALINE_PART("RANGE_SMALLEST", RangeAnswer, smallest);
  TESSALINE_PART("RANGE_LARGEST", RangeAnswer, largest);
  TESSALINE_PART("SETTING_FOUND", SettingAnswer, found);
  TESSALINE_PART("SETTING_CM", SettingAnswer, cm);
  TESSALINE_PART("SETTING_C1", SettingAnswer, c1);
  TESSALINE_PART("SETTING_C2", SettingAnswer, c2);
  TESSALINE_PART("SETTING_RADIUS", SettingAnswer, radius);
  fConstant(out, "The ints of a lane", "LANE_INTS", sizeof(LaneAnswer) / kWord);
  TESSALINE_PART("LANE_PRESENT", LaneAnswer, present);
  TESSALINE_PART("LANE_WRITTEN", LaneAnswer, written);
  TESSALINE_PART("LANE_BEST", LaneAnswer, best);
  TESSALINE_PART("LANE_MARKED", LaneAnswer, marked);
  TESSALINE_PART("LANE_HAS_ATTENUATION", LaneAnswer, hasAttenuation);
  TESSALINE_PART("LANE_ATTENUATION", LaneAnswer, attenuation);
  TESSALINE_PART("LANE_HAS_BOOST", LaneAnswer, hasBoost);
  TESSALINE_PART("LANE_BOOST", LaneAnswer, boost);
  TESSALINE_PART("LANE_MARGIN", LaneAnswer, margin);
  TESSALINE_PART("LANE_MARGIN_END", LaneAnswer, marginEnd);
  TESSALINE_PART("LANE_SCORE", LaneAnswer, score);
  TESSALINE_PART("LANE_ZERO_MASK", LaneAnswer, zeroMask);
  TESSALINE_PART("LANE_PICTURE", LaneAnswer, picture);
#undef TESSALINE_PART
  fConstant(out, "The directions of a margin (towards lower values, then higher ones), axis by axis",
            "MARGIN_SIDES", sizeof(LaneAnswer::margin[0]) / kWord);
  std::fputs("\n", out);

  fConstant(out, "The next setting's value is not 0", "MARGIN_NON_ZERO", kMarginNonZero);
  fConstant(out, "The next setting has no row", "MARGIN_NO_ROW", kMarginNoRow);
  fConstant(out, "The next setting lies beyond the plotted counts", "MARGIN_EDGE", kMarginEdge);
  fConstant(out, "READ_MISSING_COLUMNS: no CM column", "MISSING_CM", kMissingCm);
  fConstant(out, "READ_MISSING_COLUMNS: no C1 column", "MISSING_C1", kMissingC1);
  fConstant(out, "READ_MISSING_COLUMNS: no C2 column", "MISSING_C2", kMissingC2);
  fConstant(out, "Header names the answer keeps as text entries, at most", "NOTED_NAMES", kNotedNames);
  std::fputs("}\n", out);
}

// Writes text as a Java string literal.
void fJavaString(std::FILE* out, const char* text) {
  std::fputc('"', out);
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at == '"' || *at == '\\') std::fputc('\\', out);
    std::fputc(*at, out);
  }
  std::fputc('"', out);
}

// Writes tessaline.LibraryErrors.
void fWriteErrors(std::FILE* out) {
  std::fputs(
      "// tessaline/LibraryErrors.java, written by the build from platform/Result.h\n"
      "// (host/AnswerLayoutWriter.cpp): the library's error table, for the tests. Do not edit it.\n"
      "\n"
      "package tessaline;\n"
      "\n"
      "import java.util.List;\n"
      "\n"
      "// Every error of the library's table in its order: its number, the name of its AnalysisError\n"
      "// constant and its message.\n"
      "final class LibraryErrors {\n"
      "  private LibraryErrors() {}\n"
      "\n"
      "  record Entry(int number, String name, String message) {}\n"
      "\n"
      "  static final List<Entry> TABLE = List.of(\n",
      out);
  for (int k = 0; k < kErrorCount; ++k) {
    std::fprintf(out, "      new Entry(%d, ", static_cast<int>(kErrorTable[k].error));
    fJavaString(out, kErrorTable[k].javaName);
    std::fputs(", ", out);
    fJavaString(out, kErrorTable[k].message);
    std::fputs(k + 1 < kErrorCount ? "),\n" : "));\n", out);
  }
  std::fputs("}\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  const bool layout = argc == 3 && std::strcmp(argv[1], "layout") == 0;
  const bool errors = argc == 3 && std::strcmp(argv[1], "errors") == 0;
  if (!layout && !errors) {
    std::fputs("usage: AnswerLayoutWriter layout|errors <file.java>\n", stderr);
    return 2;
  }
  // Written beside, then renamed, so that a build that stops half way leaves no half-written class.
  const std::string part = std::string(argv[2]) + ".part";
  std::FILE* out = std::fopen(part.c_str(), "w");
  if (out == nullptr) {
    std::perror(part.c_str());
    return 1;
  }
  if (layout) fWriteLayout(out);
  if (errors) fWriteErrors(out);
  const bool written = std::ferror(out) == 0;
  if (std::fclose(out) != 0 || !written || std::rename(part.c_str(), argv[2]) != 0) {
    std::perror(argv[2]);
    std::remove(part.c_str());
    return 1;
  }
  return 0;
}
