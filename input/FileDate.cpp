// input/FileDate.cpp
//
// The file date label. The platform's file status and local-time calls stay in fLocalModTime; the rest
// is the same on every build.
#include "input/FileDate.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

const char* const fmonth[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

// The type bits of a file mode and the type of a regular file; the same values on every build.
constexpr unsigned kFileTypeBits = 0xf000;
constexpr unsigned kRegularFile = 0x8000;

// Fills *local with the last modification time of the regular file at path, as local calendar time.
// Returns false when the path cannot be queried, is not a regular file or its time cannot be converted.
bool fLocalModTime(const char* path, std::tm* local) {
#ifdef _WIN32
  struct _stat64 status;
  if (_stat64(path, &status) != 0) return false;
  if ((static_cast<unsigned>(status.st_mode) & kFileTypeBits) != kRegularFile) return false;
  _tzset();
  return _localtime64_s(local, &status.st_mtime) == 0;
#else
  struct stat status;
  if (stat(path, &status) != 0) return false;
  if ((static_cast<unsigned>(status.st_mode) & kFileTypeBits) != kRegularFile) return false;
  tzset();  // take up the process's current time zone, as localtime would
  return localtime_r(&status.st_mtime, local) != nullptr;
#endif
}

}  // namespace

// Writes the local modification date of the file at path as month name, day and year.
void GetFileDate(char* month, char* day, char* year, const char* path) {
  month[0] = '\0';
  day[0] = '\0';
  year[0] = '\0';
  std::tm local{};
  if (!fLocalModTime(path, &local) || local.tm_mon < 0 || local.tm_mon > 11) return;
  // A year too long for its text counts as a time that cannot be converted.
  char fullYear[24];
  const int length = std::snprintf(fullYear, sizeof fullYear, "%" PRId64,
                                   static_cast<std::int64_t>(local.tm_year) + 1900);
  if (length < 0 || length >= kDateTextBytes) return;
  std::memcpy(year, fullYear, static_cast<std::size_t>(length) + 1);
  std::snprintf(month, kDateTextBytes, "%s", fmonth[local.tm_mon]);
  std::snprintf(day, kDateTextBytes, "%d", local.tm_mday);
}
