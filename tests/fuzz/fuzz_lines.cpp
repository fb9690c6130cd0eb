// tests/fuzz/fuzz_lines.cpp
//
// Fuzz target: arbitrary bytes as an eye-monitor file, through the line reader and the parser as the run
// driver reads one. Every line the reader hands out is checked against a plain model of the reader
// (lines end at line feeds, at most 1538 bytes kept, one carriage return that ends the kept text
// dropped), every line the parser takes against a plain model of the parser (ParserModel), and the lane
// bookkeeping after the file.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "support/FuzzFeed.h"
#include "support/ParserModel.h"
#include "entry/TessalineImp.h"
#include "input/LineReader.h"
#include "input/Parser.h"
#include "input/Table.h"

namespace {

// The next line of data from *at as the reader should give it: the kept text (up to its first zero byte)
// in expected, the reader's result as the return value, or -1 at the end of the bytes.
int ModelReadLine(const std::uint8_t* data, std::size_t size, std::size_t* at, char* expected) {
  if (*at >= size) return -1;
  std::size_t end = *at;
  while (end < size && data[end] != '\n') end++;
  std::size_t length = end - *at;
  std::size_t kept = length < kLineBufferSize - 1 ? length : kLineBufferSize - 1;
  std::memcpy(expected, data + *at, kept);
  expected[kept] = '\0';
  int result = static_cast<int>(length);
  std::size_t text = std::strlen(expected);
  if (text > 0 && expected[text - 1] == '\r') {
    expected[text - 1] = '\0';
    result--;
  }
  *at = end < size ? end + 1 : end;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kFuzzMaxInput) return -1;
  static char expected[kLineBufferSize];
  static char copy[kLineBufferSize];
  static std::uint8_t placeholder[1];
  std::FILE* stream = fmemopen(size > 0 ? const_cast<std::uint8_t*>(data) : placeholder,
                               size > 0 ? size : 1, "r");
  if (stream == nullptr) return 0;
  if (size == 0) std::fgetc(stream);

  iTable = 0;
  iInputLine = 0;
  ReadLineInit();
  ModelTakeState();
  std::size_t at = 0;
  for (;;) {
    int want = ModelReadLine(data, size, &at, expected);
    int got = ReadLine(stream, sLine, kLineBufferSize);
    if (got != want) FuzzFail("ReadLine result differs from the model");
    if (got == -1) break;
    if (std::strcmp(sLine, expected) != 0) FuzzFail("ReadLine text differs from the model");
    std::memcpy(copy, sLine, sizeof copy);
    if (StripTrailingReturn(copy) != static_cast<int>(std::strlen(copy)))
      FuzzFail("StripTrailingReturn length");
    iInputLine++;
    ModelProcline(sLine, iInputLine);
    procline(sLine, iInputLine);
    if (const char* differs = ModelCompare()) FuzzFail(differs);
    if (iInputLine == 1 && iTable != 0) FuzzFail("the header line added a row");
  }
  std::fclose(stream);

  // The bookkeeping that outlives the file: lane flags and iMaxLane grow together.
  std::int32_t highest = 0;
  for (int lane = 0; lane < kLanes; lane++) {
    if (iVl[lane] < 0) FuzzFail("negative lane flag");
    if (iVl[lane] != 0) highest = lane + 1;
  }
  if (iMaxLane != highest) FuzzFail("iMaxLane disagrees with the lane flags");
  if (iLastErrLn < 0 || iLastErrLn >= kLanes) FuzzFail("iLastErrLn outside 0..3");
  if (iTable < 0 || iTable > iInputLine) FuzzFail("row count outside the lines read");
  return 0;
}
