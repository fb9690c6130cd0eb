// The answer of a call (entry/Answer.h) against the plain model of tests/support/AnswerModel.h, on
// small generated files run through _main: the best setting with its marker, attenuation and boost;
// the margins and why each ends; the pass scores, zero settings and plane counts; repeat mode; the
// common setting. Each case also states by hand the lines of the answer it is about, so that the model
// itself is held to the definitions; and the picture of every lane shows a white cell exactly where
// the answer says that it is marked. Then the summary as numbers, whole where the result text is cut,
// with each lane's picture path in the text region, and that region's cut at its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "entry/Answer.h"
#include "entry/TessalineImp.h"
#include "input/Table.h"
#include "platform/Result.h"
#include "support/AnswerModel.h"
#include "support/EntryFiles.h"

namespace {

using entry_test::readPicture;
using entry_test::writeFile;

constexpr int kAttenuation = 0, kLaneErrors = 2;
constexpr int kWhite = 4;  // the palette entry of the best setting's cell

// An eye-monitor file under construction: its header, then data lines.
class EyeFile {
 public:
  explicit EyeFile(const std::string& header) : text_(header + "\n") {}

  // Adds the line "cm,c1,c2" and the other fields.
  EyeFile& row(int cm, int c1, int c2, const std::vector<int>& fields) {
    text_ += std::to_string(cm) + "," + std::to_string(c1) + "," + std::to_string(c2);
    for (int f : fields) text_ += "," + std::to_string(f);
    text_ += "\n";
    return *this;
  }

