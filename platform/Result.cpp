// platform/Result.cpp
//
// The result buffer, the input handle that a fatal error must close and the pictures it must put in
// place, the record of the last error, and errorout.
#include "platform/Result.h"

#include <cstdlib>
#include <cstring>

char returnMessage[kReturnMessageSize];
std::FILE* pInFile = nullptr;
void (*iFinishHeld)() = nullptr;
int iRaiseErrors = 0;
int iRunError = kRunOk;
char sErrorDetail[kErrorDetailSize];

namespace {

// Returns the error whose message is message, the very array of the table; kErrorInternal for any
// other pointer.
int fErrorOf(const char* message) {
  for (const ErrorEntry& entry : kErrorTable) {
    if (entry.message == message) return entry.error;
  }
  return kErrorInternal;
}

}  // namespace

// Records the error, then ends the process or, for the typed entry point, unwinds the call.
void errorout(const char* message, const char* detail) {
  std::snprintf(returnMessage, sizeof returnMessage, "ERROR: %s: %s\n", message, detail);
  iRunError = fErrorOf(message);
  if (std::snprintf(sErrorDetail, sizeof sErrorDetail, "%s", detail) >= kErrorDetailSize) {
    fDropCutCharacter(sErrorDetail);
  }
  if (pInFile != nullptr) {
    std::fclose(pInFile);
    pInFile = nullptr;
  }
  if (iFinishHeld != nullptr) iFinishHeld();
  if (iRaiseErrors != 0) throw RunFailure{iRunError};
  std::fputs(returnMessage, stderr);
  std::fflush(stderr);
  std::exit(1);
}

// Empties the record of the last error.
void fClearRunError() {
  iRunError = kRunOk;
  sErrorDetail[0] = '\0';
}

// Walks back over the continuation bytes at the end of text to their lead byte, and cuts the lead
// byte off when fewer continuation bytes follow it than it announces.
void fDropCutCharacter(char* text) {
  std::size_t end = std::strlen(text), continuation = 0;
  while (end > 0 && continuation < 3 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) {
    --end;
    ++continuation;
  }
  if (end == 0) return;
  const unsigned char lead = static_cast<unsigned char>(text[end - 1]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > 1 && continuation + 1 < length) text[end - 1] = '\0';
}
