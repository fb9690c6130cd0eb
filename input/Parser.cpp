// input/Parser.cpp
//
// Field splitting and the line parser of the eye-monitor format. A header line binds columns by name; a
// data line is stored through a lookup from field position to the columns bound there, so that the cost
// of a field does not grow with the number of columns the format knows.
#include "input/Parser.h"

#include <cstdio>
#include <cstring>

#include "entry/Result.h"
#include "input/Table.h"

namespace {

// One column of the measurement table with its bookkeeping.
struct Column {
  std::int32_t* cells;
  std::int32_t* fieldIndex;
  std::int32_t* presence;
  std::int32_t* maximum;  // null: the column keeps no running maximum
  std::int32_t* minimum;  // null: the column keeps no running minimum
};

constexpr int kColumns = 17;
constexpr int kFirstLaneErrorColumn = 4;    // lane-error columns of lanes 0..3
constexpr int kFirstAttenuationColumn = 9;  // attenuation columns of lanes 0..3
constexpr int kFirstBoostColumn = 13;       // boost columns of lanes 0..3
constexpr std::int32_t kBareMinimum = 15;   // running minimum set by a bare "At" or "Bo"

// The columns in the order a data field is stored into them.
constexpr Column kColumn[kColumns] = {
    {iCm, &iFcm, &iVcm, &iMaxCm, nullptr},
    {iC1, &iFc1, &iVc1, &iMaxC1, nullptr},
    {iC2, &iFc2, &iVc2, &iMaxC2, nullptr},
    {iRun, &iFrun, &iVrun, &iMaxRun, nullptr},
    {iL0e, &iFl0, &iVl[0], nullptr, nullptr},
    {iL1e, &iFl1, &iVl[1], nullptr, nullptr},
    {iL2e, &iFl2, &iVl[2], nullptr, nullptr},
    {iL3e, &iFl3, &iVl[3], nullptr, nullptr},
    {iTime, &iFtm, &iVtm, nullptr, nullptr},
    {iAtt0, &iFat0, &iVat0, &iMaxAt0, &iMinAt0},
    {iAtt1, &iFat1, &iVat1, &iMaxAt1, &iMinAt1},
    {iAtt2, &iFat2, &iVat2, &iMaxAt2, &iMinAt2},
    {iAtt3, &iFat3, &iVat3, &iMaxAt3, &iMinAt3},
    {iBoost0, &iFbo0, &iVbo0, &iMaxBo0, &iMinBo0},
    {iBoost1, &iFbo1, &iVbo1, &iMaxBo1, &iMinBo1},
    {iBoost2, &iFbo2, &iVbo2, &iMaxBo2, &iMinBo2},
    {iBoost3, &iFbo3, &iVbo3, &iMaxBo3, &iMinBo3},
};

// A header name and the column it binds; the bare "At" and "Bo" bind the lane of the last lane-error name.
constexpr int kBareAttenuation = -1;
constexpr int kBareBoost = -2;
struct HeaderName {
  const char* name;
  int column;
};
constexpr HeaderName kHeaderNames[] = {
    {"cm", 0},      {"c1", 1},       {"c2", 2},      {"run", 3},
    {"LnErs0", 4},  {"BER0", 4},     {"l0", 4},      {"LnErs1", 5},
    {"BER1", 5},    {"l1", 5},       {"LnErs2", 6},  {"BER2", 6},
    {"l2", 6},      {"LnErs3", 7},   {"BER3", 7},    {"l3", 7},
    {"Testtime", 8}, {"time", 8},
    {"At0", 9},     {"Att0", 9},     {"At1", 10},    {"Att1", 10},
    {"At2", 11},    {"Att2", 11},    {"At3", 12},    {"Att3", 12},
    {"Bo0", 13},    {"Boost0", 13},  {"Bo1", 14},    {"Boost1", 14},
    {"Bo2", 15},    {"Boost2", 15},  {"Bo3", 16},    {"Boost3", 16},
    {"At", kBareAttenuation},        {"Bo", kBareBoost},
};

// Field positions with an entry in the lookup. A line of the run driver (at most 1538 characters) has
// fewer fields; columns bound further out are found by comparing every column.
constexpr int kFieldSlots = 2048;

// A data field of at most this many digits and nothing else is read where it stands (999999999 fits
// 32 bits); any other field is taken and read the general way.
constexpr int kPlainDigits = 9;
static_assert(kPlainDigits <= kFieldChars, "a plain field is never cut");

// The columns bound at each position, as chains in store order. A link is a column number plus 1, so that
// 0 (the state at load, when no column is present) ends a chain.
std::uint8_t iFirstColumnAt[kFieldSlots];  // first column bound at the position
std::uint8_t iNextColumnAt[kColumns];      // the next column bound at the same position as column c
std::int32_t iLastBoundField = -1;         // highest field index of a present column; -1 when none
std::int32_t iBuiltFieldIndex[kColumns];   // the field indexes the lookup was built from
bool iBuiltPresent[kColumns];              // which columns were present when it was built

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
    const std::int32_t index = *kColumn[c].fieldIndex;
    const bool present = *kColumn[c].presence != 0;
    iBuiltFieldIndex[c] = index;
    iBuiltPresent[c] = present;
    if (!present || index < 0) continue;
    if (index > iLastBoundField) iLastBoundField = index;
    if (index < kFieldSlots) {
      iNextColumnAt[c] = iFirstColumnAt[index];
      iFirstColumnAt[index] = static_cast<std::uint8_t>(c + 1);
    }
  }
}

