// input/LineReader.cpp
//
// The buffered line reader: blocks of 512 bytes from the stream, split at line feeds into the caller's
// buffer.
#include "input/LineReader.h"

#include <cstring>

char ReadLineBuffer[kReadBlock];
char* ReadLineCurPtr = ReadLineBuffer;
std::int32_t ReadLineCurLen = 0;

// Forgets whatever is left of the block of the previous stream.
void ReadLineInit() { ReadLineCurLen = 0; }

// Hands out the next line of stream, cut to size - 1 bytes.
int ReadLine(std::FILE* stream, char* line, int size) {
  if (size <= 0) return 0;
  char* out = line;
  std::int64_t room = size - 1;  // bytes that may still be stored before the terminator
  std::int64_t count = 0;        // bytes of the line so far, stored or dropped
  for (;;) {
    if (ReadLineCurLen == 0) {
      ReadLineCurLen = static_cast<std::int32_t>(std::fread(ReadLineBuffer, 1, kReadBlock, stream));
      if (ReadLineCurLen == 0) {
        if (count == 0) return -1;
        break;
      }
      ReadLineCurPtr = ReadLineBuffer;
    }
    const char* feed = static_cast<const char*>(std::memchr(ReadLineCurPtr, '\n', ReadLineCurLen));
    const std::int32_t take = feed != nullptr ? static_cast<std::int32_t>(feed - ReadLineCurPtr)
                                              : ReadLineCurLen;
    const std::int64_t keep = take < room ? take : room;
    std::memcpy(out, ReadLineCurPtr, static_cast<std::size_t>(keep));
    out += keep;
    room -= keep;
    count += take;
    ReadLineCurPtr += take;
    ReadLineCurLen -= take;
    if (feed != nullptr) {
      ++ReadLineCurPtr;
      --ReadLineCurLen;
      break;
    }
  }
  *out = '\0';
  // The stored text ends at its first zero byte, which is where a carriage return must stand to go.
  const std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\r') {
    line[length - 1] = '\0';
    --count;
  }
  return count > INT32_MAX ? INT32_MAX : static_cast<int>(count);
}

// Drops one carriage return that ends text.
int StripTrailingReturn(char* text) {
  std::size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\r') text[--length] = '\0';
  return static_cast<int>(length);
}
