// tests/fuzz/fuzz_lines.cpp
//
// Fuzz target: arbitrary bytes as an eye-monitor file, first through the line reader alone, then
// through the run driver's read loop. Every line ReadLine hands out is checked against the plain model
// of the reader (ModelReadLine: lines end at line feeds, the run driver's buffer keeps at most
// kLineBufferSize - 1 bytes, one carriage return that ends the kept text is dropped). Then the read loop
// fills the table from the state the last input left, and the whole table (every cell of the rows
// written, every counter, extreme and binding) must equal what the plain model of the parser makes of
// the same bytes from the same state. The fuzz build gives the reader a small block, so that block ends
// fall inside lines and the parser hands lines between its block path and its general path all the time.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "support/FuzzFeed.h"
#include "support/ParserModel.h"
#include "entry/TessalineImp.h"
#include "input/LineReader.h"
#include "input/Table.h"

namespace {

// Reads the bytes with ReadLine and checks every line against the model of the reader.
void fCheckReader(const std::uint8_t* data, std::size_t size) {
  static char expected[kLineBufferSize];
  static char copy[kLineBufferSize];
  static std::uint8_t placeholder[1];
  std::FILE* stream = fmemopen(size > 0 ? const_cast<std::uint8_t*>(data) : placeholder,
                               size > 0 ? size : 1, "r");
  if (stream == nullptr) return;
  if (size == 0) std::fgetc(stream);
  ReadLineInit();
  std::size_t at = 0;
  for (;;) {
    const int want = ModelReadLine(data, size, &at, expected);
    const int got = ReadLine(stream, sLine, kLineBufferSize);
    if (got != want) FuzzFail("ReadLine result differs from the model");
    if (got == -1) break;
    if (std::strcmp(sLine, expected) != 0) FuzzFail("ReadLine text differs from the model");
    std::memcpy(copy, sLine, sizeof copy);
    if (StripTrailingReturn(copy) != static_cast<int>(std::strlen(copy))) FuzzFail("StripTrailingReturn length");
  }
  std::fclose(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kFuzzMaxInput) return -1;
  fCheckReader(data, size);

  ModelTakeState();
  ModelReadFile(data, size);
  if (FuzzFeedTable(data, size) < 0) return 0;
  if (const char* differs = ModelCompare()) FuzzFail(differs);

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
