// input/ReadNotes.h
//
// What the reading phase notices about a file besides its values, which is no error and changes no
// result: a byte-order mark it skipped, the header names that named no column. The line reader keeps
// whether the last line had no line end (ReadLineUnended); the run driver hands all of it to the
// answer as warnings.
#pragma once
#include <cstdint>

constexpr int kNotedNames = 8;       // header names kept of those that named no column
constexpr int kNotedNameBytes = 32;  // bytes kept of each, cut before a character that would not fit

// Whether the file began with a UTF-8 byte-order mark that the read loop stepped over.
extern bool iMarkSkipped;

// Header names, all of them, that named no column (an empty field is no name).
extern std::int32_t iUnknownNames;

// The first kNotedNames of them as they stand in the header (tabs as blanks, leading and trailing
// blanks gone), each cut to kNotedNameBytes bytes.
extern char sUnknownNames[kNotedNames][kNotedNameBytes + 1];

// Forgets what was noticed, at the start of a file.
void fClearReadNotes();

// Notes a header name that named no column: field is the name (a terminated text) as far as the
// header holds it. An empty one is not noted.
void fNoteUnknownName(const char* field);
