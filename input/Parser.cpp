// input/Parser.cpp
//
// Field splitting and the line parser of the eye-monitor format. A header line binds columns by name. A
// data line is read in one of three ways, which store the same values:
// - straight from the line reader's block, never copied into the line buffer (proclineBlock): the data
//   lines that follow, in the block, a line the reader handed out, as long as each is of digits and
//   commas only and either empty or of kBlockBytes (16) characters or more (proclineBlock's contract in
//   input/Parser.h names every condition); on a processor with the wide instructions (input/LineBytes.h)
//   each of these lines is found in one look at 64 bytes, and one of fewer than 64 characters whose
//   fields are of one to eight digits has them all read at once;
// - from the line buffer as a whole (procline): a line of digits and commas only and of kBlockBytes to
//   kParsedLineMax characters that the reader handed out itself. Where its commas stand gives every
//   field, and each present column takes the field at its field index; a field of up to eight digits,
//   as nearly all are, is read eight bytes at once, any other field the general way;
// - field after field where it stands (procline): every other data line, and every line while two
//   columns share a field position or one is bound at position 256 or beyond, through a lookup from
//   field position to the columns bound there; a field of up to nine digits is read where it stands,
//   any other one taken with fSplit and read with fReadInt.
// The first two need a little-endian build whose compiler counts trailing zero bits; any other build
// reads every data line the third way. The tests can turn the wide reading off (fAllowWideLines), so
// that both ways of the block's lines are held to the same model on a processor that has it.
#include "input/Parser.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "input/LineBytes.h"
#include "input/LineReader.h"
#include "input/ReadNotes.h"
#include "input/Table.h"
#include "platform/Result.h"

namespace {

constexpr std::int32_t kBareMinimum = 15;   // running minimum set by a bare "At" or "Bo"

// The bare header names "At" and "Bo" bind the attenuation or boost column of the lane of the last
// lane-error name; every other header name is one of a column's own (kTableColumns).
constexpr const char* kBareAttenuation = "At";
constexpr const char* kBareBoost = "Bo";

// Field positions with an entry in the lookup: every position of a line of up to kParsedLineMax
// characters; columns bound further out are found by comparing every column.
constexpr int kFieldSlots = kParsedLineMax + 1;

// A data field of at most this many digits and nothing else is read where it stands (999999999 fits
// 32 bits); any other field is taken and read the general way.
constexpr int kPlainDigits = 9;
static_assert(kPlainDigits <= kFieldChars, "a plain field is never cut");

// A data line of kWholeLineMin to kWholeLineMax characters that holds nothing but digits and commas
// is read as a whole, in blocks of kBlockBytes and words of kWordBytes (input/LineBytes.h) that never
// reach past its last character. That needs the bytes of a word stored lowest first and a compiler
// that counts trailing zero bits; every other line is read field after field. A shorter line would not
// fill one block.
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWholeLines = true;
#else
constexpr bool kWholeLines = false;
#endif
constexpr std::size_t kChunkBytes = 64;  // the commas of this many bytes are listed in one word
constexpr std::size_t kWholeLineMin = kBlockBytes;
constexpr std::size_t kWholeLineMax = kParsedLineMax;
constexpr std::size_t kLineChunks = kWholeLineMax / kChunkBytes + 1;  // with the end of the line

// The columns bound at each position, as chains in store order. A link is a column number plus 1, so that
// 0 (the state at load, when no column is present) ends a chain.
std::uint8_t iFirstColumnAt[kFieldSlots];  // first column bound at the position
std::uint8_t iNextColumnAt[kColumns];      // the next column bound at the same position as column c
std::int32_t iLastBoundField = -1;         // highest field index of a present column; -1 when none
std::int32_t iBuiltFieldIndex[kColumns];   // the field indexes the lookup was built from
std::int32_t iBuiltPresence[kColumns];     // the presence counters it was built from

// The same lookup for a line read as a whole, field after field from the first: for each position up
// to the last bound one, the cells of the column bound there (null when none is) and where its running
// extremes are kept. Only when no position holds two columns and the last bound one is below
// kWalkPositions (which proclineBlock's contract in input/Parser.h names); otherwise such a line is read
// field after field where it stands.
constexpr int kWalkPositions = 256;
constexpr std::int32_t kFoldRows = 256;  // rows of whole lines proclineBlock stores before it folds them
struct WalkSlot {
  std::int32_t* cells;
  std::int32_t* maximum;
  std::int32_t* minimum;
};
bool iWalkable = false;
bool iWalkDense = false;  // walkable, and every position up to the last bound one has a column
WalkSlot iWalk[kWalkPositions];
std::uint16_t iWalkStoredBefore[kWalkPositions + 1];  // how many positions before p have a column
// Stand in for the running maximum and minimum of a column that keeps none: no value is above the one
// or below the other, so neither ever changes.
std::int32_t iNoMaximum = INT32_MAX;
std::int32_t iNoMinimum = INT32_MIN;

// Folds an ASCII capital to its small letter; every other byte stays as it is.
char fFoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Says whether a and b are the same text when ASCII letters are taken without regard to case. Nothing
// else folds, whatever the process's locale.
bool fSameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (fFoldCase(*a) != fFoldCase(*b)) return false;
    if (*a == '\0') return true;
  }
}

