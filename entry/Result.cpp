// entry/Result.cpp
//
// The result buffer, the input handle that a fatal error must close, and errorout.
#include "entry/Result.h"

#include <cstdlib>

char returnMessage[kReturnMessageSize];
std::FILE* pInFile = nullptr;

void errorout(const char* message, const char* detail) {
  std::snprintf(returnMessage, sizeof returnMessage, "ERROR: %s: %s\n", message, detail);
  std::fputs(returnMessage, stderr);
  std::fflush(stderr);
  if (pInFile != nullptr) {
    std::fclose(pInFile);
    pInFile = nullptr;
  }
  std::exit(1);
}
