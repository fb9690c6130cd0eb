// tests/fuzz/FuzzFeed.cpp
//
// Feeding fuzz bytes into the measurement table, the way the run driver reads a file.
#include "FuzzFeed.h"

#include <cstdio>
#include <cstdlib>

#include "entry/TessalineImp.h"
#include "input/LineReader.h"
#include "input/Parser.h"
#include "input/Table.h"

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
  std::int32_t* const items[] = {
      &iFcm,    &iFc1,    &iFc2,    &iFrun,   &iFl0,    &iFl1,    &iFl2,    &iFl3,    &iFtm,
      &iFat0,   &iFat1,   &iFat2,   &iFat3,   &iFbo0,   &iFbo1,   &iFbo2,   &iFbo3,   &iVcm,
      &iVc1,    &iVc2,    &iVrun,   &iVl[0],  &iVl[1],  &iVl[2],  &iVl[3],  &iVtm,    &iVat0,
      &iVat1,   &iVat2,   &iVat3,   &iVbo0,   &iVbo1,   &iVbo2,   &iVbo3,   &iMaxCm,  &iMaxC1,
      &iMaxC2,  &iMaxRun, &iMaxAt0, &iMaxAt1, &iMaxAt2, &iMaxAt3, &iMaxBo0, &iMaxBo1, &iMaxBo2,
      &iMaxBo3, &iMinAt0, &iMinAt1, &iMinAt2, &iMinAt3, &iMinBo0, &iMinBo1, &iMinBo2, &iMinBo3,
      &iMaxLane, &iLastErrVl, &iLastErrLn, &iTable, &iInputLine};
  constexpr std::size_t kItems = sizeof items / sizeof items[0];
  std::int32_t saved[kItems];
  for (std::size_t k = 0; k < kItems; k++) saved[k] = *items[k];
  const int lines = FuzzFeedTable(data, size);
  const int rows = lines < 0 ? -1 : iTable;
  for (std::size_t k = 0; k < kItems; k++) *items[k] = saved[k];
  return rows;
}

void FuzzFail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