// Rebuilds the lookup from field position to bound columns out of the current field indexes and
// presence counters.
void fBuildFieldLookup() {
  std::memset(iFirstColumnAt, 0, sizeof iFirstColumnAt);
  std::memset(iNextColumnAt, 0, sizeof iNextColumnAt);
  iLastBoundField = -1;
  // Walking the columns backwards and putting each at the head of its chain leaves the chains in store
  // order.
  for (int c = kColumns - 1; c >= 0; --c) {
    const std::int32_t index = *kTableColumns[c].fieldIndex;
    const bool present = *kTableColumns[c].presence != 0;
    iBuiltFieldIndex[c] = index;
    iBuiltPresence[c] = *kTableColumns[c].presence;
    if (!present || index < 0) continue;
    if (index > iLastBoundField) iLastBoundField = index;
    if (index < kFieldSlots) {
      iNextColumnAt[c] = iFirstColumnAt[index];
      iFirstColumnAt[index] = static_cast<std::uint8_t>(c + 1);
    }
  }
  iWalkable = iLastBoundField >= 0 && iLastBoundField < kWalkPositions;
  iWalkStoredBefore[0] = 0;
  for (int position = 0; iWalkable && position <= iLastBoundField; ++position) {
    const int link = iFirstColumnAt[position];
    if (link != 0 && iNextColumnAt[link - 1] != 0) iWalkable = false;
    const TableColumn* column = link != 0 ? &kTableColumns[link - 1] : nullptr;
    WalkSlot& slot = iWalk[position];
    slot.cells = column != nullptr ? column->cells : nullptr;
    slot.maximum = column != nullptr && column->maximum != nullptr ? column->maximum : &iNoMaximum;
    slot.minimum = column != nullptr && column->minimum != nullptr ? column->minimum : &iNoMinimum;
    iWalkStoredBefore[position + 1] = static_cast<std::uint16_t>(iWalkStoredBefore[position] + (link != 0));
  }
  iWalkDense = iWalkable && iWalkStoredBefore[iLastBoundField + 1] == iLastBoundField + 1;
}

// Returns the bits in which column c's field index and presence counter differ from those the lookup
// was built from. The column is a constant, so that its addresses are known here.
template <int c>
std::int32_t fColumnChange() {
  constexpr const TableColumn& column = kTableColumns[c];
  return (*column.fieldIndex ^ iBuiltFieldIndex[c]) | (*column.presence ^ iBuiltPresence[c]);
}

// Returns the bits in which any column's field index and presence counter differ from those the lookup
// was built from.
template <int... c>
std::int32_t fColumnChanges(std::integer_sequence<int, c...>) {
  return (fColumnChange<c>() | ...);
}

// Says whether the lookup still matches the field indexes and presence counters. They are globals that
// carry over between runs and may be set from outside the parser. A presence counter that only grew
// rebuilds it too, to the same lookup.
bool fFieldLookupIsCurrent() { return fColumnChanges(std::make_integer_sequence<int, kColumns>()) == 0; }

// Says whether column c is present and bound at a field position.
bool fBoundAt(int c, std::int64_t position) {
  return *kTableColumns[c].presence != 0 && *kTableColumns[c].fieldIndex == position;
}

// Says whether any column is bound at a field position.
bool fAnyBoundAt(std::int64_t position) {
  if (position < kFieldSlots) return iFirstColumnAt[position] != 0;
  for (int c = 0; c < kColumns; ++c) {
    if (fBoundAt(c, position)) return true;
  }
  return false;
}

// Stores a data value into row `row` of column c and updates the column's running extremes.
void fStore(int c, std::int32_t row, std::int32_t value) {
  const TableColumn& column = kTableColumns[c];
  column.cells[row] = value;
  if (column.maximum != nullptr && value > *column.maximum) *column.maximum = value;
  if (column.minimum != nullptr && value < *column.minimum) *column.minimum = value;
}

// Binds column c to a field position, as a header name does: field index, presence, running maximum,
// and for a lane-error column the lane bookkeeping.
void fBindColumn(int c, std::int32_t position) {
  const TableColumn& column = kTableColumns[c];
  *column.fieldIndex = position;
  ++*column.presence;
  if (column.maximum != nullptr) *column.maximum = 0;
  if (c >= kFirstLaneErrorColumn && c < kFirstLaneErrorColumn + kLanes) {
    const std::int32_t lane = c - kFirstLaneErrorColumn;
    if (iMaxLane < lane + 1) iMaxLane = lane + 1;
    iLastErrLn = lane;
    ++iLastErrVl;
  }
}

// Binds the attenuation or boost column of the last lane-error name's lane and presets its running
// minimum; binds nothing while no lane-error name has been seen since load.
void fBindBare(int firstColumn, std::int32_t position) {
  if (iLastErrVl == 0 || iLastErrLn < 0 || iLastErrLn >= kLanes) return;
  const int c = firstColumn + iLastErrLn;
  fBindColumn(c, position);
  *kTableColumns[c].minimum = kBareMinimum;
}

