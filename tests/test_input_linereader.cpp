// The buffered line reader: line ends, carriage returns, cut lines, block boundaries and the reader's
// state between streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "entry/TessalineImp.h"
#include "input/LineReader.h"
#include "support/LoadState.h"
#include "support/MemoryStream.h"

namespace {

using Lines = std::vector<std::pair<int, std::string>>;  // result and stored text of each line

// Every line ReadLine hands out of bytes with the given buffer size, until it returns -1.
Lines readAll(const std::string& bytes, int size) {
  std::FILE* file = streamOf(bytes);
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  ReadLineInit();
  std::vector<char> line(size);
  Lines lines;
  for (int n; (n = ReadLine(file, line.data(), size)) >= 0;) lines.emplace_back(n, line.data());
  std::fclose(file);
  return lines;
}

// What the reader should hand out, worked out line by line over the whole text: only a line feed ends a
// line, size - 1 bytes are kept, and a carriage return that ends the kept text (up to its first zero
// byte) is removed.
Lines expectedLines(const std::string& bytes, int size) {
  Lines lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string whole = bytes.substr(start, end - start);
    std::string text = whole.substr(0, static_cast<std::size_t>(size - 1)).c_str();
    int count = static_cast<int>(whole.size());
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
      --count;
    }
    lines.emplace_back(count, text);
    start = end + 1;
  }
  return lines;
}

class LineReader : public ::testing::Test {
 protected:
  void SetUp() override { resetToLoadState(); }
};

}  // namespace

TEST_F(LineReader, LineEndsAndCarriageReturns) {
  struct Case {
    std::string bytes;
    int size;
    Lines lines;
  };
  const Case cases[] = {
      {"", kLineBufferSize, {}},
      {"a\nb", kLineBufferSize, {{1, "a"}, {1, "b"}}},
      {"a\n", kLineBufferSize, {{1, "a"}}},
      {"\n\n", kLineBufferSize, {{0, ""}, {0, ""}}},
      {"ab\r\n", kLineBufferSize, {{2, "ab"}}},
      {"\r\n", kLineBufferSize, {{0, ""}}},
      {"ab\r", kLineBufferSize, {{2, "ab"}}},
      {"ab\r\r\n", kLineBufferSize, {{3, "ab\r"}}},
      {"a\rb\rc\n", kLineBufferSize, {{5, "a\rb\rc"}}},
      {"abcd\r\n", 3, {{5, "ab"}}},  // the carriage return fell into the cut-off part and is counted
      {"abc\r\n", 4, {{4, "abc"}}},
      {"abc\r\n", 5, {{3, "abc"}}},
      {"abc\nde", 1, {{3, ""}, {2, ""}}},
      {std::string("a\0b\r\n", 5), kLineBufferSize, {{4, "a"}}},  // the stored text ends at the zero byte
      {std::string("a\0\r\n", 4), kLineBufferSize, {{3, "a"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(c.bytes, c.size), c.lines) << '"' << c.bytes << "\" size " << c.size;
  }
}

TEST_F(LineReader, CutsALongLineAndGoesOnWithTheNext) {
  const std::string longLine(2000, 'x');
  const Lines lines = readAll(longLine + "\nnext\n", kLineBufferSize);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, 2000);
  EXPECT_EQ(lines[0].second, std::string(kLineBufferSize - 1, 'x'));
  EXPECT_EQ(lines[1], (std::pair<int, std::string>{4, "next"}));

  // Lines parted by lone carriage returns are one line, cut like any other.
  std::string joined;
  for (int i = 0; i < 200; ++i) joined += "0,1,2,3,4\r";
  const Lines one = readAll(joined + "\n", kLineBufferSize);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].first, 2000);
  EXPECT_EQ(one[0].second, joined.substr(0, kLineBufferSize - 1));
}

TEST_F(LineReader, LinesAcrossBlockBoundaries) {
  // Line lengths around the block size and the run driver's buffer, then random ones; the bytes are
  // mostly letters with some carriage returns and zero bytes.
  std::mt19937 random(20240611);
  std::vector<int> lengths = {0, 510, 511, 512, 513, 1, 1023, 1024, 1025, kLineBufferSize - 2,
                              kLineBufferSize - 1, kLineBufferSize, kLineBufferSize + 1, kReadBlock - 1,
                              kReadBlock, kReadBlock + 1};
  std::uniform_int_distribution<int> anyLength(0, 2600);
  for (int i = 0; i < 300; ++i) lengths.push_back(anyLength(random));
  std::uniform_int_distribution<int> anyByte(0, 99);
  std::string bytes;
  for (int length : lengths) {
    for (int i = 0; i < length; ++i) {
      const int pick = anyByte(random);
      bytes += pick < 3 ? '\r' : pick < 4 ? '\0' : static_cast<char>('a' + pick % 26);
    }
    if (anyByte(random) < 30) bytes += '\r';
    bytes += '\n';
  }
  bytes += "last line without a line feed";
  for (int size : {1, 2, 3, 511, 512, 513, kLineBufferSize, 4096}) {
    EXPECT_EQ(readAll(bytes, size), expectedLines(bytes, size)) << "size " << size;
  }
}

TEST_F(LineReader, SizeZeroReadsNothing) {
  std::FILE* file = streamOf("ab\n");
  ASSERT_NE(file, nullptr);
  char line[8] = "keep";
  EXPECT_EQ(ReadLine(file, line, 0), 0);
  EXPECT_STREQ(line, "keep");
  EXPECT_EQ(ReadLine(file, line, sizeof line), 2);
  EXPECT_STREQ(line, "ab");
  // At the end the buffer is left as it was.
  std::snprintf(line, sizeof line, "keep");
  EXPECT_EQ(ReadLine(file, line, sizeof line), -1);
  EXPECT_STREQ(line, "keep");
  std::fclose(file);
}

TEST_F(LineReader, InitDiscardsWhatWasLeftOfTheLastStream) {
  std::FILE* first = streamOf("a\nb\n");
  std::FILE* second = streamOf("c\n");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  char line[16];
  ASSERT_EQ(ReadLine(first, line, sizeof line), 1);
  ReadLineInit();
  EXPECT_EQ(ReadLine(second, line, sizeof line), 1);
  EXPECT_STREQ(line, "c");
  EXPECT_EQ(ReadLine(second, line, sizeof line), -1);
  std::fclose(first);
  std::fclose(second);
}

TEST_F(LineReader, AReadErrorEndsTheInput) {
  std::FILE* file = std::fopen("reader_write_only.txt", "w");
  ASSERT_NE(file, nullptr);
  char line[16];
  EXPECT_EQ(ReadLine(file, line, sizeof line), -1);
  std::fclose(file);
}

TEST(StripTrailingReturn, RemovesOneCarriageReturnAtTheEnd) {
  const struct {
    const char* text;
    const char* stripped;
    int length;
  } cases[] = {
      {"", "", 0}, {"\r", "", 0}, {"ab\r", "ab", 2}, {"ab\r\r", "ab\r", 3}, {"a\rb", "a\rb", 3},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(StripTrailingReturn(text.data()), c.length) << c.text;
    EXPECT_STREQ(text.c_str(), c.stripped);
  }
}
