// The parser's byte tricks against plain forms of the same rules (support/LineBytesModel.h): both
// variants of the classifier, the SSE2 one of this build and the plain words of the natives without
// SSE2, on edge blocks and on every sixteen bytes of random lines; the word reader of digit fields; and
// both ways of counting bits.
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