// Binds the columns that the fields of a header line name, and notes each name that is none of the
// format's (kTableColumns' names, "At" and "Bo", whether or not the last two bind anything).
void fReadHeader(char* line) {
  char field[kFieldChars + 1];
  char* rest = line;
  for (std::int32_t position = 0; *rest != '\0'; ++position) {
    char* const start = rest;
    fSplit(&rest, ',', field, kFieldChars, 0);
    bool known = fSameName(field, kBareAttenuation) || fSameName(field, kBareBoost);
    if (fSameName(field, kBareAttenuation)) fBindBare(kFirstAttenuationColumn, position);
    if (fSameName(field, kBareBoost)) fBindBare(kFirstBoostColumn, position);
    for (int c = 0; c < kColumns; ++c) {
      for (const char* name : kTableColumns[c].headerNames) {
        if (name != nullptr && fSameName(field, name)) {
          fBindColumn(c, position);
          known = true;
        }
      }
    }
    if (!known) {
      // The name once more, longer than a field keeps it (only this one line is split twice).
      char name[kNotedNameBytes + 2];
      char* again = start;
      fSplit(&again, ',', name, kNotedNameBytes + 1, 0);
      fNoteUnknownName(name);
    }
  }
  fBuildFieldLookup();
}

// Reads a field that is nothing but a few digits, as data fields mostly are, where it stands: returns
// true with its value and the cursor past the field and its comma, or false with the cursor unmoved.
// Taking the field with fSplit and reading it with fReadInt gives the same value.
bool fTakePlainField(char** cursor, std::int32_t* value) {
  char* const start = *cursor;
  char* at = start;
  // A longer run of digits wraps the number around, and is then not taken. A byte below '0' makes its
  // digit wrap around to a huge unsigned value, so the one test "<= 9" takes just '0'..'9'.
  std::uint32_t number = 0;
  for (std::uint32_t digit; (digit = static_cast<unsigned char>(*at) - std::uint32_t{'0'}) <= 9; ++at) {
    number = number * 10 + digit;
  }
  const std::ptrdiff_t digits = at - start;
  if (digits == 0 || digits > kPlainDigits || (*at != ',' && *at != '\0')) return false;
  *value = static_cast<std::int32_t>(number);
  *cursor = *at == ',' ? at + 1 : at;
  return true;
}

// Stores the fields of a data line into row `row` of the columns bound at their positions, reading the
// line where it stands, field after field, after zeroing the row where an earlier call's values may
// stand in it (fClearKeptRow); returns how many values were stored.
int fReadFieldsInPlace(char* line, std::int32_t row) {
  if (!fFieldLookupIsCurrent()) fBuildFieldLookup();
  fClearKeptRow(row);  // the line may leave a bound column out
  char field[kFieldChars + 1];
  const std::int64_t lastBound = iLastBoundField;
  int stored = 0;
  char* rest = line;
  // Past the last bound position no field can be stored, so the rest of the line is not looked at.
  for (std::int64_t position = 0; *rest != '\0' && position <= lastBound; ++position) {
    if (!fAnyBoundAt(position)) {
      char* comma = std::strchr(rest, ',');
      rest = comma != nullptr ? comma + 1 : rest + std::strlen(rest);
      continue;
    }
    std::int32_t value;
    if (!fTakePlainField(&rest, &value)) {
      fSplit(&rest, ',', field, kFieldChars, 0);
      value = fReadInt(field);
    }
    if (position < kFieldSlots) {
      for (int link = iFirstColumnAt[position]; link != 0; link = iNextColumnAt[link - 1]) {
        fStore(link - 1, row, value);
        ++stored;
      }
    } else {
      for (int c = 0; c < kColumns; ++c) {
        if (!fBoundAt(c, position)) continue;
        fStore(c, row, value);
        ++stored;
      }
    }
  }
  return stored;
}

// Sorts the kBlockBytes bytes of text at `at`, of which `readable` bytes from text on may be read (at
// least kBlockBytes): a block that would reach past them is read where it ends with them, and the bits
// of the bytes past them are clear.
//   readable 20, at 16: the block of bytes 4..19 is sorted and shifted down by 12, so that bit 0 is
//   byte 16 and bits 4..15 (bytes 20..31, not readable) are clear
inline BlockBytes fSortBlockAt(const char* text, std::size_t at, std::size_t readable) {
  if (at + kBlockBytes <= readable) return fSortBlock(text + at);
  const unsigned before = static_cast<unsigned>(at + kBlockBytes - readable);
  const BlockBytes last = fSortBlock(text + readable - kBlockBytes);
  const BlockBytes sorted = {last.commas >> before, last.feeds >> before, last.other >> before};
  return sorted;
}

