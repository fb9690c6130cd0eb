// input/LineBytes.h
//
// The byte tricks of the parser's fast paths, each beside its worked example: sorting sixteen bytes of a
// line into commas, line feeds and other bytes at once, reading a field of up to eight digits from one
// word, and counting the set bits of a word. A word is eight bytes of text loaded with memcpy, so that
// text[0] is its lowest byte; the parser uses these only in builds that store words so (kWholeLines in
// input/Parser.cpp). The classifier has two variants, SSE2 and plain words; each build uses the one its
// instruction set allows (fSortBlock), and the plain words compile in every build, so that the tests of
// a build with SSE2 hold both to the same answers.
//
// The wide tricks, for x86 processors with the 64-byte registers and their byte instructions (AVX-512
// with VBMI2), which a build for x86 compiles whatever its own instruction set and the parser uses only
// after asking the processor (fWideBytesHere): sorting 64 bytes at once, and reading all the fields of
// a line of fewer than 64 characters, eight at a time, without a step per field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The wide tricks need the GNU compilers' per-function instruction sets and processor checks.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TESSALINE_WIDE_BYTES 1
#include <immintrin.h>
#endif

constexpr std::size_t kWordBytes = 8;    // bytes of a word; a field of up to this many digits is read at once
constexpr std::size_t kBlockBytes = 16;  // bytes the classifier sorts at once

// What the kBlockBytes bytes at some text are, bit j for text[j]: commas, line feeds, and the bytes that
// are neither a digit nor a comma (line feeds and carriage returns among them).
//   "1,22\n33,4,55,6,7" -> commas 0x5282 (bytes 1, 7, 9, 12 and 14), feeds 0x0010, other 0x0010
struct BlockBytes {
  std::uint32_t commas, feeds, other;
};

// Returns the top bits of the eight bytes of word as eight bits, bit k for byte k (the lowest byte is
// byte 0). After the shift by 7 each byte k holds its top bit as 1 at bit 8k. The multiplier
// 0x0102040810204080 has the byte 2^(7-m) at byte m, so byte k's bit meets its byte m = 7 - k at bit
// 8k + 8m + 7 - m = 56 + k of the product: the top byte of the product is the answer. Every other pair
// (k, m) lands at a bit of its own, below 56 or beyond 63, so nothing carries into the top byte.
//   mask 0x0000808000800000 (top bits of bytes 2, 4 and 5) -> 0x0000010100010000 after >> 7
//   -> top byte of the product 0b00110100 = 0x34
inline std::uint32_t fTopBits(std::uint64_t word) {
  return static_cast<std::uint32_t>((((word & 0x8080808080808080u) >> 7) * 0x0102040810204080u) >> 56);
}

