// input/FileDate.h
//
// The file date label: the local date on which a file was last modified, as three short texts (month
// name, day of the month, year) that the plot phase joins into the caption of every lane picture.
#pragma once
#include <cstdint>

constexpr int kDateTextBytes = 10;  // size of each of the three date texts, terminator included

// Month names by the calendar's month number, 0 for January.
extern const char* const fmonth[12];

// Writes the month name ("Jan".."Dec"), the day of the month (1..31, no leading zero) and the year of
// the file's last modification, in the process's local time, into month, day and year (each at least
// kDateTextBytes bytes). Symbolic links are followed. All three stay empty when the path cannot be
// queried, names something other than a regular file, or its time cannot be converted. When they are
// filled and seconds is not null, *seconds is the time they were made from: seconds from 1970-01-01 UTC.
// Returns whether the three texts were filled.
bool GetFileDate(char* month, char* day, char* year, const char* path, std::int64_t* seconds = nullptr);
