// platform/Platform.cpp
//
// The Windows build (the C runtime's wide functions and the system's own lock) and the Linux build
// (POSIX calls) of every operation of platform/Platform.h.
#include "platform/Platform.h"

#include "platform/PathText.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600  // slim reader/writer locks
#endif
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
#include <sys/types.h>

namespace {

SRWLOCK iCallLock = SRWLOCK_INIT;
constexpr std::size_t kMaxWriteChunk = 1u << 30;  // _write counts in an unsigned int

// Converts path for the wide functions into out; false when it is not valid modified UTF-8, holds
// U+0000 or is too long.
bool fWidePath(const char* path, wchar_t (&out)[kNativePathSize]) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint16_t), "wide characters are UTF-16 units");
  std::uint16_t units[kNativePathSize];
  if (fMutf8ToUtf16(path, units, kNativePathSize) < 0) return false;
  std::memcpy(out, units, sizeof units);
  return true;
}

}  // namespace

void SysLock() { AcquireSRWLockExclusive(&iCallLock); }

void SysUnlock() { ReleaseSRWLockExclusive(&iCallLock); }

std::FILE* SysOpenInput(const char* path) {
  wchar_t wide[kNativePathSize];
  if (!fWidePath(path, wide)) return nullptr;
  std::FILE* file = _wfopen(wide, L"r");
  if (file == nullptr) return nullptr;
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) == _S_IFDIR) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool SysModTime(const char* path, std::int64_t* seconds) {
  wchar_t wide[kNativePathSize];
  struct _stat64 status;
  if (!fWidePath(path, wide) || _wstat64(wide, &status) != 0) return false;
  if ((status.st_mode & _S_IFMT) != _S_IFREG) return false;
  *seconds = status.st_mtime;
  return true;
}

bool SysLocalTime(std::int64_t seconds, std::tm* local) {
  const __time64_t time = seconds;
  _tzset();
  return _localtime64_s(local, &time) == 0;
}

std::size_t SysFolderLength(const char* path) {
  const char* end = nullptr;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\' || *at == ':') end = at + 1;
  }
  return end != nullptr ? static_cast<std::size_t>(end - path) : 0;
}

int SysCreateNew(const char* path, bool* taken) {
  *taken = false;
  wchar_t wide[kNativePathSize];
  if (!fWidePath(path, wide)) return -1;
  const int fd = _wopen(wide, _O_BINARY | _O_CREAT | _O_EXCL | _O_WRONLY, _S_IREAD | _S_IWRITE);
  *taken = fd < 0 && errno == EEXIST;
  return fd;
}

long long SysWriteSome(int fd, const unsigned char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(size < kMaxWriteChunk ? size : kMaxWriteChunk));
}

int SysCommitAndClose(int fd) {
  const int committed = _commit(fd);
  const int closed = _close(fd);
  return committed == 0 && closed == 0 ? 0 : -1;
}

int SysReplace(const char* from, const char* to) {
  wchar_t wideFrom[kNativePathSize], wideTo[kNativePathSize];
  if (!fWidePath(from, wideFrom) || !fWidePath(to, wideTo)) return -1;
  return MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}

int SysRemove(const char* path) {
  wchar_t wide[kNativePathSize];
  return fWidePath(path, wide) ? _wunlink(wide) : -1;
}

long SysProcessId() { return static_cast<long>(_getpid()); }

void SysAdviseLargePages(void*, std::size_t) {}

#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace {

// A static mutex needs no set-up and nothing at exit.
pthread_mutex_t iCallLock = PTHREAD_MUTEX_INITIALIZER;
constexpr std::size_t kMaxWriteChunk = std::numeric_limits<ssize_t>::max();

// Converts path for the system into out; false when it holds U+0000 or is too long.
bool fSystemPath(const char* path, char (&out)[kNativePathSize]) {
  return fMutf8ToUtf8(path, out, kNativePathSize) >= 0;
}

// Fills *status with what the system knows of path (links followed) or, for a null path, of the
// open descriptor fd. statx keeps the library loadable on older C runtimes than stat would.
bool fStatus(int fd, const char* path, unsigned mask, struct statx* status) {
  if (path == nullptr) return statx(fd, "", AT_EMPTY_PATH, mask, status) == 0;
  return statx(AT_FDCWD, path, 0, mask, status) == 0;
}

}  // namespace

void SysLock() { pthread_mutex_lock(&iCallLock); }

void SysUnlock() { pthread_mutex_unlock(&iCallLock); }

std::FILE* SysOpenInput(const char* path) {
  char native[kNativePathSize];
  if (!fSystemPath(path, native)) return nullptr;
  std::FILE* file = std::fopen(native, "r");
  if (file == nullptr) return nullptr;
  struct statx status;
  if (!fStatus(fileno(file), nullptr, STATX_TYPE, &status) || S_ISDIR(status.stx_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool SysModTime(const char* path, std::int64_t* seconds) {
  char native[kNativePathSize];
  struct statx status;
  if (!fSystemPath(path, native) || !fStatus(AT_FDCWD, native, STATX_TYPE | STATX_MTIME, &status)) {
    return false;
  }
  if (!S_ISREG(status.stx_mode)) return false;
  *seconds = status.stx_mtime.tv_sec;
  return true;
}

bool SysLocalTime(std::int64_t seconds, std::tm* local) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  if (static_cast<std::int64_t>(time) != seconds) return false;
  tzset();  // take up the process's current time zone, as localtime would
  return localtime_r(&time, local) != nullptr;
}

std::size_t SysFolderLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? static_cast<std::size_t>(slash + 1 - path) : 0;
}

int SysCreateNew(const char* path, bool* taken) {
  *taken = false;
  char native[kNativePathSize];
  if (!fSystemPath(path, native)) return -1;
  // Mode 0666 less the umask is what a plain fopen for writing would give the picture.
  const int fd = open(native, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  *taken = fd < 0 && errno == EEXIST;
  return fd;
}

long long SysWriteSome(int fd, const unsigned char* bytes, std::size_t size) {
  ssize_t written;
  do {
    written = write(fd, bytes, size < kMaxWriteChunk ? size : kMaxWriteChunk);
  } while (written < 0 && errno == EINTR);
  return written;
}

int SysCommitAndClose(int fd) {
  const int committed = fsync(fd);
  const int closed = close(fd);
  return committed == 0 && closed == 0 ? 0 : -1;
}

int SysReplace(const char* from, const char* to) {
  char nativeFrom[kNativePathSize], nativeTo[kNativePathSize];
  if (!fSystemPath(from, nativeFrom) || !fSystemPath(to, nativeTo)) return -1;
  return std::rename(nativeFrom, nativeTo);
}

int SysRemove(const char* path) {
  char native[kNativePathSize];
  return fSystemPath(path, native) ? unlink(native) : -1;
}

long SysProcessId() { return static_cast<long>(getpid()); }

void SysAdviseLargePages(void* start, std::size_t bytes) {
  madvise(start, bytes, MADV_HUGEPAGE);
}

#endif
