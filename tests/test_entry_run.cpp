// The run driver: the summary, the stem and base name, the grid counts and picture size, the labels
// and cells of a picture at pixel level, and the fatal ends of a call.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "entry/TessalineImp.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "input/Table.h"
#include "support/EntryFiles.h"

using entry_test::Picture;
using entry_test::readPicture;
using entry_test::writeFile;

namespace {

constexpr int kLaneErrors = 2;

class RunDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    resetToLoadState();
    entry_test::enterTestFolder();
  }
  void TearDown() override { entry_test::leaveTestFolder(); }

  // Runs one call on path, in lane-error mode with the usual selectors, and returns its result text.
  static std::string run(const std::string& path, int plotMode = kLaneErrors) {
    return _main(1, path.c_str(), "", 1, 0, 2, plotMode);
  }
};

// A file with every kind of column, for the calls before the call under test.
const char* const kFourLanes = "cm,c1,c2,run,At0,Bo0,LnErs0,LnErs1,LnErs2,LnErs3\n"
                               "1,2,1,3,7,9,0,1,2,3\n2,3,0,1,4,5,6,7,8,9\n";

// The last line of a result text: the path of the last picture.
std::string lastPicture(const std::string& result) {
  const std::size_t start = result.rfind('\n', result.size() - 2) + 1;
  return result.substr(start, result.size() - 1 - start);
}

// A later call gives what it gives in a fresh process, whatever the call before it read: lanes,
// ranges, the run column and the cells a short line leaves alone all come from its own file.
TEST_F(RunDriver, EveryCallStartsFromTheStateAtLoad) {
  const struct {
    const char* what;
    const char* later;
  } cases[] = {
      {"two lanes after four", "cm,c1,c2,LnErs0,LnErs1\n1,1,0,0,4\n2,2,0,5,0\n"},
      {"no run, At or Bo column", "cm,c1,c2,LnErs2\n3,3,0,0\n"},
      {"a bare At bound to the only lane", "cm,c1,c2,LnErs1,At\n1,1,0,0,12\n"},
      {"no cm column", "c1,c2,LnErs0\n4,0,0\n5,0,7\n"},
      {"short lines leave cells alone", "cm,c1,c2,LnErs0,LnErs1\n1,1\n2,2,0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("later.txt", c.later);
    resetToLoadState();
    const std::string fresh = run("later.txt");
    const std::string freshPicture = entry_test::readFile(lastPicture(fresh));
    writeFile("earlier.txt", kFourLanes);
    run("earlier.txt");
    EXPECT_EQ(run("later.txt"), fresh);
    EXPECT_EQ(entry_test::readFile(lastPicture(fresh)), freshPicture);
  }
}

// Every cell of the first rows of the table, column after column.
std::vector<std::int32_t> tableCells(std::int32_t rows) {
  std::vector<std::int32_t> cells;
  for (const TableColumn& column : kTableColumns) cells.insert(cells.end(), column.cells, column.cells + rows);
  return cells;
}

// A file of `rows` lines under header, line r made by line(r).
template <typename Line>
std::string rowsOf(const std::string& header, int rows, Line line) {
  std::string text = header + "\n";
  for (int r = 0; r < rows; ++r) text += std::string(line(r)) + "\n";
  return text;
}

// The cells a call leaves in the table, after calls on other files (which a later call writes over
// where its own file has values, and zeroes elsewhere), equal those of the same file in a fresh
// process, with kept cells and with every cell zeroed first alike.
TEST_F(RunDriver, ACallsCellsAreThoseOfItsFileAlone) {
  const std::string all = "cm,c1,c2,run,LnErs0,LnErs1,LnErs2,LnErs3,Testtime,At0,At1,At2,At3,Bo0,Bo1,Bo2,Bo3";
  const auto digits = [](int r, int k) { return std::to_string((r * 7 + k * 3) % 10 + 1); };
  const std::string files[] = {
      // Every column, short lines (read as a whole) and, every third, a long one (field after field).
      rowsOf(all, 60, [&](int r) {
        std::string line;
        for (int k = 0; k < 17; ++k) line += (k ? "," : "") + (r % 3 == 0 ? "1000000" : digits(r, k));
        return line;
      }),
      // Fewer columns, fewer rows (of 16 characters or more, as the block's whole lines are).
      rowsOf("cm,c1,c2,LnErs0", 12, [&](int r) { return digits(r, 0) + ",2000,0,1234567" + digits(r, 1); }),
      // Lines that leave the later columns out: short, of 16 characters or more, long, and with blanks
      // (read where they stand).
      rowsOf(all, 40, [&](int r) {
        switch (r % 4) {
          case 0: return "1,2,0,4,5";
          case 1: return "1000,2000,0,4000,5000";
          case 2: return "1,2,0,4,5,6,7,8,9,10,11,12,13,14,15,1234567890123456789012345678901234567890";
          default: return "1, 2, 0, 4";
        }
      }),
      // Columns at other positions, and one bound twice.
      rowsOf("x,LnErs1,cm,c1,c2,LnErs1", 30, [&](int r) { return "9," + digits(r, 2) + ",3,4,0," + digits(r, 5); }),
  };
  const int order[] = {0, 1, 0, 2, 0, 3, 1, 2, 3, 0};
  std::vector<std::int32_t> fresh[4];
  for (int f = 0; f < 4; ++f) {
    resetToLoadState();
    writeFile("in.txt", files[f]);
    run("in.txt");
    fresh[f] = tableCells(64);
  }
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept cells" : "cells zeroed first");
    resetToLoadState();
    fAllowKeptCells(keep);
    for (const int f : order) {
      writeFile("in.txt", files[f]);
      run("in.txt");
      EXPECT_EQ(tableCells(64), fresh[f]) << "file " << f;
    }
    fAllowKeptCells(true);
  }
}

