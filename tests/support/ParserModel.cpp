// tests/support/ParserModel.cpp
//
// The model of the reader and the parser: the format's rules one by one, with no lookup and no shortcut.
#include "ParserModel.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "entry/TessalineImp.h"
#include "input/Table.h"

namespace {

// A column number is a place in kItems, and other code relies on that order: lane errors sit at 4
// to 7, the At columns at 9 to 12 and the Bo columns at 13 to 16. Moving an entry breaks kNames,
// fBind and the arithmetic in fProcline.
constexpr int kModelColumns = 17;
constexpr int kKept = 15;  // characters a field keeps

// The table's items of one column, in the order a data field is stored into them.
struct Items {
  const char* name;
  std::int32_t* cells;
  std::int32_t* index;
  // Zero means unbound: the index is then not looked at, since an unbound index of 0 would
  // otherwise claim the first field.
  std::int32_t* presence;
  std::int32_t* maximum;  // null when the column keeps none
  std::int32_t* minimum;  // null when the column keeps none
};
const Items kItems[kModelColumns] = {
    {"iCm", iCm, &iFcm, &iVcm, &iMaxCm, nullptr},
    {"iC1", iC1, &iFc1, &iVc1, &iMaxC1, nullptr},
    {"iC2", iC2, &iFc2, &iVc2, &iMaxC2, nullptr},
    {"iRun", iRun, &iFrun, &iVrun, &iMaxRun, nullptr},
    {"iL0e", iL0e, &iFl0, &iVl[0], nullptr, nullptr},
    {"iL1e", iL1e, &iFl1, &iVl[1], nullptr, nullptr},
    {"iL2e", iL2e, &iFl2, &iVl[2], nullptr, nullptr},
    {"iL3e", iL3e, &iFl3, &iVl[3], nullptr, nullptr},
    {"iTime", iTime, &iFtm, &iVtm, nullptr, nullptr},
    {"iAtt0", iAtt0, &iFat0, &iVat0, &iMaxAt0, &iMinAt0},
    {"iAtt1", iAtt1, &iFat1, &iVat1, &iMaxAt1, &iMinAt1},
    {"iAtt2", iAtt2, &iFat2, &iVat2, &iMaxAt2, &iMinAt2},
    {"iAtt3", iAtt3, &iFat3, &iVat3, &iMaxAt3, &iMinAt3},
    {"iBoost0", iBoost0, &iFbo0, &iVbo0, &iMaxBo0, &iMinBo0},
    {"iBoost1", iBoost1, &iFbo1, &iVbo1, &iMaxBo1, &iMinBo1},
    {"iBoost2", iBoost2, &iFbo2, &iVbo2, &iMaxBo2, &iMinBo2},
    {"iBoost3", iBoost3, &iFbo3, &iVbo3, &iMaxBo3, &iMinBo3},
};

// Header names and the column they bind; -1 and -2 are the bare "At" and "Bo".
struct Name {
  const char* text;
  int column;
};
// No two names are equal when case is ignored, so a header field matches one entry at most and the
// order here does not matter.
const Name kNames[] = {
    {"cm", 0},     {"c1", 1},     {"c2", 2},      {"run", 3},      {"LnErs0", 4}, {"BER0", 4},
    {"l0", 4},     {"LnErs1", 5}, {"BER1", 5},    {"l1", 5},       {"LnErs2", 6}, {"BER2", 6},
    {"l2", 6},     {"LnErs3", 7}, {"BER3", 7},    {"l3", 7},       {"Testtime", 8}, {"time", 8},
    {"At0", 9},    {"Att0", 9},   {"At1", 10},    {"Att1", 10},    {"At2", 11},   {"Att2", 11},
    {"At3", 12},   {"Att3", 12},  {"Bo0", 13},    {"Boost0", 13},  {"Bo1", 14},   {"Boost1", 14},
    {"Bo2", 15},   {"Boost2", 15}, {"Bo3", 16},   {"Boost3", 16},  {"At", -1},    {"Bo", -2},
};

using Row = std::array<std::int32_t, kModelColumns>;

// All functions below share this one state. ModelTakeState fills it from the table, ModelReadFile
// advances it, and ModelCompare sets it against the table.
struct Model {
  std::int32_t index[kModelColumns], presence[kModelColumns], maximum[kModelColumns], minimum[kModelColumns];
  std::int32_t maxLane, lastErrVl, lastErrLn, table, lines;
  std::vector<Row> rows;  // rows 0, 1, ... as far as the model has looked
} m;

// The model's row r, taken from the table's cells when the model first looks at it.
Row& fRow(std::int32_t r) {
  // Rows are copied from the live cells on first look, so the model must reach a row before the
  // parser being compared writes it. r must stay below kTableRows, and a later call that adds rows
  // can invalidate the returned reference.
  while (static_cast<std::int32_t>(m.rows.size()) <= r) {
    const std::int32_t next = static_cast<std::int32_t>(m.rows.size());
    Row row;
    for (int c = 0; c < kModelColumns; c++) row[c] = kItems[c].cells[next];
    m.rows.push_back(row);
  }
  return m.rows[r];
}

// ASCII letters compared without regard to case, every other byte as it is.
bool fSame(const char* a, const char* b) {
  // A shorter text ends the loop by mismatch, its null against the other's character, so neither
  // is read past its end.
  for (;; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
    if (*a == '\0') return true;
  }
}

// atoi over the field, clamped to 32 bits.
std::int32_t fValue(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long magnitude = 0;
  while (*text >= '0' && *text <= '9') {
    magnitude = magnitude * 10 + (*text++ - '0');
    // The cap lies beyond both 32-bit limits and leaves room for another digit, so no digit count
    // overflows: 99999999999 stops at 4000000000 and ends as 2147483647, or as -2147483648 with a
    // minus sign.
    if (magnitude > 4000000000LL) magnitude = 4000000000LL;
  }
  long long value = negative ? -magnitude : magnitude;
  if (value > 2147483647LL) return 2147483647;
  if (value < -2147483648LL) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

// Binds column c of the model to field position as a header name does: index, presence, a fresh
// running maximum and, for a lane-error column, the lane bookkeeping.
void fBind(int c, std::int32_t position) {
  // A column named twice in the header keeps the later position, while its presence counter goes
  // up both times.
  m.index[c] = position;
  m.presence[c]++;
  if (kItems[c].maximum != nullptr) m.maximum[c] = 0;
  if (c >= 4 && c <= 7) {
    // maxLane is one past the highest lane seen, and lastErrLn is the latest lane: column 6 gives
    // 3 and 2.
    if (m.maxLane < c - 3) m.maxLane = c - 3;
    m.lastErrLn = c - 4;
    m.lastErrVl++;
  }
}

// Parses line (not changed) as procline would parse it with lineNumber, into the model.
void fProcline(const char* line, int lineNumber) {
  // The work is done on a copy cut to 4095 characters, which leaves the caller's line intact.
  static char text[1 << 12];
  std::size_t length = std::strlen(line);
  if (length >= sizeof text) length = sizeof text - 1;
  std::memcpy(text, line, length);
  text[length] = '\0';
  for (char* t = text; *t != '\0'; t++) {
    if (*t == '\t') *t = ' ';
  }

  // The row starts from the cells already in the table, so columns this line does not fill keep
  // their old values.
  Row row{};
  if (lineNumber != 1 && m.table < kTableRows) row = fRow(m.table);
  int stored = 0;
  const char* rest = text;
  // A comma at the very end opens no further field: "1,2," has positions 0 and 1, whereas "1,,2"
  // has an empty field at position 1, which reads as 0.
  for (std::int32_t position = 0; *rest != '\0'; position++) {
    while (*rest == ' ') rest++;
    char field[kKept + 1];
    int kept = 0;
    while (*rest != '\0' && *rest != ',') {
      // Cutting comes before trimming: "cm", twenty spaces and "x" keep "cm" and 13 spaces, which
      // trim to "cm" and match the name.
      if (kept < kKept) field[kept++] = *rest;
      rest++;
    }
    if (*rest == ',') rest++;
    while (kept > 0 && field[kept - 1] == ' ') kept--;
    field[kept] = '\0';

    if (lineNumber == 1) {
      for (const Name& name : kNames) {
        if (!fSame(field, name.text)) continue;
        if (name.column >= 0) {
          fBind(name.column, position);
        } else if (m.lastErrVl != 0) {
          // A bare name takes the lane of the latest lane-error header, so "l2,At" binds column 9
          // + 2 = 11. With no such header counted yet it is ignored.
          const int c = (name.column == -1 ? 9 : 13) + m.lastErrLn;
          fBind(c, position);
          // Only the bare names set a starting minimum; a name with its lane number leaves the
          // minimum as it was.
          m.minimum[c] = 15;
        }
      }
    } else {
      const std::int32_t value = fValue(field);
      // The search goes on after a match, because bindings carried over from earlier state can
      // place two columns at one position; both then take the value.
      for (int c = 0; c < kModelColumns; c++) {
        if (m.presence[c] == 0 || m.index[c] != position) continue;
        row[c] = value;
        stored++;
        // The running limits move even when the table is full and the row itself is dropped.
        if (kItems[c].maximum != nullptr && value > m.maximum[c]) m.maximum[c] = value;
        if (kItems[c].minimum != nullptr && value < m.minimum[c]) m.minimum[c] = value;
      }
    }
  }
  // The header line and lines without a bound field store nothing, so they add no row and the next
  // line uses the same one.
  if (stored != 0 && m.table < kTableRows) {
    fRow(m.table) = row;
    m.table++;
  }
}

}  // namespace

// Reads the line at *at and moves past its line feed. For "ab\r\ncd" the calls return 2, 2 and -1.
// An empty line returns 0, and a final line feed adds no extra line. The line buffer needs
// kLineBufferSize bytes.
int ModelReadLine(const std::uint8_t* data, std::size_t size, std::size_t* at, char* line) {
  if (*at >= size) return -1;
  std::size_t end = *at;
  while (end < size && data[end] != '\n') end++;
  const std::size_t length = end - *at;
  const std::size_t kept = length < kLineBufferSize - 1 ? length : kLineBufferSize - 1;
  std::memcpy(line, data + *at, kept);
  line[kept] = '\0';
  // The result counts the whole line, even the part that did not fit the buffer.
  int result = static_cast<int>(length);
  // The length is taken up to the first null byte, so with a null inside the line the carriage
  // return is looked for just before it.
  const std::size_t text = std::strlen(line);
  if (text > 0 && line[text - 1] == '\r') {
    line[text - 1] = '\0';
    result--;
  }
  *at = end < size ? end + 1 : end;
  return result;
}

// Call this before ModelReadFile, while the table still holds what the parser will start from.
// Clearing the rows makes fRow read the cells afresh.
void ModelTakeState() {
  for (int c = 0; c < kModelColumns; c++) {
    m.index[c] = *kItems[c].index;
    m.presence[c] = *kItems[c].presence;
    m.maximum[c] = kItems[c].maximum != nullptr ? *kItems[c].maximum : 0;
    m.minimum[c] = kItems[c].minimum != nullptr ? *kItems[c].minimum : 0;
  }
  m.maxLane = iMaxLane;
  m.lastErrVl = iLastErrVl;
  m.lastErrLn = iLastErrLn;
  m.table = iTable;
  m.lines = iInputLine;
  m.rows.clear();
}

void ModelReadFile(const std::uint8_t* data, std::size_t size) {
  static char line[kLineBufferSize];
  m.table = 0;
  m.lines = 0;
  // A UTF-8 byte-order mark that opens the file is no part of its first line.
  std::size_t at = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
  while (ModelReadLine(data, size, &at, line) != -1) fProcline(line, ++m.lines);
  if (m.table < kTableRows) fRow(m.table);  // the row after the last one: no line may store into it
}

// Call this after the parser has read the same bytes. It returns null when all agree, else a
// static text that the next difference overwrites.
const char* ModelCompare() {
  static char what[160];
  const auto differs = [](const char* item, std::int32_t table, std::int32_t model) {
    std::snprintf(what, sizeof what, "%s: the table has %d, the model %d", item, table, model);
    return what;
  };
  if (iTable != m.table) return differs("row count", iTable, m.table);
  if (iInputLine != m.lines) return differs("line count", iInputLine, m.lines);
  if (iMaxLane != m.maxLane) return differs("iMaxLane", iMaxLane, m.maxLane);
  if (iLastErrVl != m.lastErrVl) return differs("iLastErrVl", iLastErrVl, m.lastErrVl);
  if (iLastErrLn != m.lastErrLn) return differs("iLastErrLn", iLastErrLn, m.lastErrLn);
  char item[64];
  for (int c = 0; c < kModelColumns; c++) {
    const Items& items = kItems[c];
    std::snprintf(item, sizeof item, "field index of %s", items.name);
    if (*items.index != m.index[c]) return differs(item, *items.index, m.index[c]);
    std::snprintf(item, sizeof item, "presence counter of %s", items.name);
    if (*items.presence != m.presence[c]) return differs(item, *items.presence, m.presence[c]);
    std::snprintf(item, sizeof item, "running maximum of %s", items.name);
    // Columns without a maximum or minimum hold a filler 0 in the model, so the null check comes
    // before the comparison.
    if (items.maximum != nullptr && *items.maximum != m.maximum[c]) {
      return differs(item, *items.maximum, m.maximum[c]);
    }
    std::snprintf(item, sizeof item, "running minimum of %s", items.name);
    if (items.minimum != nullptr && *items.minimum != m.minimum[c]) {
      return differs(item, *items.minimum, m.minimum[c]);
    }
  }
  // Only rows the model has looked at are compared, including the one after the last stored row
  // when the table has room for it.
  for (std::size_t r = 0; r < m.rows.size(); r++) {
    for (int c = 0; c < kModelColumns; c++) {
      if (kItems[c].cells[r] == m.rows[r][c]) continue;
      std::snprintf(item, sizeof item, "row %zu of %s", r, kItems[c].name);
      return differs(item, kItems[c].cells[r], m.rows[r][c]);
    }
  }
  return nullptr;
}
