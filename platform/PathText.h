// platform/PathText.h
//
// Paths as the virtual machine spells them, turned into what the system's file functions read. Every
// text of a call stays as it came: the JVM's modified UTF-8 (U+0000 as the two bytes C0 80, a character
// beyond U+FFFF as two three-byte surrogates) from Tessaline.domain, plain UTF-8 from the typed entry;
// only where a file is touched is its path converted: to plain UTF-8 for Linux, to UTF-16 for the wide
// functions of Windows. Both conversions are plain code, the same on every build.
#pragma once
#include <cstdint>

// Longest converted path, in bytes (UTF-8) or units (UTF-16), terminator included. A picture's
// temporary name is the longest path the library touches: 255 characters and a short suffix.
constexpr int kNativePathSize = 512;

// Writes text as plain UTF-8 into out (size bytes, terminator included) and returns its length. A
// surrogate pair becomes one four-byte character; every other byte is copied as it stands, so a path
// that is not modified UTF-8 at all reaches the system unchanged. Returns -1 when text holds an
// encoded U+0000 (no path can hold it) or the result does not fit.
int fMutf8ToUtf8(const char* text, char* out, int size);

// Writes text as UTF-16 into out (size units, terminator included) and returns its length in units.
// Takes modified UTF-8 and plain UTF-8 alike: a character beyond U+FFFF may come as two three-byte
// surrogates or as one four-byte sequence, and becomes a surrogate pair either way. Returns -1 when
// text is neither (a stray or missing continuation byte, an overlong form, a four-byte sequence
// beyond U+10FFFF), holds an encoded U+0000, or the result does not fit.
int fMutf8ToUtf16(const char* text, std::uint16_t* out, int size);
