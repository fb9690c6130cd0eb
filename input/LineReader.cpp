// input/LineReader.cpp
//
// The buffered line reader: blocks of kReadBlock bytes from the stream (read through the platform
// layer), split at line feeds into the caller's buffer. When a block is read, the reader notes where its last line feed stands, so that the
// whole lines it holds can be shown where they stand.
#include "input/LineReader.h"

#include <cstring>

#include "platform/Platform.h"

char ReadLineBuffer[kReadBlock + kReadSlack];
char* ReadLineCurPtr = ReadLineBuffer;
std::int32_t ReadLineCurLen = 0;
bool ReadLineFailed = false;
bool ReadLineUnended = false;

namespace {

// Where the last line feed of the block in ReadLineBuffer stands; -1 when it has none.
std::int32_t iLastFeed = -1;

// Returns how many bytes from ReadLineCurPtr come before the next line feed of the block, or
// ReadLineCurLen when none does.
std::int32_t fBytesBeforeFeed() {
  const void* feed = std::memchr(ReadLineCurPtr, '\n', static_cast<std::size_t>(ReadLineCurLen));
  return feed != nullptr ? static_cast<std::int32_t>(static_cast<const char*>(feed) - ReadLineCurPtr)
                         : ReadLineCurLen;
}

// Says whether the `bytes` bytes at text hold a zero byte.
bool fHoldsZero(const char* text, std::int64_t bytes) {
  return bytes > 0 && std::memchr(text, '\0', static_cast<std::size_t>(bytes)) != nullptr;
}

}  // namespace

// Forgets whatever is left of the block of the previous stream, and its failure.
void ReadLineInit() {
  ReadLineCurLen = 0;
  ReadLineFailed = false;
  ReadLineUnended = false;
}

// Reads the first block, as ReadLine would, and steps over a byte-order mark that opens it.
bool ReadLineSkipMark(std::FILE* stream) {
  if (ReadLineCurLen == 0) {
    const long long stored = SysReadBlock(stream, ReadLineBuffer, kReadBlock);
    ReadLineFailed = ReadLineFailed || stored < 0;
    ReadLineCurLen = stored < 0 ? 0 : static_cast<std::int32_t>(stored);
    ReadLineCurPtr = ReadLineBuffer;
    iLastFeed = ReadLineCurLen - 1;
    while (iLastFeed >= 0 && ReadLineBuffer[iLastFeed] != '\n') --iLastFeed;
  }
  static constexpr unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
  if (ReadLineCurLen < 3 || std::memcmp(ReadLineCurPtr, kMark, sizeof kMark) != 0) return false;
  ReadLineCurPtr += 3;
  ReadLineCurLen -= 3;
  return true;
}

// Hands out the next line of stream, cut to size - 1 bytes.
int ReadLine(std::FILE* stream, char* line, int size) {
  if (size <= 0) return 0;
  char* out = line;
  std::int64_t room = size - 1;  // bytes that may still be stored before the terminator
  std::int64_t count = 0;        // bytes of the line so far, stored or dropped
  bool zeroStored = false;       // some stored byte is a zero byte
  char last = '\0';              // the last byte stored, as read from the block
  for (;;) {
    if (ReadLineCurLen == 0) {
      const long long stored = SysReadBlock(stream, ReadLineBuffer, kReadBlock);
      ReadLineFailed = ReadLineFailed || stored < 0;
      ReadLineCurLen = stored < 0 ? 0 : static_cast<std::int32_t>(stored);
      if (ReadLineCurLen == 0) {
        if (count == 0) return -1;
        ReadLineUnended = true;
        break;
      }
      ReadLineCurPtr = ReadLineBuffer;
      iLastFeed = ReadLineCurLen - 1;
      while (iLastFeed >= 0 && ReadLineBuffer[iLastFeed] != '\n') --iLastFeed;
    }
    const std::int32_t take = fBytesBeforeFeed();
    const bool feed = take < ReadLineCurLen;
    const std::int64_t keep = take < room ? take : room;
    std::memcpy(out, ReadLineCurPtr, static_cast<std::size_t>(keep));
    if (keep > 0) {
      zeroStored = zeroStored || fHoldsZero(ReadLineCurPtr, keep);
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
  if (ReadLineCurLen <= 0 || iLastFeed < from) return 0;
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
