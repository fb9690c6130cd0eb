// platform/Result.h
//
// The result text of a call and the one fatal-error path, at the bottom of the include graph beside the
// platform layer, since every part of the library may end a call. A call ends either with returnMessage holding
// the text that goes back to the host, or in errorout. For the host's own entry point errorout leaves
// the error text there, tells it on standard error and ends the whole process with exit status 1; for
// the typed entry point (iRaiseErrors set) it records the error and unwinds the call instead, so that
// the application goes on.
#pragma once
#include <cstdio>

constexpr int kReturnMessageSize = 300;  // 299 characters and the terminator
constexpr int kErrorDetailSize = 512;    // the detail of the last error: a path, a line number

// Result text of the current call: the summary and the last picture path, or the error text.
extern char returnMessage[kReturnMessageSize];

// The input file while the run driver holds it open; null at every other time.
extern std::FILE* pInFile;

// What errorout finishes before a call ends, after it has closed the input: the plot phase puts the
// function that places the pictures it holds here (entry/LanePlot); null until it first holds one.
extern void (*iFinishHeld)();

// The errors a call can end in, in the order of the error table below, with kRunOk for none. The
// typed Java API names them in the same order (tessaline.AnalysisError), so a new one goes at the end:
// a jar that knows fewer takes a number beyond its own for kErrorInternal.
enum RunError : int {
  kRunOk = 0,
  kErrorOpenInput,
  kErrorRead,
  kErrorTableOverflow,
  kErrorNoData,
  kErrorPlotMode,
  kErrorAxis,
  kErrorFontMemory,
  kErrorDisplayMemory,
  kErrorImageMemory,
  kErrorOpenOutput,
  kErrorWrite,
  kErrorInternal,  // anything the library did not foresee
  kErrorPicture,   // the input is a picture, and the typed call asked to refuse one
};

// The message of each error, the first argument of errorout. Each is one array in the whole program,
// so errorout knows an error by the address of its message: a call site names one of these, and a
// misspelt name does not compile.
inline constexpr char kMessageOpenInput[] = "Unable to open Eye Monitor file";
inline constexpr char kMessageRead[] = "Read error";
inline constexpr char kMessageTableOverflow[] = "Internal Table Overflow";
inline constexpr char kMessageNoData[] = "No data to process";
inline constexpr char kMessagePlotMode[] = "Invalid plot mode";
inline constexpr char kMessageAxis[] = "Invalid axis selector";
inline constexpr char kMessageFontMemory[] = "Cannot Allocate Font Memory";
inline constexpr char kMessageDisplayMemory[] = "Cannot malloc graphic display";
inline constexpr char kMessageImageMemory[] = "Cannot allocate memory for image";
inline constexpr char kMessageOpenOutput[] = "Cannot open output file";
inline constexpr char kMessageWrite[] = "Write error";
inline constexpr char kMessageInternal[] = "Internal error";
inline constexpr char kMessagePicture[] = "A picture, not an eye-monitor file";

// One error of the table: its number, its message and the name of its tessaline.AnalysisError
// constant.
struct ErrorEntry {
  RunError error;
  const char* message;
  const char* javaName;
};

// Every error a call can end in, once, at the index of its RunError less one. The Java API and the
// README's error table are tested against it.
inline constexpr ErrorEntry kErrorTable[] = {
    {kErrorOpenInput, kMessageOpenInput, "UNABLE_TO_OPEN_INPUT"},
    {kErrorRead, kMessageRead, "READ_ERROR"},
    {kErrorTableOverflow, kMessageTableOverflow, "TABLE_OVERFLOW"},
    {kErrorNoData, kMessageNoData, "NO_DATA"},
    {kErrorPlotMode, kMessagePlotMode, "INVALID_PLOT_MODE"},
    {kErrorAxis, kMessageAxis, "INVALID_AXIS_SELECTOR"},
    {kErrorFontMemory, kMessageFontMemory, "FONT_MEMORY"},
    {kErrorDisplayMemory, kMessageDisplayMemory, "DISPLAY_MEMORY"},
    {kErrorImageMemory, kMessageImageMemory, "IMAGE_MEMORY"},
    {kErrorOpenOutput, kMessageOpenOutput, "CANNOT_OPEN_OUTPUT"},
    {kErrorWrite, kMessageWrite, "WRITE_ERROR"},
    {kErrorInternal, kMessageInternal, "INTERNAL"},
    {kErrorPicture, kMessagePicture, "PICTURE"},
};
constexpr int kErrorCount = sizeof kErrorTable / sizeof kErrorTable[0];

// Whether every entry of the table stands at the index of its RunError less one, the last being
// kErrorPicture (errors added later than kErrorInternal follow it).
constexpr bool fErrorTableInOrder() {
  for (int k = 0; k < kErrorCount; ++k) {
    if (kErrorTable[k].error != k + 1) return false;
  }
  return kErrorTable[kErrorCount - 1].error == kErrorPicture;
}
static_assert(fErrorTableInOrder(), "one entry per error, in the order of RunError");

// Non-zero while a call of the typed entry point runs: errorout then throws RunFailure instead of
// ending the process. Only the entry points set it, while they hold the call lock.
extern int iRaiseErrors;

// The error the last failed call ended in (kRunOk while none has), and its detail, cut to fit.
extern int iRunError;
extern char sErrorDetail[kErrorDetailSize];

// What errorout throws while iRaiseErrors is set; the error itself is in iRunError and sErrorDetail.
struct RunFailure {
  int error;
};

// Writes "ERROR: <message>: <detail>\n" into returnMessage (cut at 299 characters), records the error
// in iRunError and sErrorDetail, closes the input file if it is still open and finishes what is held
// (iFinishHeld). Then, while iRaiseErrors is set, throws RunFailure; otherwise tells the text on
// standard error and ends the process with exit status 1. message is one of the kMessage constants above; any other pointer, even to the same
// text, is recorded as kErrorInternal.
[[noreturn]] void errorout(const char* message, const char* detail);

// Forgets the last error: iRunError back to kRunOk and an empty detail.
void fClearRunError();

// Removes the start of a multi-byte UTF-8 character that cutting text short left at its end, so that
// the host gets whole characters only.
void fDropCutCharacter(char* text);