struct SummaryCase {
  const char* name;
  const char* text;
  const char* result;
};

TEST_F(RunDriver, ResultTextIsTheSummaryAndTheLastPicture) {
  const SummaryCase cases[] = {
      {"sum_ranges.txt", "cm,c1,c2,run,LnErs0,At,Bo\n15,15,3,2,0,7,3\n0,0,0,0,5,0,0\n",
       "CM: 0-15, C1: 0-15, C2: 0-3\nAt0:0-7, Bo0:0-3, Run: 0-2\nsum_ranges_lnerr_Lane0.bmp\n"},
      // A column in the first field position has field index 0 and is left out.
      {"sum_first.txt", "At0,cm,c1,c2,LnErs0\n4,1,1,1,0\n",
       "CM: 0-1, C1: 0-1, C2: 0-1\n\nsum_first_lnerr_Lane0.bmp\n"},
      // The maxima as read, before they become counts; only the At0 item lacks the leading ", ".
      {"sum_raw.txt", "cm,c1,c2,run,BER1\n3,20,9,0,0\n",
       "CM: 0-3, C1: 0-20, C2: 0-9\n, Run: 0-0\nsum_raw_lnerr_Lane1.bmp\n"},
      // Bare "At"/"Bo" start their minimum at 15; the numbered names leave it at 0.
      {"sum_all.txt",
       "cm,c1,c2,LnErs0,At0,Bo0,LnErs1,At,Bo,l2,Att2,Boost2,BER3,At3,Bo3\n"
       "1,2,3,0,4,5,0,6,7,0,8,9,0,10,11\n",
       "CM: 0-1, C1: 0-2, C2: 0-3\nAt0:0-4, At1:6-6, At2:0-8, At3:0-10, Bo0:0-5, Bo1:7-7, Bo2:0-9, "
       "Bo3:0-11\nsum_all_lnerr_Lane3.bmp\n"},
      {"sum_nolane.txt", "cm,c1,c2\n1,1,1\n", "CM: 0-1, C1: 0-1, C2: 0-1\n\n\n"},
      {"sum_lanes13.txt", "cm,c1,c2,LnErs1,LnErs3\n1,1,1,0,0\n",
       "CM: 0-1, C1: 0-1, C2: 0-1\n\nsum_lanes13_lnerr_Lane3.bmp\n"},
  };
  for (const SummaryCase& c : cases) {
    resetToLoadState();
    writeFile(c.name, c.text);
    EXPECT_EQ(run(c.name), c.result) << c.name;
  }
}

