// input/Table.h
//
// The measurement table: the in-memory form of one eye-monitor file. Seventeen parallel columns of
// fixed capacity share one row index; each column has its field index (where it sits in a line), its
// presence counter (how many header names have bound it since load) and, for some, a running maximum
// and minimum. The line parser is the only writer while a file is read; everything here is zero at
// load, and the run driver puts it all back to that state before each call reads its file, so that no
// call sees what an earlier one read: the bookkeeping at once, the cells either at once (fTableReset) or,
// as calls do, where the file has not written over them once it is read (fTableKeepCells, then
// fTableSettle).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kTableRows = 458752;  // capacity of every column
constexpr int kLanes = 4;           // lanes 0..3
constexpr std::size_t kTableColumnGap = 64;  // bytes from the end of one column to the next (input/Table.cpp)

// Column arrays, one entry per row.
extern std::int32_t iCm[kTableRows];     // CM setting
extern std::int32_t iC1[kTableRows];     // C1 setting
extern std::int32_t iC2[kTableRows];     // C2 setting
extern std::int32_t iRun[kTableRows];    // run number
extern std::int32_t iL0e[kTableRows];    // lane-error value of lane 0
extern std::int32_t iL1e[kTableRows];    // lane-error value of lane 1
extern std::int32_t iL2e[kTableRows];    // lane-error value of lane 2
extern std::int32_t iL3e[kTableRows];    // lane-error value of lane 3
extern std::int32_t iTime[kTableRows];   // test time
extern std::int32_t iAtt0[kTableRows];   // attenuation setting of lane 0
extern std::int32_t iAtt1[kTableRows];   // attenuation setting of lane 1
extern std::int32_t iAtt2[kTableRows];   // attenuation setting of lane 2
extern std::int32_t iAtt3[kTableRows];   // attenuation setting of lane 3
extern std::int32_t iBoost0[kTableRows]; // boost setting of lane 0
extern std::int32_t iBoost1[kTableRows]; // boost setting of lane 1
extern std::int32_t iBoost2[kTableRows]; // boost setting of lane 2
extern std::int32_t iBoost3[kTableRows]; // boost setting of lane 3

// Field indexes: the 0-based field position set by the last header name that bound the column.
extern std::int32_t iFcm, iFc1, iFc2, iFrun;    // cm, c1, c2, run
extern std::int32_t iFl0, iFl1, iFl2, iFl3;     // lane errors of lanes 0..3
extern std::int32_t iFtm;                       // test time
extern std::int32_t iFat0, iFat1, iFat2, iFat3; // attenuation of lanes 0..3
extern std::int32_t iFbo0, iFbo1, iFbo2, iFbo3; // boost of lanes 0..3

// Presence counters: how many header names have bound the column since the table was last reset;
// non-zero means present.
extern std::int32_t iVcm, iVc1, iVc2, iVrun;    // cm, c1, c2, run
extern std::int32_t iVl[kLanes];                // lane-error columns; these are the lane flags
extern std::int32_t iVtm;                       // test time
extern std::int32_t iVat0, iVat1, iVat2, iVat3; // attenuation of lanes 0..3
extern std::int32_t iVbo0, iVbo1, iVbo2, iVbo3; // boost of lanes 0..3

// Running maxima: 0 when a header name binds the column, raised by every larger value stored. The plot
// phase turns iMaxCm, iMaxC1, iMaxC2 and iMaxRun into grid counts in place.
extern std::int32_t iMaxCm, iMaxC1, iMaxC2, iMaxRun;
extern std::int32_t iMaxAt0, iMaxAt1, iMaxAt2, iMaxAt3;
extern std::int32_t iMaxBo0, iMaxBo1, iMaxBo2, iMaxBo3;

// Running minima of the attenuation and boost columns: 15 when a bare "At"/"Bo" binds the column,
// lowered by every smaller value stored.
extern std::int32_t iMinAt0, iMinAt1, iMinAt2, iMinAt3;
extern std::int32_t iMinBo0, iMinBo1, iMinBo2, iMinBo3;

extern std::int32_t iMaxLane;    // one more than the highest lane any lane-error name has bound; 0 if none
extern std::int32_t iLastErrVl;  // lane-error header names seen since the last reset
extern std::int32_t iLastErrLn;  // lane of the most recent lane-error header name
extern std::int32_t iTable;      // rows held
extern std::int32_t iInputLine;  // lines read in the current call

// Plot value columns of lanes 0..3, bound by the plot mode; null at load.
extern std::int32_t* depvar0;
extern std::int32_t* depvar1;
extern std::int32_t* depvar2;
extern std::int32_t* depvar3;

// One column of the table with its bookkeeping.
struct TableColumn {
  std::int32_t* cells;
  std::int32_t* fieldIndex;
  std::int32_t* presence;
  std::int32_t* maximum;    // null: the column keeps no running maximum
  std::int32_t* minimum;    // null: the column keeps no running minimum
  const char* summaryName;  // the name of its range in the result text ("At0"); null: none shown
  const char* headerNames[3];  // the header names that bind it, in any case; unused ones null
};