// Looks at the line that starts at text and ends with a line feed within the `readable` bytes from text
// (kBlockBytes or more) for reading it as a whole: returns the position of its line feed, with its
// length (without a carriage return that ends it) in *length and its commas in commaBits (bit j of
// entry k for text[64 k + j]). Returns -1 when the line feed does not come before position `limit`, or
// when some character of the line is neither a digit nor a comma. Reads nothing past `readable`.
//   "12,3\r\n4,5..." with 64 bytes readable: the first line feed is bit 5, text[4] is a carriage
//   return, so *length is 4; the commas below bit 5 give commaBits[0] = 0b100; the other bytes (bits 4
//   and 5) lie outside the line's 4 bytes: returns 5. With "12,3 \n" the blank at bit 4 is inside: -1.
// With kWide, the first kChunkBytes are sorted at once (fSortChunkWide), which only a processor with
// the wide instructions may run.
template <bool kWide>
std::int64_t fScanLine(const char* text, std::size_t readable, std::size_t limit, std::size_t* length,
                       std::uint64_t* commaBits) {
  // A line that ends within the first kChunkBytes readable bytes, as nearly all do, from one look at
  // all of them without a branch per block: the same answer as the blocks one after another below.
  if (readable >= kChunkBytes) {
    std::uint64_t commas = 0, feeds = 0, other = 0;
#if defined(TESSALINE_WIDE_BYTES)
    static_assert(kChunkBytesWide == kChunkBytes, "one wide sort is one chunk");
    if constexpr (kWide) {
      const ChunkBytes chunk = fSortChunkWide(text);
      commas = chunk.commas;
      feeds = chunk.feeds;
      other = chunk.other;
    }
#endif
    for (std::size_t at = 0; !kWide && at < kChunkBytes; at += kBlockBytes) {
      const BlockBytes block = fSortBlock(text + at);
      commas |= std::uint64_t{block.commas} << at;
      feeds |= std::uint64_t{block.feeds} << at;
      other |= std::uint64_t{block.other} << at;
    }
    if (feeds != 0) {
      const std::size_t feed = static_cast<unsigned>(__builtin_ctzll(feeds));
      if (feed >= limit) return -1;
      // Only the bytes before the line feed are the line's; a carriage return just before it is not.
      *length = feed > 0 && text[feed - 1] == '\r' ? feed - 1 : feed;
      commaBits[0] = commas & ((std::uint64_t{1} << feed) - 1);
      return (other & ((std::uint64_t{1} << *length) - 1)) == 0 ? static_cast<std::int64_t>(feed) : -1;
    }
  }
  // Longer lines block by block. A carriage return before a line feed that opens a chunk stands in the
  // chunk before, so the other bytes of that chunk are kept apart until the line feed is found.
  std::uint64_t otherBefore = 0;  // other bytes of the chunks before the one before
  std::uint64_t otherLast = 0;    // ...and of the chunk before
  for (std::size_t chunk = 0;; chunk += kChunkBytes) {
    std::uint64_t commas = 0, other = 0;
    for (std::size_t at = chunk; at < chunk + kChunkBytes; at += kBlockBytes) {
      if (at >= limit || at >= readable) return -1;
      const BlockBytes block = fSortBlockAt(text, at, readable);
      const unsigned shift = static_cast<unsigned>(at - chunk);
      if (block.feeds == 0) {
        commas |= std::uint64_t{block.commas} << shift;
        other |= std::uint64_t{block.other} << shift;
        continue;
      }
      const std::size_t feed = at + static_cast<std::size_t>(__builtin_ctz(block.feeds));
      if (feed >= limit) return -1;
      // Only the bytes before the line feed are the line's; a carriage return just before it is not.
      const std::uint32_t line = (std::uint32_t{1} << (feed - at)) - 1;
      commas |= std::uint64_t{block.commas & line} << shift;
      other |= std::uint64_t{block.other & line} << shift;
      *length = feed > 0 && text[feed - 1] == '\r' ? feed - 1 : feed;
      if (*length != feed) {
        if (*length >= chunk) other &= ~(std::uint64_t{1} << (*length - chunk));
        else otherLast &= ~(std::uint64_t{1} << (*length - (chunk - kChunkBytes)));
      }
      commaBits[chunk / kChunkBytes] = commas;
      return (otherBefore | otherLast | other) == 0 ? static_cast<std::int64_t>(feed) : -1;
    }
    commaBits[chunk / kChunkBytes] = commas;
    otherBefore |= otherLast;
    otherLast = other;
  }
}

// Finds the commas of text (length characters, kWholeLineMin to kWholeLineMax, then a terminator) into
// commaBits, bit j of entry k for text[64 k + j]; returns false when some character is neither a digit
// nor a comma.
bool fFindCommas(const char* text, std::size_t length, std::uint64_t* commaBits) {
  std::uint64_t other = 0;
  for (std::size_t chunk = 0; chunk < length; chunk += kChunkBytes) {
    std::uint64_t bits = 0;
    for (std::size_t at = chunk; at < chunk + kChunkBytes && at < length; at += kBlockBytes) {
      const BlockBytes block = fSortBlockAt(text, at, length);
      bits |= std::uint64_t{block.commas} << (at - chunk);
      other |= block.other;
    }
    commaBits[chunk / kChunkBytes] = bits;
  }
  return other == 0;
}

// Reads the field at start..stop of text, of digits only but empty or of more than kWordBytes of them,
// as fSplit would keep it and fReadInt read it. The field ends at stop, which need not be the end of a
// text.
std::int32_t fReadDigitField(const char* text, std::size_t start, std::size_t stop) {
  char field[kFieldChars + 1];
  const std::size_t digits = stop - start;
  const std::size_t kept = digits < static_cast<std::size_t>(kFieldChars) ? digits : kFieldChars;
  std::memcpy(field, text + start, kept);
  field[kept] = '\0';
  return fReadInt(field);
}

