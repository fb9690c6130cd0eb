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

constexpr PictureSignature kSignatures[] = {
    {"\x89PNG\r\n\x1A\n", 8},  // PNG
    {"\xFF\xD8\xFF", 3},       // JPEG
    {"GIF8", 4},               // GIF87a, GIF89a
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
    // The size a BMP states, little end first: "BM" 36 00 0C 00 is 0x000C0036 = 786486 bytes.
    const std::uint32_t stated = static_cast<std::uint32_t>(static_cast<unsigned char>(head[2])) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(head[3])) << 8 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(head[4])) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(head[5])) << 24;
    picture = fStreamSize(stream) == static_cast<long long>(stated);
  }
  std::rewind(stream);
  return picture;
}
