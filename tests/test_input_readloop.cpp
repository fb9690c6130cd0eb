// The read loop against the plain model of the reader and the parser (support/ParserModel.h): tricky
// files and random lines across the reader's blocks go through fReadLines, every path of the parser
// included, and through the model, from the same state; the whole table must come out the same. Then
// the full table, reported at its line whichever path the line takes.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "support/ParserModel.h"

namespace {

// Headers: every position up to the last bound one has a column (the lane's bare At and Bo preset
// their running minima to 15), positions without a column among them, and every column of the table.
const std::string kDense = "cm,c1,c2,LnErs0,At,Bo";
const std::string kGaps = "cm,x,c1,c2,,LnErs0,At,y,Bo";
const std::string kAllColumns =
    "cm,c1,c2,run,LnErs0,LnErs1,LnErs2,LnErs3,Testtime,At0,At1,At2,At3,Bo0,Bo1,Bo2,Bo3";

// A data line for header: the fields 100, 110, 120, ... (so that every line has 16 characters or more),
// except that the last field is `last`.
std::string row(const std::string& header, const std::string& last = "9") {
  const std::size_t fields = static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
  std::string line;
  for (std::size_t k = 0; k + 1 < fields; ++k) line += std::to_string(100 + 10 * k) + ",";
  return line + last;
}

// The header and then `count` rows, row `at` (1-based, the line after the header being row 1)
// replaced by `other`; each line ended by `ending`.
std::string file(const std::string& header, int count, int at = 0, const std::string& other = "",
                 const std::string& ending = "\n") {
  std::string bytes = header + ending;
  for (int r = 1; r <= count; ++r) bytes += (r == at ? other : row(header)) + ending;
  return bytes;
}

// Rows of header that fill the reader's first block up to `before` bytes before its end, then text.
std::string atBlockEnd(const std::string& header, std::size_t before, const std::string& text) {
  std::string bytes = header + "\n";
  const std::string plain = row(header) + "\n";
  while (bytes.size() + plain.size() <= kReadBlock - before) bytes += plain;
  bytes += std::string(kReadBlock - before - bytes.size(), '\n');  // empty lines up to the spot
  return bytes + text;
}

// Reads bytes through the read loop and through the model, both from the table as it stands; returns
// an empty text when they leave the same table, else what differs.
std::string readBoth(const std::string& bytes) {
  ModelTakeState();
  ModelReadFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::FILE* stream = streamOf(bytes);
  if (stream == nullptr) return "no stream";
  fReadLines(stream, sLine);
  std::fclose(stream);
  const char* differs = ModelCompare();
  return differs != nullptr ? differs : "";
}

struct FileCase {
  const char* what;
  std::vector<std::string> files;  // read one after another, from the state at load
};

// Reads the files of each case in turn and expects the read loop and the model to agree after each.
void expectSameTables(const std::vector<FileCase>& cases) {
  for (const FileCase& c : cases) {
    resetToLoadState();
    for (std::size_t k = 0; k < c.files.size(); ++k) {
      EXPECT_EQ(readBoth(c.files[k]), "") << c.what << ", file " << k + 1;
    }
  }
}

// A header of `positions` fields with the table's first 16 columns first and Bo3 last, and `count`
// rows of one-digit fields (short enough to be read wide up to 32 positions).
std::string shortRows(int positions, int count) {
  std::string header = kAllColumns.substr(0, kAllColumns.find(",Bo3"));
  for (int k = 16; k + 1 < positions; ++k) header += ",x";
  std::string bytes = header + ",Bo3\n";
  for (int r = 0; r < count; ++r) {
    for (int k = 0; k < positions; ++k) bytes += std::to_string((r + k) % 10) + (k + 1 < positions ? "," : "\n");
  }
  return bytes;
}

// Each case runs twice: with the lines of the reader's block read wide where this processor can, and the
// plain way (fAllowWideLines).
class ReadLoop : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    fAllowWideLines(GetParam());
    if (GetParam() && !fTakesWideLines()) GTEST_SKIP() << "this processor reads no line wide";
  }
  void TearDown() override { fAllowWideLines(true); }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Lines, ReadLoop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Plain"; });

