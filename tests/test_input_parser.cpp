// The eye-monitor format: field splitting, header binding, data rows, carry-over between runs and the
// full table (which a whole file fills in tests/test_input_readloop.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "entry/TessalineImp.h"
#include "input/Parser.h"
#include "input/Table.h"
#include "platform/Platform.h"
#include "support/LoadState.h"
#include "support/MemoryStream.h"

namespace {

// Reads the lines, each ended by a line feed, as a file through the run driver's read loop, which
// sets the row and line counts to 0 and nothing else: what the parser itself keeps from one file to
// the next shows (the run driver puts all of it back to its state at load first, with fTableReset).
void run(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  std::FILE* file = streamOf(bytes);
  ASSERT_NE(file, nullptr);
  fReadLines(file, sLine);
  std::fclose(file);
}

// Hands one line with the given number to the parser.
void parse(const std::string& text, int lineNumber) {
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  procline(line.data(), lineNumber);
}

// Every field fSplit takes from text, until the text is used up.
std::vector<std::string> splitAll(const char* text, char separator, int most, int nesting) {
  std::string copy = text;
  char* cursor = copy.data();
  std::vector<std::string> fields;
  while (*cursor != '\0') {
    std::vector<char> field(most > 0 ? most + 1 : 1);
    fSplit(&cursor, separator, field.data(), most, nesting);
    fields.emplace_back(field.data());
  }
  return fields;
}

struct Expect {
  const char* what;
  const std::int32_t* where;
  std::int32_t value;
};

// Checks each expected value of the table's bookkeeping; label names the case.
void expectAll(const std::vector<Expect>& expects, const std::string& label) {
  for (const Expect& e : expects) EXPECT_EQ(*e.where, e.value) << label << ": " << e.what;
}

class Parser : public ::testing::Test {
 protected:
  void SetUp() override { resetToLoadState(); }
};
using ParserDeathTest = Parser;

}  // namespace