TEST_F(RunDriver, OnlyLanesWithDataGetAPicture) {
  const auto picture = [](int lane) { return "lanes13_lnerr_Lane" + std::to_string(lane) + ".bmp"; };
  writeFile("lanes13.txt", "cm,c1,c2,LnErs1,LnErs3\n1,1,1,0,0\n");
  run("lanes13.txt");
  const bool expected[] = {false, true, false, true};
  for (int lane = 0; lane < 4; ++lane) {
    struct stat info;
    EXPECT_EQ(stat(picture(lane).c_str(), &info) == 0, expected[lane]) << picture(lane);
  }
}

TEST_F(RunDriver, MaximaBecomeGridCounts) {
  writeFile("counts.txt", "cm,c1,c2,run,LnErs0\n3,20,9,0,0\n");
  run("counts.txt");
  EXPECT_EQ(iMaxCm, 8);
  EXPECT_EQ(iMaxC1, 16);
  EXPECT_EQ(iMaxC2, 7);
  EXPECT_EQ(iMaxRun, 1);
}

struct NameCase {
  const char* input;
  int plotMode;
  const char* picture;
};

TEST_F(RunDriver, PicturesAreNamedAfterTheInputStem) {
  mkdir("run", 0755);
  const NameCase cases[] = {
      {"run/data.txt", 2, "run/data_lnerr_Lane0.bmp"},
      {"run/data.txt", 0, "run/data_att_Lane0.bmp"},
      {"run/data.txt", 1, "run/data_boost_Lane0.bmp"},
      {"run/data.csv", 0, "run/data.csv_att_Lane0.bmp"},
      {"run/DATA.TXT", 2, "run/DATA.TXT_lnerr_Lane0.bmp"},
      {"run/data.txt.txt", 2, "run/data.txt_lnerr_Lane0.bmp"},
  };
  for (const NameCase& c : cases) {
    resetToLoadState();
    writeFile(c.input, "cm,c1,c2,LnErs0,At0,Bo0\n1,1,1,0,0,0\n");
    const std::string result = run(c.input, c.plotMode);
    EXPECT_EQ(result.substr(result.rfind('\n', result.size() - 2) + 1), std::string(c.picture) + "\n")
        << c.input;
    EXPECT_GT(readPicture(c.picture).width, 0) << c.picture;
  }
}

struct SizeCase {
  std::string input;
  const char* text;
  int height, width;
};

TEST_F(RunDriver, PictureSizeFollowsTheCountsAndTheTitle) {
  mkdir("sizes", 0755);
  const std::string name60(60 - 6, 'n');  // with "sizes/" in front of a backslash name: 60 characters
  const SizeCase cases[] = {
      {"sizes/s8.txt", "cm,c1,c2,LnErs0\n7,7,0,0\n", 120, 320},
      {"sizes/s16.txt", "cm,c1,c2,LnErs0\n15,15,6,0\n", 192, 1096},
      {"sizes/wide.txt", "cm,c1,c2,LnErs0\n3,20,9,0\n", 120, 1096},
      {"sizes/one.txt", "cm,c1,c2,LnErs0\n0,15,0,0\n", 120, 320},
      {"sizes/" + std::string(50, 'a') + ".txt", "cm,c1,c2,LnErs0\n1,1,0,0\n", 120, 320},
      {"sizes/" + std::string(53, 'b') + ".txt", "cm,c1,c2,LnErs0\n1,1,0,0\n", 120, 328},
      {"sizes/" + std::string(60, 'c') + ".txt", "cm,c1,c2,LnErs0\n1,1,0,0\n", 120, 368},
      // Only "/" separates: the whole stem, folder and backslash included, is the title.
      {"sizes\\" + name60 + ".txt", "cm,c1,c2,LnErs0\n1,1,0,0\n", 120, 368},
  };
  for (const SizeCase& c : cases) {
    resetToLoadState();
    writeFile(c.input, c.text);
    const std::string result = run(c.input);
    const std::string picture = result.substr(result.rfind('\n', result.size() - 2) + 1);
    const Picture p = readPicture(picture.substr(0, picture.size() - 1));
    EXPECT_EQ(p.height, c.height) << c.input;
    EXPECT_EQ(p.width, c.width) << c.input;
  }
}

TEST_F(RunDriver, PathSwitchZeroOrLessReadsTheDefaultInput) {
  for (int pathSwitch : {0, -1}) {
    resetToLoadState();
    const std::string result = _main(pathSwitch, "no_such_file.txt", "", 1, 0, 2, kLaneErrors);
    EXPECT_EQ(result.substr(result.rfind('/') + 1), "eyemon_sample_lnerr_Lane3.bmp\n") << pathSwitch;
  }
}

