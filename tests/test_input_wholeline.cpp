// A data line read as a whole stores exactly what reading it field after field stores: tricky fields and
// lines through both ways of procline. And the lines proclineBlock takes straight from the reader's
// block before it hands one back (the read loop against the model is tests/test_input_readloop.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "entry/TessalineImp.h"
#include "input/LineReader.h"
#include "input/Parser.h"
#include "input/Table.h"
#include "support/LoadState.h"
#include "support/MemoryStream.h"

namespace {

constexpr int kBoundFields = 17;   // the header binds positions 0..16

// A header that binds every column, at positions 0..16.
const char kAllColumns[] =
    "cm,c1,c2,run,LnErs0,LnErs1,LnErs2,LnErs3,Testtime,At0,At1,At2,At3,Bo0,Bo1,Bo2,Bo3";

// A field that no bound position reaches and that makes a line too long to be read as a whole.
const std::string kFarField = "," + std::string(2100, 'x');

// The table after a run: every bookkeeping item, then the cells of every column in the rows held.
std::vector<std::int32_t> snapshot() {
  std::vector<std::int32_t> items;
  for (const std::int32_t* item : tableBookkeeping()) items.push_back(*item);
  const std::int32_t* columns[] = {iCm,  iC1,  iC2,  iRun,  iL0e,  iL1e,  iL2e,  iL3e,  iTime,
                                   iAtt0, iAtt1, iAtt2, iAtt3, iBoost0, iBoost1, iBoost2, iBoost3};
  for (const std::int32_t* column : columns) items.insert(items.end(), column, column + iTable);
  return items;
}

// Hands text to procline as line lineNumber, from a buffer of its own.
void parse(const std::string& text, int lineNumber) {
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  procline(line.data(), lineNumber);
}

// The table after the header and the data line text, in a table whose bookkeeping and first row are
// as at load.
std::vector<std::int32_t> afterLine(const std::string& text) {
  for (std::int32_t* item : tableBookkeeping()) *item = 0;
  std::int32_t* columns[] = {iCm,  iC1,  iC2,  iRun,  iL0e,  iL1e,  iL2e,  iL3e,  iTime,
                             iAtt0, iAtt1, iAtt2, iAtt3, iBoost0, iBoost1, iBoost2, iBoost3};
  for (std::int32_t* column : columns) column[0] = 0;
  parse(kAllColumns, 1);
  parse(text, 2);
  return snapshot();
}

// A data line of 17 fields 0..16 whose field at position is text.
std::string lineWith(int position, const std::string& text) {
  std::string line;
  for (int k = 0; k < kBoundFields; ++k) {
    if (k != 0) line += ',';
    line += k == position ? text : std::to_string(10 * k + 3);
  }
  return line;
}

}  // namespace

TEST(WholeLines, FieldsReadAsFieldByFieldReadsThem) {
  // Each field at the first, a middle and the last position of a line of 17 fields. The line with the
  // far field appended is too long to be read as a whole, and the far field lies beyond every bound
  // position, so the two lines store the same unless the two ways of reading differ.
  const char* const fields[] = {
      "0",         "7",          "42",         "999",       "1234",       "12345",        "654321",
      "7654321",   "99999999",   "00000001",   "123456789", "2147483647", "2147483648",   "99999999999",
      "",          "0000000000000001234",  // the fifteen characters kept read 0
      "1234567890123456789",  // the first fifteen digits, clamped
      " 7",        "7 ",         "-3",         "+3",        "1.5",        "x",            "\t7",
      "7\t",       "7\r",        "a,b",        "1e5",       "\x80",
  };
  for (const char* field : fields) {
    for (int position : {0, 8, 16}) {
      const std::string line = lineWith(position, field);
      EXPECT_EQ(afterLine(line), afterLine(line + kFarField)) << '"' << line << '"';
    }
  }
}