TEST_P(ReadLoop, RowsWithFewerFieldsAmongWholeRows) {
  // Sixteen rows of which one has a field too few, or ends in a comma: its row keeps an earlier value
  // in that column, which the running extremes of the rows around it must not take in.
  std::vector<FileCase> cases;
  for (const std::string& header : {kDense, kGaps, kAllColumns}) {
    const std::string fewer = row(header).substr(0, row(header).rfind(','));
    for (const int at : {1, 2, 8, 16}) {  // row 1 comes to procline, the others from the block
      cases.push_back({"one row a field short", {file(header, 16, at, fewer)}});
      cases.push_back({"one row ending in a comma", {file(header, 16, at, fewer + ",")}});
      cases.push_back({"one row with a field more", {file(header, 16, at, row(header) + ",7")}});
      cases.push_back({"one row with an empty field", {file(header, 16, at, ",,," + row(header))}});
      cases.push_back({"a field short, CR LF", {file(header, 16, at, fewer, "\r\n")}});
      // The cell that the short row leaves keeps the earlier file's value.
      cases.push_back({"a field short after a file", {file(header, 20), file(header, 16, at, fewer)}});
    }
    const std::string longRow = row(header, std::string(70, '1'));  // longer than 64 bytes
    const std::string longRowComma = longRow.substr(0, longRow.rfind(',') + 1);
    cases.push_back({"a long row ending in a comma", {file(header, 16, 5, longRowComma)}});
    cases.push_back({"a long row", {file(header, 16, 5, longRow)}});
  }
  expectSameTables(cases);
}

TEST_P(ReadLoop, TrickyLinesAmongWholeRows) {
  // Each line among rows the block path takes, once as the first data line and once further down.
  const std::string lines[] = {
      "", "\r", "\r\r", "1,2,3", "100,110,120,130,", "1234567890123456", ",,,,,,,,,,,,,,,,",
      "100, 110, 120, 130, 140, 150",     // blanks: read field by field
      "100\t,110,120,130,140,150",        // a tab
      "-100,-110,-120,-130,-140,-150",    // signs
      "+100,110,120,130,140,150",
      "100,110,120,130,140,1.5",
      "100,110,120,130,140,x9",
      "100,110,120,130,140,150\r\r",      // a carriage return left in the line
      "100,110,120\r130,140,150",
      std::string("100,110,120\0,130,140,150", 24),  // a zero byte ends the text
      "100,110,120,130,140,\x80\xFF",
      "100,110,120,130,140,2147483647",   // the largest value, and beyond
      "100,110,120,130,140,2147483648",
      "100,110,120,130,140,99999999999999999999",
      "100,110,120,130,140,000000000000000000001",  // fifteen characters kept
      "123456789,12345678,1234567,123456,12345,1234",
      "1,12,123,1234,12345,123456,1234567,12345678,123456789",
      "12345678,1,2,3,4,5", "00000000,0,0,0,0,0", "0,0,0,0,0,0",  // eight digits, zeros
      "12345678,12345678,12345678,12345678,12345678,12345678,1234567,1",  // 63 characters
      std::string(62, '1') + ",2",      // lengths around 64
      std::string(63, '1'),
      std::string(64, '1'),
      std::string(60, '1') + ",2,3",
      std::string(64, ',') + "5",
      std::string(127, '1') + ",2",
      std::string(kLineBufferSize - 1, '3'),  // as long as the buffer keeps
      std::string(kLineBufferSize, '4'),      // cut by one
      std::string(kLineBufferSize - 2, '5') + "\r",
      std::string(kLineBufferSize - 1, '6') + "\r",
      "100,110," + std::string(3000, '7'),     // cut inside its last field
      "cm,c1,c2,LnErs0,At,Bo",                // the header again: a row of zeros
  };
  std::vector<FileCase> cases;
  for (const std::string& line : lines) {
    for (const int at : {1, 7}) {
      cases.push_back({"a tricky line", {file(kDense, 12, at, line)}});
      cases.push_back({"a tricky line, CR LF", {file(kDense, 12, at, line, "\r\n")}});
      cases.push_back({"a tricky line, gaps", {file(kGaps, 12, at, line)}});
    }
  }
  expectSameTables(cases);
}

TEST_P(ReadLoop, BindingsTheBlockPathLeavesAlone) {
  expectSameTables({
      // Positions around the three groups of eight fields a wide line reads at most.
      {"17 positions, short rows", {shortRows(17, 40)}},
      {"24 positions, short rows", {shortRows(24, 40)}},
      {"25 positions, short rows", {shortRows(25, 40)}},
      // Two columns at one position: cm keeps position 0 from the first file, c1 is bound there too.
      {"two columns at a position", {file("cm,c2,a,b,c,d", 3), file("c1,x,c2,y,z,w", 12)}},
      // A column bound beyond the positions the block path walks.
      {"a column at position 300", {file(std::string(300, ',') + "cm", 12)}},
      {"no column bound", {file("x,y,z,u,v,w", 12)}},
      {"a bare At before any lane", {file("cm,At,Bo,c1,c2,run", 12)}},
      {"an empty first line", {"\n" + file(kDense, 12)}},
      {"a header alone", {kDense, kDense + "\n"}},
      {"nothing at all", {"", "\n", "\r\n"}},
      {"no line feed at the end", {file(kDense, 12) + row(kDense)}},
      {"the same header twice", {file(kDense, 12), file(kDense, 12)}},
      {"lanes in a second file", {file(kDense, 4), file("cm,LnErs1,At,Bo,LnErs2,At,Bo", 12)}},
  });
}