// The pixels that text paints when drawn alone in ink at (x, y) on a canvas of the picture's size.
std::set<std::pair<int, int>> inkOf(const char* text, int x, int y, int alignment, const Picture& p) {
  GraphicInitDisplaySize(1, p.height, p.width);  // every pixel 1, so the ink (0) stands out
  GraphicFontInit();
  GraphicPlaceStr(text, x, y, 0, 0, alignment);
  std::set<std::pair<int, int>> ink;
  for (int row = 0; row < p.height; ++row) {
    for (int col = 0; col < p.width; ++col) {
      if (_GraphicDisplay[row * p.width + col] == 0) ink.insert({col, row});
    }
  }
  return ink;
}

// The pixels of colour in the rows y0..y1 of the picture.
std::set<std::pair<int, int>> pixelsOf(const Picture& p, int colour, int y0, int y1) {
  std::set<std::pair<int, int>> found;
  for (int y = y0; y <= y1; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.at(x, y) == colour) found.insert({x, y});
    }
  }
  return found;
}

// Eight rows of CM, eight columns of C1, two C2 blocks. Lane 0 holds 5 everywhere except one zero in
// block 0 and a 3 x 3 block of zeros around CM 4, C1 4 in block 1, the best setting.
std::string gridFile() {
  std::string text = "cm,c1,c2,LnErs0,At,Bo\n";
  for (int c2 = 0; c2 < 2; ++c2) {
    for (int cm = 0; cm < 8; ++cm) {
      for (int c1 = 0; c1 < 8; ++c1) {
        const bool zero = c2 == 0 ? cm == 2 && c1 == 3 : cm >= 3 && cm <= 5 && c1 >= 3 && c1 <= 5;
        text += std::to_string(cm) + "," + std::to_string(c1) + "," + std::to_string(c2) + "," +
                (zero ? "0" : "5") + "," + std::to_string(cm) + "," + std::to_string(c1) + "\n";
      }
    }
  }
  return text;
}

TEST_F(RunDriver, CellsAndLabelsLandWhereTheyBelong) {
  writeFile("grid.txt", gridFile());
  ASSERT_EQ(run("grid.txt"), "CM: 0-7, C1: 0-7, C2: 0-1\nAt0:0-7, Bo0:0-7\ngrid_lnerr_Lane0.bmp\n");
  const Picture p = readPicture("grid_lnerr_Lane0.bmp");
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 120);

  // A plain cell at CM 0, C1 0 of block 0: 8 x 8 of the colour of 5, a black line on top and right.
  for (int dx = 0; dx < 9; ++dx) {
    for (int dy = 0; dy < 9; ++dy) {
      EXPECT_EQ(p.at(18 + dx, 18 + dy), dx == 8 || dy == 8 ? 0 : 77) << dx << "," << dy;
    }
  }
  // The best cell, CM 4 and C1 4 of block 1, is white; its neighbour keeps the pass colour.
  EXPECT_EQ(p.at(9 * (4 + 9 + 2), 9 * 4 + 18), 4);
  EXPECT_EQ(p.at(9 * (4 + 9 + 2) + 7, 9 * 4 + 18 + 7), 4);
  EXPECT_EQ(p.at(9 * (3 + 9 + 2), 9 * 4 + 18), 2);
  EXPECT_EQ(pixelsOf(p, 4, 0, p.height - 1).size(), 64u);
  // The empty cell column between the blocks keeps the background.
  EXPECT_EQ(p.at(9 * 10 + 4, 9 * 3 + 18 + 4), 255);

  // Percentages: 1 zero and 9 zeros over 64 cells, " 1%" and "14%", in dark green above the blocks.
  std::set<std::pair<int, int>> scores = inkOf(" 1%", 18, 9 * 8 + 22, -1, p);
  for (const auto& pixel : inkOf("14%", 9 * 9 + 18, 9 * 8 + 22, -1, p)) scores.insert(pixel);
  EXPECT_EQ(pixelsOf(p, 5, 0, p.height - 1), scores);

  // The title top left, and the best caption, which ends with the lane caption, top right.
  EXPECT_EQ(pixelsOf(p, 0, 9 * 8 + 37, 9 * 8 + 43), inkOf("grid", 4, 9 * 8 + 40, -1, p));
  EXPECT_EQ(pixelsOf(p, 0, 9 * 8 + 28, 9 * 8 + 34),
            inkOf("Best CMC1C2:4/4/1, At Bo:4/4 2021-Sep-17 Lane 0", 316, 9 * 8 + 31, 1, p));
}

