// graphics/BmpWriter.cpp
//
// Assembles the whole BMP file image of the canvas in one staging buffer, stores it in a new temporary
// file beside the picture and renames that over the picture only once every byte is stored, so the
// picture path holds either its older content or the complete new picture, never a part of one.
#include "graphics/BmpWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "graphics/Canvas.h"

unsigned char* _Graphic_picbase = nullptr;
unsigned char* _Graphic_picout = nullptr;

// ---- Platform file operations: the only place where the Windows and the Linux builds differ. ----
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

namespace {

constexpr const char* kPathSeparators = "/\\:";
constexpr std::size_t kMaxWriteChunk = 1u << 30;  // _write counts in an unsigned int

// Creates name as a new file for writing, never through an existing name; returns its descriptor or -1.
int fCreateExclusive(const char* name) {
  return _open(name, _O_BINARY | _O_CREAT | _O_EXCL | _O_WRONLY, _S_IREAD | _S_IWRITE);
}

// Writes up to size bytes; returns the count stored, or -1.
long long fWriteSome(int fd, const unsigned char* bytes, std::size_t size) {
  const unsigned count = static_cast<unsigned>(size < kMaxWriteChunk ? size : kMaxWriteChunk);
  return _write(fd, bytes, count);
}

// Flushes the file to the disk, then closes it; returns 0, or -1 when either step fails.
int fCommitAndClose(int fd) {
  const int committed = _commit(fd);
  const int closed = _close(fd);
  return committed == 0 && closed == 0 ? 0 : -1;
}

// Puts from in the place of to, replacing any file there; returns 0, or -1.
int fReplace(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}

// Removes the file name; returns 0, or -1.
int fRemove(const char* name) { return _unlink(name); }

// Returns the id of this process, which keeps temporary names of two processes apart.
long fProcessId() { return static_cast<long>(_getpid()); }

}  // namespace

#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kPathSeparators = "/";
constexpr std::size_t kMaxWriteChunk = std::numeric_limits<ssize_t>::max();

// Creates name as a new file for writing, never through an existing name; returns its descriptor or -1.
// Mode 0666 less the umask is what a plain fopen for writing would give the picture.
int fCreateExclusive(const char* name) {
  return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Writes up to size bytes; returns the count stored, or -1.
long long fWriteSome(int fd, const unsigned char* bytes, std::size_t size) {
  ssize_t written;
  do {
    written = write(fd, bytes, size < kMaxWriteChunk ? size : kMaxWriteChunk);
  } while (written < 0 && errno == EINTR);
  return written;
}

// Flushes the file to the disk, then closes it; returns 0, or -1 when either step fails.
int fCommitAndClose(int fd) {
  const int committed = fsync(fd);
  const int closed = close(fd);
  return committed == 0 && closed == 0 ? 0 : -1;
}

// Puts from in the place of to, replacing any file there (a symbolic link at to is replaced, not
// followed); returns 0, or -1.
int fReplace(const char* from, const char* to) { return std::rename(from, to); }

// Removes the file name; returns 0, or -1.
int fRemove(const char* name) { return unlink(name); }

// Returns the id of this process, which keeps temporary names of two processes apart.
long fProcessId() { return static_cast<long>(getpid()); }

}  // namespace
#endif
// ---- End of the platform file operations. ----

namespace {

constexpr int kInfoHeaderBytes = 40;
constexpr int kPaletteEntries = 256;
constexpr int kBitsPerPixel = 8;
constexpr int kTempNameAttempts = 100;

// Names the attempt-th candidate temporary file for path: in the same directory as path, so that the
// rename stays within one file system.
std::string fTempName(const char* path, int attempt) {
  std::string name(path);
  const std::size_t separator = name.find_last_of(kPathSeparators);
  name.erase(separator == std::string::npos ? 0 : separator + 1);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".tessaline-%ld-%d.tmp", fProcessId(), attempt);
  return name + suffix;
}

// Stores the size bytes of image under path through a temporary file. Returns 0 when the picture is
// in place, 2 when no temporary file can be created or it cannot be put in place, 3 when not all bytes
// could be stored; on failure the temporary file is removed and whatever was at path stays. The image
// normally goes out in one write; a write that stores only part of it is continued, and one that stores
// nothing ends the attempt.
int fStorePicture(const char* path, const unsigned char* image, std::size_t size) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
    temp = fTempName(path, attempt);
    fd = fCreateExclusive(temp.c_str());
    if (fd < 0 && errno != EEXIST) return 2;
  }
  if (fd < 0) return 2;

  std::size_t stored = 0;
  while (stored < size) {
    const long long written = fWriteSome(fd, image + stored, size - stored);
    if (written <= 0) break;
    stored += static_cast<std::size_t>(written);
  }
  const bool committed = fCommitAndClose(fd) == 0;
  if (stored < size || !committed) {
    fRemove(temp.c_str());
    return 3;
  }
  if (fReplace(temp.c_str(), path) != 0) {
    fRemove(temp.c_str());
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

// Writes the canvas and its palette to path as an 8-bit palettised BMP file, creating it or replacing
// what was there. Returns 0 when the whole picture is in place; 1 when the staging buffer cannot be
// allocated (nothing is created); 2 when the file cannot be created or put in place; 3 when fewer bytes
// were stored than the file size. After a failure an older picture at path is untouched. The canvas
// and the palette are never changed.
int GraphicDumpDisplay(const char* path) {
  if (path == nullptr) return 2;
  const std::int64_t pixelBytes =
      static_cast<std::int64_t>(GRAPHIC_MAX_ROW) * static_cast<std::int64_t>(GRAPHIC_MAX_COL);
  const std::int64_t fileBytes = pixelBytes + kBmpHeaderBytes;
  if (static_cast<std::uint64_t>(fileBytes) > std::numeric_limits<std::size_t>::max()) return 1;
  const std::size_t size = static_cast<std::size_t>(fileBytes);

  _Graphic_picbase = static_cast<unsigned char*>(std::malloc(size));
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
