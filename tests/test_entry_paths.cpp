// Paths as the JVM spells them (modified UTF-8) and inputs that cannot be read: the two path
// conversions, a call on a folder whose name holds characters beyond ASCII and beyond U+FFFF, a
// folder as the input, and read errors at the start of a file and in the middle of a stream.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "entry/TessalineImp.h"
#include "input/LineReader.h"
#include "platform/PathText.h"
#include "platform/Result.h"
#include "support/EntryFiles.h"

namespace {

using entry_test::escapeRegex;
using entry_test::readPicture;
using entry_test::writeFile;

// "José", "中" and U+1F600 as plain UTF-8, and as the JVM hands them over: U+1F600 as the surrogates
// D83D and DE00, three bytes each.
const std::string kUtf8Name = "Jos\xC3\xA9_\xE4\xB8\xAD_\xF0\x9F\x98\x80";
const std::string kModifiedName = "Jos\xC3\xA9_\xE4\xB8\xAD_\xED\xA0\xBD\xED\xB8\x80";

std::string fToUtf8(const std::string& text, int size = kNativePathSize) {
  std::vector<char> out(size > 0 ? size : 1);
  const int length = fMutf8ToUtf8(text.c_str(), out.data(), size);
  return length < 0 ? "<fails>" : std::string(out.data(), length);
}

std::vector<std::uint16_t> fToUtf16(const std::string& text, int size = kNativePathSize) {
  std::vector<std::uint16_t> out(size > 0 ? size : 1);
  const int length = fMutf8ToUtf16(text.c_str(), out.data(), size);
  if (length < 0) return {0xFFFF};  // stands for a failure: no valid text converts to it alone
  return std::vector<std::uint16_t>(out.begin(), out.begin() + length);
}

TEST(PathText, ToUtf8JoinsSurrogatePairsAndKeepsEveryOtherByte) {
  struct Case {
    std::string text, utf8;
  };
  const Case cases[] = {
      {"run/data.txt", "run/data.txt"},
      {kModifiedName, kUtf8Name},
      {"\xED\xA0\xBD.txt", "\xED\xA0\xBD.txt"},           // a lone high surrogate stays as it is
      {"\xED\xB8\x80\xED\xA0\xBD", "\xED\xB8\x80\xED\xA0\xBD"},  // low before high is no pair
      {"caf\xE9", "caf\xE9"},                             // not UTF-8 at all: the bytes go through
      {"a\xC0\x80z", "<fails>"},                          // U+0000 cannot be in a path
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fToUtf8(c.text), c.utf8) << c.text;
  EXPECT_EQ(fToUtf8("abcd", 5), "abcd");
  EXPECT_EQ(fToUtf8("abcde", 5), "<fails>");
  EXPECT_EQ(fToUtf8(kModifiedName, static_cast<int>(kUtf8Name.size()) + 1), kUtf8Name);
  EXPECT_EQ(fToUtf8(kModifiedName, static_cast<int>(kUtf8Name.size())), "<fails>");
}

TEST(PathText, ToUtf16TakesValidModifiedAndPlainUtf8) {
  const std::vector<std::uint16_t> fails = {0xFFFF};
  struct Case {
    std::string text;
    std::vector<std::uint16_t> units;
  };
  const Case cases[] = {
      {"a/b", {'a', '/', 'b'}},
      {kModifiedName, {'J', 'o', 's', 0xE9, '_', 0x4E2D, '_', 0xD83D, 0xDE00}},
      {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", {0x80, 0x7FF, 0x800, 0xFFFF}},
      {"a\xC0\x80", fails},          // U+0000
      {"\xC1\x81", fails},           // an overlong "A"
      {"\xE0\x81\x81", fails},       // an overlong three-byte form
      {kUtf8Name, {'J', 'o', 's', 0xE9, '_', 0x4E2D, '_', 0xD83D, 0xDE00}},  // the plain form
      {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},  // U+10FFFF, the last character
      {"\xF4\x90\x80\x80", fails},  // beyond U+10FFFF
      {"\xF0\x8F\xBF\xBF", fails},  // an overlong four-byte form of U+FFFF
      {"\xF0\x9F\x98", fails},       // a four-byte form cut short
      {"caf\xE9", fails},            // a lead byte without its continuation
      {"\x80", fails},               // a stray continuation byte
      {"\xE4\xB8", fails},           // cut short
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fToUtf16(c.text), c.units) << c.text;
  EXPECT_EQ(fToUtf16("abc", 4), (std::vector<std::uint16_t>{'a', 'b', 'c'}));
  EXPECT_EQ(fToUtf16("abcd", 4), fails);
  EXPECT_EQ(fToUtf16("a\xF0\x9F\x98\x80", 4), (std::vector<std::uint16_t>{'a', 0xD83D, 0xDE00}));
  EXPECT_EQ(fToUtf16("ab\xF0\x9F\x98\x80", 4), fails);  // the pair does not fit
}

class RunDriverPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    resetToLoadState();
    entry_test::enterTestFolder();
  }
  void TearDown() override { entry_test::leaveTestFolder(); }
};
using RunDriverPathsDeathTest = RunDriverPaths;

