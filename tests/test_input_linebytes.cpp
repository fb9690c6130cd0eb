// The parser's byte tricks against plain forms of the same rules (support/LineBytesModel.h): both
// variants of the classifier, the SSE2 one of this build and the plain words of the natives without
// SSE2, on edge blocks and on every sixteen bytes of random lines; the word reader of digit fields;
// both ways of counting bits; and, on a processor with the wide instructions, the wide sort of 64 bytes
// and the wide reading of a line's fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "input/LineBytes.h"
#include "support/LineBytesModel.h"

namespace {

// Sixteen bytes, from text and then '0's.
std::string block(const std::string& text) {
  return (text + std::string(kBlockBytes, '0')).substr(0, kBlockBytes);
}

// What a check of the model says differs; empty when nothing does.
std::string said(const char* differs) { return differs != nullptr ? differs : ""; }

}  // namespace

TEST(LineBytes, BothClassifiersSortEdgeBlocks) {
  std::vector<std::string> blocks = {
      block("1,22\n33,4,55,6,7"),
      std::string(kBlockBytes, ','),
      std::string(kBlockBytes, '\n'),
      std::string(kBlockBytes, '\r'),
      std::string(kBlockBytes, '\0'),
      std::string(kBlockBytes, '\x7F'),
      std::string(kBlockBytes, '\x80'),
      std::string(kBlockBytes, '\xFF'),
      block("/:/:/:/:/:/:/:/:"),                    // the neighbours of '0' and '9'
      block("\xB0\xB5\xB9\xAC\x8A\xBA\xAF"),        // digits, comma and line feed with the top bit set
      block(",\n,\n\r\n12,\r\n"),
  };
  // Every byte value at every position of a block of digits.
  for (int byte = 0; byte < 256; byte++) {
    for (std::size_t at = 0; at < kBlockBytes; at++) {
      std::string b = block("0123456789012345");
      b[at] = static_cast<char>(byte);
      blocks.push_back(b);
    }
  }
  for (const std::string& b : blocks) {
    EXPECT_EQ(said(ModelCheckBlock(b.data())), "") << "block \"" << b << '"';
  }
}

TEST(LineBytes, BothClassifiersSortRandomLines) {
  // Lines mostly of digits and commas, with line feeds, carriage returns, blanks and any other byte
  // mixed in; every sixteen bytes from every offset.
  std::mt19937 random(20250101);
  std::uniform_int_distribution<int> pick(0, 99), any(0, 255), digit(0, 9);
  std::string text;
  for (int n = 0; n < 20000; n++) {
    const int p = pick(random);
    text += p < 60 ? static_cast<char>('0' + digit(random))
            : p < 80 ? ','
            : p < 85 ? '\n'
            : p < 88 ? '\r'
            : p < 90 ? ' '
                     : static_cast<char>(any(random));
  }
  for (std::size_t at = 0; at + kBlockBytes <= text.size(); at++) {
    ASSERT_EQ(said(ModelCheckBlock(text.data() + at)), "") << "offset " << at;
  }
}

TEST(LineBytes, DigitWordsReadAsDigitByDigit) {
  // Fields of 1 to 8 digits followed by bytes that must not count: every digit at every place, then
  // random digits.
  std::mt19937 random(20250102);
  std::uniform_int_distribution<int> any(0, 255), digit(0, 9);
  std::vector<std::string> fields = {"0", "9", "00000000", "99999999", "10000000", "00000001", "12345678"};
  for (std::size_t digits = 1; digits <= kWordBytes; digits++) {
    for (std::size_t at = 0; at < digits; at++) {
      for (char d = '0'; d <= '9'; d++) {
        std::string field(digits, d == '9' ? '0' : '9');
        field[at] = d;
        fields.push_back(field);
      }
    }
    for (int n = 0; n < 2000; n++) {
      std::string field;
      for (std::size_t k = 0; k < digits; k++) field += static_cast<char>('0' + digit(random));
      fields.push_back(field);
    }
  }
  for (const std::string& field : fields) {
    std::string word = field;
    while (word.size() < kWordBytes) word += static_cast<char>(any(random));
    ASSERT_EQ(said(ModelCheckDigitWord(word.data(), field.size())), "") << '"' << field << '"';
  }
}

