// tests/support/LineBytesModel.h
//
// The parser's byte tricks (input/LineBytes.h) held to plain forms of the same rules, one byte, digit or
// bit at a time: both variants of the classifier (SSE2 where the build has it, and the plain words of
// the builds without it), the word reader of digit fields and both ways of counting bits. The two-variant
// unit test and the blocks fuzz target check the same inputs with these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "input/LineBytes.h"

// The sixteen bytes at text sorted one by one.
inline BlockBytes ModelSortBlock(const char* text) {
  BlockBytes sorted = {0, 0, 0};
  for (std::size_t j = 0; j < kBlockBytes; j++) {
    const unsigned char byte = static_cast<unsigned char>(text[j]);
    if (byte == ',') sorted.commas |= 1u << j;
    if (byte == '\n') sorted.feeds |= 1u << j;
    if (byte != ',' && (byte < '0' || byte > '9')) sorted.other |= 1u << j;
  }
  return sorted;
}

// Returns null when every variant of the classifier this build compiles sorts the sixteen bytes at text
// as ModelSortBlock does; else which variant and what differs.
inline const char* ModelCheckBlock(const char* text) {
  static char what[96];
  const BlockBytes want = ModelSortBlock(text);
  struct Variant {
    const char* name;
    BlockBytes sorted;
  };
  const Variant variants[] = {
      {"plain words", fSortBlockWords(text)},
#if defined(__SSE2__)
      {"SSE2", fSortBlockSse2(text)},
#endif
  };
  for (const Variant& v : variants) {
    const BlockBytes& got = v.sorted;
    if (got.commas == want.commas && got.feeds == want.feeds && got.other == want.other) continue;
    std::snprintf(what, sizeof what, "%s: commas %04x feeds %04x other %04x, byte by byte %04x %04x %04x",
                  v.name, got.commas, got.feeds, got.other, want.commas, want.feeds, want.other);
    return what;
  }
  return nullptr;
}

// Returns null when fDigitWordValue reads the field of `digits` digits (1 to kWordBytes) at the start of
// the kWordBytes bytes at text, whatever bytes follow it, as the digits read one after another; else
// what differs.
inline const char* ModelCheckDigitWord(const char* text, std::size_t digits) {
  static char what[96];
  std::int64_t want = 0;
  for (std::size_t k = 0; k < digits; k++) want = want * 10 + (text[k] - '0');
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  const std::int32_t got = fDigitWordValue(word, digits);
  if (got == want) return nullptr;
  std::snprintf(what, sizeof what, "fDigitWordValue of %zu digits: %d, digit by digit %lld", digits, got,
                static_cast<long long>(want));
  return what;
}

// Returns null when both ways fCountBits may count the set bits of word, its steps and the compiler's
// count (the processor's instruction in the builds that have one), count them as a look at every bit
// does; else which way differs.
inline const char* ModelCheckBitCount(std::uint64_t word) {
  int want = 0;
  for (int bit = 0; bit < 64; bit++) want += static_cast<int>((word >> bit) & 1u);
  if (fCountBitsSteps(word) != want) return "fCountBitsSteps";
  if (__builtin_popcountll(word) != want) return "the compiler's count";
  return nullptr;
}
