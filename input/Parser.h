// input/Parser.h
//
// The eye-monitor file format and its line parser. Line 1 of a file is the header: its comma-separated
// names bind columns of the measurement table to field positions. Every other line is a data row whose
// fields are stored, as integers, into the columns bound at their positions.
#pragma once
#include <cstdint>

constexpr int kFieldChars = 15;  // a field keeps at most its first 15 characters

// Moves the text cursor past every blank and tab at its position.
void fSkipSpaces(char** cursor);

// Removes trailing blanks (not tabs) from text, in place, until its last character is not a blank or the
// text is empty.
void fStripTrailingSpaces(char* text);

// Replaces every tab of text by one blank, in place; the length does not change.
void fDeTab(char* text);

// Takes the next field at the text cursor into dest (at most most characters and a terminator, so dest
// holds most + 1 bytes; a negative most stores nothing): skips leading blanks and tabs, stops at separator
// or at the end of the text, steps over that one separator and strips trailing blanks from dest. With
// nesting non-zero, "{([" deepen and "})]" lessen a bracket depth (which may go below 0), and only a
// separator at depth 0 ends the field. The cursor is left where the scan ended.
//   char* at = text; fSplit(&at, ',', field, 15, 0);   // "  7 ,8" gives "7" and leaves at on "8"
void fSplit(char** cursor, char separator, char* dest, int most, int nesting);

// Reads text as a decimal integer: leading white space, an optional sign, then digits up to the first
// character that is not a digit; no digits reads 0. A value beyond the signed 32-bit range reads as the
// nearest limit (INT32_MIN or INT32_MAX).
std::int32_t fReadInt(const char* text);

// Parses one line of an eye-monitor file into the measurement table; lineNumber 1 is the header, any
// other number marks a data line. Tabs of line become blanks in place. A non-empty data line that arrives
// while the table is full ends the process through errorout with "Internal Table Overflow" and the
// detail "Line: <lineNumber>".
void procline(char* line, int lineNumber);

// Parses, straight from the line reader's block, the data lines that follow there, numbered from
// lineNumber: each line that stands whole in the block, would not be cut by ReadLine with a buffer of
// size bytes and holds nothing but digits and commas (or nothing at all) is parsed as ReadLine and
// procline would take it, and handed out of the reader. Stops at the first other line, which ReadLine
// then hands out as usual, and returns how many lines it took. Takes none for the header line
// (lineNumber 1) or where lines are not read as a whole.
//   while (ReadLine(file, line, size) != -1) { procline(line, ++n); n += proclineBlock(n + 1, size); }
int proclineBlock(int lineNumber, int size);
