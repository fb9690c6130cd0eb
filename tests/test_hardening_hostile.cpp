// Hostile eye-monitor files through a whole call of the run driver, each in a child process that starts
// from the library's state at load: how the call ends (exit status and result text, or the error text),
// that nothing else reaches standard error (no sanitizer report in the sanitized build), that the input
// file is left byte for byte as it was, and that its folder then holds the input and complete pictures
// only, no temporary file. Then paths that give no input at all: missing files, folders, paths too long,
// and files that are no regular files (FIFOs, devices, sockets).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/ChildRun.h"

namespace {

using hardening::ChildCall;
using hardening::ChildOutcome;

constexpr std::size_t kTenMegabytes = 10u << 20;
constexpr int kWideHeaderFields = 10000;

// One hostile input and what the call must make of it.
struct HostileCase {
  std::string name;                   // also the case's folder under hostile/
  std::string bytes;                  // the input file, unless make gives it
  int plotMode;                       // 0 att, 1 boost, 2 lnerr
  int exitStatus;                     // 0, or 1 for a fatal error
  std::string result;                 // the exact result or error text; "" when pattern is given
  std::string pattern;                // the result text, '#' for any integer, a final '*' for any one line
  std::vector<std::string> pictures;  // the pictures the call leaves beside the input
  std::string (*make)() = nullptr;    // makes a large input only when its case runs
};

// Says whether text matches pattern, in which '#' stands for an integer (an optional minus and digits)
// and a final '*' for whatever rest holds no line feed but, perhaps, one at its end.
bool Matches(const std::string& text, const std::string& pattern) {
  std::size_t t = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == '*' && p + 1 == pattern.size()) {
      const std::size_t feed = text.find('\n', t);
      return feed == std::string::npos || feed + 1 == text.size();
    }
    if (pattern[p] == '#') {
      if (t < text.size() && text[t] == '-') ++t;
      const std::size_t digits = t;
      while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
      if (t == digits) return false;
    } else if (t >= text.size() || text[t++] != pattern[p]) {
      return false;
    }
  }
  return t == text.size();
}

// Names the case in test output instead of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::string Folder(const std::string& name) { return "hostile/" + name; }
std::string Input(const std::string& name) { return Folder(name) + "/in.txt"; }

// The error text of a fatal error, as errorout leaves it.
std::string Fatal(const std::string& message, const std::string& detail) {
  return "ERROR: " + message + ": " + detail + "\n";
}

// size bytes from a generator seeded with seed.
std::string RandomBytes(std::uint32_t seed, std::size_t size) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// text repeated until it is at least size bytes long.
std::string Repeat(const std::string& text, std::size_t size) {
  std::string out;
  out.reserve(size + text.size());
  while (out.size() < size) out += text;
  return out;
}

// Every header name the format knows, in the order of the binding table.
const char* const kAllNames[] = {"cm",   "c1",     "c2",   "run",    "LnErs0", "BER0",  "l0",
                                 "LnErs1", "BER1", "l1",   "LnErs2", "BER2",   "l2",    "LnErs3",
                                 "BER3", "l3",     "Testtime", "time", "At0",  "Att0",  "At1",
                                 "Att1", "At2",    "Att2", "At3",    "Att3",   "Bo0",   "Boost0",
                                 "Bo1",  "Boost1", "Bo2",  "Boost2", "Bo3",    "Boost3", "At", "Bo"};

// A header and exactly as many data rows as the table holds, every setting repeated.
std::string FullTable() {
  std::string text = "cm,c1,c2,l0\n";
  for (std::int32_t row = 0; row < kTableRows; ++row) {
    text += std::to_string(row % 16) + "," + std::to_string(row / 16 % 16) + "," +
            std::to_string(row / 256 % 7) + "," + std::to_string(row % 5 == 0 ? 0 : row % 1000) + "\n";
  }
  return text;
}

