// input/TextUtil.h
//
// Character tests and in-place operations on zero-terminated 8-bit text. Characters are bytes taken as
// signed values: bytes of 128 and above belong to none of the ASCII classes tested here.
#pragma once

// If text ends with ending (byte for byte, letter case counting), returns where the ending begins
// within text; otherwise null.
const char* IsStrEnd(const char* text, const char* ending);
