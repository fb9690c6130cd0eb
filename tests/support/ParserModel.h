// tests/support/ParserModel.h
//
// A plain model of the eye-monitor line parser, written straight from the file format: each line is
// split field by field, a header field is compared with every name in turn, a data field is read like
// atoi (clamped to 32 bits) and stored into every present column bound at its position. The model keeps
// its own copy of the table's bookkeeping; the fuzz target runs it beside procline and compares the two
// after every line.
#pragma once
#include <cstdint>

// Copies the table's bookkeeping (field indexes, presence counters, running maxima and minima, the lane
// bookkeeping and the row count) into the model.
void ModelTakeState();

// Parses line (not changed) as procline would parse it with lineNumber, into the model. The cells it
// would store go into the model's copy of row iTable, which starts from the table's present content.
void ModelProcline(const char* line, int lineNumber);

// Returns null when the table's bookkeeping and the last row written equal the model's, else what
// differs.
const char* ModelCompare();