// Stores the field at start..stop of text (length characters of digits and commas, not necessarily
// followed by a terminator) into row `row` of the column of slot, if it has one. With kPadded, eight
// bytes may be read from any byte of the line on; otherwise none past its end. With kDense, slot has a
// column; without kExtremes, the column's running extremes are left to fFoldExtremes.
template <bool kPadded, bool kDense = false, bool kExtremes = true>
void fStoreWalked(const WalkSlot& slot, const char* text, std::size_t length, std::size_t start,
                  std::size_t stop, std::int32_t row) {
  if (!kDense && slot.cells == nullptr) return;
  const std::size_t digits = stop - start;
  std::int32_t value;
  // For an empty field digits - 1 wraps around to the largest size_t, so this one test takes exactly
  // the fields of 1 to kWordBytes digits.
  if (digits - 1 < kWordBytes) {
    std::uint64_t word;
    if (kPadded || start <= length - kWordBytes) {
      std::memcpy(&word, text + start, sizeof word);
    } else {
      // A field among the last kWordBytes - 1 bytes of the line: the word that ends with the line's last
      // byte, shifted down until the field starts at its lowest byte (zeros come in above the line).
      //   length 20, field 17..19: the word of bytes 12..19, shifted right by 8 * 5 bits
      std::memcpy(&word, text + length - kWordBytes, sizeof word);
      word >>= 8 * (start - (length - kWordBytes));
    }
    value = fDigitWordValue(word, digits);
  } else {
    value = fReadDigitField(text, start, stop);
  }
  slot.cells[row] = value;
  if (!kExtremes) return;
  if (value > *slot.maximum) *slot.maximum = value;
  if (value < *slot.minimum) *slot.minimum = value;
}

// Stores the fields of the data line text of length characters (kWholeLineMin to kWholeLineMax; a
// terminator need not follow them), of digits and commas only, whose commas commaBits marks (bit j of
// entry k for text[64 k + j]), from the first up to the last bound position, each into row `row` of the
// column bound at its position, after zeroing the row where an earlier call's values may stand in it
// (fClearKeptRow). Returns how many values were stored, as fReadFieldsInPlace would. The
// lookup must be current and a line read as a whole for it. With kPadded, eight bytes may be read
// from any byte of the line on.
template <bool kPadded>
int fWalkFields(const char* text, std::size_t length, std::uint64_t* commaBits, std::int32_t row) {
  fClearKeptRow(row);  // the line may leave a bound column out
  // Every field ends at a bit of commaBits: at its comma, or, for the last field, at the bit of the
  // byte after the line (bit `length`), which is set here. A comma that ends the line opens no field
  // (fSplit steps over it and finds the line ended), so then that bit stays clear.
  //   "10,200,,3000,4": commas at bits 2, 6, 7, 12, and bit 14 added: the fields 0..1 "10",
  //   3..5 "200", an empty one at 7, 8..11 "3000" and 13 "4"; "10,200," has the fields "10" and "200".
  // A line that fills its last chunk leaves the entry after it unwritten: it is cleared first.
  const std::size_t chunks = length / kChunkBytes + 1;
  if (length % kChunkBytes == 0) commaBits[chunks - 1] = 0;
  if (text[length - 1] != ',') commaBits[length / kChunkBytes] |= std::uint64_t{1} << (length % kChunkBytes);
  const WalkSlot* slot = iWalk;
  // One past the last bound position; iWalk itself when no position is bound (iLastBoundField -1).
  const WalkSlot* const end = iWalk + (iLastBoundField + 1);
  std::size_t start = 0;  // where the field of *slot starts
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    for (std::uint64_t bits = commaBits[chunk]; bits != 0 && slot != end; bits &= bits - 1) {
      const std::size_t stop = kChunkBytes * chunk + static_cast<std::size_t>(__builtin_ctzll(bits));
      fStoreWalked<kPadded>(*slot++, text, length, start, stop, row);
      start = stop + 1;
    }
  }
  return iWalkStoredBefore[slot - iWalk];
}

// Stores the fields of a data line of the reader's block as fWalkFields<true> does with the same line,
// and returns the same count. A line shorter than kChunkBytes whose fields reach the last bound
// position, as nearly all are, is taken whole: one loop over those positions with no test of the commas
// left, and with kDense (every position has a column, iWalkDense) no test for an empty position. Such a
// line stores a value into every bound column, so that its row holds this file's values in all of them;
// it leaves the running extremes to fFoldExtremes, and *whole says so. Any other line (longer, or with
// fewer fields than bound positions) updates them itself, and its row may keep an earlier value in the
// columns it has no field for: proclineBlock must never fold that row.
template <bool kDense>
int fWalkBlockLine(const char* text, std::size_t length, std::uint64_t* commaBits, std::int32_t row, bool* whole) {
  *whole = false;
  if (length >= kChunkBytes) return fWalkFields<true>(text, length, commaBits, row);
  // The field ends as in fWalkFields; one bit per field, so the count of bits is the count of fields.
  //   "1000,2000,3000,4," with positions 0..3 bound: ends at bits 4, 9, 14, 16 (no bit 17): 4 fields,
  //   taken whole; "10000,2000,3000," has 3 and goes to fWalkFields, which leaves the column at
  //   position 3 as it was.
  std::uint64_t ends = commaBits[0];
  if (text[length - 1] != ',') ends |= std::uint64_t{1} << length;
  const int positions = iLastBoundField + 1;
  if (fCountBits(ends) < positions) return fWalkFields<true>(text, length, commaBits, row);
  std::size_t start = 0;  // where the field at `position` starts
  for (int position = 0; position < positions; ++position) {
    const std::size_t stop = static_cast<unsigned>(__builtin_ctzll(ends));
    ends &= ends - 1;
    fStoreWalked<true, kDense, false>(iWalk[position], text, length, start, stop, row);
    start = stop + 1;
  }
  *whole = true;
  return iWalkStoredBefore[positions];
}

