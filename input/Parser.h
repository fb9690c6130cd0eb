// input/Parser.h
//
// The eye-monitor file format, its line parser and the read loop that feeds it a file. Line 1 of a file
// is the header: its comma-separated names bind columns of the measurement table to field positions.
// Every other line is a data row whose fields are stored, as integers, into the columns bound at their
// positions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kFieldChars = 15;  // a field keeps at most its first 15 characters

// The longest line the parser's fast paths serve: a data line of up to this many characters is read as
// a whole, and each field position such a line can hold has its entry in the parser's lookup. A longer
// line is read the general way, to the same values.
constexpr int kParsedLineMax = 2047;

// Moves the text cursor past every blank and tab at its position.
void fSkipSpaces(char** cursor);

// Removes trailing blanks (not tabs) from text, in place, until its last character is not a blank or the
// text is empty. The library does not call it (fSplit strips its field itself);
// tests/test_input_parser.cpp holds it.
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
// while the table is full ends the call through errorout (the process under Tessaline.domain, the call
// unwinding under the typed entry) with "Internal Table Overflow" and the detail "Line: <lineNumber>".
void procline(char* line, int lineNumber);

// Parses, straight from the line reader's block, the data lines that follow there, numbered from
// lineNumber, as ReadLine with a buffer of size bytes and procline would take them; hands them out of
// the reader and returns how many it took. It takes line after line while the line
// - ends with a line feed inside the block, with at least kBlockBytes (16, input/LineBytes.h) bytes of
//   whole lines left from its start;
// - has, before its line feed, at most size - 1 bytes (a carriage return that ends them included), so
//   that ReadLine would not cut it;
// - holds nothing but digits and commas before its line feed, but for one carriage return that ends it;
// - is empty (nothing but that carriage return) or of kBlockBytes or more characters (a shorter line
//   that is not empty is handed back);
// - finds room in the table (a full table is reported by procline, with the line's number).
// It stops at the first other line, which ReadLine then hands out as usual. It takes none for the
// header line (lineNumber 1 or less), in a build that reads no line as a whole, or while two present
// columns share a field position or one is bound at position 256 or beyond. Reading a line, it may load
// up to kWordBytes - 1 (7) bytes past the line's last character: bytes of the lines after it or of the
// block's slack (kReadSlack), never past the slack.
int proclineBlock(int lineNumber, int size);

// For the tests: with allow false, proclineBlock takes the lines of the reader's block the plain way
// even on a processor with the wide instructions (input/LineBytes.h), where it otherwise reads them wide
// (64 bytes sorted at once, all fields of a line read at once, the running extremes kept per position);
// true gives the processor's way back.
void fAllowWideLines(bool allow);

// Says whether proclineBlock reads the block's lines wide now.
bool fTakesWideLines();

// Reads stream, an eye-monitor file, into the measurement table as a call reads its input, and returns
// the number of lines read. The row count, the line count (iInputLine), the line reader and the notes
// of input/ReadNotes start afresh; a UTF-8 byte-order mark that opens the stream is stepped over
// (iMarkSkipped), so that line 1 starts after it; every line ReadLine hands out into line (size bytes) goes to procline with its number, line
// 1 as the header, and after each the data lines that proclineBlock takes. A read error ends the lines
// like the end of the stream (the stream's error indicator tells it); a full table ends the call as
// procline does.
int fReadLines(std::FILE* stream, char* line, int size);

// The same for a line buffer whose size the compiler knows, which must be one the fast paths serve:
// none of the lines it holds is too long to be read as a whole.
//   fReadLines(pInFile, sLine);   // the run driver's stream and line buffer
template <std::size_t kSize>
int fReadLines(std::FILE* stream, char (&line)[kSize]) {
  static_assert(kSize - 1 <= kParsedLineMax, "a line of the buffer is read as a whole");
  return fReadLines(stream, line, static_cast<int>(kSize));
}