TEST_P(ReadLoop, LinesAtTheEndOfABlock) {
  // The block path stops where the reader's block ends; the line there crosses into the next block or
  // ends right at the end, and the whole lines left before it may be fewer than 16 bytes.
  const std::string fewer = row(kDense).substr(0, row(kDense).rfind(','));
  const std::string after = file(kDense, 6).substr(kDense.size() + 1);  // six rows, no header
  const std::string lines[] = {row(kDense), fewer, fewer + ",", "1,2,3", "\r"};
  std::vector<FileCase> cases;
  for (std::size_t before = 0; before < 40; ++before) {
    for (const std::string& text : lines) {
      const std::string bytes = atBlockEnd(kDense, before, text + "\n" + after);
      cases.push_back({"a line at the end of a block", {bytes}});
    }
  }
  expectSameTables(cases);
}

TEST_P(ReadLoop, RandomLinesAcrossBlocks) {
  // Rows across several blocks with every kind of line the block path hands back mixed in, and lines
  // that end right at the end of a block.
  std::mt19937 random(20240924);
  std::uniform_int_distribution<int> digits(1, 7), digit(0, 9), pick(0, 99), extra(-2, 2);
  const std::string special[] = {
      "",
      "\r",
      "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11",
      "4,5,6",
      std::string(2000, '7'),
      std::string(kLineBufferSize - 1, '8'),
      std::string(kLineBufferSize, '9'),
      std::string("1,2,3\0,4,5,6,7,8,9,10,11,12", 28),
      "-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12,-13,-14,-15,-16,-17",
  };
  // With every column, the rows are mostly longer than 64 bytes; with short fields, mostly shorter.
  std::uniform_int_distribution<int> shortDigits(1, 3);
  for (const std::string& header : {kAllColumns, kGaps, kAllColumns + ",short"}) {
    const bool shortFields = header.find(",short") != std::string::npos;
    const int fields = static_cast<int>(std::count(header.begin(), header.end(), ',')) + 1;
    for (const bool crlf : {false, true}) {
      const std::string ending = crlf ? "\r\n" : "\n";
      std::string bytes = header + ending;
      for (int n = 0; n < 8000; ++n) {
        std::string line;
        if (pick(random) < 5) {
          line = special[static_cast<std::size_t>(pick(random)) % (sizeof special / sizeof special[0])];
        } else {
          const int count = fields + (pick(random) < 10 ? extra(random) : 0);
          for (int k = 0; k < count; ++k) {
            if (k != 0) line += ',';
            int length = digits(random);
            if (shortFields) length = pick(random) < 2 ? 9 - pick(random) % 2 : shortDigits(random);
            for (int d = length; d > 0; --d) line += static_cast<char>('0' + digit(random));
          }
          if (pick(random) < 3) line += ',';
        }
        // Every other line that would reach past a block comes after one that ends right at its end.
        const std::size_t room = kReadBlock - bytes.size() % kReadBlock;
        if (line.size() + ending.size() > room && room >= ending.size() && n % 2 == 0) {
          bytes += std::string(room - ending.size(), '1') + ending;
        }
        bytes += line + ending;
      }
      bytes += row(header);  // the last line without a line feed
      ASSERT_GT(bytes.size(), std::size_t{4} * kReadBlock);
      resetToLoadState();
      EXPECT_EQ(readBoth(bytes), "") << header << (crlf ? ", CR LF" : "");
      EXPECT_GT(iTable, 6000);
    }
  }
}

TEST(ReadLoopDeathTest, AFullTableIsReportedAtItsLine) {
  // The table fills at line 458753 (the header is line 1); line 458754 is empty and line 458755 the one
  // reported, whether the block path or ReadLine comes to it first.
  std::string full = kDense + "\n";
  for (int r = 0; r < kTableRows; ++r) full += row(kDense) + "\n";
  for (const std::string& after : {row(kDense), std::string("1,2,3")}) {
    const std::string bytes = full + "\n" + after + "\n" + row(kDense) + "\n";
    EXPECT_EXIT(
        {
          resetToLoadState();
          std::FILE* stream = streamOf(bytes);
          fReadLines(stream, sLine);
        },
        ::testing::ExitedWithCode(1), "^ERROR: Internal Table Overflow: Line: 458755\n$");
  }
}
