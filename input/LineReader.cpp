// input/LineReader.cpp
//
// The buffered line reader: blocks of kReadBlock bytes from the stream, split at line feeds into the
// caller's buffer. Each block is looked at once when it is read: where its line feeds stand, and whether it
// holds a zero byte; the lines are then handed out from that.
#include "input/LineReader.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

char ReadLineBuffer[kReadBlock + kReadSlack];
char* ReadLineCurPtr = ReadLineBuffer;
std::int32_t ReadLineCurLen = 0;

namespace {

constexpr int kMaskBits = 64;
constexpr int kBlockMasks = kReadBlock / kMaskBits;
static_assert(kReadBlock % kMaskBits == 0, "the block is a whole number of masks");

// Where the line feeds of the block in ReadLineBuffer stand: bit j of mask k for byte 64 k + j. Bytes
// past the end of the block have no bit.
std::uint64_t iFeedMask[kBlockMasks];

// Where the last line feed of the block in ReadLineBuffer stands; -1 when it has none.
std::int32_t iLastFeed = -1;

// Whether the block in ReadLineBuffer holds a zero byte. Only then can a stored line end before its
// last byte, so only then is the stored text measured again.
bool iBlockHasZero = false;

// Marks the line feeds of the first `bytes` bytes of ReadLineBuffer in iFeedMask and notes whether they
// hold a zero byte.
void fScanBlock(int bytes) {
  std::uint64_t zeros = 0;
  for (int k = 0; k < kBlockMasks; ++k) {
    std::uint64_t feeds = 0, zero = 0;
#if defined(__SSE2__)
    for (int q = 0; q < kMaskBits / 16; ++q) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ReadLineBuffer + kMaskBits * k + 16 * q));
      const auto bitsOf = [](__m128i mask) { return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(mask))}; };
      feeds |= bitsOf(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))) << (16 * q);
      zero |= bitsOf(_mm_cmpeq_epi8(block, _mm_setzero_si128())) << (16 * q);
    }
#else
    for (int j = 0; j < kMaskBits; ++j) {
      const char c = ReadLineBuffer[kMaskBits * k + j];
      feeds |= std::uint64_t{c == '\n'} << j;
      zero |= std::uint64_t{c == '\0'} << j;
    }
#endif
    // Only the bytes that were read count.
    const int inBlock = bytes - kMaskBits * k;
    const std::uint64_t read = inBlock >= kMaskBits ? ~std::uint64_t{0}
                               : inBlock > 0       ? (std::uint64_t{1} << inBlock) - 1
                                                   : 0;
    iFeedMask[k] = feeds & read;
    zeros |= zero & read;
  }
  iBlockHasZero = zeros != 0;
  iLastFeed = -1;
  for (int k = kBlockMasks - 1; k >= 0 && iLastFeed < 0; --k) {
    if (iFeedMask[k] != 0) iLastFeed = kMaskBits * k + (kMaskBits - 1 - __builtin_clzll(iFeedMask[k]));
  }
}

// Returns how many bytes from ReadLineCurPtr come before the next line feed of the block, or
// ReadLineCurLen when none does.
std::int32_t fBytesBeforeFeed() {
  const int from = static_cast<int>(ReadLineCurPtr - ReadLineBuffer);
  int k = from / kMaskBits;
  std::uint64_t feeds = iFeedMask[k] & (~std::uint64_t{0} << (from % kMaskBits));
  while (feeds == 0) {
    if (++k == kBlockMasks) return ReadLineCurLen;
    feeds = iFeedMask[k];
  }
  const int at = kMaskBits * k + __builtin_ctzll(feeds);
  return at - from < ReadLineCurLen ? at - from : ReadLineCurLen;
}

}  // namespace

// Forgets whatever is left of the block of the previous stream.
void ReadLineInit() { ReadLineCurLen = 0; }

// Hands out the next line of stream, cut to size - 1 bytes.
int ReadLine(std::FILE* stream, char* line, int size) {
  if (size <= 0) return 0;
  // Most lines lie wholly in the block and fit: they are handed out at once.
  if (ReadLineCurLen > 0) {
    const std::int32_t take = fBytesBeforeFeed();
    if (take < ReadLineCurLen && take < size && !iBlockHasZero) {
      std::memcpy(line, ReadLineCurPtr, static_cast<std::size_t>(take));
      line[take] = '\0';
      const bool returned = take > 0 && ReadLineCurPtr[take - 1] == '\r';
      ReadLineCurPtr += take + 1;
      ReadLineCurLen -= take + 1;
      if (!returned) return take;
      line[take - 1] = '\0';
      return take - 1;
    }
  }
  char* out = line;
  std::int64_t room = size - 1;  // bytes that may still be stored before the terminator
  std::int64_t count = 0;        // bytes of the line so far, stored or dropped
  bool zeroStored = false;       // some stored byte may be a zero byte
  char last = '\0';              // the last byte stored, as read from the block
  for (;;) {
    if (ReadLineCurLen == 0) {
      ReadLineCurLen = static_cast<std::int32_t>(std::fread(ReadLineBuffer, 1, kReadBlock, stream));
      if (ReadLineCurLen == 0) {
        if (count == 0) return -1;
        break;
      }
      ReadLineCurPtr = ReadLineBuffer;
      fScanBlock(ReadLineCurLen);
    }
    const std::int32_t take = fBytesBeforeFeed();
    const bool feed = take < ReadLineCurLen;
    const std::int64_t keep = take < room ? take : room;
    std::memcpy(out, ReadLineCurPtr, static_cast<std::size_t>(keep));
    if (keep > 0) {
      zeroStored = zeroStored || iBlockHasZero;
      last = ReadLineCurPtr[keep - 1];
    }
    out += keep;
    room -= keep;
    count += take;
    ReadLineCurPtr += take;
    ReadLineCurLen -= take;
    if (feed) {
      ++ReadLineCurPtr;
      --ReadLineCurLen;
      break;
    }
  }
  *out = '\0';
  // The stored text ends at its first zero byte, which is where a carriage return must stand to go.
  // Without one it ends with the last byte stored, which is looked at where it was read.
  const std::size_t length = zeroStored ? std::strlen(line) : static_cast<std::size_t>(out - line);
  if (length > 0 && (zeroStored ? line[length - 1] : last) == '\r') {
    line[length - 1] = '\0';
    --count;
  }
  return count > INT32_MAX ? INT32_MAX : static_cast<int>(count);
}

// Shows the bytes of the block from the next one up to and with its last line feed.
int ReadLineWholeLines(const char** text) {
  const std::int32_t from = static_cast<std::int32_t>(ReadLineCurPtr - ReadLineBuffer);
  if (ReadLineCurLen <= 0 || iBlockHasZero || iLastFeed < from) return 0;
  *text = ReadLineCurPtr;
  return iLastFeed + 1 - from;
}

// Steps over the first `bytes` bytes not yet handed out.
void ReadLineSkipBytes(int bytes) {
  ReadLineCurPtr += bytes;
  ReadLineCurLen -= bytes;
}

// Drops one carriage return that ends text.
int StripTrailingReturn(char* text) {
  std::size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\r') text[--length] = '\0';
  return static_cast<int>(length);
}