// Raises the running maximum and lowers the running minimum of each column bound at a walked position
// by its values in rows first to last - 1, every one of which fWalkBlockLine stored as a whole line (a
// row of any other line may hold a value of an earlier file, which must not count).
void fFoldExtremes(std::int32_t first, std::int32_t last) {
  for (int position = 0; first < last && position <= iLastBoundField; ++position) {
    const WalkSlot& slot = iWalk[position];
    if (slot.cells == nullptr) continue;
    const std::int32_t* const cells = slot.cells;
    if (slot.maximum != &iNoMaximum && slot.minimum != &iNoMinimum) {
      // Both in one look at the rows.
      std::int32_t maximum = *slot.maximum, minimum = *slot.minimum;
      for (std::int32_t row = first; row < last; ++row) {
        maximum = cells[row] > maximum ? cells[row] : maximum;
        minimum = cells[row] < minimum ? cells[row] : minimum;
      }
      *slot.maximum = maximum;
      *slot.minimum = minimum;
      continue;
    }
    if (slot.maximum != &iNoMaximum) {
      std::int32_t maximum = *slot.maximum;
      for (std::int32_t row = first; row < last; ++row) maximum = cells[row] > maximum ? cells[row] : maximum;
      *slot.maximum = maximum;
    }
    if (slot.minimum != &iNoMinimum) {
      std::int32_t minimum = *slot.minimum;
      for (std::int32_t row = first; row < last; ++row) minimum = cells[row] < minimum ? cells[row] : minimum;
      *slot.minimum = minimum;
    }
  }
}

// Stores the fields of a data line into the columns bound at their positions, after turning its tabs
// into blanks; the line becomes a row when at least one field was stored. Ends the call through errorout
// when a non-empty line finds the table full.
void fReadData(char* line, int lineNumber) {
  const std::size_t length = std::strlen(line);
  if (length == 0) return;  // an empty line has no field
  if (iTable >= kTableRows) {
    char detail[32];
    std::snprintf(detail, sizeof detail, "Line: %d", lineNumber);
    errorout(kMessageTableOverflow, detail);
  }
  const std::int32_t row = iTable;
  int stored = -1;
  if (kWholeLines && length >= kWholeLineMin && length <= kWholeLineMax) {
    if (!fFieldLookupIsCurrent()) fBuildFieldLookup();
    std::uint64_t commaBits[kLineChunks];
    if (iWalkable && fFindCommas(line, length, commaBits)) stored = fWalkFields<false>(line, length, commaBits, row);
  }
  if (stored < 0) {
    fDeTab(line);
    stored = fReadFieldsInPlace(line, row);
  }
  if (stored != 0) iTable = row + 1;
}

#if defined(TESSALINE_WIDE_BYTES)
constexpr int kWidePositions = 24;  // positions a line read wide may have bound: three groups of slots
static_assert(kWidePositions % kSlotGroup == 0, "whole groups");

