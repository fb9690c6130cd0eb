// tests/support/FuzzFeed.h
//
// What every fuzz target shares: the bytes of one input handed to the line reader and the parser as the
// run driver hands an eye-monitor file over, and a stop that turns a broken promise into a crash the
// fuzzer keeps. Inputs stay far below the table's capacity, so the parser's fatal path is never taken.
#pragma once
#include <cstddef>
#include <cstdint>

// Largest input the targets accept; fewer lines than the table holds rows, whatever the bytes.
constexpr std::size_t kFuzzMaxInput = 1 << 17;

// Opens the bytes as a read-only stream, resets the row and line counts and the reader, and feeds every
// line through ReadLine and procline into the measurement table, line 1 as the header. Returns the
// number of lines fed, or -1 when the bytes cannot be opened as a stream (the table is then untouched).
int FuzzFeedTable(const std::uint8_t* data, std::size_t size);

// The rows that a call would read from the bytes: resets the table as the run driver does before it
// reads, feeds them as FuzzFeedTable does, then puts the table's bookkeeping back as it was. -1 as
// there.
int FuzzCountRows(const std::uint8_t* data, std::size_t size);

// Prints what broke and aborts, so that the fuzzer records the input.
[[noreturn]] void FuzzFail(const char* what);