  // Adds one line per CM 0..cms-1 and C1 0..c1s-1 of plane c2 (C1 the inner loop) with the fields
  // that fields gives, none for an empty list: that setting then has no row.
  EyeFile& plane(int c2, int cms, int c1s, const std::function<std::vector<int>(int, int)>& fields) {
    for (int cm = 0; cm < cms; ++cm) {
      for (int c1 = 0; c1 < c1s; ++c1) {
        const std::vector<int> f = fields(cm, c1);
        if (!f.empty()) row(cm, c1, c2, f);
      }
    }
    return *this;
  }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// One plane of CM and C1 0..7: a plus of zeros around CM 3, C1 4 (CM 1..6 at C1 4, C1 3..5 at CM 3),
// 5 elsewhere; the lane's attenuation is its CM, its boost its C1. The only disc of radius 2 is the
// plus's centre. skip names settings that get no row.
std::vector<int> plusFields(int cm, int c1, const std::vector<std::pair<int, int>>& skip = {}) {
  for (const auto& s : skip) {
    if (s.first == cm && s.second == c1) return {};
  }
  const bool zero = (c1 == 4 && cm >= 1 && cm <= 6) || (cm == 3 && c1 >= 3 && c1 <= 5);
  return {zero ? 0 : 5, cm, c1};
}

// The plus as the file of lane 0, with its attenuation and boost.
std::string plusFile(const std::vector<std::pair<int, int>>& skip = {}) {
  return EyeFile("cm,c1,c2,l0,At,Bo")
      .plane(0, 8, 8, [&](int cm, int c1) { return plusFields(cm, c1, skip); })
      .text();
}

struct AnswerCase {
  const char* what;
  std::string text;
  int columnSelector, rowSelector, blockSelector, plotMode;
  std::vector<std::string> lines;  // lines the described answer must hold, stated by hand
};

std::vector<AnswerCase> answerCases() {
  std::vector<AnswerCase> cases;
  const std::string plus = plusFile();
  cases.push_back({"margins end at non-zero values", plus, 1, 0, 2, kLaneErrors,
                   {"error 0, repeat 0, counts 8/8/1, common none",
                    "lane 0: best 3/4/0 r2 marked, At 3, Bo 4, margins CM 2 non-zero 3 non-zero, "
                    "C1 1 non-zero 1 non-zero, C2 0 edge 0 edge",
                    "  planes 0:12%/8", "  zeros 1/4/0 2/4/0 3/3/0 3/4/0 3/5/0 4/4/0 5/4/0 6/4/0",
                    "lane 1: no data"}});
  // The axes move the cell, not the setting.
  cases.push_back({"CM along the blocks, C1 up the cells", plus, 0, 1, 2, kLaneErrors,
                   {"lane 0: best 3/4/0 r2 marked, At 3, Bo 4"}});
  // With CM from block to block there is one block, CM 0: the best setting's row is not drawn.
  cases.push_back({"CM as the blocks: the best row is not drawn", plus, 2, 1, 0, kLaneErrors,
                   {"lane 0: best 3/4/0 r2, At 3, Bo 4"}});
  cases.push_back({"margins end at settings without a row", plusFile({{0, 4}, {3, 6}}), 1, 0, 2,
                   kLaneErrors,
                   {"lane 0: best 3/4/0 r2 marked, At 3, Bo 4, margins CM 2 no row 3 non-zero, "
                    "C1 1 non-zero 1 no row, C2 0 edge 0 edge"}});
  // In attenuation mode the attenuation column is the plot value: 0 on the plus, 1 (also green) off it.
  cases.push_back({"attenuation mode",
                   EyeFile("cm,c1,c2,l0,At,Bo")
                       .plane(0, 8, 8,
                              [](int cm, int c1) {
                                const std::vector<int> f = plusFields(cm, c1);
                                return std::vector<int>{7, f[0] == 0 ? 0 : 1, c1};
                              })
                       .text(),
                   1, 0, 2, kAttenuation,
                   {"lane 0: best 3/4/0 r2 marked, At 0, Bo 4, margins CM 2 non-zero 3 non-zero"}});

  // Three planes, every setting with a row; a 3 x 3 block of zeros in plane 1 against the upper CM
  // and the lower C1 end of the counts, and its centre also 0 in planes 0 and 2.
  cases.push_back({"margins end at the edge of the plotted counts",
                   EyeFile("cm,c1,c2,l0")
                       .plane(0, 8, 8, [](int cm, int c1) { return std::vector<int>{cm == 6 && c1 == 1 ? 0 : 5}; })
                       .plane(1, 8, 8, [](int cm, int c1) { return std::vector<int>{cm >= 5 && c1 <= 2 ? 0 : 5}; })
                       .plane(2, 8, 8, [](int cm, int c1) { return std::vector<int>{cm == 6 && c1 == 1 ? 0 : 5}; })
                       .text(),
                   1, 0, 2, kLaneErrors,
                   {"error 0, repeat 0, counts 8/8/3, common none",
                    "lane 0: best 6/1/1 r3 marked, At -, Bo -, margins CM 1 non-zero 1 edge, "
                    "C1 1 edge 1 non-zero, C2 1 edge 1 edge",
                    "  planes 0:1%/1 1:14%/9 2:1%/1"}});
  // The file stops at CM 5, the counts at CM 7: CM 6 lies inside them but has no row.
  cases.push_back({"counts beyond the file's settings",
                   EyeFile("cm,c1,c2,l0")
                       .plane(0, 6, 8, [](int cm, int c1) {
                         return std::vector<int>{cm >= 3 && c1 >= 3 && c1 <= 5 ? 0 : 5};
                       })
                       .text(),
                   1, 0, 2, kLaneErrors,
                   {"lane 0: best 4/4/0 r3 marked, At -, Bo -, margins CM 1 non-zero 1 no row, "
                    "C1 1 non-zero 1 non-zero, C2 0 edge 0 edge"}});
  // Rows beyond the counts (C1 18 is clamped to 16 columns, C2 8 to 7 blocks) count in the pass score
  // of their plane but are no zero setting; C2 8 counts nowhere.
  cases.push_back({"rows beyond the counts",
                   EyeFile("cm,c1,c2,l0")
                       .plane(0, 8, 8, [](int, int) { return std::vector<int>{0}; })
                       .row(0, 18, 0, {0})
                       .row(1, 18, 0, {0})
                       .row(2, 2, 8, {0})
                       .text(),
                   1, 0, 2, kLaneErrors,
                   {"error 0, repeat 0, counts 8/16/7, common none", "  planes 0:51%/64"}});

  // The last row of a setting is its value and gives its attenuation and boost: CM 4, C1 4 first 7
  // (At 1, Bo 1), then 0 (At 9, Bo 8); CM 2, C1 2 first 0, then 5.
  EyeFile twice("cm,c1,c2,l0,At,Bo");
  twice.plane(0, 8, 8, [](int cm, int c1) {
    if ((cm == 4 && c1 == 4) || (cm == 2 && c1 == 2)) return std::vector<int>{};
    const bool zero = cm >= 3 && cm <= 5 && c1 >= 3 && c1 <= 5;
    return std::vector<int>{zero ? 0 : 5, cm, c1};
  });
  twice.row(4, 4, 0, {7, 1, 1}).row(2, 2, 0, {0, 2, 2}).row(4, 4, 0, {0, 9, 8}).row(2, 2, 0, {5, 2, 2});
  cases.push_back({"the last row of a setting counts", twice.text(), 1, 0, 2, kLaneErrors,
                   {"lane 0: best 4/4/0 r3 marked, At 9, Bo 8",
                    "  zeros 3/3/0 3/4/0 3/5/0 4/3/0 4/4/0 4/5/0 5/3/0 5/4/0 5/5/0"}});

  // Plane 0 holds 9 with a 3 x 3 block of zeros on CM 3..5, C1 5..7; plane 1 has no row there and 0 on
  // the ring around it. Searched over plane 0's carried-over zeros, plane 1 shows a 5 x 5 block: the
  // setting found has no row of its own, so nothing is whitened and it has no attenuation or boost.
  EyeFile carry("cm,c1,c2,l0,At,Bo");
  carry.plane(0, 16, 16, [](int cm, int c1) {
    return std::vector<int>{cm >= 3 && cm <= 5 && c1 >= 5 && c1 <= 7 ? 0 : 9, 1, 2};
  });
  carry.plane(1, 16, 16, [](int cm, int c1) {
    if (cm >= 3 && cm <= 5 && c1 >= 5 && c1 <= 7) return std::vector<int>{};
    return std::vector<int>{cm >= 2 && cm <= 6 && c1 >= 4 && c1 <= 8 ? 0 : 9, 1, 2};
  });
  cases.push_back({"a setting found through the carry-over between planes", carry.text(), 1, 0, 2,
                   kLaneErrors,
                   {"lane 0: best 4/6/1 r5, At -, Bo -, margins CM 0 no row 0 no row, "
                    "C1 0 no row 0 no row, C2 1 edge 0 edge"}});

  // Three rows of one setting: repeat mode, no best and no common setting, two lanes or not.
  EyeFile repeat("cm,c1,c2,l0,l1");
  repeat.plane(0, 8, 8, [](int cm, int c1) { return std::vector<int>{plusFields(cm, c1)[0], 0}; });
  repeat.row(7, 7, 0, {5, 0}).row(7, 7, 0, {5, 0});
  cases.push_back({"repeat mode", repeat.text(), 1, 0, 2, kLaneErrors,
                   {"error 0, repeat 1, counts 8/8/1, common none", "lane 0: best none",
                    "lane 1: best none", "  planes 0:12%/8"}});
  cases.push_back({"no zero anywhere",
                   EyeFile("cm,c1,c2,l0").plane(0, 8, 8, [](int, int) { return std::vector<int>{3}; }).text(),
                   1, 0, 2, kLaneErrors, {"lane 0: best none", "  planes 0:0%/0", "  zeros\n"}});

  // Lanes 0, 1 and 3 (no lane 2): lane 0 is 0 on CM 0..6, lane 1 on CM 3..9, lane 3 on C1 2..9, over
  // CM and C1 0..9. On all three at once CM 3..6 and C1 2..9: 3 x 3 discs centred on CM 4 or 5; lane 0's
  // 5 at CM 7 weighs less than lane 1's 7 at CM 2, so CM 5; C1 4 is the first centre whose grown disc
  // stays inside the zeros.
  cases.push_back({"the common setting of three lanes",
                   EyeFile("cm,c1,c2,l0,l1,l3")
                       .plane(0, 10, 10, [](int cm, int c1) {
                         return std::vector<int>{cm <= 6 ? 0 : 5, cm >= 3 ? 0 : 7, c1 >= 2 ? 0 : 3};
                       })
                       .text(),
                   1, 0, 2, kLaneErrors,
                   {"error 0, repeat 0, counts 10/10/1, common 5/4/0 r3", "lane 2: no data"}});
  // Lane 1 is -3 on CM 3..4 where lane 0 is 0: not error-free on both. Without the absolute value the
  // whole plane would be.
  cases.push_back({"the common setting takes absolute values",
                   EyeFile("cm,c1,c2,l0,l1")
                       .plane(0, 8, 8, [](int cm, int) { return std::vector<int>{0, cm == 3 || cm == 4 ? -3 : 0}; })
                       .text(),
                   1, 0, 2, kLaneErrors, {"error 0, repeat 0, counts 8/8/1, common 1/2/0 r3"}});
  // Lanes 1 and 3 only; lane 1 has an attenuation column alone, lane 3 a boost column alone.
  cases.push_back({"attenuation or boost where the lane has it",
                   EyeFile("cm,c1,c2,l1,Att1,l3,Boost3")
                       .plane(0, 8, 8, [](int cm, int c1) {
                         const int v = plusFields(cm, c1)[0];
                         return std::vector<int>{v, 10 + cm, v, 20 + c1};
                       })
                       .text(),
                   1, 0, 2, kLaneErrors,
                   {"common 3/4/0 r2", "lane 0: no data", "lane 1: best 3/4/0 r2 marked, At 13, Bo -",
                    "lane 2: no data", "lane 3: best 3/4/0 r2 marked, At -, Bo 24"}});
  return cases;
}

class EntryAnswer : public ::testing::Test {
 protected:
  void SetUp() override { entry_test::enterTestFolder(); }
  void TearDown() override { entry_test::leaveTestFolder(); }
};

// Says whether the picture of every lane with data is white (all 64 coloured pixels of the cell) at
// the best setting's cell exactly when the answer has it marked, and nowhere else.
::testing::AssertionResult whiteWhereMarked(const RunAnswer& answer, const AnswerCase& c) {
  const char* const tags[] = {"att", "boost", "lnerr"};
  const int columns = answer.columns;
  for (int lane = 0; lane < kLanes; ++lane) {
    const LaneAnswer& a = answer.lanes[lane];
    if (a.present == 0) continue;
    const std::string name =
        std::string("answer_") + tags[c.plotMode] + "_Lane" + std::to_string(lane) + ".bmp";
    const entry_test::Picture p = readPicture(name);
    int white = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) white += p.at(x, y) == kWhite;
    }
    if (white != (a.marked != 0 ? 64 : 0)) {
      return ::testing::AssertionFailure() << name << ": " << white << " white pixels, marked "
                                           << a.marked;
    }
    if (a.marked == 0) continue;
    const int setting[3] = {a.best.cm, a.best.c1, a.best.c2};
    const int x0 = 9 * (setting[c.columnSelector] + (columns + 1) * setting[c.blockSelector] + 2);
    const int y0 = 9 * setting[c.rowSelector] + 18;
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        if (p.at(x0 + dx, y0 + dy) != kWhite) {
          return ::testing::AssertionFailure() << name << ": the best setting's cell is not white at ("
                                               << x0 + dx << ", " << y0 + dy << ")";
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(EntryAnswer, EqualsThePlainModel) {
  for (const AnswerCase& c : answerCases()) {
    SCOPED_TRACE(c.what);
    resetToLoadState();
    writeFile("answer.txt", c.text);
    _main(1, "answer.txt", "", c.columnSelector, c.rowSelector, c.blockSelector, c.plotMode);
    const std::string answered = answer_model::describe(answer_model::fromLibrary(iAnswer));
    EXPECT_EQ(answered, answer_model::describe(answer_model::answer(c.columnSelector, c.rowSelector,
                                                                    c.blockSelector)));
    for (const std::string& line : c.lines) {
      EXPECT_NE(answered.find(line), std::string::npos) << "no line \"" << line << "\" in\n"
                                                        << answered;
    }
    EXPECT_TRUE(whiteWhereMarked(iAnswer, c));
  }
}

// The answer's largest settings and ranges, as "largest CM/C1/C2" and an item per column shown:
// "At0 3-7", "Bo2 -5--1", "Run 0-2".
std::string rangesText(const RunAnswer& a) {
  std::string text = "largest " + std::to_string(a.largestCm) + "/" + std::to_string(a.largestC1) +
                     "/" + std::to_string(a.largestC2);
  const auto item = [&](const char* name, int lane, const RangeAnswer& r) {
    if (r.shown != 0) {
      text += std::string(", ") + name + (lane >= 0 ? std::to_string(lane) : "") + " " +
              std::to_string(r.smallest) + "-" + std::to_string(r.largest);
    }
  };
  for (int lane = 0; lane < kLanes; ++lane) item("At", lane, a.attenuation[lane]);
  for (int lane = 0; lane < kLanes; ++lane) item("Bo", lane, a.boost[lane]);
  item("Run", -1, a.run);
  return text;
}

// The result text the answer spells: the summary as the reading phase writes it from the same
// numbers, then the last picture's path, uncut.
std::string spelledResult(const RunAnswer& a) {
  std::string text = "CM: 0-" + std::to_string(a.largestCm) + ", C1: 0-" + std::to_string(a.largestC1) +
                     ", C2: 0-" + std::to_string(a.largestC2) + "\n";
  const auto item = [&](const char* name, int k, const RangeAnswer& r) {
    if (r.shown == 0) return;
    if (k > 0) text += ", ";
    text += name + std::to_string(k % kLanes) + ":" + std::to_string(r.smallest) + "-" +
            std::to_string(r.largest);
  };
  for (int lane = 0; lane < kLanes; ++lane) item("At", lane, a.attenuation[lane]);
  for (int lane = 0; lane < kLanes; ++lane) item("Bo", kLanes + lane, a.boost[lane]);
  if (a.run.shown != 0) text += ", Run: 0-" + std::to_string(a.run.largest);
  text += "\n";
  const std::vector<std::string> texts = answer_model::texts(a.text);
  std::string last;
  for (const LaneAnswer& lane : a.lanes) {
    if (lane.picture > 0 && lane.picture <= static_cast<int>(texts.size())) last = texts[lane.picture - 1];
  }
  return text + last + "\n";
}

struct RangesCase {
  const char* what;
  std::string folder;  // where the input lies, "" for here
  std::string text;
  std::string ranges;  // rangesText of the answer, stated by hand
  std::vector<int> lanes;  // the lanes with a picture
};

// A line "cm,c1,c2" and the other fields.
std::string line(int cm, int c1, int c2, const std::vector<long>& fields) {
  std::string text = std::to_string(cm) + "," + std::to_string(c1) + "," + std::to_string(c2);
  for (long f : fields) text += "," + std::to_string(f);
  return text + "\n";
}

std::vector<RangesCase> rangesCases() {
  std::vector<RangesCase> cases;
  // The running extremes start at 0, as the summary shows them.
  cases.push_back({"attenuation, boost and run of lane 0", "",
                   "cm,c1,c2,l0,At0,Bo0,run\n" + line(7, 3, 0, {0, 3, 1, 2}) + line(2, 9, 1, {5, 7, 3, 0}),
                   "largest 7/9/1, At0 0-7, Bo0 0-3, Run 0-2", {0}});
  // The first column of the file binds at field index 0: the summary leaves its range out.
  cases.push_back({"attenuation as the first column", "",
                   "At0,cm,c1,c2,l1,Bo1\n4,1,2,3,0,-5\n9,0,0,0,2,-1\n", "largest 1/2/3, Bo1 -5-0",
                   {1}});
  cases.push_back({"no range column", "", "cm,c1,c2,l2,l3\n1,1,1,0,0\n", "largest 1/1/1", {2, 3}});
  // A long folder and wide ranges: the result text is cut at 299 characters, the answer is whole.
  std::string wide = "cm,c1,c2,l0,At0,Bo0,l1,At1,Bo1,l2,At2,Bo2,l3,At3,Bo3,run\n";
  wide += line(1, 2, 3, {0, -1000000000, -1000000001, 0, -1000000002, -1000000003, 0, -1000000004,
                         -1000000005, 0, -1000000006, -1000000007, 7});
  wide += line(0, 0, 0, {1, 1000000000, 1000000001, 1, 1000000002, 1000000003, 1, 1000000004,
                         1000000005, 1, 1000000006, 1000000007, 0});
  cases.push_back({"wide ranges under a long folder", std::string(120, 'd') + "/" + std::string(100, 'e'),
                   wide,
                   "largest 1/2/3, At0 -1000000000-1000000000, At1 -1000000002-1000000002, "
                   "At2 -1000000004-1000000004, At3 -1000000006-1000000006, "
                   "Bo0 -1000000001-1000000001, Bo1 -1000000003-1000000003, "
                   "Bo2 -1000000005-1000000005, Bo3 -1000000007-1000000007, Run 0-7",
                   {0, 1, 2, 3}});
  return cases;
}

TEST_F(EntryAnswer, HoldsTheSummaryAndThePicturePaths) {
  for (const RangesCase& c : rangesCases()) {
    SCOPED_TRACE(c.what);
    resetToLoadState();
    const std::string folder = c.folder.empty() ? "" : c.folder + "/";
    if (!c.folder.empty()) std::filesystem::create_directories(c.folder);
    writeFile(folder + "ranges.txt", c.text);
    const std::string text = _main(1, (folder + "ranges.txt").c_str(), "", 1, 0, 2, kLaneErrors);
    EXPECT_EQ(rangesText(iAnswer), c.ranges);
    const std::string spelled = spelledResult(iAnswer);
    EXPECT_EQ(text, spelled.substr(0, kReturnMessageSize - 1));
    const std::vector<std::string> texts = answer_model::texts(iAnswer.text);
    std::vector<std::string> expected, pictures;
    for (int lane : c.lanes) expected.push_back(folder + "ranges_lnerr_Lane" + std::to_string(lane) + ".bmp");
    for (const LaneAnswer& lane : iAnswer.lanes) {
      if (lane.picture > 0 && lane.picture <= static_cast<int>(texts.size())) {
        pictures.push_back(texts[lane.picture - 1]);
      }
    }
    EXPECT_EQ(pictures, expected);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(iAnswer.text.cut, 0);
  }
}

// The text region takes entries until it is full: the one that no longer fits whole is cut before a
// character it would split, and one whose length no longer fits is left out; both are counted. Every
// entry is modified UTF-8 whatever bytes it was given.
TEST_F(EntryAnswer, TheTextRegionCutsOnlyAtWholeCharacters) {
  const std::string euro = "\xE2\x82\xAC";  // U+20AC, three bytes
  const std::string nul = "\xC0\x80";        // U+0000 in modified UTF-8, two bytes
  const std::string big(kAnswerTextBytes - 2 - 2 - 6, 'a');  // leaves 6 bytes for the next entry
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    std::vector<std::string> held;  // what the region reads back
    std::vector<int> numbers;       // what fAnswerText returned for each
    int cut;
  };
  const Case cases[] = {
      {"two entries", {"a" + euro, nul + "b"}, {"a" + euro, nul + "b"}, {1, 2}, 0},
      {"an empty entry", {"", "x"}, {"", "x"}, {1, 2}, 0},
      {"exactly full", {big, "123" + euro}, {big, "123" + euro}, {1, 2}, 0},
      // Bytes that start no character of modified UTF-8 become U+FFFD (EF BF BD), three bytes each.
      {"a lead byte without its continuation", {"a\xE2z"}, {"a\xEF\xBF\xBDz"}, {1}, 0},
      {"a stray continuation byte, Latin-1", {"\x80" "caf\xE9"}, {"\xEF\xBF\xBD" "caf\xEF\xBF\xBD"}, {1}, 0},
      {"an overlong form", {"\xC1\x81"}, {"\xEF\xBF\xBD\xEF\xBF\xBD"}, {1}, 0},
      // A four-byte character of plain UTF-8 becomes its two surrogates, as the JVM writes it.
      {"beyond U+FFFF", {"\xF0\x9F\x98\x80"}, {"\xED\xA0\xBD\xED\xB8\x80"}, {1}, 0},
      {"surrogates stay", {"\xED\xA0\xBD\xED\xB8\x80"}, {"\xED\xA0\xBD\xED\xB8\x80"}, {1}, 0},
      {"a replaced byte that no longer fits", {big, "123\xE2\xE2"}, {big, "123\xEF\xBF\xBD"}, {1, 2}, 1},
      {"a four-byte character that no longer fits", {big, "1\xF0\x9F\x98\x80"}, {big, "1"}, {1, 2}, 1},
      {"cut before a three-byte character", {big, "1234" + euro + "z"}, {big, "1234"}, {1, 2}, 1},
      {"cut before a two-byte character", {big, "12345" + nul}, {big, "12345"}, {1, 2}, 1},
      {"cut between whole characters", {big, euro + euro + "z"}, {big, euro + euro}, {1, 2}, 1},
      {"full: the next entry is left out", {big, "123456", "more"}, {big, "123456"}, {1, 2, 0}, 1},
      {"two bytes left: an empty entry", {big, "1234", "xy"}, {big, "1234", ""}, {1, 2, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fClearAnswer();
    std::vector<int> numbers;
    for (const std::string& entry : c.entries) numbers.push_back(fAnswerText(entry.c_str()));
    EXPECT_EQ(answer_model::texts(iAnswer.text), c.held);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(iAnswer.text.cut, c.cut);
    EXPECT_EQ(iAnswer.text.entries, static_cast<int>(c.held.size()));
    EXPECT_LE(iAnswer.text.bytes, kAnswerTextBytes);
  }
  fClearAnswer();
}

}  // namespace
