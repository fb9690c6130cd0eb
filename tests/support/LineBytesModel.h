// tests/support/LineBytesModel.h
//
// The parser's byte tricks (input/LineBytes.h) held to plain forms of the same rules, one byte, digit or
// bit at a time: both variants of the classifier (SSE2 where the build has it, and the plain words of
// the builds without it), the word reader of digit fields, both ways of counting bits, and, on a
// processor that runs them, the wide tricks. The unit tests and the blocks fuzz target check the same
// inputs with these.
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

// Returns null when fSortChunkWide sorts the 64 bytes at text as ModelSortBlock sorts each sixteen of
// them, or when this build or processor has no wide tricks; else what differs.
inline const char* ModelCheckChunk(const char* text) {
#if defined(TESSALINE_WIDE_BYTES)
  if (!fWideBytesHere()) return nullptr;
  static char what[160];
  const ChunkBytes got = fSortChunkWide(text);
  ChunkBytes want = {0, 0, 0};
  for (std::size_t at = 0; at < kChunkBytesWide; at += kBlockBytes) {
    const BlockBytes block = ModelSortBlock(text + at);
    want.commas |= std::uint64_t{block.commas} << at;
    want.feeds |= std::uint64_t{block.feeds} << at;
    want.other |= std::uint64_t{block.other} << at;
  }
  if (got.commas == want.commas && got.feeds == want.feeds && got.other == want.other) return nullptr;
  std::snprintf(what, sizeof what, "wide sort: commas %016llx feeds %016llx other %016llx, byte by byte %016llx %016llx %016llx",
                static_cast<unsigned long long>(got.commas), static_cast<unsigned long long>(got.feeds),
                static_cast<unsigned long long>(got.other), static_cast<unsigned long long>(want.commas),
                static_cast<unsigned long long>(want.feeds), static_cast<unsigned long long>(want.other));
  return what;
#else
  (void)text;
  return nullptr;
#endif
}

// Returns null when fLineValuesWide reads the line of `length` characters (digits and commas, fewer
// than 64) at text, 64 bytes of which may be read, for `positions` fields (1 to 24) as the fields read
// digit by digit: false exactly when one of them is empty, longer than kWordBytes digits or missing,
// and otherwise their values. Null too where there are no wide tricks; else what differs.
inline const char* ModelCheckLineValues(const char* text, std::size_t length, int positions) {
#if defined(TESSALINE_WIDE_BYTES)
  if (!fWideBytesHere()) return nullptr;
  static char what[96];
  // Field ends as the parser marks them: each comma, and the end of a line that does not end in one.
  std::uint64_t ends = 0;
  for (std::size_t j = 0; j < length; j++) {
    if (text[j] == ',') ends |= std::uint64_t{1} << j;
  }
  if (length > 0 && text[length - 1] != ',') ends |= std::uint64_t{1} << length;
  std::int32_t want[24] = {};
  bool readable = true;
  std::size_t start = 0;
  for (int f = 0; f < positions; f++) {
    std::size_t stop = start;
    while (stop <= length && !((ends >> stop) & 1u)) stop++;
    if (stop > length || stop == start || stop - start > kWordBytes) {
      readable = false;
      break;
    }
    for (std::size_t k = start; k < stop; k++) want[f] = want[f] * 10 + (text[k] - '0');
    start = stop + 1;
  }
  std::int32_t got[24];
  const int groups = (positions + 7) / 8;
  const bool read = fLineValuesWide(text, ends, positions, groups, got);
  if (read != readable) {
    std::snprintf(what, sizeof what, "wide line values: %s, digit by digit %s", read ? "read" : "refused",
                  readable ? "readable" : "not");
    return what;
  }
  for (int f = 0; readable && f < positions; f++) {
    if (got[f] == want[f]) continue;
    std::snprintf(what, sizeof what, "wide line values: field %d is %d, digit by digit %d", f, got[f], want[f]);
    return what;
  }
  return nullptr;
#else
  (void)text;
  (void)length;
  (void)positions;
  return nullptr;
#endif
}