// Stores the fields of a data line of the reader's block as fWalkFields<true> does with the same line,
// and returns the same count, reading the fields of a line shorter than kChunkBytes (with kChunkBytes
// readable from text) whose fields reach the last bound position (at most kWidePositions of them), each
// of one to eight digits, as nearly all are, all at once (fLineValuesWide, which finds the others); such
// a line raises highest and lowers lowest (per position) by its values instead of the columns' running
// extremes. Any other line goes to fWalkFields<true>, which updates those itself. Only a processor with
// the wide instructions may run it.
template <bool kDense>
TESSALINE_WIDE_TARGET int fWalkBlockLineWide(const char* text, std::size_t length, std::size_t readable,
                                             std::uint64_t* commaBits, std::int32_t row, std::int32_t* highest,
                                             std::int32_t* lowest) {
  const int positions = iLastBoundField + 1;
  if (length >= kChunkBytes || readable < kChunkBytes || positions > kWidePositions) {
    return fWalkFields<true>(text, length, commaBits, row);
  }
  // The fields end as in fWalkBlockLine.
  std::uint64_t ends = commaBits[0];
  if (text[length - 1] != ',') ends |= std::uint64_t{1} << length;
  alignas(32) std::int32_t values[kWidePositions];
  const int groups = (positions + static_cast<int>(kSlotGroup) - 1) / static_cast<int>(kSlotGroup);
  if (!fLineValuesWide(text, ends, positions, groups, values)) {
    return fWalkFields<true>(text, length, commaBits, row);
  }
  for (int position = groups * static_cast<int>(kSlotGroup); position < kWidePositions; ++position) values[position] = 0;
  if constexpr (kDense) {
    // One store per position and no loop: the switch enters the run of stores at the last bound
    // position and falls through to position 0.
    switch (positions) {
#define TESSALINE_STORE_AT(p) \
  case (p) + 1:               \
    iWalk[p].cells[row] = values[p];  \
    [[fallthrough]];
      TESSALINE_STORE_AT(23) TESSALINE_STORE_AT(22) TESSALINE_STORE_AT(21) TESSALINE_STORE_AT(20)
      TESSALINE_STORE_AT(19) TESSALINE_STORE_AT(18) TESSALINE_STORE_AT(17) TESSALINE_STORE_AT(16)
      TESSALINE_STORE_AT(15) TESSALINE_STORE_AT(14) TESSALINE_STORE_AT(13) TESSALINE_STORE_AT(12)
      TESSALINE_STORE_AT(11) TESSALINE_STORE_AT(10) TESSALINE_STORE_AT(9) TESSALINE_STORE_AT(8)
      TESSALINE_STORE_AT(7) TESSALINE_STORE_AT(6) TESSALINE_STORE_AT(5) TESSALINE_STORE_AT(4)
      TESSALINE_STORE_AT(3) TESSALINE_STORE_AT(2) TESSALINE_STORE_AT(1) TESSALINE_STORE_AT(0)
#undef TESSALINE_STORE_AT
      default: break;
    }
  } else {
    for (int position = 0; position < positions; ++position) {
      std::int32_t* cells = iWalk[position].cells;
      if (cells == nullptr) continue;
      // The empty statement hides where cells points, so that the compiler stores the values one by
      // one instead of with the wide registers' scatter instructions, which are many times slower here.
      __asm__("" : "+r"(cells));
      cells[row] = values[position];
    }
  }
  for (int position = 0; position < kWidePositions; ++position) {
    highest[position] = values[position] > highest[position] ? values[position] : highest[position];
    lowest[position] = values[position] < lowest[position] ? values[position] : lowest[position];
  }
  return iWalkStoredBefore[positions];
}
#endif

// Takes the lines of the reader's block for proclineBlock, each no longer than size allows: with kWide
// through fScanLine<true> and fWalkBlockLineWide, which only a processor with the wide instructions may
// run; otherwise through fScanLine<false> and fWalkBlockLine.
template <bool kWide>
int fTakeBlockLines(std::size_t size) {
  const char* text;
  const std::size_t bytes = static_cast<std::size_t>(ReadLineWholeLines(&text));
  int taken = 0;
  std::size_t at = 0;  // where the next line starts
  // The rows from `folded` on are those of lines taken whole, whose running extremes are still to be
  // folded in. A line not taken whole first has the rows before its own folded, and the next fold
  // starts after it, so that no fold ever reads its row (fWalkBlockLine):
  //   rows 5, 6, 7 whole; row 8 lacks its last field, whose cell keeps an earlier 0: rows 5..7 are
  //   folded when row 8 is read, and the fold restarts at row 9. Folding row 8 as well would take that
  //   0 into the column's running minimum.
  // The rows are folded at the latest kFoldRows after they were stored, while the processor's nearest
  // caches still hold them (17 columns of 256 rows are 17 KiB). The wide lines keep their extremes per
  // position in highest and lowest instead, folded into the columns' when the block is done.
  std::int32_t folded = iTable;
#if defined(TESSALINE_WIDE_BYTES)
  std::int32_t highest[kWidePositions], lowest[kWidePositions];
  for (int position = 0; position < kWidePositions; ++position) {
    highest[position] = INT32_MIN;
    lowest[position] = INT32_MAX;
  }
#endif
  while (bytes - at >= kBlockBytes) {
    std::uint64_t commaBits[kLineChunks];
    std::size_t length;
    const std::int64_t feed = fScanLine<kWide>(text + at, bytes - at, size, &length, commaBits);
    if (feed < 0) break;
    if (length != 0) {
      // A full table is reported by procline, with the line's number.
      if (iTable >= kTableRows || length < kWholeLineMin) break;
      const std::int32_t row = iTable;
      bool whole = false;
      int stored;
#if defined(TESSALINE_WIDE_BYTES)
      if constexpr (kWide) {
        stored = iWalkDense ? fWalkBlockLineWide<true>(text + at, length, bytes - at, commaBits, row, highest, lowest)
                            : fWalkBlockLineWide<false>(text + at, length, bytes - at, commaBits, row, highest, lowest);
      } else
#endif
      {
        stored = iWalkDense ? fWalkBlockLine<true>(text + at, length, commaBits, row, &whole)
                            : fWalkBlockLine<false>(text + at, length, commaBits, row, &whole);
      }
      if (stored != 0) ++iTable;
      if (!kWide && !whole) {
        fFoldExtremes(folded, row);
        folded = iTable;
      } else if (!kWide && iTable - folded >= kFoldRows) {
        fFoldExtremes(folded, iTable);
        folded = iTable;
      }
    }
    at += static_cast<std::size_t>(feed) + 1;
    ++taken;
  }
  if (!kWide) fFoldExtremes(folded, iTable);
#if defined(TESSALINE_WIDE_BYTES)
  // A line with more bound positions than kWidePositions is never read wide.
  for (int position = 0; kWide && position <= iLastBoundField && position < kWidePositions; ++position) {
    const WalkSlot& slot = iWalk[position];
    if (highest[position] > *slot.maximum) *slot.maximum = highest[position];
    if (lowest[position] < *slot.minimum) *slot.minimum = lowest[position];
  }
#endif
  ReadLineSkipBytes(static_cast<int>(at));
  return taken;
}

