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

// The errors a call can end in, in the order of the README's error table, with kRunOk for none. The
// typed Java API names them in the same order (tessaline.AnalysisError), so a new one goes at the end.
enum RunError : int {
  kRunOk = 0,
  kErrorOpenInput,      // "Unable to open Eye Monitor file"
  kErrorRead,           // "Read error"
  kErrorTableOverflow,  // "Internal Table Overflow"
  kErrorNoData,         // "No data to process"
  kErrorPlotMode,       // "Invalid plot mode"
  kErrorAxis,           // "Invalid axis selector"
  kErrorFontMemory,     // "Cannot Allocate Font Memory"
  kErrorDisplayMemory,  // "Cannot malloc graphic display"
  kErrorImageMemory,    // "Cannot allocate memory for image"
  kErrorOpenOutput,     // "Cannot open output file"
  kErrorWrite,          // "Write error"
  kErrorInternal,       // "Internal error": anything the library did not foresee
};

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
// in iRunError and sErrorDetail and closes the input file if it is still open. Then, while iRaiseErrors
// is set, throws RunFailure; otherwise tells the text on standard error and ends the process with exit
// status 1. A message outside the error table is recorded as kErrorInternal.
[[noreturn]] void errorout(const char* message, const char* detail);

// Forgets the last error: iRunError back to kRunOk and an empty detail.
void fClearRunError();

// Removes the start of a multi-byte UTF-8 character that cutting text short left at its end, so that
// the host gets whole characters only.
void fDropCutCharacter(char* text);
