// platform/Platform.cpp
//
// Every operation of platform/Platform.h. Each build first gives the few system calls it differs in
// (Windows: the C runtime's wide functions and the system's own lock; Linux: POSIX calls), each under
// the same name and taking paths as the system spells them, and the operations that need no path;
// the operations on paths, which convert the JVM's paths and call these, and the read of the input
// are written once below. All of them are the real entries of the table SysCalls, through which each
// Sys function calls, at the end.
#include "platform/Platform.h"

#include <cerrno>
#include <cstring>

#include "platform/PathText.h"

// What each build gives, in an unnamed namespace, for the operations written once at the end:
//   NativeChar            the character type of the system's paths
//   fNativePath(p, out)   converts the JVM's path p into out; false when it cannot be converted
//   fOpenRegularText(p)   opens p for reading in text mode, never waiting, when it is a regular file
//                         (links followed); null when it cannot be opened or is anything else
//   fRegularModTime(p, s) the last modification of the regular file p (links followed) in *s, in
//                         seconds from 1970 UTC; false when p cannot be queried or is no regular file
//   fCreateExclusive(p)   creates p as a new file for writing, never through an existing name, and
//                         returns its descriptor, or -1 with errno set
//   fRename(a, b)         puts the file a in the place of b, replacing what is there; 0 or -1
//   fUnlink(p)            removes the file p; 0 or -1
// and the real functions of the operations that take no path: fLock, fUnlock, fLocalTime,
// fFolderLength, fWriteSome, fStartWriteBack, fCommitAndClose, fRandomBytes and fAdviseLargePages,
// each doing what the Sys function of its name promises.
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
#include <sys/stat.h>
#include <sys/types.h>

namespace {

using NativeChar = wchar_t;  // the wide functions take UTF-16
SRWLOCK iCallLock = SRWLOCK_INIT;
constexpr std::size_t kMaxWriteChunk = 1u << 30;  // _write counts in an unsigned int

// Not valid modified UTF-8, U+0000 or a path too long cannot be converted.
bool fNativePath(const char* path, NativeChar (&out)[kNativePathSize]) {
  static_assert(sizeof(NativeChar) == sizeof(std::uint16_t), "wide characters are UTF-16 units");
  std::uint16_t units[kNativePathSize];
  if (fMutf8ToUtf16(path, units, kNativePathSize) < 0) return false;
  std::memcpy(out, units, sizeof units);
  return true;
}

// A named pipe, the console and the other devices open at once but may block a read or never end it;
// only a file on a disk is kept. A folder does not open at all without backup semantics. The sharing
// is that of the C runtime's own fopen.
std::FILE* fOpenRegularText(const NativeChar* path) {
  HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_TEXT);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "r");
  if (file == nullptr) _close(fd);  // closes the handle with it
  return file;
}

bool fRegularModTime(const NativeChar* path, std::int64_t* seconds) {
  struct _stat64 status;
  if (_wstat64(path, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return false;
  *seconds = status.st_mtime;
  return true;
}

int fCreateExclusive(const NativeChar* path) {
  return _wopen(path, _O_BINARY | _O_CREAT | _O_EXCL | _O_WRONLY, _S_IREAD | _S_IWRITE);
}

int fRename(const NativeChar* from, const NativeChar* to) {
  return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}

int fUnlink(const NativeChar* path) { return _wunlink(path); }

void fLock() { AcquireSRWLockExclusive(&iCallLock); }
void fUnlock() { ReleaseSRWLockExclusive(&iCallLock); }

bool fLocalTime(std::int64_t seconds, std::tm* local) {
  const __time64_t time = seconds;
  _tzset();
  return _localtime64_s(local, &time) == 0;
}

std::size_t fFolderLength(const char* path) {
  const char* end = nullptr;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\' || *at == ':') end = at + 1;
  }
  return end != nullptr ? static_cast<std::size_t>(end - path) : 0;
}

long long fWriteSome(int fd, const unsigned char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(size < kMaxWriteChunk ? size : kMaxWriteChunk));
}

// Windows has no way to start the write-back alone; the flush of fCommitAndClose does it all.
void fStartWriteBack(int fd) { (void)fd; }

int fCommitAndClose(int fd) {
  const int committed = _commit(fd);
  const int closed = _close(fd);
  return committed == 0 && closed == 0 ? 0 : -1;
}

