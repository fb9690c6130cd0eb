// platform/PathText.cpp
//
// The two path conversions out of modified UTF-8.
#include "platform/PathText.h"

namespace {

// Says whether byte is a continuation byte of a multi-byte sequence (10xxxxxx).
bool fIsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Says whether the three bytes at at encode a surrogate of the given half: ED A0..AF for the high
// (leading) half, ED B0..BF for the low (trailing) one, then a continuation byte.
bool fIsSurrogate(const unsigned char* at, bool high) {
  return at[0] == 0xED && (at[1] & 0xF0) == (high ? 0xA0 : 0xB0) && fIsContinuation(at[2]);
}

// The 10 bits a surrogate's three bytes carry.
std::uint32_t fSurrogateBits(const unsigned char* at) {
  return (static_cast<std::uint32_t>(at[1] & 0x0F) << 6) | (at[2] & 0x3F);
}

}  // namespace

int fMutf8ToUtf8(const char* text, char* out, int size) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  int length = 0;
  while (*at != 0) {
    if (at[0] == 0xC0 && at[1] == 0x80) return -1;  // U+0000
    if (fIsSurrogate(at, true) && fIsSurrogate(at + 3, false)) {
      const std::uint32_t code = 0x10000 + (fSurrogateBits(at) << 10) + fSurrogateBits(at + 3);
      if (length + 4 >= size) return -1;
      out[length++] = static_cast<char>(0xF0 | (code >> 18));
      out[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out[length++] = static_cast<char>(0x80 | (code & 0x3F));
      at += 6;
      continue;
    }
    if (length + 1 >= size) return -1;
    out[length++] = static_cast<char>(*at++);
  }
  if (size <= 0) return -1;
  out[length] = '\0';
  return length;
}

int fMutf8ToUtf16(const char* text, std::uint16_t* out, int size) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  int length = 0;
  while (*at != 0) {
    std::uint32_t code;
    if (at[0] < 0x80) {
      code = *at++;
    } else if ((at[0] & 0xE0) == 0xC0 && fIsContinuation(at[1])) {
      code = (static_cast<std::uint32_t>(at[0] & 0x1F) << 6) | (at[1] & 0x3F);
      if (code < 0x80) return -1;  // U+0000 (C0 80), or an overlong form
      at += 2;
    } else if ((at[0] & 0xF0) == 0xE0 && fIsContinuation(at[1]) && fIsContinuation(at[2])) {
      code = (static_cast<std::uint32_t>(at[0] & 0x0F) << 12) |
             (static_cast<std::uint32_t>(at[1] & 0x3F) << 6) | (at[2] & 0x3F);
      if (code < 0x800) return -1;  // overlong
      at += 3;  // a surrogate stands for itself: UTF-16 keeps the pair as the JVM split it
    } else if ((at[0] & 0xF8) == 0xF0 && fIsContinuation(at[1]) && fIsContinuation(at[2]) &&
               fIsContinuation(at[3])) {
      // Plain UTF-8's four-byte form, as the typed entry hands paths over: one character beyond
      // U+FFFF, written as its pair of surrogates. F0 9F 98 80 is U+1F600, which is 0xD83D 0xDE00:
      // 0x1F600 - 0x10000 = 0x0F600, whose upper ten bits 0x03D and lower ten 0x200 go under
      // 0xD800 and 0xDC00.
      code = (static_cast<std::uint32_t>(at[0] & 0x07) << 18) |
             (static_cast<std::uint32_t>(at[1] & 0x3F) << 12) |
             (static_cast<std::uint32_t>(at[2] & 0x3F) << 6) | (at[3] & 0x3F);
      if (code < 0x10000 || code > 0x10FFFF) return -1;  // overlong, or beyond Unicode
      at += 4;
      if (length + 2 >= size) return -1;
      out[length++] = static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10));
      out[length++] = static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      continue;
    } else {
      return -1;
    }
    if (length + 1 >= size) return -1;
    out[length++] = static_cast<std::uint16_t>(code);
  }
  if (size <= 0) return -1;
  out[length] = 0;
  return length;
}
