// tests/support/FuzzFeed.cpp
//
// Feeding fuzz bytes into the measurement table, the way the run driver reads a file.
#include "FuzzFeed.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "entry/TessalineImp.h"
#include "input/LineReader.h"
#include "input/Parser.h"
#include "input/Table.h"
#include "LoadState.h"

int FuzzFeedTable(const std::uint8_t* data, std::size_t size) {
  static const char empty[1] = {0};
  // fmemopen wants a writable buffer even for reading; it is only read here. An empty input is an
  // empty stream, which a zero-sized memory stream is not on every C library.
  std::FILE* stream = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "r")
                               : fmemopen(const_cast<char*>(empty), 1, "r");
  if (stream == nullptr) return -1;
  if (size == 0) std::fgetc(stream);  // consume the placeholder byte
  iTable = 0;
  iInputLine = 0;
  ReadLineInit();
  while (ReadLine(stream, sLine, kLineBufferSize) != -1) {
    iInputLine++;
    procline(sLine, iInputLine);
  }
  std::fclose(stream);
  return iInputLine;
}

int FuzzCountRows(const std::uint8_t* data, std::size_t size) {
  // Everything of the table but its cells, which the call writes again with the same values.
  const std::vector<std::int32_t*> items = tableBookkeeping();
  std::vector<std::int32_t> saved;
  for (std::int32_t* item : items) saved.push_back(*item);
  fTableReset();  // as the run driver does before it reads: every call starts from the state at load
  const int lines = FuzzFeedTable(data, size);
  const int rows = lines < 0 ? -1 : iTable;
  for (std::size_t k = 0; k < items.size(); k++) *items[k] = saved[k];
  return rows;
}

void FuzzFail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