// Returns the mask of the bytes of word that equal byte: 0x80 in each such byte, 0x00 in every other.
// The XOR makes the wanted bytes 0x00 and leaves every other byte non-zero. For a byte x of that,
// (x & 0x7F) + 0x7F reaches 0x80 exactly when the low seven bits are not all zero, and at most 0xFE, so
// no byte carries into the next; OR-ing x itself adds a top bit that was already set, and 0x7F fills
// the low bits. So each byte becomes 0xFF when x is not zero and 0x7F when it is, and the NOT leaves
// 0x80 just where the byte was wanted.
//   "12,4,,78" = 0x38372C2C342C3231, byte ',' (0x2C) -> 0x0000808000800000 (bytes 2, 4 and 5)
inline std::uint64_t fBytesEqual(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (0x0101010101010101u * byte);
  return ~(((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | x | 0x7F7F7F7F7F7F7F7Fu);
}

// Sorts the kBlockBytes bytes at text as two plain words, in eight-byte steps; the variant of the builds
// without SSE2 (32-bit Windows, aarch64).
// A byte is a digit when its XOR with 0x30 is 0..9: '0'..'9' (0x30..0x39) map to 0x00..0x09, and no
// other byte does. Adding 0x76 to the low seven bits of that value sets the top bit exactly for 0x0A
// and above (0x09 + 0x76 = 0x7F, 0x0A + 0x76 = 0x80) and cannot carry out of the byte (0x7F + 0x76 =
// 0xF5); OR-ing the value itself adds the bytes whose XOR already has the top bit (0x80..0xFF). So the
// top bit of each byte of nonDigit says "not a digit":
//   '7' 0x37 -> 0x07 -> 0x7D: digit;  ':' 0x3A -> 0x0A -> 0x80: not;  ',' 0x2C -> 0x1C -> 0x92: not;
//   0xB7 -> 0x87, low bits 0x07 -> 0x7D, but 0x87 has the top bit: not
// A comma is not a digit, so other is nonDigit without the commas.
inline BlockBytes fSortBlockWords(const char* text) {
  BlockBytes sorted = {0, 0, 0};
  for (std::size_t k = 0; k < kBlockBytes / kWordBytes; ++k) {
    std::uint64_t word;
    std::memcpy(&word, text + kWordBytes * k, sizeof word);
    const std::uint64_t offset = word ^ 0x3030303030303030u;
    const std::uint64_t nonDigit = ((offset & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | offset;
    const std::uint64_t commas = fBytesEqual(word, ',');
    sorted.commas |= fTopBits(commas) << (8 * k);
    sorted.feeds |= fTopBits(fBytesEqual(word, '\n')) << (8 * k);
    sorted.other |= fTopBits(nonDigit & ~commas) << (8 * k);
  }
  return sorted;
}

#if defined(__SSE2__)
// Sorts the kBlockBytes bytes at text in one SSE2 register. Subtracting '0' turns '0'..'9' into 0..9 and
// every other byte into 10..255 (bytes below '0' wrap around); a byte is a digit when its unsigned
// minimum with 9 is itself. Each comparison gives 0xFF per byte that matches, and movemask gathers the
// top bits of the sixteen bytes into bits 0..15.
//   "1,22\n3..." -> offsets 0x01 0xFC 0x02 0x02 0xDA 0x03 ...: digits at bytes 0, 2, 3 and 5
inline BlockBytes fSortBlockSse2(const char* text) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  const __m128i commas = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','));
  const auto bitsOf = [](__m128i mask) { return static_cast<std::uint32_t>(_mm_movemask_epi8(mask)); };
  const BlockBytes sorted = {bitsOf(commas), bitsOf(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                             bitsOf(_mm_or_si128(digits, commas)) ^ 0xFFFFu};
  return sorted;
}
#endif

// Sorts the kBlockBytes bytes at text with the variant this build's instruction set allows.
inline BlockBytes fSortBlock(const char* text) {
#if defined(__SSE2__)
  return fSortBlockSse2(text);
#else
  return fSortBlockWords(text);
#endif
}

// Returns the value of the field of `digits` digits (1 to kWordBytes) at the start of word; the bytes of
// word after the field may be anything.
// XOR with 0x30 turns the digits into the bytes 0..9, first digit lowest. Shifting left by the bytes the
// field does not fill drops the bytes after it and puts the last digit (the units) in the top byte, with
// zero bytes, which read as leading zeros, below the first digit. Then v * 10 + (v >> 8) gives each
// byte ten times itself plus the byte above it, so every other byte holds a pair of digits as 0..99
// (at most 99, no carry). One multiplication then gives each pair its place and sums them where no
// lower bits reach:
//   "1234" -> bytes 1 2 3 4 -> pairs 12 (byte 0) and 34 (byte 2). The multiplier 0x00640001 is 100 << 16
//   plus 1: 12 times 100 and 34 times 1 both land at bit 16, giving 1234 there; 12 times 1 stays below
//   bit 16 (it is at most 99) and 34 times 100 << 16 falls beyond bit 31.
//   "12" -> bytes 0 0 1 2 -> pairs 00 and 12 -> 12.
//   "12345678" -> pairs 12, 34, 56, 78 at bytes 0, 2, 4, 6. Bytes 0 and 4 (12, 56) times
//   0x000F424000000064 (1000000 << 32 plus 100) put 12 * 1000000 + 56 * 100 at bit 32; bytes 2 and 6
//   (34, 78), shifted down to 0 and 4, times 0x0000271000000001 (10000 << 32 plus 1) put 34 * 10000 + 78
//   there. Below bit 32 only 12 * 100 + 34 stays; the sum at bit 32 is 12345678, which fits 32 bits.
inline std::int32_t fDigitWordValue(std::uint64_t word, std::size_t digits) {
  if (digits <= 4) {
    std::uint32_t v = (static_cast<std::uint32_t>(word) ^ 0x30303030u) << (32 - 8 * digits);
    v = v * 10 + (v >> 8);
    return static_cast<std::int32_t>(((v & 0x00FF00FFu) * 0x00640001u) >> 16);
  }
  std::uint64_t v = (word ^ 0x3030303030303030u) << (64 - 8 * digits);
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FFu) * 0x000F424000000064u +
       ((v >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u) >> 32;
  return static_cast<std::int32_t>(v);
}

// Returns how many bits of word are set, in a few steps: each pair of bits becomes its count (x minus
// its upper bit), each group of four the sum of two pairs, each byte the sum of two groups; the
// multiplication by 0x0101010101010101 then sums every byte into the top one.
//   byte 0xB5 = 10 11 01 01 -> pairs 01 10 01 01 (0x65) -> groups 0011 0010 (0x32) -> byte 0x05: 5 bits
inline int fCountBitsSteps(std::uint64_t word) {
  word -= (word >> 1) & 0x5555555555555555u;
  word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
  word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((word * 0x0101010101010101u) >> 56);
}

// Returns how many bits of word are set: the processor's instruction where the build has it, the steps
// above otherwise (the compiler's builtin would then call a library function).
inline int fCountBits(std::uint64_t word) {
#if defined(__POPCNT__)
  return __builtin_popcountll(word);
#else
  return fCountBitsSteps(word);
#endif
}

#if defined(TESSALINE_WIDE_BYTES)
// GCC 12 takes the placeholder operand inside its own wide intrinsics for a value used uninitialized.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
constexpr std::size_t kChunkBytesWide = 64;  // bytes the wide tricks look at at once
constexpr std::size_t kSlotGroup = 8;        // fields fLineValuesWide reads in one register

// The instruction sets the wide tricks use: 64-byte registers with byte masks, byte permutations and
// byte compression.
#define TESSALINE_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2")))

// Says whether this processor (and its system, which must save the wide registers) runs the wide
// instructions.
inline bool fWideBytesHere() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("avx512vbmi2");
}

// The 64 bits of kChunkBytesWide bytes at text, bit j for text[j]: commas, line feeds, and the bytes
// that are neither a digit nor a comma, as fSortBlock gives them for each sixteen.
struct ChunkBytes {
  std::uint64_t commas;
  std::uint64_t feeds;
  std::uint64_t other;
};

// Sorts the kChunkBytesWide bytes at text as fSortBlockSse2 sorts sixteen, all 64 in one register: each
// comparison gives its 64 bits at once. A byte is a digit when it is '0' or above and its offset from
// '0' is 9 or below (bytes below '0' wrap around to 0xD0 and more).
TESSALINE_WIDE_TARGET inline ChunkBytes fSortChunkWide(const char* text) {
  const __m512i bytes = _mm512_loadu_si512(text);
  const std::uint64_t digits = _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8('0')),
                                                      _mm512_set1_epi8(9));
  const std::uint64_t commas = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(','));
  const ChunkBytes sorted = {commas, _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n')), ~(digits | commas)};
  return sorted;
}