std::vector<HostileCase> HostileCases() {
  std::vector<HostileCase> cases;
  const std::string lane0 = "/in_lnerr_Lane0.bmp";

  cases.push_back({"empty_file", "", 2, 1, Fatal("No data to process", Input("empty_file")), "", {}});
  cases.push_back({"nul_bytes", std::string(4096, '\0'), 2, 1,
                   Fatal("No data to process", Input("nul_bytes")), "", {}});
  // Lines of NUL bytes are empty lines; a NUL inside a line ends its text there.
  cases.push_back({"nul_lines",
                   "cm,c1,c2,l0\n" + Repeat(std::string(3, '\0') + "\n", 400) + "1,2,3,0\n" +
                       std::string("5,6\0,7,0\n", 9),
                   2, 0, "CM: 0-5, C1: 0-6, C2: 0-3\n\n" + Folder("nul_lines") + lane0 + "\n", "",
                   {"in_lnerr_Lane0.bmp"}});
  cases.push_back({"random_binary", RandomBytes(1, 64 << 10), 2, 1,
                   Fatal("No data to process", Input("random_binary")), "", {}});
  cases.push_back({"header_then_binary", "cm,c1,c2,LnErs0,At,Bo\n" + RandomBytes(2, 64 << 10), 2, 0, "",
                   "CM: 0-#, C1: 0-#, C2: 0-#\nAt0:#-#, Bo0:#-#\n" +
                       Folder("header_then_binary") + lane0 + "\n",
                   {"in_lnerr_Lane0.bmp"}});
  // A 10 MB header without a line end: only the characters the line buffer keeps count, and there is
  // no data.
  cases.push_back({"ten_mb_header", "", 2, 1, Fatal("No data to process", Input("ten_mb_header")), "", {},
                   [] { return Repeat("cm,c1,c2,l0,", kTenMegabytes); }});
  // A 10 MB data line is cut, not split: its 9s never become rows of their own.
  cases.push_back({"ten_mb_data_line", "", 2, 0,
                   "CM: 0-5, C1: 0-6, C2: 0-2\n\n" + Folder("ten_mb_data_line") + lane0 + "\n", "",
                   {"in_lnerr_Lane0.bmp"},
                   [] { return "cm,c1,c2,l0\n3,4,1,0," + Repeat("9,", kTenMegabytes) + "\n5,6,2,0\n"; }});
  // Lone carriage returns end no line: the whole file is one header line, "l0\r1" binds nothing.
  cases.push_back({"only_cr_line_ends", "cm,c1,c2,l0\r" + Repeat("1,2,3,0\r", 16000), 2, 1,
                   Fatal("No data to process", Input("only_cr_line_ends")), "", {}});
  {
    std::string header = "cm,c1,c2,l0", data = "1,2,3,0";
    for (int k = 4; k < kWideHeaderFields; ++k) {
      header += k == 5000 ? ",At0" : ",x" + std::to_string(k);
      data += ",5";
    }
    // The At0 far beyond the line buffer is never seen, so the summary has no attenuation item.
    cases.push_back({"header_of_10000_fields", header + "\n" + data + "\n", 2, 0,
                     "CM: 0-1, C1: 0-2, C2: 0-3\n\n" + Folder("header_of_10000_fields") + lane0 + "\n", "",
                     {"in_lnerr_Lane0.bmp"}});
  }
  // 15 digits (and longer fields cut to 15) reach beyond 32 bits and read as the nearest limit.
  cases.push_back({"fifteen_digit_fields",
                   "cm,c1,c2,l0,At0,Bo0\n"
                   "999999999999999,999999999999999,-99999999999999,12345678901234567890,999999999999999,"
                   "-99999999999999\n1,1,1,0,0,0\n",
                   0, 0,
                   "CM: 0-2147483647, C1: 0-2147483647, C2: 0-1\nAt0:0-2147483647, Bo0:-2147483648-0\n" +
                       Folder("fifteen_digit_fields") + "/in_att_Lane0.bmp\n",
                   "", {"in_att_Lane0.bmp"}});
  const char* const extreme =
      "cm,c1,c2,run,LnErs0,At,Bo\n"
      "2147483647,-2147483647,2147483647,2147483647,0,2147483647,-2147483647\n"
      "-2147483647,2147483647,-2147483647,-2147483647,-2147483648,-2147483648,2147483647\n"
      "-2147483648,-2147483648,-2147483648,0,2147483647,0,0\n"
      "3,4,1,0,0,5,6\n";
  const char* const extremeSummary =
      "CM: 0-2147483647, C1: 0-2147483647, C2: 0-2147483647\n"
      "At0:-2147483648-2147483647, Bo0:-2147483647-2147483647, Run: 0-2147483647\n";
  const char* const tags[] = {"att", "boost", "lnerr"};
  for (int mode = 0; mode < 3; ++mode) {
    const std::string name = std::string("extreme_settings_") + tags[mode];
    const std::string picture = std::string("in_") + tags[mode] + "_Lane0.bmp";
    cases.push_back({name, extreme, mode, 0, extremeSummary + Folder(name) + "/" + picture + "\n", "",
                     {picture}});
  }
  {
    // Values equal their field positions; the second copy of each name wins, the bare At and Bo bind
    // lane 3 (the last lane-error name before them) and preset its minima to 15.
    std::string header, data;
    for (int copy = 0; copy < 2; ++copy) {
      for (const char* name : kAllNames) header += (header.empty() ? "" : ",") + std::string(name);
    }
    for (int position = 0; position < 72; ++position) data += (position ? "," : "") + std::to_string(position);
    cases.push_back({"every_name_twice", header + "\n" + data + "\n", 2, 0,
                     "CM: 0-36, C1: 0-37, C2: 0-38\nAt0:0-55, At1:0-57, At2:0-59, At3:15-70, Bo0:0-63, "
                     "Bo1:0-65, Bo2:0-67, Bo3:15-71, Run: 0-39\n" +
                         Folder("every_name_twice") + "/in_lnerr_Lane3.bmp\n",
                     "",
                     {"in_lnerr_Lane0.bmp", "in_lnerr_Lane1.bmp", "in_lnerr_Lane2.bmp", "in_lnerr_Lane3.bmp"}});
  }
  // A byte-order mark at the very start is stepped over, so cm binds as without it.
  cases.push_back({"byte_order_mark", "\xEF\xBB\xBF" "cm,c1,c2,l0\n1,2,3,0\n", 2, 0,
                   "CM: 0-1, C1: 0-2, C2: 0-3\n\n" + Folder("byte_order_mark") + lane0 + "\n", "",
                   {"in_lnerr_Lane0.bmp"}});
  {
    // Isolated zeros in every plane: 896 candidates of radius 1, more than the 256 of a fixed list.
    std::string text = "cm,c1,c2,l0\n";
    for (int c2 = 0; c2 < 7; ++c2)
      for (int cm = 0; cm < 16; ++cm)
        for (int c1 = 0; c1 < 16; ++c1)
          text += std::to_string(cm) + "," + std::to_string(c1) + "," + std::to_string(c2) + "," +
                  ((cm + c1) % 2 == 0 ? "0" : "5") + "\n";
    cases.push_back({"checkerboard_of_zeros", text, 2, 0,
                     "CM: 0-15, C1: 0-15, C2: 0-6\n\n" + Folder("checkerboard_of_zeros") + lane0 + "\n", "",
                     {"in_lnerr_Lane0.bmp"}});
  }
  {
    // Ties broken over neighbours at the ends of the 32-bit range: sums far beyond it.
    std::string text = "cm,c1,c2,l0\n";
    for (int c2 = 0; c2 < 2; ++c2)
      for (int cm = 0; cm < 16; ++cm)
        for (int c1 = 0; c1 < 16; ++c1) {
          const bool zero = c2 == 0 ? (cm == c1 && (cm == 3 || cm == 11)) : (cm == c1 && (cm == 5 || cm == 9));
          text += std::to_string(cm) + "," + std::to_string(c1) + "," + std::to_string(c2) + "," +
                  (zero ? "0" : c2 == 0 ? "2147483647" : "-2147483648") + "\n";
        }
    cases.push_back({"tie_break_at_the_int_limits", text, 2, 0,
                     "CM: 0-15, C1: 0-15, C2: 0-1\n\n" + Folder("tie_break_at_the_int_limits") + lane0 + "\n",
                     "", {"in_lnerr_Lane0.bmp"}});
  }
  // The best caption's attenuation and boost need more than the 19 characters of their text.
  cases.push_back({"best_caption_beyond_its_text", "cm,c1,c2,l0,At0,Bo0\n4,4,0,0,-2147483648,-2147483648\n5,5,0,9,0,0\n",
                   2, 0,
                   "CM: 0-5, C1: 0-5, C2: 0-0\nAt0:-2147483648-0, Bo0:-2147483648-0\n" +
                       Folder("best_caption_beyond_its_text") + lane0 + "\n",
                   "", {"in_lnerr_Lane0.bmp"}});
  {
    // Every range at its widest: the summary and the picture path need more than the 299 characters
    // of the result text, which keeps the summary whole.
    std::string text = "cm,c1,c2,run,l0,At0,At1,At2,At3,Bo0,Bo1,Bo2,Bo3\n";
    text += "2147483647,2147483647,2147483647,2147483647,0";
    for (int k = 0; k < 8; ++k) text += ",-2147483648";
    text += "\n0,0,0,0,0";
    for (int k = 0; k < 8; ++k) text += ",2147483647";
    std::string summary = "CM: 0-2147483647, C1: 0-2147483647, C2: 0-2147483647\nAt0:-2147483648-2147483647";
    for (const char* item : {"At1", "At2", "At3", "Bo0", "Bo1", "Bo2", "Bo3"})
      summary += std::string(", ") + item + ":-2147483648-2147483647";
    summary += ", Run: 0-2147483647\n";
    cases.push_back({"result_beyond_299_characters", text + "\n", 2, 0, "", summary + "*",
                     {"in_lnerr_Lane0.bmp"}});
  }
  // A table filled to its last row, every setting repeated (so drawn in repeat mode); one row more
  // overflows it, and the error names the line of that row.
  cases.push_back({"table_full", "", 2, 0,
                   "CM: 0-15, C1: 0-15, C2: 0-6\n\n" + Folder("table_full") + lane0 + "\n", "",
                   {"in_lnerr_Lane0.bmp"}, FullTable});
  cases.push_back({"table_overflow", "", 2, 1,
                   Fatal("Internal Table Overflow", "Line: " + std::to_string(kTableRows + 2)), "", {},
                   [] { return FullTable() + "1,1,1,1\n"; }});
  return cases;
}

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsWithItsErrorAndLeavesOnlyItsPictures) {
  const HostileCase& c = GetParam();
  const std::string bytes = c.make != nullptr ? c.make() : c.bytes;
  hardening::FreshFolder(Folder(c.name));
  hardening::WriteWhole(Input(c.name), bytes);

  ChildCall call;
  call.path = Input(c.name);
  call.plotMode = c.plotMode;
  const ChildOutcome outcome = hardening::RunInChild(call);

  EXPECT_EQ(outcome.signal, 0) << "the call was ended by a signal";
  EXPECT_EQ(outcome.exitStatus, c.exitStatus);
  if (c.pattern.empty()) {
    EXPECT_EQ(outcome.result, c.result);
  } else {
    EXPECT_TRUE(Matches(outcome.result, c.pattern)) << outcome.result;
  }
  // Standard error carries the error text of a fatal error and nothing else.
  EXPECT_EQ(outcome.errors, c.exitStatus == 0 ? std::string() : c.result);
  EXPECT_TRUE(hardening::ReadWhole(Input(c.name)) == bytes) << "the input file was changed";

  std::set<std::string> expected(c.pictures.begin(), c.pictures.end());
  expected.insert("in.txt");
  EXPECT_EQ(hardening::FolderEntries(Folder(c.name)), expected);
  for (const std::string& picture : c.pictures) {
    EXPECT_EQ(hardening::PictureFault(Folder(c.name) + "/" + picture), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, HostileInput, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// Paths that the call cannot use: no file, a folder, a path beyond the 255 characters of the working
// texts (never cut, so never another file), and an input whose picture path would not fit.
TEST(HostilePaths, EndTheCallWithTheirError) {
  hardening::FreshFolder("hostile/paths");
  hardening::FreshFolder("hostile/paths/folder.txt");
  const std::string tooLong = "hostile/paths/" + std::string(290, 'p') + ".txt";
  // 250 characters fit the input path, but the picture path (stem + "_lnerr_Lane0.bmp") does not.
  const std::string longName = "hostile/paths/" + std::string(250 - 14 - 4, 'q') + ".txt";
  hardening::WriteWhole(longName, "cm,c1,c2,l0\n1,2,3,0\n");
  const std::string longPicture = longName.substr(0, longName.size() - 4) + "_lnerr_Lane0.bmp";

  struct PathCase {
    std::string path;
    std::string errorText;
  };
  const PathCase cases[] = {
      {"hostile/paths/missing.txt", Fatal("Unable to open Eye Monitor file", "hostile/paths/missing.txt")},
      // A folder is not an input, on any platform.
      {"hostile/paths/folder.txt", Fatal("Unable to open Eye Monitor file", "hostile/paths/folder.txt")},
      {tooLong, Fatal("Unable to open Eye Monitor file", tooLong).substr(0, kReturnMessageSize - 1)},
      // The detail names the limit; the error text is cut to the 299 characters it holds.
      {longName, Fatal("Cannot open output file",
                       "the picture path is longer than 255 bytes: " + longPicture)
                     .substr(0, kReturnMessageSize - 1)},
  };
  for (const PathCase& c : cases) {
    ChildCall call;
    call.path = c.path;
    const ChildOutcome outcome = hardening::RunInChild(call);
    EXPECT_EQ(outcome.exitStatus, 1) << c.path;
    EXPECT_EQ(outcome.result, c.errorText);
    EXPECT_EQ(outcome.errors, c.errorText);
  }
  EXPECT_EQ(hardening::FolderEntries("hostile/paths"),
            (std::set<std::string>{"folder.txt", longName.substr(14)}));
}

// What is not a regular file would block the call or never end it (a FIFO without a writer blocks the
// open, one with a writer the reading, /dev/zero is read without end): each is refused as it is opened,
// followed through a symbolic link too, and nothing is painted. A child still running after
// kChildSeconds counts as hung.
TEST(HostilePaths, AnythingButARegularFileIsRefusedAsItIsOpened) {
  const std::string folder = "hostile/special";
  hardening::FreshFolder(folder);
  const std::string lonely = folder + "/lonely.txt", fed = folder + "/fed.txt";
  ASSERT_EQ(mkfifo(lonely.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(fed.c_str(), 0600), 0);
  // This process keeps the FIFO open for writing, with a whole eye-monitor file waiting in it.
  const int writer = open(fed.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string rows = "cm,c1,c2,LnErs0\n1,2,0,0\n";
  ASSERT_EQ(write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  const std::string socketPath = folder + "/socket.txt";
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(symlink("lonely.txt", (folder + "/link.txt").c_str()), 0);

  for (const std::string& path : {lonely, fed, socketPath, folder + "/link.txt", std::string("/dev/zero"),
                                  std::string("/dev/null")}) {
    ChildCall call;
    call.path = path;
    const ChildOutcome outcome = hardening::RunInChild(call);
    const std::string error = Fatal("Unable to open Eye Monitor file", path);
    EXPECT_EQ(outcome.signal, 0) << path;
    EXPECT_EQ(outcome.exitStatus, 1) << path;
    EXPECT_EQ(outcome.result, error);
    EXPECT_EQ(outcome.errors, error);
  }
  close(writer);
  close(listener);
  EXPECT_EQ(hardening::FolderEntries(folder),
            (std::set<std::string>{"fed.txt", "link.txt", "lonely.txt", "socket.txt"}));
}

}  // namespace