TEST_F(RunDriver, LongTextsAreCutNeverOverrun) {
  // The attenuation/boost suffix of the best caption holds 19 characters.
  std::string text = gridFile();
  const std::string best = "4,4,1,0,4,4\n";
  text.replace(text.find(best), best.size(), "4,4,1,0,-2147483648,-2147483648\n");
  writeFile("extreme.txt", text);
  run("extreme.txt");
  const Picture p = readPicture("extreme_lnerr_Lane0.bmp");
  EXPECT_EQ(pixelsOf(p, 0, 9 * 8 + 28, 9 * 8 + 34),
            inkOf("Best CMC1C2:4/4/1, At Bo:-2147483648 2021-Sep-17 Lane 0", 316, 9 * 8 + 31, 1, p));

  // The result text holds 299 bytes, and is cut before a character that does not fit whole.
  resetToLoadState();
  const std::string folder(100, 'x');
  std::string name;
  for (int k = 0; k < 60; ++k) name += "\xc3\xa9";  // é, two bytes in UTF-8
  mkdir(folder.c_str(), 0755);
  const std::string input = folder + "/" + name + ".txt";
  writeFile(input, "cm,c1,c2,LnErs0,At0,At1,At2,At3,Bo0,Bo1,Bo2,Bo3,run\n"
                   "1,1,1,0,1000000,1000000,1000000,1000000,1000000,1000000,1000000,1000000,1000000\n");
  const std::string whole =
      "CM: 0-1, C1: 0-1, C2: 0-1\nAt0:0-1000000, At1:0-1000000, At2:0-1000000, At3:0-1000000, "
      "Bo0:0-1000000, Bo1:0-1000000, Bo2:0-1000000, Bo3:0-1000000, Run: 0-1000000\n" +
      folder + "/" + name + "_lnerr_Lane0.bmp\n";
  ASSERT_EQ(static_cast<unsigned char>(whole[298]) & 0xC0, 0xC0);  // 299 bytes would split an é
  EXPECT_EQ(run(input), whole.substr(0, 298));
}

TEST_F(RunDriver, RepeatModeCellsShowTheirRange) {
  // CM 1, C1 2, C2 0 measured three times (1, 3000, 0): repeat mode for the whole call.
  std::string text = "cm,c1,c2,l0\n7,7,0,4\n1,2,0,1\n1,2,0,3000\n1,2,0,0\n";
  writeFile("repeat.txt", text);
  run("repeat.txt");
  const Picture p = readPicture("repeat_lnerr_Lane0.bmp");
  ASSERT_EQ(p.width, 320);
  const int x0 = 9 * (2 + 2), y0 = 9 * 1 + 18;
  for (int dx = 0; dx < 9; ++dx) {
    for (int dy = 0; dy < 9; ++dy) {
      const bool centre = dx >= 3 && dx <= 5 && dy >= 3 && dy <= 5;
      const int expected = dx == 8 || dy == 8 ? 0 : centre ? 68 : 2;
      EXPECT_EQ(p.at(x0 + dx, y0 + dy), expected) << dx << "," << dy;
    }
  }
  // A cell of one row shows its value throughout; no cell is white and no best caption stands.
  EXPECT_EQ(p.at(9 * (7 + 2) + 4, 9 * 7 + 18 + 4), 77);
  EXPECT_EQ(pixelsOf(p, 4, 0, p.height - 1).size(), 0u);
  EXPECT_EQ(pixelsOf(p, 0, 9 * 8 + 28, 9 * 8 + 34),
            inkOf("2021-Sep-17 Lane 0", 316, 9 * 8 + 31, 1, p));
}

// The process ends with status 1 and this error line on standard error.
struct FatalCase {
  const char* what;
  std::string input;
  const char* text;
  int columnSelector, rowSelector, blockSelector, plotMode;
  std::string error;
};

class RunDriverDeath : public RunDriver {};

