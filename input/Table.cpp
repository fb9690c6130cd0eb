// input/Table.cpp
//
// Storage of the measurement table. All of it is static, zero at load and never freed.
#include "input/Table.h"

#include <cstddef>
#include <initializer_list>
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"

// The columns lie one after another in one block that starts on the table alignment (a large page on
// Linux), each one cache line (kTableColumnGap) after the end of the one before. A column is 1835008 bytes,
// a multiple of 4096, so without the gaps row i of every column would stand at the same place within a
// 4 KiB page, and the processor's caches, which pick a line's set from the address bits above the line
// and below 4096 (and, in the larger caches, a few more), would take row i of all 17 columns into one
// set of 12 or 16 lines while the parser writes them. With the gaps, column k starts 64 k bytes (and
// k lines of the set index) further on:
//   iCm at block + 0, iC1 at block + 1835072 (= 448 * 4096 + 64), iC2 at block + 3670144 (+ 128), ...,
//   iBoost3 at block + 16 * 1835072 (+ 1024): row i of each column in a set of its own.
// GCC keeps variables marked no_reorder in the order they are defined, which is what puts each gap
// between its two columns; with a compiler that places them otherwise only the speed differs.
#if defined(__GNUC__) && !defined(__clang__)
#define TABLE_IN_ORDER __attribute__((no_reorder))
#else
#define TABLE_IN_ORDER
#endif
#define TABLE_FIRST_COLUMN(name) TABLE_IN_ORDER alignas(kSysTableAlignment) std::int32_t name[kTableRows];
#define TABLE_COLUMN(gap, name)                                                                   \
  TABLE_IN_ORDER alignas(kTableColumnGap) std::int32_t iColumnGap##gap[kTableColumnGap / sizeof(std::int32_t)]; \
  TABLE_IN_ORDER alignas(kTableColumnGap) std::int32_t name[kTableRows];

TABLE_FIRST_COLUMN(iCm)
TABLE_COLUMN(0, iC1)
TABLE_COLUMN(1, iC2)
TABLE_COLUMN(2, iRun)
TABLE_COLUMN(3, iL0e)
TABLE_COLUMN(4, iL1e)
TABLE_COLUMN(5, iL2e)
TABLE_COLUMN(6, iL3e)
TABLE_COLUMN(7, iTime)
TABLE_COLUMN(8, iAtt0)
TABLE_COLUMN(9, iAtt1)
TABLE_COLUMN(10, iAtt2)
TABLE_COLUMN(11, iAtt3)
TABLE_COLUMN(12, iBoost0)
TABLE_COLUMN(13, iBoost1)
TABLE_COLUMN(14, iBoost2)
TABLE_COLUMN(15, iBoost3)

std::int32_t iFcm, iFc1, iFc2, iFrun;
std::int32_t iFl0, iFl1, iFl2, iFl3;
std::int32_t iFtm;
std::int32_t iFat0, iFat1, iFat2, iFat3;
std::int32_t iFbo0, iFbo1, iFbo2, iFbo3;

std::int32_t iVcm, iVc1, iVc2, iVrun;
std::int32_t iVl[kLanes];
std::int32_t iVtm;
std::int32_t iVat0, iVat1, iVat2, iVat3;
std::int32_t iVbo0, iVbo1, iVbo2, iVbo3;

std::int32_t iMaxCm, iMaxC1, iMaxC2, iMaxRun;
std::int32_t iMaxAt0, iMaxAt1, iMaxAt2, iMaxAt3;
std::int32_t iMaxBo0, iMaxBo1, iMaxBo2, iMaxBo3;
std::int32_t iMinAt0, iMinAt1, iMinAt2, iMinAt3;
std::int32_t iMinBo0, iMinBo1, iMinBo2, iMinBo3;

std::int32_t iMaxLane;
std::int32_t iLastErrVl;
std::int32_t iLastErrLn;
std::int32_t iTable;
std::int32_t iInputLine;
std::int32_t iKeptRows;

std::int32_t* depvar0;
std::int32_t* depvar1;
std::int32_t* depvar2;
std::int32_t* depvar3;

void fTablePrepare() {
  // The pages from the lowest column's to the highest column's end, wherever the compiler put them.
  std::uintptr_t low = UINTPTR_MAX, high = 0;
  for (const TableColumn& column : kTableColumns) {
    const auto cells = reinterpret_cast<std::uintptr_t>(column.cells);
    low = cells < low ? cells : low;
    high = cells + sizeof iCm > high ? cells + sizeof iCm : high;
  }
  constexpr std::uintptr_t kPage = 4096;
  low &= ~(kPage - 1);
  high = (high + kPage - 1) & ~(kPage - 1);
  SysAdviseLargePages(reinterpret_cast<void*>(low), high - low);
}

namespace {

// Clamps a row count to 0..kTableRows.
std::size_t fRows(std::int32_t rows) {
  return static_cast<std::size_t>(rows < 0 ? 0 : rows < kTableRows ? rows : kTableRows);
}

// Zeroes every field index, presence counter, running extreme and count, and unbinds the plot value
// columns.
void fClearBookkeeping() {
  for (const TableColumn& column : kTableColumns) {
    for (std::int32_t* item : {column.fieldIndex, column.presence, column.maximum, column.minimum}) {
      if (item != nullptr) *item = 0;
    }
  }
  for (std::int32_t* item : kTableCounts) *item = 0;
  depvar0 = depvar1 = depvar2 = depvar3 = nullptr;
}

}  // namespace

void fTableReset() {
  const std::size_t filled = fRows(iTable > iKeptRows ? iTable : iKeptRows);
  for (const TableColumn& column : kTableColumns) std::memset(column.cells, 0, filled * sizeof(std::int32_t));
  fClearBookkeeping();
  iKeptRows = 0;
}

void fTableKeepCells() {
  if (iTable > iKeptRows) iKeptRows = static_cast<std::int32_t>(fRows(iTable));
  fClearBookkeeping();
}

void fTableSettle() {
  const std::size_t rows = fRows(iTable), kept = fRows(iKeptRows);
  for (const TableColumn& column : kTableColumns) {
    // A column no line stores into: not bound, or bound at no position.
    const bool written = *column.presence != 0 && *column.fieldIndex >= 0;
    const std::size_t from = written ? rows : 0;
    if (from < kept) std::memset(column.cells + from, 0, (kept - from) * sizeof(std::int32_t));
  }
  iKeptRows = static_cast<std::int32_t>(rows);
}

std::int32_t* fPlotColumn(int lane) {
  switch (lane) {
    case 0: return depvar0;
    case 1: return depvar1;
    case 2: return depvar2;
    case 3: return depvar3;
    default: return nullptr;
  }
}
