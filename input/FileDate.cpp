// input/FileDate.cpp
//
// The file date label, from the file's status and the local time that the platform layer gives.
#include "input/FileDate.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/Platform.h"

const char* const fmonth[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Writes the local modification date of the file at path as month name, day and year.
bool GetFileDate(char* month, char* day, char* year, const char* path, std::int64_t* seconds) {
  month[0] = '\0';
  day[0] = '\0';
  year[0] = '\0';
  std::int64_t modified = 0;
  std::tm local{};
  if (!SysModTime(path, &modified) || !SysLocalTime(modified, &local)) return false;
  if (local.tm_mon < 0 || local.tm_mon > 11) return false;
  // A year too long for its text counts as a time that cannot be converted.
  char fullYear[24];
  const int length = std::snprintf(fullYear, sizeof fullYear, "%" PRId64,
                                   static_cast<std::int64_t>(local.tm_year) + 1900);
  if (length < 0 || length >= kDateTextBytes) return false;
  std::memcpy(year, fullYear, static_cast<std::size_t>(length) + 1);
  std::snprintf(month, kDateTextBytes, "%s", fmonth[local.tm_mon]);
  std::snprintf(day, kDateTextBytes, "%d", local.tm_mday);
  if (seconds != nullptr) *seconds = modified;
  return true;
}