TEST(LineBytes, BitCountsAsBitByBit) {
  std::vector<std::uint64_t> words = {0, ~std::uint64_t{0}, 0x5555555555555555u, 0xAAAAAAAAAAAAAAAAu,
                                      0x8000000000000001u, 0x00000000FFFFFFFFu, 0xFFFFFFFF00000000u};
  for (int bit = 0; bit < 64; bit++) {
    words.push_back(std::uint64_t{1} << bit);
    words.push_back(~(std::uint64_t{1} << bit));
  }
  std::mt19937_64 random(20250103);
  for (int n = 0; n < 10000; n++) words.push_back(random() & random());  // sparser words too
  for (int n = 0; n < 10000; n++) words.push_back(random());
  for (const std::uint64_t word : words) {
    ASSERT_EQ(said(ModelCheckBitCount(word)), "") << "word " << std::hex << word;
  }
}

TEST(LineBytes, WideTricksAsByteByByte) {
#if defined(TESSALINE_WIDE_BYTES)
  if (!fWideBytesHere()) GTEST_SKIP() << "this processor has no wide instructions";
  // Every 64 bytes of random text, as in the classifiers' test, and every byte value at every place.
  std::mt19937 random(20270101);
  std::uniform_int_distribution<int> pick(0, 99), any(0, 255), digit(0, 9), count(0, 24);
  std::string text;
  for (int n = 0; n < 4000; n++) {
    const int p = pick(random);
    text += p < 60 ? static_cast<char>('0' + digit(random)) : p < 85 ? ',' : p < 90 ? '\n' : static_cast<char>(any(random));
  }
  for (std::size_t at = 0; at + kChunkBytesWide <= text.size(); at++) {
    ASSERT_EQ(said(ModelCheckChunk(text.data() + at)), "") << "offset " << at;
  }
  for (int byte = 0; byte < 256; byte++) {
    std::string chunk(kChunkBytesWide, '5');
    chunk[static_cast<std::size_t>(byte) % kChunkBytesWide] = static_cast<char>(byte);
    ASSERT_EQ(said(ModelCheckChunk(chunk.data())), "") << "byte " << byte;
  }
  // Lines of digits and commas: fields of 0 to 10 digits, 1 to 24 positions asked for, followed by
  // bytes that must not count; and edge lines.
  std::vector<std::string> lines = {"1", "12345678", "123456789", ",", "1,", ",1", "1,,2", "99999999,0",
                                    "12345678,12345678,12345678,12345678,12345678,12345678,1234567,1"};
  for (int n = 0; n < 20000; n++) {
    std::string line;
    while (line.size() < 63) {
      const int p = pick(random);
      const int digits = p < 3 ? 0 : p < 6 ? 9 + p % 2 : 1 + p % 8;
      std::string field;
      for (int k = 0; k < digits; k++) field += static_cast<char>('0' + digit(random));
      if (line.size() + field.size() + 1 > 63 || pick(random) < 8) break;
      line += field + ",";
    }
    if (!line.empty() && pick(random) < 70) line.pop_back();  // mostly no comma at the end
    if (!line.empty()) lines.push_back(line);
  }
  for (const std::string& line : lines) {
    std::string bytes = line;
    while (bytes.size() < kChunkBytesWide) bytes += static_cast<char>(pick(random) < 50 ? '7' : any(random));
    for (const int positions : {1 + count(random) % 24, 8, 17, 24}) {
      ASSERT_EQ(said(ModelCheckLineValues(bytes.data(), line.size(), positions)), "")
          << '"' << line << "\" for " << positions;
    }
  }
#else
  GTEST_SKIP() << "this build has no wide tricks";
#endif
}