// RtlGenRandom, which advapi32.dll exports as SystemFunction036: the generator behind the C runtime's
// rand_s, taken directly so that nothing falls back to a predictable one where rand_s is missing. The
// DLL is loaded once by its full path in the system folder, never through the search path, and kept.
bool fRandomBytes(unsigned char* bytes, std::size_t size) {
  using Generate = BOOLEAN(WINAPI*)(PVOID, ULONG);
  static const Generate generate = []() -> Generate {
    static const wchar_t kName[] = L"\\advapi32.dll";
    wchar_t path[MAX_PATH];
    const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
    if (folder == 0 || folder + sizeof kName / sizeof kName[0] > MAX_PATH) return nullptr;
    std::memcpy(path + folder, kName, sizeof kName);
    HMODULE module = LoadLibraryW(path);
    if (module == nullptr) return nullptr;
    // Through a function type without parameters, which every function pointer converts to.
    return reinterpret_cast<Generate>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "SystemFunction036")));
  }();
  return size <= 256 && generate != nullptr && generate(bytes, static_cast<ULONG>(size));
}

void fAdviseLargePages(void*, std::size_t) {}

}  // namespace

#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace {

using NativeChar = char;  // the system takes UTF-8 bytes
// A static mutex needs no set-up and nothing at exit.
pthread_mutex_t iCallLock = PTHREAD_MUTEX_INITIALIZER;
constexpr std::size_t kMaxWriteChunk = std::numeric_limits<ssize_t>::max();

// U+0000 or a path too long cannot be converted; other bytes pass as they are.
bool fNativePath(const char* path, NativeChar (&out)[kNativePathSize]) {
  return fMutf8ToUtf8(path, out, kNativePathSize) >= 0;
}

// Whether statx found a regular file: at (with AT_EMPTY_PATH, the open descriptor itself) or path.
// statx, not stat, keeps the library loadable on older C runtimes.
bool fIsRegular(int at, const char* path, int flags) {
  struct statx status;
  return statx(at, path, flags, STATX_TYPE, &status) == 0 && S_ISREG(status.stx_mode);
}

// Anything but a regular file is refused before it is opened, so that opening it does nothing to a
// device. The path can change hands between that look and the opening, so the file is opened without
// waiting (a FIFO without a writer would block the open, a terminal must not become the process's)
// and looked at once more; a regular file is then read as usual, waiting where it must.
std::FILE* fOpenRegularText(const NativeChar* path) {
  if (!fIsRegular(AT_FDCWD, path, 0)) return nullptr;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const int flags = fcntl(fd, F_GETFL);
  if (!fIsRegular(fd, "", AT_EMPTY_PATH) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "r");
  if (file == nullptr) close(fd);
  return file;
}

bool fRegularModTime(const NativeChar* path, std::int64_t* seconds) {
  struct statx status;
  if (statx(AT_FDCWD, path, 0, STATX_TYPE | STATX_MTIME, &status) != 0) return false;
  if (!S_ISREG(status.stx_mode)) return false;
  *seconds = status.stx_mtime.tv_sec;
  return true;
}

// Mode 0666 less the umask is what a plain fopen for writing would give the picture.
int fCreateExclusive(const NativeChar* path) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int fRename(const NativeChar* from, const NativeChar* to) { return std::rename(from, to); }

int fUnlink(const NativeChar* path) { return unlink(path); }

void fLock() { pthread_mutex_lock(&iCallLock); }
void fUnlock() { pthread_mutex_unlock(&iCallLock); }

bool fLocalTime(std::int64_t seconds, std::tm* local) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  if (static_cast<std::int64_t>(time) != seconds) return false;
  tzset();  // take up the process's current time zone, as localtime would
  return localtime_r(&time, local) != nullptr;
}

std::size_t fFolderLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? static_cast<std::size_t>(slash + 1 - path) : 0;
}

long long fWriteSome(int fd, const unsigned char* bytes, std::size_t size) {
  ssize_t written;
  do {
    written = write(fd, bytes, size < kMaxWriteChunk ? size : kMaxWriteChunk);
  } while (written < 0 && errno == EINTR);
  return written;
}

// The file's pages go to the disk from here on, without waiting for them; the fsync of
// fCommitAndClose then waits for what is left, and finds the blocks of every file started this way
// already allotted, so that one commit of the file system's journal serves all of them.
void fStartWriteBack(int fd) { sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

int fCommitAndClose(int fd) {
  const int committed = fsync(fd);
  const int closed = close(fd);
  return committed == 0 && closed == 0 ? 0 : -1;
}

// getentropy draws on the kernel's generator and waits only until it is first seeded, early in a boot.
bool fRandomBytes(unsigned char* bytes, std::size_t size) { return getentropy(bytes, size) == 0; }

void fAdviseLargePages(void* start, std::size_t bytes) { madvise(start, bytes, MADV_HUGEPAGE); }

}  // namespace

