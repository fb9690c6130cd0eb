// input/ReadNotes.cpp
//
// The notes of the reading phase.
#include "input/ReadNotes.h"

#include <cstring>

bool iMarkSkipped = false;
std::int32_t iUnknownNames = 0;
char sUnknownNames[kNotedNames][kNotedNameBytes + 1];

// Clears the mark flag and the unknown names.
void fClearReadNotes() {
  iMarkSkipped = false;
  iUnknownNames = 0;
  std::memset(sUnknownNames, 0, sizeof sUnknownNames);
}

// Counts the name and keeps the first ones, cut at a character boundary: a cut that would fall on a
// continuation byte (10xxxxxx) moves back to the lead byte of its character, which goes too.
//   a name of 31 ASCII bytes and "é" (C3 A9): the cut at 32 falls on A9, so 31 bytes are kept
void fNoteUnknownName(const char* field) {
  if (field[0] == '\0') return;
  if (iUnknownNames < kNotedNames) {
    std::size_t length = std::strlen(field);
    if (length > static_cast<std::size_t>(kNotedNameBytes)) {
      length = kNotedNameBytes;
      while (length > 0 && (static_cast<unsigned char>(field[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(sUnknownNames[iUnknownNames], field, length);
    sUnknownNames[iUnknownNames][length] = '\0';
  }
  if (iUnknownNames < INT32_MAX) ++iUnknownNames;
}
