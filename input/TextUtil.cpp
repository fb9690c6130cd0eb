// input/TextUtil.cpp
//
// Character classes over plain ASCII ranges and small in-place text operations.
#include "input/TextUtil.h"

#include <cstring>

#include "input/Parser.h"

namespace {

// The character's low 8 bits as a signed byte: bytes of 128 and above come out negative.
int fByte(int c) { return static_cast<signed char>(static_cast<unsigned char>(c & 0xFF)); }

}  // namespace

// Folds ASCII capitals to small letters in place.
void fStrLower(char* text) {
  for (char* at = text; *at != '\0'; ++at) {
    if (*at >= 'A' && *at <= 'Z') *at = static_cast<char>(*at - 'A' + 'a');
  }
}

// Folds ASCII small letters to capitals in place.
void fStrUpper(char* text) {
  for (char* at = text; *at != '\0'; ++at) {
    if (*at >= 'a' && *at <= 'z') *at = static_cast<char>(*at - 'a' + 'A');
  }
}

// Takes the next run of letters, digits and extra characters at the cursor.
void fGetField(char** cursor, char* dest, int most, const char* extra) {
  fSkipSpaces(cursor);
  char* scan = *cursor;
  int room = most;
  char* out = dest;
  if (room >= 0) *out = '\0';
  while (*scan != '\0' && (ffIsALetterOrNum(*scan) != 0 || fIsInSet(extra, *scan) != 0)) {
    if (room > 0) {
      *out++ = *scan;
      *out = '\0';
      --room;
    }
    ++scan;
  }
  *cursor = scan;
}

// Tests for an ASCII letter or digit.
int ffIsALetterOrNum(int c) { return fIsALetter(c) != 0 || fIsNum(c) != 0 ? 1 : 0; }

// Tests for an ASCII letter.
int fIsALetter(int c) {
  const int b = fByte(c);
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ? 1 : 0;
}

// Tests whether c is one of the characters of set.
int fIsInSet(const char* set, int c) {
  const int b = fByte(c);
  if (b == 0) return 0;
  for (const char* at = set; *at != '\0'; ++at) {
    if (fByte(*at) == b) return 1;
  }
  return 0;
}

// Tests for a decimal digit.
int fIsNum(int c) {
  const int b = fByte(c);
  return b >= '0' && b <= '9' ? 1 : 0;
}

// Tests for a hexadecimal digit.
int fIsHex(int c) {
  const int b = fByte(c);
  return fIsNum(b) != 0 || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F') ? 1 : 0;
}

// Gives the value of a decimal digit.
int dtoi(int c) { return fIsNum(c) != 0 ? fByte(c) - '0' : 0; }

// Gives the value of a hexadecimal digit.
int xtoi(int c) {
  const int b = fByte(c);
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return 0;
}

// Turns tabs into blanks and squeezes runs of blanks to one.
void fPackWhiteSpace(char* text) {
  char* out = text;
  for (const char* at = text; *at != '\0'; ++at) {
    const char c = *at == '\t' ? ' ' : *at;
    if (c == ' ' && out != text && out[-1] == ' ') continue;
    *out++ = c;
  }
  *out = '\0';
}

// Finds ending at the end of text.
const char* IsStrEnd(const char* text, const char* ending) {
  const std::size_t textLength = std::strlen(text);
  const std::size_t endingLength = std::strlen(ending);
  if (endingLength > textLength) return nullptr;
  const char* start = text + (textLength - endingLength);
  return std::memcmp(start, ending, endingLength) == 0 ? start : nullptr;
}
