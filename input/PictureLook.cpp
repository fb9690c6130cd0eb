// input/PictureLook.cpp
//
// The first bytes of the pictures a folder of captures holds besides its eye-monitor files.
#include "input/PictureLook.h"

#include <cstdint>
#include <cstring>

#include "platform/Platform.h"

namespace {

// A signature: the bytes a picture file of one format starts with.
struct PictureSignature {
  const char* bytes;
  std::size_t length;
};

// Only bytes that a stream in text mode (the input's mode on Windows) hands over as they are: PNG's
// signature goes on with CR LF and 1A, which text mode would turn into LF and an end of file, so its
// first four bytes stand for it.
constexpr PictureSignature kSignatures[] = {
    {"\x89PNG", 4},      // PNG: 89 50 4E 47, then 0D 0A 1A 0A
    {"\xFF\xD8\xFF", 3},  // JPEG
    {"GIF8", 4},         // GIF87a, GIF89a
};

// The size of stream in bytes, or -1 when it cannot be sought.
long long fStreamSize(std::FILE* stream) {
  if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(stream);
  return size < 0 ? -1 : static_cast<long long>(size);
}

}  // namespace

bool fInputIsPicture(std::FILE* stream) {
  char head[8];
  long long got = SysReadBlock(stream, head, sizeof head);
  if (got < 0) got = 0;
  bool picture = false;
  for (const PictureSignature& signature : kSignatures) {
    if (static_cast<std::size_t>(got) >= signature.length &&
        std::memcmp(head, signature.bytes, signature.length) == 0) {
      picture = true;
    }
  }
  if (!picture && got >= 6 && head[0] == 'B' && head[1] == 'M') {
    // The size a BMP states, little end first: "BM" 36 00 0C 00 is 0x000C0036 = 786486 bytes. (In
    // text mode a size whose bytes hold 0D 0A or 1A reads otherwise, and such a BMP is read as an
    // eye-monitor file.)
    const std::uint32_t stated = static_cast<std::uint32_t>(static_cast<unsigned char>(head[2])) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(head[3])) << 8 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(head[4])) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(head[5])) << 24;
    picture = fStreamSize(stream) == static_cast<long long>(stated);
  }
  std::rewind(stream);
  return picture;
}