TEST(WholeLines, LinesReadAsFieldByFieldReadsThem) {
  const std::string plain = lineWith(-1, "");
  const std::string lines[] = {
      plain + ",",                 // a comma at the end opens no further field
      plain + ",,",                // ...but one before it does
      plain + ",5,6,7",            // fields beyond the bound positions
      "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",  // the last bound field missing
      ",,,,,,,,,,,,,,,,",          // every field empty
      "1234567890123456",          // sixteen characters, one field
      "12345678,12345678",         // fields that fill whole words
      lineWith(16, std::string(1900, '5')),  // a long field near the longest line read as a whole
  };
  for (const std::string& line : lines) {
    EXPECT_EQ(afterLine(line), afterLine(line + kFarField)) << '"' << line << '"';
  }
  // Lines of random fields, a few of them empty or long, with every field starting at every offset of
  // a word and a block somewhere.
  std::mt19937 random(20240923);
  std::uniform_int_distribution<int> digits(0, 10), extra(0, 4), digit(0, 9);
  for (int n = 0; n < 3000; ++n) {
    std::string line;
    const int count = kBoundFields + extra(random);
    for (int k = 0; k < count; ++k) {
      if (k != 0) line += ',';
      for (int d = digits(random); d > 0; --d) line += static_cast<char>('0' + digit(random));
    }
    ASSERT_EQ(afterLine(line), afterLine(line + kFarField)) << '"' << line << '"';
  }
}

TEST(WholeLines, ACommaThatEndsTheLineOpensNoField) {
  // The cell of c2 keeps what it held unless the line has a field at position 2.
  struct Case {
    const char* line;
    std::int32_t c1, c2;
  };
  const Case cases[] = {
      {"1234567,7654321,", 7654321, -5},
      {"1234567,765432,,", 765432, 0},
      {"1234567,7654321,,", 7654321, 0},
  };
  for (const Case& c : cases) {
    resetToLoadState();
    parse(kAllColumns, 1);
    iC2[0] = -5;
    parse(c.line, 2);
    EXPECT_EQ(iTable, 1) << c.line;
    EXPECT_EQ(iCm[0], 1234567) << c.line;
    EXPECT_EQ(iC1[0], c.c1) << c.line;
    EXPECT_EQ(iC2[0], c.c2) << c.line;
  }
}

TEST(WholeLines, ColumnsBoundTwiceOrFarOutAreReadFieldByField) {
  // The lines of a file whose bindings a whole line is not read for store what they store elsewhere.
  struct Case {
    const char* header;
    const char* line;
  };
  const Case cases[] = {
      {"cm,c1,c2", "1,2,3,4,5,6,7,8,9,10"},
  };
  for (const Case& c : cases) {
    resetToLoadState();
    parse(c.header, 1);
    iFc1 = iFcm;  // two columns at one position, as an earlier run can leave them
    parse(c.line, 2);
    EXPECT_EQ(iTable, 1);
    EXPECT_EQ(iCm[0], 1);
    EXPECT_EQ(iC1[0], 1);
    EXPECT_EQ(iC2[0], 3);
    resetToLoadState();
    parse(c.header, 1);
    iFc2 = 300;  // a column bound beyond the positions a whole line is read for
    parse(c.line, 2);
    EXPECT_EQ(iTable, 1);
    EXPECT_EQ(iC2[0], 0);
    EXPECT_EQ(iC1[0], 2);
  }
}

TEST(BlockLines, TakeEveryPlainLineTheBlockHoldsWhole) {
  // After the header, the lines proclineBlock takes before it leaves one to ReadLine.
  const std::string plain = lineWith(-1, "");
  struct Case {
    std::string lines;
    int taken;
  };
  const Case cases[] = {
      {plain + "\n" + plain + "\n" + plain + "\n", 3},
      {plain + "\r\n" + plain + "\r\n", 2},              // carriage returns end no field
      {plain + "\n\n\r\n" + plain + "\n" + plain, 4},   // empty lines; the last line has no line feed
      {plain + "\n" + plain + " \n" + plain + "\n", 1},   // a blank: read field by field
      {plain + "\n1,2,3\n" + plain + "\n", 1},            // too short to be read as a whole
      {plain + "\r\r\n" + plain + "\n", 0},              // a carriage return inside the line
      {std::string(kLineBufferSize - 1, '1') + "\n" + plain, 1},  // fits the buffer
      {std::string(kLineBufferSize, '1') + "\n" + plain, 0},      // would be cut
  };
  // The lines proclineBlock takes after the header of lines.
  const auto taken = [](const std::string& lines) {
    resetToLoadState();
    std::FILE* file = streamOf(std::string(kAllColumns) + "\n" + lines);
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return -1;
    static char line[kLineBufferSize];
    ReadLineInit();
    EXPECT_NE(ReadLine(file, line, kLineBufferSize), -1);
    procline(line, 1);
    const int count = proclineBlock(2, kLineBufferSize);
    std::fclose(file);
    return count;
  };
  if (taken(cases[0].lines) == 0) GTEST_SKIP() << "this build reads no line as a whole";
  for (const Case& c : cases) EXPECT_EQ(taken(c.lines), c.taken) << '"' << c.lines << '"';
}
