// The text utilities: ASCII character classes over every byte, digit values, and the in-place
// operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/TextUtil.h"

namespace {

// One row of the class table: the function under test, the label its failures print, and the bytes
// it must accept; every other byte must give 0.
struct CharClass {
  const char* name;
  int (*test)(int);
  const char* members;
};

// Fixes the set argument so that fIsInSet fits the one-argument pointer in CharClass.
int isInSetAbc(int c) { return fIsInSet("abc", c); }

}  // namespace

// Each class is tested on every byte, given as 0..255, as the negative value of a signed char, and with
// bits above the low eight set: only the low eight bits count, and bytes of 128 and above are in no class.
TEST(TextUtil, CharacterClassesOverEveryByte) {
  const CharClass classes[] = {
      {"fIsNum", fIsNum, "0123456789"},
      {"fIsALetter", fIsALetter, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"ffIsALetterOrNum", ffIsALetterOrNum,
       "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"fIsHex", fIsHex, "0123456789abcdefABCDEF"},
      {"fIsInSet(\"abc\")", isInSetAbc, "abc"},
  };
  for (const CharClass& k : classes) {
    for (int b = 0; b < 256; ++b) {
      // strchr also finds the terminator, so byte 0 is ruled out first; otherwise it would count
      // as a member of every class.
      const int expected = b != 0 && std::strchr(k.members, b) != nullptr ? 1 : 0;
      // Bytes below 128 stay as they are; 200 becomes -56.
      const int asSigned = static_cast<signed char>(b);
      EXPECT_EQ(k.test(b), expected) << k.name << " of byte " << b;
      EXPECT_EQ(k.test(asSigned), expected) << k.name << " of " << asSigned;
      // 0x1200 has a zero low byte, so 'a' (0x61) becomes 0x1261 and must still be judged as 'a'.
      EXPECT_EQ(k.test(b + 0x1200), expected) << k.name << " of " << b + 0x1200;
    }
  }
}

TEST(TextUtil, IsInSet) {
  // The terminator of the set is not one of its members.
  EXPECT_EQ(fIsInSet("abc", 0), 0);
  EXPECT_EQ(fIsInSet("", 'a'), 0);
  EXPECT_EQ(fIsInSet("_.", '.'), 1);
  EXPECT_EQ(fIsInSet("x\xC8", 0xC8), 1);  // membership compares bytes, whatever their class
  EXPECT_EQ(fIsInSet("x\xC8", -56), 1);
}

TEST(TextUtil, DigitValues) {
  const char* digits = "0123456789abcdefABCDEF";
  // Runs parallel to digits: indexes 10 to 15 are the small letters, 16 to 21 the capitals with
  // the same values.
  const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (int i = 0; digits[i] != '\0'; ++i) {
    EXPECT_EQ(xtoi(digits[i]), values[i]) << digits[i];
    // dtoi gives 0 for a hex letter, so its result alone can't tell '0' from a byte that is no
    // digit.
    EXPECT_EQ(dtoi(digits[i]), values[i] < 10 && i < 10 ? values[i] : 0) << digits[i];
  }
  EXPECT_EQ(xtoi('g'), 0);
  EXPECT_EQ(xtoi('G'), 0);
  EXPECT_EQ(dtoi('a'), 0);
  for (int b = 128; b < 256; ++b) {
    EXPECT_EQ(dtoi(b), 0) << b;
    EXPECT_EQ(xtoi(b), 0) << b;
    EXPECT_EQ(xtoi(static_cast<signed char>(b)), 0) << b;
  }
}

TEST(TextUtil, LowerAndUpperFoldOnlyAsciiLetters) {
  // @ [ ` { are the direct neighbours of A, Z, a and z, so a range one too wide shows up here.
  std::string text = "AZaz09 _\xC8\xE9@[`{";
  fStrLower(text.data());
  EXPECT_EQ(text, "azaz09 _\xC8\xE9@[`{");
  fStrUpper(text.data());
  EXPECT_EQ(text, "AZAZ09 _\xC8\xE9@[`{");
}

TEST(TextUtil, GetFieldTakesARunOfLettersDigitsAndExtras) {
  const struct {
    const char* text;
    // The most characters stored, without the terminator; 31 just fills the 32 bytes of field.
    int most;
    const char* extra;
    const char* field;
    const char* rest;
  } cases[] = {
      {"   ab_c.d+e", 31, "_.", "ab_c.d", "+e"},
      {"\t abc def", 2, "", "ab", " def"},  // the rest of the run is passed over
      {"+x", 5, "", "", "+x"},
      {"a\xC8z", 5, "", "a", "\xC8z"},
      {"abc", 0, "", "", ""},
      {"", 5, "", "", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    char* cursor = text.data();
    char field[32];
    // Blanks and tabs in front are skipped, and cursor moves past the whole run even when field
    // gets only part of it.
    fGetField(&cursor, field, c.most, c.extra);
    EXPECT_STREQ(field, c.field) << c.text;
    EXPECT_STREQ(cursor, c.rest) << c.text;
  }
}

TEST(TextUtil, PackWhiteSpace) {
  const char* cases[][2] = {
      {"a\t   b", "a b"}, {" a  b ", " a b "}, {"\t\t", " "}, {"", ""}, {"a\tb", "a b"}, {"ab", "ab"},
  };
  for (const auto& c : cases) {
    std::string text = c[0];
    fPackWhiteSpace(text.data());
    // Packing in place leaves the string's size as it was, so the comparison must stop at the
    // terminator.
    EXPECT_STREQ(text.c_str(), c[1]) << '"' << c[0] << '"';
  }
}

TEST(TextUtil, IsStrEnd) {
  const struct {
    const char* text;
    const char* ending;
    // Where the ending starts in text: 4 for "data.txt"; an empty ending matches at the
    // terminator, 3 for "abc".
    int at;  // -1: null
  } cases[] = {
      {"data.txt", ".txt", 4}, {"DATA.TXT", ".txt", -1}, {"abc", "", 3},  {"a", "abc", -1},
      {"abc", "abc", 0},       {"", "", 0},              {"a.txt.x", ".txt", -1},
  };
  for (const auto& c : cases) {
    const char* found = IsStrEnd(c.text, c.ending);
    if (c.at < 0) {
      EXPECT_EQ(found, nullptr) << c.text << " / " << c.ending;
    } else {
      // Compares addresses, not characters: the result must point into the text passed in.
      EXPECT_EQ(found, c.text + c.at) << c.text << " / " << c.ending;
    }
  }
}