TEST_F(RunDriverDeath, FailuresEndTheProcessWithTheirError) {
  mkdir("long", 0755);
  const std::string stem250 = "long/" + std::string(245, 'a');  // its pictures need 266 characters
  const std::string path256 = std::string(252, 'p') + ".txt";
  const FatalCase cases[] = {
      {"missing file", "no_such.txt", nullptr, 1, 0, 2, 2,
       "ERROR: Unable to open Eye Monitor file: no_such.txt\n"},
      {"path too long", path256, nullptr, 1, 0, 2, 2,
       "ERROR: Unable to open Eye Monitor file: " + path256 + "\n"},
      {"header only", "header.txt", "cm,c1,c2,LnErs0\n", 1, 0, 2, 2,
       "ERROR: No data to process: header.txt\n"},
      {"empty file", "empty.txt", "", 1, 0, 2, 2, "ERROR: No data to process: empty.txt\n"},
      {"plot mode 3", "mode.txt", "cm,c1,c2,LnErs0\n1,1,1,0\n", 1, 0, 2, 3,
       "ERROR: Invalid plot mode: 3\n"},
      {"plot mode -1", "mode.txt", "cm,c1,c2,LnErs0\n1,1,1,0\n", 1, 0, 2, -1,
       "ERROR: Invalid plot mode: -1\n"},
      {"column selector 3", "axis.txt", "cm,c1,c2,LnErs0\n1,1,1,0\n", 3, 0, 2, 2,
       "ERROR: Invalid axis selector: 3\n"},
      {"block selector -1", "axis.txt", "cm,c1,c2,LnErs0\n1,1,1,0\n", 1, 0, -1, 2,
       "ERROR: Invalid axis selector: -1\n"},
      {"picture path too long", stem250 + ".txt", "cm,c1,c2,LnErs0\n1,1,1,0\n", 1, 0, 2, 2,
       ("ERROR: Cannot open output file: the picture path is longer than 255 bytes: " + stem250 +
        "_lnerr_Lane0.bmp").substr(0, kReturnMessageSize - 1)},
  };
  for (const FatalCase& c : cases) {
    if (c.text != nullptr) writeFile(c.input, c.text);
    // The error line on standard error, and the same text left in returnMessage.
    EXPECT_EXIT(
        {
          static std::string expected;
          expected = c.error;
          std::atexit([] { std::fputs(returnMessage == expected ? "same\n" : "differs\n", stderr); });
          _main(1, c.input.c_str(), "", c.columnSelector, c.rowSelector, c.blockSelector, c.plotMode);
        },
        ::testing::ExitedWithCode(1), "^" + entry_test::escapeRegex(c.error) + "same\n$")
        << c.what;
  }
}

TEST_F(RunDriverDeath, AFileThatBindsNothingAfterOneThatDidHasNoData) {
  // The empty header binds no column, so the long lines of digits and commas below it are data
  // lines of no column at all, as in a fresh process.
  writeFile("earlier.txt", kFourLanes);
  writeFile("unbound.txt", "\n1,2,3,4,5,6,7,8,9,10,11\n12,13,14,15,16,17,18\n");
  EXPECT_EXIT(
      {
        run("earlier.txt");
        run("unbound.txt");
      },
      ::testing::ExitedWithCode(1), "^ERROR: No data to process: unbound.txt\n$");
}

TEST_F(RunDriverDeath, NullPathCannotBeOpened) {
  EXPECT_EXIT(_main(1, nullptr, nullptr, 1, 0, 2, 2), ::testing::ExitedWithCode(1),
              "^ERROR: Unable to open Eye Monitor file: \n$");
}

TEST_F(RunDriverDeath, AnUnwritablePictureLeavesTheEarlierLanesInPlace) {
  writeFile("blocked.txt", "cm,c1,c2,LnErs0,LnErs1\n1,1,1,0,0\n");
  mkdir("blocked_lnerr_Lane1.bmp", 0755);  // a folder where the picture of lane 1 should go
  EXPECT_EXIT(_main(1, "blocked.txt", "", 1, 0, 2, 2), ::testing::ExitedWithCode(1),
              "^ERROR: Cannot open output file: blocked_lnerr_Lane1.bmp\n$");
  EXPECT_EQ(readPicture("blocked_lnerr_Lane0.bmp").width, 320);
}

}  // namespace
