// input/LineBytes.h
//
// The byte tricks of the parser's fast paths, each beside its worked example: sorting sixteen bytes of a
// line into commas, line feeds and other bytes at once, reading a field of up to eight digits from one
// word, and counting the set bits of a word. A word is eight bytes of text loaded with memcpy, so that
// text[0] is its lowest byte; the parser uses these only in builds that store words so (kWholeLines in
// input/Parser.cpp). The classifier has two variants, SSE2 and plain words; each build uses the one its
// instruction set allows (fSortBlock), and the plain words compile in every build, so that the tests of
// a build with SSE2 hold both to the same answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
