// tests/support/ParserModel.h
//
// A plain model of the line reader and the eye-monitor parser, written straight from the file format:
// the bytes are split into lines at line feeds, each line field by field, a header field is compared
// with every name in turn, a data field is read like atoi (clamped to 32 bits) and stored into every
// present column bound at its position. The model keeps its own copy of the whole table, bookkeeping
// and cells; the differential tests and the line fuzz target read the same bytes through the library's
// read loop and through the model, and compare the two.
//   ModelTakeState(); ModelReadFile(bytes, size); /* the library reads the same bytes */ ModelCompare();
#pragma once
#include <cstddef>
#include <cstdint>

// Takes the next line of data from *at as ReadLine hands it over with the run driver's line buffer
// (kLineBufferSize bytes): the kept text, up to its first zero byte, into line (kLineBufferSize bytes),
// and the reader's result as the return value; -1, with line untouched, at the end of the bytes. *at
// moves past the line and its line feed.
int ModelReadLine(const std::uint8_t* data, std::size_t size, std::size_t* at, char* line);

// Starts the model from the table as it stands: its bookkeeping now, and of every row the cells it
// holds when the model first looks at the row.
void ModelTakeState();

// Reads the bytes into the model as a call reads its input: the row and line counts start from 0, a
// UTF-8 byte-order mark (EF BB BF) at the very start is skipped, and every line that ModelReadLine gives is parsed with its number, line 1 as the header. The model's rows
// start from the table's cells, so the model reads a file before the library reads it.
void ModelReadFile(const std::uint8_t* data, std::size_t size);

// Returns null when the table equals the model: every bookkeeping item, the line count, and every cell
// of the rows the model has looked at (those written and the one after them); else what differs first.
const char* ModelCompare();
