// input/Parser.h
//
// The eye-monitor file format and its line parser. Line 1 of a file is the header: its comma-separated
// names bind columns of the measurement table to field positions. Every other line is a data row whose
// fields are stored, as integers, into the columns bound at their positions.
#pragma once

constexpr int kFieldChars = 15;  // a field keeps at most its first 15 characters

// Moves the text cursor past every blank and tab at its position.
void fSkipSpaces(char** cursor);

// Removes trailing blanks (not tabs) from text, in place.
void fStripTrailingSpaces(char* text);

// Replaces every tab of text by one blank, in place.
void fDeTab(char* text);

// Takes the next field at the text cursor into dest (at most most characters and a terminator, so dest
// holds most + 1 bytes): skips leading blanks, stops at separator (outside brackets when nesting is
// non-zero) or at the end of the text, steps over that separator and strips trailing blanks.
void fSplit(char** cursor, char separator, char* dest, int most, int nesting);

// Parses one line of an eye-monitor file into the measurement table; lineNumber 1 is the header. Tabs of
// line become blanks in place. A data line that would need a row beyond the table's capacity ends the
// process with "Internal Table Overflow".
void procline(char* line, int lineNumber);
