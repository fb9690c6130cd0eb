// graphics/BmpWriter.cpp
//
// Assembles the whole BMP file image of the canvas in one staging buffer, stores it in a new temporary
// file beside the picture and renames that over the picture only once every byte is stored and
// flushed, so the picture path holds either its older content or the complete new picture, never a
// part of one. The temporary file gets a name nobody can foresee and is created only where no file of
// that name is, so that files planted in the folder can neither take the picture's place nor make the
// write fail, and a temporary file left by a call that died is never written to or renamed.
//
// A call's pictures are held and put in place together: each is stored and its write-back started
// as it is drawn (GraphicHoldDisplay), and once the last is drawn, each in turn is flushed, closed and
// renamed (GraphicPlaceHeld). The disk then commits them all at the first flush, where a flush of each
// picture in its turn would wait for one commit per picture.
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

// A picture stored in its temporary file and not yet put in place.
struct HeldPicture {
  int fd;                       // the temporary file, open for writing
  char temp[kNativePathSize];   // its name
  char path[kNativePathSize];   // the picture's path
};
HeldPicture iHeld[kHeldPictures];
int iHeldCount = 0;

// Stores the size bytes of image in a new temporary file for the picture at path, starts its
// write-back and holds it, with the codes of GraphicHoldDisplay for 0, 2 and 3; on failure the
// temporary file is removed and whatever was at path stays. The image normally goes out in one write;
// a write that stores only part of it is continued, and one that stores nothing ends the attempt.
int fHoldPicture(const char* path, const unsigned char* image, std::size_t size) {
  if (iHeldCount == kHeldPictures || std::strlen(path) >= sizeof iHeld[0].path) return 2;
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
  if (stored < size) {
    SysCommitAndClose(fd);
    SysRemove(temp);
    return 3;
  }
  SysStartWriteBack(fd);
  HeldPicture& held = iHeld[iHeldCount++];
  held.fd = fd;
  std::memcpy(held.temp, temp, sizeof temp);
  std::snprintf(held.path, sizeof held.path, "%s", path);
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

// Writes the canvas and its palette as an 8-bit palettised BMP file for path and holds it: assembles the
// whole file in a staging buffer (nothing is created when it cannot be had), then stores it through
// fHoldPicture. The canvas and the palette are never changed.
int GraphicHoldDisplay(const char* path) {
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

  const int result = fHoldPicture(path, _Graphic_picbase, size);
  std::free(_Graphic_picbase);
  _Graphic_picbase = nullptr;
  _Graphic_picout = nullptr;
  return result;
}

// Flushes, closes and renames the held pictures one after another, in the order they were held. At the
// first that fails, its temporary file and those of the pictures after it are removed and their older
// files stay.
int GraphicPlaceHeld(int* placed) {
  int result = 0;
  *placed = 0;
  for (int k = 0; k < iHeldCount; ++k) {
    HeldPicture& held = iHeld[k];
    if (result != 0) {
      SysCommitAndClose(held.fd);
      SysRemove(held.temp);
      continue;
    }
    if (SysCommitAndClose(held.fd) != 0) {
      result = 3;
    } else if (SysReplace(held.temp, held.path) != 0) {
      result = 2;
    } else {
      ++*placed;
      continue;
    }
    SysRemove(held.temp);
  }
  iHeldCount = 0;
  return result;
}

// Holds the picture, then places it with any held before it.
int GraphicDumpDisplay(const char* path) {
  const int held = GraphicHoldDisplay(path);
  int placed = 0;
  const int result = GraphicPlaceHeld(&placed);
  return held != 0 ? held : result;
}
