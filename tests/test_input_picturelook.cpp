// The look at an opened input's first bytes that tells a picture from an eye-monitor file: each
// picture format by its signature, a BMP only by its own size, and the stream back at its start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/PictureLook.h"

namespace {

// A file of the given bytes in the scratch folder, open for reading.
std::FILE* fOpenBytes(const std::string& bytes) {
  const std::string path = std::string(TESSALINE_TEST_SCRATCH) + "/picturelook.bin";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return nullptr;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  return std::fopen(path.c_str(), "rb");
}

// "BM" and the little-endian size of a BMP of size bytes, then padding up to that size.
std::string fBmp(unsigned size, unsigned stated) {
  std::string bytes = "BM";
  for (int k = 0; k < 4; ++k) bytes += static_cast<char>((stated >> (8 * k)) & 0xFF);
  bytes.resize(size, '\0');
  return bytes;
}

struct LookCase {
  const char* what;
  std::string bytes;
  bool picture;
};

TEST(PictureLook, TellsPicturesByTheirFirstBytes) {
  const LookCase cases[] = {
      {"a BMP of its own size", fBmp(70, 70), true},
      {"a BMP that states another size", fBmp(70, 71), false},
      {"a header that begins with BM", "BM,c1,c2,LnErs0\n0,0,0,0\n", false},
      {"a PNG", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), true},
      {"PNG's first four bytes", std::string("\x89PNG", 4), true},
      {"PNG's first three bytes", std::string("\x89PN", 3), false},
      {"a JPEG", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), true},
      {"a GIF", "GIF89a\x01\x00\x01\x00", true},
      {"an eye-monitor file", "cm,c1,c2,LnErs0\n0,0,0,0\n", false},
      {"an empty file", "", false},
      {"a BMP's first two bytes alone", "BM", false},
  };
  for (const LookCase& c : cases) {
    std::FILE* stream = fOpenBytes(c.bytes);
    ASSERT_NE(stream, nullptr) << c.what;
    EXPECT_EQ(fInputIsPicture(stream), c.picture) << c.what;
    // The read loop starts where the file does.
    std::string again(c.bytes.size() + 1, '\0');
    EXPECT_EQ(std::fread(&again[0], 1, again.size(), stream), c.bytes.size()) << c.what;
    again.resize(c.bytes.size());
    EXPECT_EQ(again, c.bytes) << c.what;
    std::fclose(stream);
  }
}

}  // namespace