constexpr int kColumns = 17;
constexpr int kFirstLaneErrorColumn = 4;    // lane-error columns of lanes 0..3
constexpr int kFirstAttenuationColumn = 9;  // attenuation columns of lanes 0..3
constexpr int kFirstBoostColumn = 13;       // boost columns of lanes 0..3

// Every column of the table, in the order a data field is stored into the columns bound at its
// position, with the header names that bind it. The parser, the summary, the plot and the tests all
// take the columns from here.
inline constexpr TableColumn kTableColumns[kColumns] = {
    {iCm, &iFcm, &iVcm, &iMaxCm, nullptr, nullptr, {"cm"}},
    {iC1, &iFc1, &iVc1, &iMaxC1, nullptr, nullptr, {"c1"}},
    {iC2, &iFc2, &iVc2, &iMaxC2, nullptr, nullptr, {"c2"}},
    {iRun, &iFrun, &iVrun, &iMaxRun, nullptr, nullptr, {"run"}},
    {iL0e, &iFl0, &iVl[0], nullptr, nullptr, nullptr, {"LnErs0", "BER0", "l0"}},
    {iL1e, &iFl1, &iVl[1], nullptr, nullptr, nullptr, {"LnErs1", "BER1", "l1"}},
    {iL2e, &iFl2, &iVl[2], nullptr, nullptr, nullptr, {"LnErs2", "BER2", "l2"}},
    {iL3e, &iFl3, &iVl[3], nullptr, nullptr, nullptr, {"LnErs3", "BER3", "l3"}},
    {iTime, &iFtm, &iVtm, nullptr, nullptr, nullptr, {"Testtime", "time"}},
    {iAtt0, &iFat0, &iVat0, &iMaxAt0, &iMinAt0, "At0", {"At0", "Att0"}},
    {iAtt1, &iFat1, &iVat1, &iMaxAt1, &iMinAt1, "At1", {"At1", "Att1"}},
    {iAtt2, &iFat2, &iVat2, &iMaxAt2, &iMinAt2, "At2", {"At2", "Att2"}},
    {iAtt3, &iFat3, &iVat3, &iMaxAt3, &iMinAt3, "At3", {"At3", "Att3"}},
    {iBoost0, &iFbo0, &iVbo0, &iMaxBo0, &iMinBo0, "Bo0", {"Bo0", "Boost0"}},
    {iBoost1, &iFbo1, &iVbo1, &iMaxBo1, &iMinBo1, "Bo1", {"Bo1", "Boost1"}},
    {iBoost2, &iFbo2, &iVbo2, &iMaxBo2, &iMinBo2, "Bo2", {"Bo2", "Boost2"}},
    {iBoost3, &iFbo3, &iVbo3, &iMaxBo3, &iMinBo3, "Bo3", {"Bo3", "Boost3"}},
};

// The bookkeeping items that belong to no one column.
inline std::int32_t* const kTableCounts[] = {&iMaxLane, &iLastErrVl, &iLastErrLn, &iTable, &iInputLine};

// Asks the system, where it can, to back the columns with large pages before a file fills them; changes
// no value and may be called any number of times.
void fTablePrepare();

// Rows from which on every cell of every column is 0; the rows below it may still hold cells of an
// earlier call's file, which fTableKeepCells left for the next file to write over.
extern std::int32_t iKeptRows;

// Puts the table back to its state at load: every field index, presence counter, running extreme and
// count zeroed, the plot value columns unbound, and the cells of every row below iTable and iKeptRows
// zeroed (iKeptRows 0). Rows at iTable and beyond are never written while iTable is below them, so a
// reset after a small file costs little and one in a fresh process nothing.
void fTableReset();

// Puts the bookkeeping back as fTableReset does but leaves the cells as they are, raising iKeptRows
// to cover the rows filled: the next file writes over most of them anyway, and the parser and
// fTableSettle zero the rest. So a call after a full-size one writes the table once instead of twice.
void fTableKeepCells();

// Zeroes the cells of row `row` in every column when it may still hold an earlier call's values (it
// is below iKeptRows): for a line about to store into some of its columns but perhaps not all.
inline void fClearKeptRow(std::int32_t row) {
  if (row >= iKeptRows) return;
  for (const TableColumn& column : kTableColumns) column.cells[row] = 0;
}

// After a file was read into the table from fTableKeepCells: zeroes every cell an earlier call left
// that this file did not write over, so that the table is what the file gives in a fresh process.
// Those are the rows from iTable up to iKeptRows, and in the rows below iTable the columns this file
// does not bind (the parser clears the rows of lines that may leave a bound column out,
// fClearKeptRow). Then iKeptRows is iTable.
void fTableSettle();

// Returns the plot value column of lane 0..3 (depvar0..depvar3), or null for any other lane.
std::int32_t* fPlotColumn(int lane);
