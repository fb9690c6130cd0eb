// tests/fuzz/fuzz_lines.cpp
//
// Fuzz target: arbitrary bytes as eye-monitor files, first through the line reader alone, then through
// the run driver's read loop. Every line ReadLine hands out is checked against the plain model of the
// reader (ModelReadLine: lines end at line feeds, the run driver's buffer keeps at most
// kLineBufferSize - 1 bytes, one carriage return that ends the kept text is dropped). Then the read loop
// fills the table, and the whole table (every cell of the rows written and of the row after them, every
// counter, extreme and binding) must equal what the plain model of the parser makes of the same bytes
// from the same state. The bytes before the first form feed, if there is one, are an earlier file, read
// and compared first: what it leaves carries over into the rest, as from one call to the next. Every
// input starts from the same state, so that a finding replays alone. The fuzz build gives the reader a
// small block, so that block ends fall inside lines and the parser hands lines between its block path and
// its general path all the time. Each input is read twice, with the block's lines read wide (where the
// processor can) and the plain way. An input with an earlier file is read once more as two calls read
// it, the earlier file's cells kept for the last one to write over, which must leave the table the last
// file gives alone.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "support/FuzzFeed.h"
#include "support/LoadState.h"
#include "support/ParserModel.h"
#include "entry/TessalineImp.h"
#include "input/LineReader.h"
#include "input/Parser.h"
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
    if (StripTrailingReturn(copy) != static_cast<int>(std::strlen(copy))) {
      FuzzFail("StripTrailingReturn length");
    }
  }
  std::fclose(stream);
}

// A cell value that the files of the inputs hardly ever store: the cells of the rows an input can reach
// start with it, so that a cell no line stores into keeps a value that shows.
constexpr std::int32_t kUnstored = -7777777;

// Puts the table in the state every input starts from: the bookkeeping as at load, and kUnstored in every
// cell of the rows of an input of size bytes (it has at most size + 1 lines).
void fStartTable(std::size_t size) {
  for (std::int32_t* item : tableBookkeeping()) *item = 0;
  const std::size_t rows = std::min<std::size_t>(size + 2, kTableRows);
  for (const TableColumn& column : kTableColumns) std::fill(column.cells, column.cells + rows, kUnstored);
}

// Reads the bytes into the table through the read loop and into the model, and stops at a difference.
void fReadAndCompare(const std::uint8_t* data, std::size_t size) {
  ModelTakeState();
  ModelReadFile(data, size);
  if (FuzzFeedTable(data, size) < 0) return;
  if (const char* differs = ModelCompare()) FuzzFail(differs);
}

// The earlier file's cells kept for the last file to write over (fTableKeepCells, the read loop,
// fTableSettle) must leave the table the last file gives from the state at load.
void fCheckKeptCells(const std::uint8_t* earlier, std::size_t earlierSize, const std::uint8_t* last,
                     std::size_t lastSize) {
  static std::int32_t kept[kColumns][kFuzzMaxInput + 2];
  // From the state at load: every cell either file can reach zeroed (fStartTable left marks in them).
  const std::size_t reach = std::min<std::size_t>(earlierSize + lastSize + 2, kTableRows);
  for (const TableColumn& column : kTableColumns) std::fill(column.cells, column.cells + reach, 0);
  iTable = 0;
  fTableReset();
  if (FuzzFeedTable(earlier, earlierSize) < 0) return;
  const std::int32_t earlierRows = iTable;
  fTableKeepCells();
  if (FuzzFeedTable(last, lastSize) < 0) return;
  fTableSettle();
  const std::int32_t keptRows = iTable;
  const std::int32_t rows = std::min<std::int32_t>(std::max(earlierRows, keptRows) + 2, kTableRows);
  for (int c = 0; c < kColumns; ++c) std::copy(kTableColumns[c].cells, kTableColumns[c].cells + rows, kept[c]);
  fTableReset();
  if (FuzzFeedTable(last, lastSize) < 0) return;
  if (iTable != keptRows) FuzzFail("kept cells: another row count");
  for (int c = 0; c < kColumns; ++c) {
    if (!std::equal(kept[c], kept[c] + rows, kTableColumns[c].cells)) FuzzFail("kept cells: another table");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kFuzzMaxInput) return -1;
  fCheckReader(data, size);

  const void* formFeed = std::memchr(data, '\f', size);
  std::size_t rest = 0;  // where the last file starts
  if (formFeed != nullptr) rest = static_cast<std::size_t>(static_cast<const std::uint8_t*>(formFeed) - data) + 1;
  // Twice: the block's lines read wide where this processor can, then the plain way.
  for (const bool wide : {true, false}) {
    fAllowWideLines(wide);
    fStartTable(size);
    if (formFeed != nullptr) fReadAndCompare(data, rest - 1);
    fReadAndCompare(data + rest, size - rest);
  }
  fAllowWideLines(true);
  if (formFeed != nullptr) fCheckKeptCells(data, rest - 1, data + rest, size - rest);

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