TEST(Split, FieldsBlanksAndBrackets) {
  struct Case {
    const char* text;
    char separator;
    int most;
    int nesting;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"   ", ',', 15, 0, {""}},
      {"a(b,c),d", ',', 15, 1, {"a(b,c)", "d"}},
      {"a(b,c),d", ',', 15, 0, {"a(b", "c)", "d"}},
      {"a),b", ',', 15, 1, {"a),b"}},  // depth -1 when the comma comes: it never splits
      {"(a],b),c", ',', 15, 1, {"(a]", "b),c"}},  // kinds are not matched; each field starts at 0
      {"{[(x,y)]},z", ',', 15, 1, {"{[(x,y)]}", "z"}},
      {"abcdef,g", ',', 3, 0, {"abc", "g"}},
      {"abc,d", ',', 0, 0, {"", ""}},
      {"x   ,", ',', 15, 0, {"x"}},
      {"a,,b", ',', 15, 0, {"a", "", "b"}},
      {"a,b,", ',', 15, 0, {"a", "b"}},
      {" \t a b \t, c", ',', 15, 0, {"a b \t", "c"}},  // only blanks are stripped from the end
      {"a,b;c", ';', 15, 0, {"a,b", "c"}},
      {"0123456789abcdefgh,1", ',', 15, 0, {"0123456789abcde", "1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitAll(c.text, c.separator, c.most, c.nesting), c.fields)
        << c.text << " most " << c.most << " nesting " << c.nesting;
  }
}

TEST(Split, LeavesTheCursorAfterTheSeparatorOrAtTheEnd) {
  struct Case {
    const char* text;
    int most;
    const char* field;
    const char* rest;
  };
  const Case cases[] = {
      {"abcdef,g", 3, "abc", "g"},
      {"x   ,", 15, "x", ""},
      {"   ", 15, "", ""},
      {"  7 , 8", 15, "7", " 8"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    char* cursor = text.data();
    char field[16];
    fSplit(&cursor, ',', field, c.most, 0);
    EXPECT_STREQ(field, c.field) << c.text;
    EXPECT_STREQ(cursor, c.rest) << c.text;
  }
}

TEST(Split, NegativeCountStoresNothing) {
  std::string text = "abc,d";
  char* cursor = text.data();
  char field[2] = {'?', '#'};
  fSplit(&cursor, ',', field, -4, 0);
  EXPECT_EQ(field[0], '\0');
  EXPECT_EQ(field[1], '#');
  EXPECT_STREQ(cursor, "d");
}

TEST(Split, SpacesTrailingBlanksAndTabs) {
  std::string text = " \t\t x";
  char* cursor = text.data();
  fSkipSpaces(&cursor);
  EXPECT_STREQ(cursor, "x");

  const char* stripCases[][2] = {{"a b  ", "a b"}, {"   ", ""}, {"", ""}, {"a\t ", "a\t"}};
  for (const auto& c : stripCases) {
    std::string s = c[0];
    fStripTrailingSpaces(s.data());
    EXPECT_STREQ(s.c_str(), c[1]) << '"' << c[0] << '"';
  }

  std::string tabs = "\ta\t\tb\t";
  fDeTab(tabs.data());
  EXPECT_EQ(tabs, " a  b ");
}

TEST(ReadInt, ReadsLikeAtoiAndClampsBeyondTheRange) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"7", 7},
      {"  \t\r\n\v\f-3x", -3},
      {"+12", 12},
      {"2.75", 2},
      {"1.5E-9", 1},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"--5", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999999999", INT32_MAX},
      {"-99999999999999999999999999999", INT32_MIN},
      {"-0000000000000000000000000012", -12},  // many digits, small value: no clamping
  };
  for (const Case& c : cases) EXPECT_EQ(fReadInt(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(Parser, HeaderNamesBindColumns) {
  struct Case {
    const char* header;
    std::vector<Expect> expects;
  };
  const Case cases[] = {
      {"CM, C1 ,\tC2,BER0",
       {{"iFcm", &iFcm, 0}, {"iFc1", &iFc1, 1}, {"iFc2", &iFc2, 2}, {"iFl0", &iFl0, 3},
        {"iVl[0]", &iVl[0], 1}, {"iMaxLane", &iMaxLane, 1}, {"iLastErrVl", &iLastErrVl, 1}}},
      {"cm,x,cm", {{"iFcm", &iFcm, 2}, {"iVcm", &iVcm, 2}}},
      {"LnErs0,BER0", {{"iFl0", &iFl0, 1}, {"iVl[0]", &iVl[0], 2}, {"iLastErrVl", &iLastErrVl, 2}}},
      {"LnErs3",
       {{"iVl[3]", &iVl[3], 1}, {"iVl[0]", &iVl[0], 0}, {"iVl[2]", &iVl[2], 0},
        {"iMaxLane", &iMaxLane, 4}, {"iLastErrLn", &iLastErrLn, 3}}},
      {"l2,l1",
       {{"iFl2", &iFl2, 0}, {"iFl1", &iFl1, 1}, {"iMaxLane", &iMaxLane, 3},
        {"iLastErrLn", &iLastErrLn, 1}}},
      {"LnErs2,At,Bo",
       {{"iFat2", &iFat2, 1}, {"iVat2", &iVat2, 1}, {"iMinAt2", &iMinAt2, 15},
        {"iFbo2", &iFbo2, 2}, {"iVbo2", &iVbo2, 1}, {"iMinBo2", &iMinBo2, 15}}},
      {"At,LnErs2,Bo",  // no lane-error name before the bare At: it binds nothing
       {{"iVat0", &iVat0, 0}, {"iVat2", &iVat2, 0}, {"iMinAt2", &iMinAt2, 0},
        {"iFbo2", &iFbo2, 2}, {"iVbo2", &iVbo2, 1}}},
      {"At2,LnErs2,At", {{"iFat2", &iFat2, 2}, {"iVat2", &iVat2, 2}, {"iMinAt2", &iMinAt2, 15}}},
      {"LnErs0,At,Bo,LnErs1,At,Bo",
       {{"iFat0", &iFat0, 1}, {"iFbo0", &iFbo0, 2}, {"iFat1", &iFat1, 4}, {"iFbo1", &iFbo1, 5},
        {"iMinAt1", &iMinAt1, 15}, {"iMaxLane", &iMaxLane, 2}, {"iLastErrLn", &iLastErrLn, 1}}},
      {"Att3,at3,BOOST3,bo3",  // numbered names leave the running minimum alone
       {{"iFat3", &iFat3, 1}, {"iVat3", &iVat3, 2}, {"iFbo3", &iFbo3, 3}, {"iVbo3", &iVbo3, 2},
        {"iMinAt3", &iMinAt3, 0}, {"iMinBo3", &iMinBo3, 0}}},
      {"TESTTIME,x,Time", {{"iFtm", &iFtm, 2}, {"iVtm", &iVtm, 2}}},
      {"cm,,Run", {{"iFrun", &iFrun, 2}, {"iVrun", &iVrun, 1}}},
      {"c m,\"cm\",\xEF\xBB\xBF" "c1,cmcmcmcmcmcmcmcmcm,cm1",
       {{"iVcm", &iVcm, 0}, {"iVc1", &iVc1, 0}}},
      // A byte-order mark that opens the file is stepped over; only that one, and only there.
      {"\xEF\xBB\xBF" "cm", {{"iVcm", &iVcm, 1}, {"iFcm", &iFcm, 0}}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "cm,c1", {{"iVcm", &iVcm, 0}, {"iVc1", &iVc1, 1}}},
      {" \xEF\xBB\xBF" "cm,c1", {{"iVcm", &iVcm, 0}, {"iVc1", &iVc1, 1}}},
      {"\xEF\xBB" "cm,c1", {{"iVcm", &iVcm, 0}, {"iVc1", &iVc1, 1}}},  // a mark cut short
      {"LnErs4,BER,l,LnErs", {{"iLastErrVl", &iLastErrVl, 0}, {"iMaxLane", &iMaxLane, 0}}},
  };
  for (const Case& c : cases) {
    resetToLoadState();
    run({c.header});
    expectAll(c.expects, c.header);
  }
}

TEST_F(Parser, HeaderResetsTheRunningMaximaOfTheColumnsItNames) {
  iMaxCm = 9;
  iMaxAt1 = 9;
  iMaxRun = 9;
  run({"cm,At1"});
  EXPECT_EQ(iMaxCm, 0);
  EXPECT_EQ(iMaxAt1, 0);
  EXPECT_EQ(iMaxRun, 9);
}

TEST_F(Parser, DataFieldsReadAsIntegers) {
  struct Case {
    const char* field;
    std::int32_t value;
  };
  const Case cases[] = {
      {"-3", -3},   {" 7 ", 7},  {"\t7\t", 7},       {"abc", 0},
      {"2.75", 2},  {"1.5E-9", 1}, {"0000000000000001234", 0},  // only fifteen zeros are kept
      {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    resetToLoadState();
    run({"x,cm", std::string("1,") + c.field});
    EXPECT_EQ(iTable, 1) << c.field;
    EXPECT_EQ(iCm[0], c.value) << c.field;
    EXPECT_EQ(iMaxCm, c.value > 0 ? c.value : 0) << c.field;
  }
}

TEST_F(Parser, ADataLineIsARowWhenAFieldWasStored) {
  iCm[0] = iCm[1] = iCm[2] = -777;
  iTime[2] = iTime[3] = -777;
  run({
      "time,foo,cm",
      "5",           // row 0: test time alone; the cm cell keeps what it held
      "",            // empty: no field, no row
      "   ",         // row 1: one empty field at position 0
      "6,7,8",       // row 2
      "9,10,",       // row 3: the comma at the end opens no field at position 2
      "time,foo,cm", // row 4: a repeated header is data and reads as zeros
  });
  EXPECT_EQ(iTable, 5);
  EXPECT_EQ(iInputLine, 7);
  const std::int32_t times[] = {5, 0, 6, 9, 0};
  const std::int32_t cms[] = {-777, -777, 8, 0, 0};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(iTime[r], times[r]) << "row " << r;
    EXPECT_EQ(iCm[r], cms[r]) << "row " << r;
  }
  EXPECT_EQ(iMaxCm, 8);
}

TEST_F(Parser, LinesWithoutStoredFieldsAddNoRow) {
  run({"foo,cm", "1", "1,,"});
  EXPECT_EQ(iTable, 1);  // only "1,," reaches position 1

  resetToLoadState();
  run({"", "cm,c1", "1,2"});  // an empty first line binds nothing, so no line is a row
  EXPECT_EQ(iTable, 0);
  EXPECT_EQ(iVcm, 0);

  resetToLoadState();
  run({"cm,c1"});
  EXPECT_EQ(iTable, 0);
}

TEST_F(Parser, AttenuationAndBoostKeepRunningExtremes) {
  run({"LnErs0,At,Bo", "0,3,20", "0,-2,16", "0,7,18"});
  EXPECT_EQ(iMaxAt0, 7);
  EXPECT_EQ(iMinAt0, -2);
  EXPECT_EQ(iMaxBo0, 20);
  EXPECT_EQ(iMinBo0, 15);  // preset by the bare name, never lowered by 16..20
}

TEST_F(Parser, StateCarriesOverIntoTheNextRun) {
  run({"cm,c1,c2,LnErs0,LnErs1,run", "9,2,3,10,11,4", "8,2,3,12,13,5"});
  ASSERT_EQ(iTable, 2);
  ASSERT_EQ(iMaxCm, 9);

  run({"cm,c1,c2,LnErs0", "4,5,6,20", "3,5,6,21,7,6"});
  EXPECT_EQ(iTable, 2);
  EXPECT_EQ(iVl[1], 1) << "lane 1 stays flagged";
  EXPECT_EQ(iMaxLane, 2);
  EXPECT_EQ(iL0e[0], 20);
  EXPECT_EQ(iL1e[0], 11) << "no field at position 4: the cell keeps the first run's value";
  EXPECT_EQ(iL1e[1], 7) << "lane 1 still reads position 4";
  EXPECT_EQ(iRun[0], 4);
  EXPECT_EQ(iRun[1], 6) << "run stays bound at position 5";
  EXPECT_EQ(iMaxRun, 6);
  EXPECT_EQ(iMaxCm, 4) << "the second header reset the maximum";
}

TEST_F(Parser, BareNamesAndMinimaCarryOverIntoTheNextRun) {
  run({"cm,LnErs1,At", "0,0,3"});
  ASSERT_EQ(iMinAt1, 3);

  // No lane-error name in this header: the bare At binds lane 1, the last lane of the earlier header.
  run({"At,Bo", "9,8"});
  EXPECT_EQ(iFat1, 0);
  EXPECT_EQ(iVat1, 2);
  EXPECT_EQ(iMinAt1, 9);
  EXPECT_EQ(iFbo1, 1);
  EXPECT_EQ(iAtt1[0], 9);

  resetToLoadState();
  run({"LnErs0,At", "0,3"});
  run({"At0", "9"});
  EXPECT_EQ(iMinAt0, 3) << "a numbered name does not preset the minimum";
}

TEST_F(Parser, AResetTableParsesAsAFreshOne) {
  run({"cm,c1,c2,LnErs0,At,Bo", "9,2,3,10,4,5", "8,2,3,12,6,7"});
  fTableReset();
  for (const TableColumn& column : kTableColumns) {
    EXPECT_EQ(column.cells[0], 0);
    EXPECT_EQ(column.cells[1], 0);
  }
  for (const std::int32_t* item : tableBookkeeping()) EXPECT_EQ(*item, 0);
  // An empty header binds nothing, so a long line of digits and commas stores nothing either.
  run({"", "1,2,3,4,5,6,7,8,9,10,11,12", "4,5"});
  EXPECT_EQ(iTable, 0);
  EXPECT_EQ(iMaxCm, 0);
}

TEST_F(Parser, OneFieldFeedsEveryColumnBoundAtItsPosition) {
  run({"cm", "1"});
  run({"c1", "5"});  // cm keeps field index 0 from the first run
  EXPECT_EQ(iTable, 1);
  EXPECT_EQ(iCm[0], 5);
  EXPECT_EQ(iC1[0], 5);
  EXPECT_EQ(iMaxCm, 5);
}

TEST_F(Parser, FollowsBindingsSetOutsideTheParser) {
  iFc2 = 3;
  iVc2 = 1;
  parse("0,0,0,8", 2);
  EXPECT_EQ(iC2[0], 8);

  iFc2 = 0;
  parse("6,0,0,8", 3);
  EXPECT_EQ(iC2[1], 6);

  iVc2 = 0;
  parse("6,0,0,8", 4);
  EXPECT_EQ(iTable, 2);

  // A column bound far beyond any line the run driver hands over.
  iFtm = 3000;
  iVtm = 1;
  parse(std::string(3000, ',') + "5", 5);
  EXPECT_EQ(iTable, 3);
  EXPECT_EQ(iTime[2], 5);
}

TEST_F(Parser, ReadsAFileThroughTheReadLoop) {
  const std::string path = std::string(TESSALINE_TEST_DIR) + "/fixtures/input/two_lanes_crlf.csv";
  std::FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr) << path;
  EXPECT_EQ(fReadLines(file, sLine), 6);
  std::fclose(file);

  EXPECT_EQ(iInputLine, 6);
  EXPECT_EQ(iTable, 4);
  expectAll({{"iFtm", &iFtm, 9},       {"iVtm", &iVtm, 1},         {"iMaxCm", &iMaxCm, 7},
             {"iMaxC1", &iMaxC1, 1},   {"iMaxC2", &iMaxC2, 3},     {"iMaxAt0", &iMaxAt0, 3},
             {"iMinAt0", &iMinAt0, 2}, {"iMinBo0", &iMinBo0, 6},   {"iMaxBo0", &iMaxBo0, 7},
             {"iMinAt1", &iMinAt1, 1}, {"iMaxAt1", &iMaxAt1, 4},   {"iMinBo1", &iMinBo1, 2},
             {"iMaxBo1", &iMaxBo1, 9}, {"iMaxLane", &iMaxLane, 2}, {"iVl[2]", &iVl[2], 0}},
            "fixture");
  const std::int32_t l0e[] = {12, 0, -4, 0};
  const std::int32_t times[] = {100, 101, 102, 0};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(iL0e[r], l0e[r]) << "row " << r;
    EXPECT_EQ(iTime[r], times[r]) << "row " << r;
  }
}

