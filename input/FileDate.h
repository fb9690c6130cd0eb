// input/FileDate.h
//
// The file date label: the local date on which a file was last modified, as month name, day and year.
#pragma once

// Month names by the calendar's month number, 0 for January.
extern const char* const fmonth[12];

// Writes the month name, the day of the month and the year of the file's last modification (local time)
// into month, day and year (each at least 10 bytes). All three stay empty when the path cannot be
// queried, names something other than a regular file, or its time cannot be converted.
void GetFileDate(char* month, char* day, char* year, const char* path);
