// entry/Result.h
//
// The result text of a call and the one fatal-error path. A call ends either with returnMessage holding
// the text that goes back to the host, or in errorout, which leaves the error text there, tells it on
// standard error and ends the whole process with exit status 1.
#pragma once
#include <cstdio>

constexpr int kReturnMessageSize = 300;  // 299 characters and the terminator

// Result text of the current call: the summary and the last picture path, or the error text.
extern char returnMessage[kReturnMessageSize];

// The input file while the run driver holds it open; null at every other time.
extern std::FILE* pInFile;

// Writes "ERROR: <message>: <detail>\n" into returnMessage (cut at 299 characters) and to standard error,
// closes the input file if it is still open and ends the process with exit status 1.
[[noreturn]] void errorout(const char* message, const char* detail);