// Says whether the lookup still matches the field indexes and presence counters. They are globals that
// carry over between runs and may be set from outside the parser.
bool fFieldLookupIsCurrent() {
  for (int c = 0; c < kColumns; ++c) {
    if (*kColumn[c].fieldIndex != iBuiltFieldIndex[c]) return false;
    if ((*kColumn[c].presence != 0) != iBuiltPresent[c]) return false;
  }
  return true;
}

// Says whether column c is present and bound at a field position.
bool fBoundAt(int c, std::int64_t position) {
  return *kColumn[c].presence != 0 && *kColumn[c].fieldIndex == position;
}

// Says whether any column is bound at a field position.
bool fAnyBoundAt(std::int64_t position) {
  if (position < kFieldSlots) return iFirstColumnAt[position] != 0;
  for (int c = 0; c < kColumns; ++c) {
    if (fBoundAt(c, position)) return true;
  }
  return false;
}

// Stores a data value into row iTable of column c and updates the column's running extremes.
void fStore(int c, std::int32_t value) {
  const Column& column = kColumn[c];
  column.cells[iTable] = value;
  if (column.maximum != nullptr && value > *column.maximum) *column.maximum = value;
  if (column.minimum != nullptr && value < *column.minimum) *column.minimum = value;
}

// Binds column c to a field position, as a header name does: field index, presence, running maximum,
// and for a lane-error column the lane bookkeeping.
void fBindColumn(int c, std::int32_t position) {
  const Column& column = kColumn[c];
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
  *kColumn[c].minimum = kBareMinimum;
}

// Binds the columns that the fields of a header line name.
void fReadHeader(char* line) {
  char field[kFieldChars + 1];
  char* rest = line;
  for (std::int32_t position = 0; *rest != '\0'; ++position) {
    fSplit(&rest, ',', field, kFieldChars, 0);
    for (const HeaderName& header : kHeaderNames) {
      if (!fSameName(field, header.name)) continue;
      if (header.column == kBareAttenuation) {
        fBindBare(kFirstAttenuationColumn, position);
      } else if (header.column == kBareBoost) {
        fBindBare(kFirstBoostColumn, position);
      } else {
        fBindColumn(header.column, position);
      }
    }
  }
  fBuildFieldLookup();
}

// Reads a field that is nothing but a few digits, as data fields mostly are, where it stands: returns
// true with its value and the cursor past the field and its comma, or false with the cursor unmoved.
// Taking the field with fSplit and reading it with fReadInt gives the same value.
bool fTakePlainField(char** cursor, std::int32_t* value) {
  const char* at = *cursor;
  std::int32_t number = 0;
  int digits = 0;
  while (digits < kPlainDigits && at[digits] >= '0' && at[digits] <= '9') {
    number = number * 10 + (at[digits] - '0');
    ++digits;
  }
  if (digits == 0 || (at[digits] != ',' && at[digits] != '\0')) return false;
  *value = number;
  *cursor += at[digits] == ',' ? digits + 1 : digits;
  return true;
}

// Stores the fields of a data line into the columns bound at their positions; the line becomes a row
// when at least one field was stored. Ends the process when a non-empty line finds the table full.
void fReadData(char* line, int lineNumber) {
  if (*line == '\0') return;  // an empty line has no field
  if (iTable >= kTableRows) {
    char detail[32];
    std::snprintf(detail, sizeof detail, "Line: %d", lineNumber);
    errorout("Internal Table Overflow", detail);
  }
  if (!fFieldLookupIsCurrent()) fBuildFieldLookup();

  char field[kFieldChars + 1];
  int stored = 0;
  char* rest = line;
  // Past the last bound position no field can be stored, so the rest of the line is not looked at.
  for (std::int64_t position = 0; *rest != '\0' && position <= iLastBoundField; ++position) {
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
        fStore(link - 1, value);
        ++stored;
      }
    } else {
      for (int c = 0; c < kColumns; ++c) {
        if (!fBoundAt(c, position)) continue;
        fStore(c, value);
        ++stored;
      }
    }
  }
  if (stored != 0) ++iTable;
}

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

// Parses one header or data line into the measurement table.
void procline(char* line, int lineNumber) {
  fDeTab(line);
  if (lineNumber == 1) {
    fReadHeader(line);
  } else {
    fReadData(line, lineNumber);
  }
}
