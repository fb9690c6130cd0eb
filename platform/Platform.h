// platform/Platform.h
//
// Everything in which the Windows and the Linux builds differ, one narrow function per operation:
// opening and reading the input, a file's status and the local time, creating, writing back, flushing,
// renaming and removing a picture file, unpredictable bytes for the names of its temporary file, the
// large-page advice for the measurement table, and the lock that keeps calls from overlapping. Paths
// come in as the JVM's modified UTF-8 and are converted here (platform/PathText) just before the system
// sees them; a path that cannot be converted is a file that cannot be opened. No other module of the
// library tests which platform it is built for. Beside this module, platform/GlibcFloor.cpp lets the
// Linux natives load on older C libraries; it is linked into them only and nothing calls it.
//
// Every Sys function calls its entry of one table, SysCalls, whose entries are the real functions of
// the build. In the library that table is fixed. A test build of this module (compiled with
// TESSALINE_SYS_REPLACEABLE) makes it a variable, iSysCalls, in which a test puts a function of its
// own to make one operation fail, and from which it calls on to the real one in kSysRealCalls:
//   iSysCalls.writeSome = [](int, const unsigned char*, std::size_t) -> long long { return -1; };
//   ... the call under test ...
//   iSysCalls = kSysRealCalls;
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

// Alignment of the measurement table's first column: a large page where the system can back the table
// with large pages, which saves most of the page faults of a full file; the plain alignment elsewhere.
#if defined(__linux__)
constexpr std::size_t kSysTableAlignment = std::size_t{2} << 20;
#else
constexpr std::size_t kSysTableAlignment = alignof(std::int32_t);
#endif

// Takes the process-wide lock of a call, waiting while another thread holds it. Not recursive.
void SysLock();

// Gives the lock back.
void SysUnlock();

// Opens the file at path for reading in text mode, without ever waiting to open it. Returns null when
// it cannot be opened, when the path cannot be converted, or when it is not a regular file (symbolic
// links followed): a folder, a FIFO, a device or a socket, any of which would block the call or never
// end it.
std::FILE* SysOpenInput(const char* path);

// Reads up to size bytes of stream into bytes and returns how many it stored; less than size only at
// the end of the stream or where it failed. Returns -1 when it stores none and the stream has failed,
// now or at an earlier read (a failure stays with the stream), so that a reader that reads on to the
// end learns of every failure.
long long SysReadBlock(std::FILE* stream, char* bytes, std::size_t size);

// Stores the last modification time of the regular file at path (symbolic links followed) in
// *seconds, counted from 1970-01-01 UTC. Returns false when the path cannot be queried or is not a
// regular file.
bool SysModTime(const char* path, std::int64_t* seconds);

// Fills *local with seconds as calendar time in the process's current time zone. Returns false when
// the time cannot be converted.
bool SysLocalTime(std::int64_t seconds, std::tm* local);

// Returns how many leading bytes of path name its folder, the last separator included: 0 when path
// has none. "/" separates on every build; Windows also takes "\" and the ":" of a drive.
std::size_t SysFolderLength(const char* path);

// Creates path as a new file for writing, never through an existing name, and returns its
// descriptor. Returns -1 on failure, with *taken set when the name exists already.
int SysCreateNew(const char* path, bool* taken);

// Writes up to size bytes to the descriptor; returns the count stored (it may be less), or -1.
long long SysWriteSome(int fd, const unsigned char* bytes, std::size_t size);

// Starts putting what was written to the descriptor on the disk, where the system can, without waiting
// for it: a later SysCommitAndClose of several files started so waits about as long as that of one.
// No effect elsewhere and never a failure (the commit reports what went wrong).
void SysStartWriteBack(int fd);

// Flushes the file to the disk, then closes the descriptor; returns 0, or -1 when either step fails.
int SysCommitAndClose(int fd);

// Puts the file from in the place of to, replacing any file there (a symbolic link at to is replaced,
// not followed); returns 0, or -1.
int SysReplace(const char* from, const char* to);

// Removes the file at path; returns 0, or -1.
int SysRemove(const char* path);

// Fills bytes with size (at most 256) bytes from the system's generator of unpredictable numbers, the
// one it seeds its own keys from. Returns false when the system gives none.
bool SysRandomBytes(unsigned char* bytes, std::size_t size);

// Asks the system, where it can, to back bytes of memory from start with large pages; no effect
// elsewhere and never a failure.
void SysAdviseLargePages(void* start, std::size_t bytes);

// The table the Sys functions call through: one entry per function, named after it, of its type.
struct SysCalls {
  void (*lock)();
  void (*unlock)();
  std::FILE* (*openInput)(const char* path);
  long long (*readBlock)(std::FILE* stream, char* bytes, std::size_t size);
  bool (*modTime)(const char* path, std::int64_t* seconds);
  bool (*localTime)(std::int64_t seconds, std::tm* local);
  std::size_t (*folderLength)(const char* path);
  int (*createNew)(const char* path, bool* taken);
  long long (*writeSome)(int fd, const unsigned char* bytes, std::size_t size);
  void (*startWriteBack)(int fd);
  int (*commitAndClose)(int fd);
  int (*replace)(const char* from, const char* to);
  int (*remove)(const char* path);
  bool (*randomBytes)(unsigned char* bytes, std::size_t size);
  void (*adviseLargePages)(void* start, std::size_t bytes);
};

#if defined(TESSALINE_SYS_REPLACEABLE)
// Test builds only. The table every Sys function calls through, the real functions at load; a test
// changes an entry to make an operation fail, and puts kSysRealCalls back when it is done.
extern SysCalls iSysCalls;

// The real functions of this build, each where the table holds it at load.
extern const SysCalls kSysRealCalls;
#endif