TEST_F(ParserDeathTest, AFullTableStopsEveryNonEmptyDataLine) {
  run({"foo,cm"});
  iTable = kTableRows;
  parse("", 7);  // an empty line has no field to test
  EXPECT_EQ(iTable, kTableRows);
  EXPECT_EXIT(parse("1", 8), ::testing::ExitedWithCode(1),  // would store nothing
              "^ERROR: Internal Table Overflow: Line: 8\n$");
  EXPECT_EXIT(parse("   ", 9), ::testing::ExitedWithCode(1),
              "^ERROR: Internal Table Overflow: Line: 9\n$");
  EXPECT_EXIT(parse("x,2", -5), ::testing::ExitedWithCode(1),
              "^ERROR: Internal Table Overflow: Line: -5\n$");
}

TEST_F(Parser, AFullTableStillTakesAHeader) {
  iTable = kTableRows;
  parse("cm,c1", 1);
  EXPECT_EQ(iVc1, 1);
}

// A GCC build lays the columns out in table order in one block on the table alignment, one gap after
// another, so that row i of each column falls into a cache set of its own (input/Table.cpp). Another
// compiler may place them as it likes, and AddressSanitizer puts guard bytes between them.
TEST(Table, ColumnsStandOneGapApartInOneBlock) {
#if defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
  const auto first = reinterpret_cast<std::uintptr_t>(iCm);
  EXPECT_EQ(first % kSysTableAlignment, 0u);
  for (int c = 0; c < kColumns; ++c) {
    const auto cells = reinterpret_cast<std::uintptr_t>(kTableColumns[c].cells);
    EXPECT_EQ(cells - first, c * (sizeof iCm + kTableColumnGap)) << "column " << c;
  }
#else
  GTEST_SKIP() << "the column layout is the compiler's or the sanitizer's";
#endif
}