#endif

// ---- The operations on paths and streams, the same on every build, and the table. ----

namespace {

std::FILE* fOpenInput(const char* path) {
  NativeChar native[kNativePathSize];
  return fNativePath(path, native) ? fOpenRegularText(native) : nullptr;
}

// The stream's error indicator stays set once a read has failed, so the read that finds nothing
// more after a failure reports it.
long long fReadBlock(std::FILE* stream, char* bytes, std::size_t size) {
  const std::size_t stored = std::fread(bytes, 1, size, stream);
  return stored == 0 && std::ferror(stream) != 0 ? -1 : static_cast<long long>(stored);
}

bool fModTime(const char* path, std::int64_t* seconds) {
  NativeChar native[kNativePathSize];
  return fNativePath(path, native) && fRegularModTime(native, seconds);
}

int fCreateNew(const char* path, bool* taken) {
  *taken = false;
  NativeChar native[kNativePathSize];
  if (!fNativePath(path, native)) return -1;
  const int fd = fCreateExclusive(native);
  *taken = fd < 0 && errno == EEXIST;
  return fd;
}

int fReplace(const char* from, const char* to) {
  NativeChar nativeFrom[kNativePathSize], nativeTo[kNativePathSize];
  if (!fNativePath(from, nativeFrom) || !fNativePath(to, nativeTo)) return -1;
  return fRename(nativeFrom, nativeTo);
}

int fRemove(const char* path) {
  NativeChar native[kNativePathSize];
  return fNativePath(path, native) ? fUnlink(native) : -1;
}

// The table of this build's real functions.
constexpr SysCalls fRealCalls() {
  SysCalls calls{};
  calls.lock = &fLock;
  calls.unlock = &fUnlock;
  calls.openInput = &fOpenInput;
  calls.readBlock = &fReadBlock;
  calls.modTime = &fModTime;
  calls.localTime = &fLocalTime;
  calls.folderLength = &fFolderLength;
  calls.createNew = &fCreateNew;
  calls.writeSome = &fWriteSome;
  calls.startWriteBack = &fStartWriteBack;
  calls.commitAndClose = &fCommitAndClose;
  calls.replace = &fReplace;
  calls.remove = &fRemove;
  calls.randomBytes = &fRandomBytes;
  calls.adviseLargePages = &fAdviseLargePages;
  return calls;
}

}  // namespace

#if defined(TESSALINE_SYS_REPLACEABLE)
const SysCalls kSysRealCalls = fRealCalls();
SysCalls iSysCalls = fRealCalls();
#else
namespace {
// Fixed, so that the compiler calls the real functions directly.
constexpr SysCalls iSysCalls = fRealCalls();
}  // namespace
#endif

// ---- Each operation through its entry of the table. ----

void SysLock() { iSysCalls.lock(); }
void SysUnlock() { iSysCalls.unlock(); }
std::FILE* SysOpenInput(const char* path) { return iSysCalls.openInput(path); }
long long SysReadBlock(std::FILE* stream, char* bytes, std::size_t size) {
  return iSysCalls.readBlock(stream, bytes, size);
}
bool SysModTime(const char* path, std::int64_t* seconds) { return iSysCalls.modTime(path, seconds); }
bool SysLocalTime(std::int64_t seconds, std::tm* local) { return iSysCalls.localTime(seconds, local); }
std::size_t SysFolderLength(const char* path) { return iSysCalls.folderLength(path); }
int SysCreateNew(const char* path, bool* taken) { return iSysCalls.createNew(path, taken); }
long long SysWriteSome(int fd, const unsigned char* bytes, std::size_t size) {
  return iSysCalls.writeSome(fd, bytes, size);
}
void SysStartWriteBack(int fd) { iSysCalls.startWriteBack(fd); }
int SysCommitAndClose(int fd) { return iSysCalls.commitAndClose(fd); }
int SysReplace(const char* from, const char* to) { return iSysCalls.replace(from, to); }
int SysRemove(const char* path) { return iSysCalls.remove(path); }
bool SysRandomBytes(unsigned char* bytes, std::size_t size) { return iSysCalls.randomBytes(bytes, size); }
void SysAdviseLargePages(void* start, std::size_t bytes) { iSysCalls.adviseLargePages(start, bytes); }
