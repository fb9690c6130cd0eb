// entry/TessalineImp.cpp
//
// The reading phase of a call: choose the input, derive the stem and base name the pictures are named
// and titled after, read the file line by line into the measurement table and write the two-line
// summary of what it held. The plot phase (entry/LanePlot) then completes the result text.
#include "entry/TessalineImp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "entry/Answer.h"
#include "entry/LanePlot.h"
#include "input/LineReader.h"
#include "input/Parser.h"
#include "input/PictureLook.h"
#include "input/Table.h"
#include "input/TextUtil.h"
#include "platform/Platform.h"
#include "platform/Result.h"

char sLine[kLineBufferSize];
char sInputPath[kPathSize];
char sInputStem[kPathSize];
char sBaseName[kPathSize];
char sPictureStem[kPictureStemSize];
bool iWritePictures = true;

namespace {

constexpr int kSummaryItemSize = 80;  // one range item of the summary
constexpr int kSummaryItems = 8;      // the attenuation and boost items; the run item comes after
constexpr int kSummaryLineSize = 64;  // the first line: the three largest settings
static_assert(kFirstBoostColumn + kLanes - kFirstAttenuationColumn == kSummaryItems,
              "the attenuation and boost columns follow one another");

// Whether a call leaves the cells an earlier call filled for its own file to write over (fTableKeepCells,
// then fTableSettle once the file is read) rather than zeroing them all first; the tests turn it off
// (fAllowKeptCells) to hold both ways to the same tables.
bool iKeepCells = true;

// Puts everything a call reads or keeps back to its state at load, so that a call gives what it would
// give in a fresh process: the table with its bindings, counts and extremes (the cells an earlier call
// filled are zeroed here, or kept until the file is read and then zeroed where this file did not write
// over them), the plot bindings, the working texts, the candidate list, the answer and the record of
// the last error.
void fResetRun() {
  if (iKeepCells) {
    fTableKeepCells();
  } else {
    fTableReset();
  }
  colorScale = nullptr;
  StkCount = 0;
  returnMessage[0] = '\0';
  sLine[0] = '\0';
  sInputPath[0] = '\0';
  sInputStem[0] = '\0';
  sBaseName[0] = '\0';
  sPictureStem[0] = '\0';
  iWritePictures = true;
  fClearAnswer();
  fClearRunError();
}

// Sets the input path, the input stem and the base name from the call's arguments. A path that does
// not fit its 255 characters is never cut: it ends the call through errorout as an input that cannot
// be opened.
void fSetInputNames(int pathSwitch, const char* inputPath) {
  const char* path = pathSwitch > 0 ? inputPath : sDefaultInput;
  if (path == nullptr) path = "";
  if (std::strlen(path) >= sizeof sInputPath) errorout(kMessageOpenInput, path);
  std::snprintf(sInputPath, sizeof sInputPath, "%s", path);

  std::snprintf(sInputStem, sizeof sInputStem, "%s", sInputPath);
  if (const char* ending = IsStrEnd(sInputStem, ".txt")) sInputStem[ending - sInputStem] = '\0';

  const char* slash = std::strrchr(sInputStem, '/');
  std::snprintf(sBaseName, sizeof sBaseName, "%s", slash != nullptr ? slash + 1 : sInputStem);
  std::snprintf(sPictureStem, sizeof sPictureStem, "%s", sInputStem);
}

// Reads the whole input file into the measurement table, one line after another, and closes it. A
// folder cannot be opened as the input; a read error, wherever it happens, ends the call before any
// picture is drawn from a part of the file. With refusePicture, an input that begins as a picture
// does ends the call before anything is read into the table.
void fReadInput(bool refusePicture) {
  pInFile = SysOpenInput(sInputPath);
  if (pInFile == nullptr) errorout(kMessageOpenInput, sInputPath);
  if (refusePicture && fInputIsPicture(pInFile)) errorout(kMessagePicture, sInputPath);
  fTablePrepare();
  fReadLines(pInFile, sLine);
  fTableSettle();
  // The reader takes a failed read for the end of the stream, and remembers that it failed.
  if (ReadLineFailed) errorout(kMessageRead, sInputPath);
  std::fclose(pInFile);
  pInFile = nullptr;
  fAnswerReadNotes();
}

// Writes the summary into returnMessage: the largest CM, C1 and C2 read, then the attenuation, boost
// and run ranges of the columns the file has, each line ended by a newline.
void fWriteSummary() {
  // One item per attenuation and boost column, shown when its field index is above 0; all but the
  // first item (At0) begin with ", ", whether or not an item stands before them.
  char items[kSummaryItems][kSummaryItemSize];
  for (int k = 0; k < kSummaryItems; ++k) {
    const TableColumn& column = kTableColumns[kFirstAttenuationColumn + k];
    items[k][0] = '\0';
    if (*column.fieldIndex > 0) {
      std::snprintf(items[k], sizeof items[k], "%s%s:%d-%d", k == 0 ? "" : ", ", column.summaryName,
                    *column.minimum, *column.maximum);
    }
  }
  char run[kSummaryItemSize] = "";
  if (iVrun != 0) std::snprintf(run, sizeof run, ", Run: 0-%d", iMaxRun);

  // The whole summary fits here whatever the values; returnMessage takes as much of it as it holds.
  char summary[kSummaryLineSize + (kSummaryItems + 1) * kSummaryItemSize];
  std::snprintf(summary, sizeof summary, "CM: 0-%d, C1: 0-%d, C2: 0-%d\n%s%s%s%s%s%s%s%s%s\n", iMaxCm,
                iMaxC1, iMaxC2, items[0], items[1], items[2], items[3], items[4], items[5], items[6],
                items[7], run);
  const std::size_t length = std::min(std::strlen(summary), sizeof returnMessage - 1);
  std::memcpy(returnMessage, summary, length);
  returnMessage[length] = '\0';
}

// Runs one analysis from the state at load: the reading phase here, then the plot phase, which
// returns the result text. The pictures are named after the input unless pictureStem is given (then
// after it, and none with a null one); refusePicture refuses an input that is a picture.
char* fRunCall(int pathSwitch, const char* inputPath, bool ownStem, const char* pictureStem,
               bool refusePicture, int columnSelector, int rowSelector, int blockSelector,
               int plotMode) {
  fResetRun();
  fSetInputNames(pathSwitch, inputPath);
  if (ownStem) {
    iWritePictures = pictureStem != nullptr;
    std::snprintf(sPictureStem, sizeof sPictureStem, "%s", pictureStem != nullptr ? pictureStem : "");
  }
  fReadInput(refusePicture);
  fWriteSummary();
  fAnswerRanges();
  return fPlotPhase(columnSelector, rowSelector, blockSelector, plotMode);
}

}  // namespace

// For the tests: whether a call keeps an earlier call's cells for its own file to write over.
void fAllowKeptCells(bool allow) { iKeepCells = allow; }

// The host's call: pictures beside the input.
char* _main(int pathSwitch, const char* inputPath, const char* secondText, int columnSelector,
            int rowSelector, int blockSelector, int plotMode) {
  (void)secondText;
  return fRunCall(pathSwitch, inputPath, false, nullptr, false, columnSelector, rowSelector,
                  blockSelector, plotMode);
}

// The typed API's call: pictures where the caller says, or none.
char* fAnalyse(const char* inputPath, const char* pictureStem, bool refusePicture,
               int columnSelector, int rowSelector, int blockSelector, int plotMode) {
  return fRunCall(1, inputPath, true, pictureStem, refusePicture, columnSelector, rowSelector,
                  blockSelector, plotMode);
}