// The pictures land beside the input in the folder the system knows by its UTF-8 name, and the result
// text names the last one as the JVM spelled the input.
TEST_F(RunDriverPaths, FolderNamedBeyondAsciiAndBeyondU16) {
  std::filesystem::create_directory(kUtf8Name);
  writeFile(kUtf8Name + "/small.txt", "cm,c1,c2,LnErs0,LnErs1\n1,1,1,0,0\n2,2,1,5,0\n");
  const std::string input = kModifiedName + "/small.txt";
  const std::string result = _main(1, input.c_str(), "", 1, 0, 2, 2);
  EXPECT_EQ(result, "CM: 0-2, C1: 0-2, C2: 0-1\n\n" + kModifiedName + "/small_lnerr_Lane1.bmp\n");
  for (int lane = 0; lane < 2; ++lane) {
    const std::string picture = kUtf8Name + "/small_lnerr_Lane" + std::to_string(lane) + ".bmp";
    EXPECT_EQ(readPicture(picture).width, 320) << picture;
  }
  // Nothing else in the folder: no temporary file left, no picture under the JVM's spelling.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kUtf8Name)) entries += entry.exists();
  EXPECT_EQ(entries, 3);
  EXPECT_FALSE(std::filesystem::exists(kModifiedName));
}

// Inputs that cannot be opened or read end the call before any picture is drawn. A folder is never an
// input; /proc/self/mem opens as a file but fails at its first read.
TEST_F(RunDriverPathsDeathTest, UnreadableInputsEndTheCall) {
  std::filesystem::create_directory("folder.txt");
  ASSERT_EQ(symlink("/proc/self/mem", "mem.txt"), 0);
  struct Case {
    std::string path, error;
  };
  const Case cases[] = {
      {"folder.txt", "ERROR: Unable to open Eye Monitor file: folder.txt\n"},
      {"mem.txt", "ERROR: Read error: mem.txt\n"},
      {"/proc/self/mem", "ERROR: Read error: /proc/self/mem\n"},
      {"nul\xC0\x80.txt", "ERROR: Unable to open Eye Monitor file: nul\xC0\x80.txt\n"},
  };
  for (const Case& c : cases) {
    // An earlier call leaves a lane to draw, so only the error stops a picture.
    writeFile("lanes.txt", "cm,c1,c2,LnErs0\n1,1,1,0\n");
    EXPECT_EXIT(
        {
          _main(1, "lanes.txt", "", 1, 0, 2, 2);
          std::filesystem::remove("lanes_lnerr_Lane0.bmp");
          _main(1, c.path.c_str(), "", 1, 0, 2, 2);
        },
        ::testing::ExitedWithCode(1), "^" + escapeRegex(c.error) + "$")
        << c.path;
    EXPECT_FALSE(std::filesystem::exists("mem_lnerr_Lane0.bmp")) << c.path;
    EXPECT_FALSE(std::filesystem::exists("folder.txt_lnerr_Lane0.bmp")) << c.path;
  }
}

// A stream that hands over `good` bytes and then fails.
struct FailingSource {
  std::string good;
  std::size_t at = 0;
};

ssize_t fFailingRead(void* cookie, char* buffer, std::size_t size) {
  FailingSource* source = static_cast<FailingSource*>(cookie);
  if (source->at >= source->good.size()) {
    errno = EIO;
    return -1;
  }
  const std::size_t n = std::min(size, source->good.size() - source->at);
  std::memcpy(buffer, source->good.data() + source->at, n);
  source->at += n;
  return static_cast<ssize_t>(n);
}

// The reader stops at a failed read as at the end of the stream, with the lines before it handed
// over whole and the stream's error indicator set, which is what the run driver looks at.
TEST(LineReaderErrors, AFailedReadEndsTheLinesAndMarksTheStream) {
  FailingSource source;
  for (int i = 0; i < 300; ++i) source.good += "1,2,3," + std::to_string(i) + "\n";
  source.good += "7,7";  // the read fails inside this line
  cookie_io_functions_t functions{};
  functions.read = fFailingRead;
  std::FILE* stream = fopencookie(&source, "r", functions);
  ASSERT_NE(stream, nullptr);
  ReadLineInit();
  char line[kLineBufferSize];
  int lines = 0;
  std::string last;
  while (ReadLine(stream, line, sizeof line) != -1) {
    ++lines;
    last = line;
  }
  EXPECT_EQ(lines, 301);
  EXPECT_EQ(last, "7,7");
  EXPECT_NE(std::ferror(stream), 0);
  std::fclose(stream);
}

}  // namespace
