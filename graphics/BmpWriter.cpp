// graphics/BmpWriter.cpp
//
// Assembles the whole BMP file image of the canvas in one staging buffer, stores it in a new temporary
// file beside the picture and renames that over the picture only once every byte is stored, so the
// picture path holds either its older content or the complete new picture, never a part of one. The
// temporary file gets a name nobody can foresee and is created only where no file of that name is,
// so that files planted in the folder can neither take the picture's place nor make the write fail,
// and a temporary file left by a call that died is never written to or renamed.
#include "graphics/BmpWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "graphics/Canvas.h"
#include "platform/PathText.h"
#include "platform/Platform.h"

unsigned char* _Graphic_picbase = nullptr;
unsigned char* _Graphic_picout = nullptr;

namespace {

constexpr int kInfoHeaderBytes = 40;
constexpr int kBitsPerPixel = 8;
// A temporary name holds kTempRandomBytes unpredictable bytes, so files planted in the folder hold the
// name of an attempt only by chance; the further attempts are there for that chance alone.
constexpr int kTempNameAttempts = 16;

// Stores the size bytes of image under path through a temporary file, with the codes of
// GraphicDumpDisplay for 0, 2 and 3; on failure the temporary file is removed and whatever was at path
// stays. The image normally goes out in one write; a write that stores only part of it is continued,
// and one that stores nothing ends the attempt.
int fStorePicture(const char* path, const unsigned char* image, std::size_t size) {
  char temp[kNativePathSize];
  int fd = -1;
  for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
    if (!_GraphicTempName(path, temp, sizeof temp)) return 2;
    bool taken = false;
    fd = SysCreateNew(temp, &taken);
    if (fd < 0 && !taken) return 2;
  }
  if (fd < 0) return 2;

  std::size_t stored = 0;
  while (stored < size) {
    const long long written = SysWriteSome(fd, image + stored, size - stored);
    if (written <= 0) break;
    stored += static_cast<std::size_t>(written);
  }
  const bool committed = SysCommitAndClose(fd) == 0;
  if (stored < size || !committed) {
    SysRemove(temp);
    return 3;
  }
  if (SysReplace(temp, path) != 0) {
    SysRemove(temp);
    return 2;
  }
  return 0;
}

}  // namespace

// Stores the low byte of value and advances _Graphic_picout by one.
void _GraphicOut1(int value) {
  *_Graphic_picout++ = static_cast<unsigned char>(static_cast<unsigned>(value) & 0xFFu);
}

// Stores the low two bytes of value, least significant first, and advances _Graphic_picout by two.
void _GraphicOut2(int value) {
  _GraphicOut1(value);
  _GraphicOut1(static_cast<int>(static_cast<unsigned>(value) >> 8));
}

// Stores the low four bytes of value, least significant first, and advances _Graphic_picout by four.
void _GraphicOut4(int value) {
  _GraphicOut2(value);
  _GraphicOut2(static_cast<int>(static_cast<unsigned>(value) >> 16));
}

// Names a fresh temporary file for the picture at path in name (size bytes): in the picture's folder,
// so that the rename stays within one file system, ".tessaline-", the random bytes as lower-case hex
// digits and ".tmp". Returns false when the system gives no random bytes or the name does not fit.
bool _GraphicTempName(const char* path, char* name, std::size_t size) {
  unsigned char random[kTempRandomBytes];
  if (!SysRandomBytes(random, sizeof random)) return false;
  char digits[2 * kTempRandomBytes + 1];
  for (int k = 0; k < kTempRandomBytes; ++k) {
    digits[2 * k] = "0123456789abcdef"[random[k] >> 4];
    digits[2 * k + 1] = "0123456789abcdef"[random[k] & 0xF];
  }
  digits[2 * kTempRandomBytes] = '\0';
  const int folder = static_cast<int>(SysFolderLength(path));
  const int length = std::snprintf(name, size, "%.*s.tessaline-%s.tmp", folder, path, digits);
  return length >= 0 && static_cast<std::size_t>(length) < size;
}

// Writes the canvas and its palette to path as an 8-bit palettised BMP file: assembles the whole file in
// a staging buffer (nothing is created when it cannot be had), then stores it through fStorePicture. The
// canvas and the palette are never changed.
int GraphicDumpDisplay(const char* path) {
  if (path == nullptr) return 2;
  const std::int64_t pixelBytes =
      static_cast<std::int64_t>(GRAPHIC_MAX_ROW) * static_cast<std::int64_t>(GRAPHIC_MAX_COL);
  const std::int64_t fileBytes = pixelBytes + kBmpHeaderBytes;
  if (static_cast<std::uint64_t>(fileBytes) > std::numeric_limits<std::size_t>::max()) return 1;
  const std::size_t size = static_cast<std::size_t>(fileBytes);

  _Graphic_picbase = static_cast<unsigned char*>(_GraphicAllocate(size, false));
  if (_Graphic_picbase == nullptr) return 1;
  _Graphic_picout = _Graphic_picbase;

  // The size fields hold the low 32 bits of the counts.
  _GraphicOut1('B');
  _GraphicOut1('M');
  _GraphicOut4(static_cast<int>(static_cast<std::uint32_t>(fileBytes)));
  _GraphicOut2(0);
  _GraphicOut2(0);
  _GraphicOut4(kBmpHeaderBytes);
  _GraphicOut4(kInfoHeaderBytes);
  _GraphicOut4(GRAPHIC_MAX_COL);
  _GraphicOut4(GRAPHIC_MAX_ROW);
  _GraphicOut2(1);
  _GraphicOut2(kBitsPerPixel);
  _GraphicOut4(0);
  _GraphicOut4(static_cast<int>(static_cast<std::uint32_t>(pixelBytes)));
  _GraphicOut4(0);
  _GraphicOut4(0);
  _GraphicOut4(kPaletteEntries);
  _GraphicOut4(kPaletteEntries);
  for (int i = 0; i < kPaletteEntries; ++i) {
    _GraphicOut1(_GraphicBlueArray[i]);
    _GraphicOut1(_GraphicGreenArray[i]);
    _GraphicOut1(_GraphicRedArray[i]);
    _GraphicOut1(0);
  }
  // The canvas keeps its rows bottom row first, column 0 first, which is the file's pixel order.
  if (pixelBytes > 0) {
    std::memcpy(_Graphic_picout, _GraphicDisplay, static_cast<std::size_t>(pixelBytes));
    _Graphic_picout += pixelBytes;
  }

  const int result = fStorePicture(path, _Graphic_picbase, size);
  std::free(_Graphic_picbase);
  _Graphic_picbase = nullptr;
  _Graphic_picout = nullptr;
  return result;
}
