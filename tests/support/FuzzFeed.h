// tests/support/FuzzFeed.h
//
// What every fuzz target shares: the bytes of one input read into the table through the read loop the
// run driver reads an eye-monitor file with, and a stop that turns a broken promise into a crash the
// fuzzer keeps. Inputs stay far below the table's capacity, so the parser's fatal path is never taken.
#pragma once
#include <cstddef>
#include <cstdint>

// Largest input the targets accept; fewer lines than the table holds rows, whatever the bytes.
constexpr std::size_t kFuzzMaxInput = 1 << 17;

// Opens the bytes as a read-only stream and reads it into the measurement table with fReadLines and the
// run driver's line buffer. Returns the number of lines read, or -1 when the bytes cannot be opened as a
// stream (the table is then untouched).
int FuzzFeedTable(const std::uint8_t* data, std::size_t size);

// The rows that a call would read from the bytes: puts the table back to its state at load, as every
// call does first, and feeds them as FuzzFeedTable does. -1 as there.
int FuzzCountRows(const std::uint8_t* data, std::size_t size);

// Prints what broke and aborts, so that the fuzzer records the input.
[[noreturn]] void FuzzFail(const char* what);