#if defined(TESSALINE_WIDE_BYTES)
// fTakeBlockLines<true> with everything it calls compiled into it for processors with the wide
// instructions, so that the wide tricks need no call of their own.
TESSALINE_WIDE_TARGET __attribute__((flatten)) int fTakeBlockLinesWide(std::size_t size) {
  return fTakeBlockLines<true>(size);
}

// Whether the block's lines may be taken wide: on a processor that runs the wide instructions, unless
// the tests said otherwise (fAllowWideLines). -1 until the processor was asked.
int iWideLines = -1;
bool iWideAllowed = true;

// Says whether the block's lines are taken wide now.
bool fWideLinesNow() {
  if (iWideLines < 0) iWideLines = fWideBytesHere() ? 1 : 0;
  return iWideLines == 1 && iWideAllowed;
}
#endif

}  // namespace

// Moves the text cursor past blanks and tabs.
void fSkipSpaces(char** cursor) {
  while (**cursor == ' ' || **cursor == '\t') ++*cursor;
}

// Removes the blanks that end text.
void fStripTrailingSpaces(char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

// Turns every tab of text into a blank.
void fDeTab(char* text) {
  for (char* tab = std::strchr(text, '\t'); tab != nullptr; tab = std::strchr(tab + 1, '\t')) *tab = ' ';
}

// Takes the next field at the cursor into dest, cut to most characters, and moves the cursor past it.
void fSplit(char** cursor, char separator, char* dest, int most, int nesting) {
  fSkipSpaces(cursor);
  char* scan = *cursor;
  char* out = dest;
  int room = most;
  int depth = 0;
  *out = '\0';
  while (*scan != '\0' && !(*scan == separator && depth == 0)) {
    if (nesting != 0) {
      if (*scan == '{' || *scan == '(' || *scan == '[') ++depth;
      if (*scan == '}' || *scan == ')' || *scan == ']') --depth;
    }
    if (room > 0) {
      *out++ = *scan;
      *out = '\0';
      --room;
    }
    ++scan;
  }
  if (*scan != '\0') ++scan;  // the scan stopped at a separator
  *cursor = scan;
  // Trailing blanks go as fStripTrailingSpaces would take them; the end of dest is already known.
  while (out > dest && out[-1] == ' ') *--out = '\0';
}

// Reads a decimal integer the way atoi does, clamped to the signed 32-bit range.
std::int32_t fReadInt(const char* text) {
  const char* at = text;
  while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;  // blank, \t \n \v \f \r
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  // Once past 2^31 the magnitude clamps whatever digits follow, so it stops growing there.
  constexpr std::int64_t kMagnitudeCap = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    if (magnitude <= kMagnitudeCap) magnitude = magnitude * 10 + (*at - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// Lets the tests take the reader's block line by line the plain way on a processor that could take
// its lines wide, and then the wide way again; has no effect where they are always plain.
void fAllowWideLines(bool allow) {
#if defined(TESSALINE_WIDE_BYTES)
  iWideAllowed = allow;
#else
  (void)allow;
#endif
}

// Says whether the reader's block would be taken wide now.
bool fTakesWideLines() {
#if defined(TESSALINE_WIDE_BYTES)
  return kWholeLines && fWideLinesNow();
#else
  return false;
#endif
}

// Parses one header or data line into the measurement table.
void procline(char* line, int lineNumber) {
  if (lineNumber == 1) {
    fDeTab(line);
    fReadHeader(line);
  } else {
    fReadData(line, lineNumber);
  }
}

// Parses the data lines that stand whole in the line reader's block, one after another, where they
// stand; stops at the first line it does not take.
int proclineBlock(int lineNumber, int size) {
  if (!kWholeLines || lineNumber <= 1) return 0;
  // No line read here changes a binding, and nothing else runs meanwhile: one look at the lookup will do.
  if (!fFieldLookupIsCurrent()) fBuildFieldLookup();
  if (!iWalkable) return 0;
#if defined(TESSALINE_WIDE_BYTES)
  if (fWideLinesNow()) return fTakeBlockLinesWide(static_cast<std::size_t>(size));
#endif
  return fTakeBlockLines<false>(static_cast<std::size_t>(size));
}

// Reads every line of stream into the table: each line the reader hands out goes to procline, and after
// it the data lines that stand whole in the reader's block go straight from there.
int fReadLines(std::FILE* stream, char* line, int size) {
  iTable = 0;
  iInputLine = 0;
  ReadLineInit();
  fClearReadNotes();
  iMarkSkipped = ReadLineSkipMark(stream);
  while (ReadLine(stream, line, size) != -1) {
    ++iInputLine;
    procline(line, iInputLine);
    iInputLine += proclineBlock(iInputLine + 1, size);
  }
  return iInputLine;
}
