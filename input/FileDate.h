// input/FileDate.h
//
// The file date label: the local date on which a file was last modified, as three short texts (month
// name, day of the month, year) that the plot phase joins into the caption of every lane picture.
#pragma once

constexpr int kDateTextBytes = 10;  // size of each of the three date texts, terminator included

// Month names by the calendar's month number, 0 for January.
extern const char* const fmonth[12];

// Writes the month name ("Jan".."Dec"), the day of the month (1..31, no leading zero) and the year of
// the file's last modification, in the process's local time, into month, day and year (each at least
// kDateTextBytes bytes). Symbolic links are followed. All three stay empty when the path cannot be
// queried, names something other than a regular file, or its time cannot be converted.
void GetFileDate(char* month, char* day, char* year, const char* path);