// The byte tables of fLineValuesWide: the byte numbers 0..63; for each byte k of a group's slots its
// field in the group (k / 8) and its place in the field's slot less eight (k % 8 - 8); and for each byte
// the one before it (0 for byte 0).
struct WideTables {
  char numbers[kChunkBytesWide], fieldOfByte[kChunkBytesWide], placeOfByte[kChunkBytesWide],
      previous[kChunkBytesWide];
};
constexpr WideTables fMakeWideTables() {
  WideTables tables = {};
  for (int k = 0; k < static_cast<int>(kChunkBytesWide); ++k) {
    tables.numbers[k] = static_cast<char>(k);
    tables.fieldOfByte[k] = static_cast<char>(k / 8);
    tables.placeOfByte[k] = static_cast<char>(k % 8 - 8);
    tables.previous[k] = static_cast<char>(k == 0 ? 0 : k - 1);
  }
  return tables;
}
alignas(64) inline constexpr WideTables kWideTables = fMakeWideTables();

// Reads the fields of the line at text (fewer than kChunkBytesWide characters of digits and commas; 64
// bytes from text may be read) whose ends `ends` marks (bit j for a field that ends before text[j]: its
// comma, or the end of the line), groups * kSlotGroup of them, into values; returns false, with values
// unspecified, when one of the first `positions` fields is empty, has more than kWordBytes digits or is
// missing (the line has fewer fields: past the last end, a field's start lies after its stop).
// Fields beyond the last end read as 0. All in registers, for each field f at once:
// - compressing the byte numbers 0..63 by `ends` lists where each field stops (its end), and the list
//   moved up by one entry, plus one, where each starts (0 for the first);
// - each group of eight fields becomes eight slots of eight bytes, slot f byte j taken from text[stop
//   - 8 + j], and kept only where that is at or after the field's start: the field's digits stand at
//   the top of its slot, units last, with zero bytes below, as in fDigitWordValue;
// - the digits are added up as there, in pairs (maddubs by 10 and 1), fours (madd by 100 and 1), and
//   the two fours of each slot, 0..9999 each, by a multiplication of 64-bit halves by 10000.
//   "12,345,6" (ends 0b1_0010_0100: bits 2, 6, 8): stops 2 6 8, starts 0 3 7, lengths 2 3 1;
//   slot 0 bytes text[-6..1] kept from 0 on: 0 0 0 0 0 0 1 2 -> pairs 0 0 0 12 -> 0 12 -> 12;
//   slot 1: text[-2..5] kept from 3 on: 0 0 0 0 0 3 4 5 -> 0 0 3 45 -> 0 345 -> 345; slot 2: 6.
TESSALINE_WIDE_TARGET inline bool fLineValuesWide(const char* text, std::uint64_t ends, int positions,
                                                  int groups, std::int32_t* values) {
  const __m512i one = _mm512_set1_epi8(1);
  const __m512i line = _mm512_loadu_si512(text);
  const __m512i stops = _mm512_maskz_compress_epi8(ends, _mm512_load_si512(kWideTables.numbers));
  const __m512i starts =
      _mm512_maskz_add_epi8(~std::uint64_t{1}, _mm512_permutexvar_epi8(_mm512_load_si512(kWideTables.previous), stops), one);
  // digits - 1 is below kWordBytes just for 1 to kWordBytes digits (an empty field wraps around to 255).
  const std::uint64_t wrong = _mm512_cmpge_epu8_mask(_mm512_sub_epi8(_mm512_sub_epi8(stops, starts), one),
                                                     _mm512_set1_epi8(static_cast<char>(kWordBytes)));
  const std::uint64_t checked = positions >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << positions) - 1;
  if ((wrong & checked) != 0) return false;
  const __m512i fieldOfByte = _mm512_load_si512(kWideTables.fieldOfByte);
  const __m512i placeOfByte = _mm512_load_si512(kWideTables.placeOfByte);
  for (int group = 0; group < groups; ++group) {
    const __m512i field = _mm512_add_epi8(fieldOfByte, _mm512_set1_epi8(static_cast<char>(kSlotGroup * group)));
    const __m512i source = _mm512_add_epi8(_mm512_permutexvar_epi8(field, stops), placeOfByte);
    const std::uint64_t inField = _mm512_cmpge_epi8_mask(source, _mm512_permutexvar_epi8(field, starts));
    const __m512i digits = _mm512_maskz_sub_epi8(inField, _mm512_maskz_permutexvar_epi8(inField, source, line),
                                                 _mm512_set1_epi8('0'));
    const __m512i pairs = _mm512_maddubs_epi16(digits, _mm512_set1_epi16(0x010A));  // bytes 10, 1
    const __m512i fours = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));   // words 100, 1
    const __m512i eights = _mm512_add_epi64(_mm512_mul_epu32(fours, _mm512_set1_epi64(10000)),
                                            _mm512_srli_epi64(fours, 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + kSlotGroup * group), _mm512_cvtepi64_epi32(eights));
  }
  return true;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
