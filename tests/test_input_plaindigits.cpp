// The short cuts taken for speed give what the general way gives: a data field of plain digits, read
// where it stands, stores the value that taking it with fSplit and reading it with fReadInt gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/Parser.h"
#include "input/Table.h"
#include "support/LoadState.h"

namespace {

// The value the general way reads from the first field of text.
std::int32_t generalValue(const std::string& text) {
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  char* cursor = line.data();
  char field[kFieldChars + 1];
  fSplit(&cursor, ',', field, kFieldChars, 0);
  return fReadInt(field);
}

// Hands text to the parser as the data line of a file whose header binds cm at position 0 and c1 at
// position 1, in a table reset to its state at load.
void parseRow(const std::string& text) {
  resetToLoadState();
  iCm[0] = iC1[0] = -1;
  char header[] = "cm,c1";
  procline(header, 1);
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  procline(line.data(), 2);
}

}  // namespace

TEST(PlainDigitFields, ReadAsTheGeneralWayReadsThem) {
  const char* const fields[] = {
      "0",          "7",           "42",          "000000007",  "123456789",  "999999999",
      "1000000000", "2147483647",  "2147483648",  "0000000001", "00000000012", "99999999999",
      "000000000000000123",  // fifteen zeros kept, the digits after them cut
      "12 ",        "12\t",        "12x",         "12\r",       "1.5",        "",
  };
  for (const char* field : fields) {
    for (const std::string& next : {std::string(""), std::string(",5"), std::string(",")}) {
      const std::string text = field + next;
      if (text.empty()) continue;  // an empty line has no field at all
      parseRow(text);
      EXPECT_EQ(iCm[0], generalValue(text)) << '"' << text << '"';
      EXPECT_EQ(iC1[0], next == ",5" ? 5 : -1) << '"' << text << '"';
    }
  }
}
