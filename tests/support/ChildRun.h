// tests/support/ChildRun.h
//
// What the hostile-input and fault tests share: whole calls of the run driver in a child process, which
// starts from the library's state at load and reports how it ended (exit status, the result text left in
// returnMessage, everything it wrote on standard error), and helpers over the files a call reads and
// leaves. A fatal error ends only the child; a sanitizer report shows up on its standard error.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "LoadState.h"
#include "entry/TessalineImp.h"
#include "platform/Result.h"

namespace hardening {

constexpr int kChildSeconds = 120;  // a child still running after this is taken as hung

// How a child call ended.
struct ChildOutcome {
  int exitStatus = -1;  // exit status, or -1 when a signal ended the child
  int signal = 0;       // the signal that ended the child, else 0
  std::string result;   // returnMessage when the child ended
  std::string errors;   // everything the child wrote on standard error
};

// What a child call is asked to do: the call's arguments, the limit on the size of any file it
// writes (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write beyond it just fails; -1 for none), and
// what the child does first (a fault test arms its faults there).
struct ChildCall {
  std::string path;
  int plotMode = 2;
  int columnSelector = 1;
  int rowSelector = 0;
  int blockSelector = 2;
  long long fileSizeLimit = -1;
  std::function<void()> prepare;  // run in the child just before the call, when set
};

// Whole content of the file at path; empty when it cannot be read.
inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Creates (or replaces) the file at path with bytes.
inline void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Removes path and everything below it, then makes it an empty folder.
inline void FreshFolder(const std::string& path) {
  const std::string command = "rm -rf '" + path + "' && mkdir -p '" + path + "'";
  if (std::system(command.c_str()) != 0) std::abort();
}

// Names of the entries of the folder, "." and ".." left out.
inline std::set<std::string> FolderEntries(const std::string& path) {
  std::set<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.insert(entry->d_name);
    }
    closedir(dir);
  }
  return names;
}

// "" when the file at path is a complete picture (a BMP header whose size field is the file's length
// and equals 1078 plus its width times its height), else what is wrong with it.
inline std::string PictureFault(const std::string& path) {
  const std::string bytes = ReadWhole(path);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return path + ": no BMP header";
  auto field = [&bytes](int at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return static_cast<std::uint64_t>(value);
  };
  if (field(2) != bytes.size()) return path + ": size field differs from the file's length";
  if (field(18) * field(22) + 1078 != bytes.size()) return path + ": length is not 1078 + width x height";
  return "";
}

namespace detail {
inline int resultFd = -1;

// Leaves returnMessage in the result pipe as the child ends, however it ends.
inline void SaveResult() {
  if (resultFd >= 0 && write(resultFd, returnMessage, std::strlen(returnMessage)) < 0) _exit(99);
}
}  // namespace detail

// Reads both pipes until the child has closed them, appending to errors and result.
inline void DrainPipes(int errorsFd, int resultFd, std::string* errors, std::string* result) {
  pollfd fds[2] = {{errorsFd, POLLIN, 0}, {resultFd, POLLIN, 0}};
  std::string* sinks[2] = {errors, result};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      const ssize_t got = read(fds[k].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[k]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[k].fd);
        fds[k].fd = -1;
        --open;
      }
    }
  }
}

// Makes call in a child process started from the library's state at load, waits for it and reports how
// it ended. Standard error and the result text come back through pipes, which no file-size limit
// touches. A child that runs longer than kChildSeconds is ended by SIGALRM.
inline ChildOutcome RunInChild(const ChildCall& call) {
  int errorsPipe[2], resultPipe[2];
  if (pipe(errorsPipe) != 0 || pipe(resultPipe) != 0) std::abort();
  std::fflush(nullptr);

  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    close(errorsPipe[0]);
    close(resultPipe[0]);
    dup2(errorsPipe[1], STDERR_FILENO);
    close(errorsPipe[1]);
    detail::resultFd = resultPipe[1];
    std::atexit(detail::SaveResult);
    alarm(kChildSeconds);
    if (call.fileSizeLimit >= 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlim_t bytes = static_cast<rlim_t>(call.fileSizeLimit);
      const rlimit limit = {bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    resetToLoadState();
    if (call.prepare) call.prepare();
    _main(1, call.path.c_str(), "", call.columnSelector, call.rowSelector, call.blockSelector,
          call.plotMode);
    std::exit(0);
  }

  close(errorsPipe[1]);
  close(resultPipe[1]);
  ChildOutcome outcome;
  DrainPipes(errorsPipe[0], resultPipe[0], &outcome.errors, &outcome.result);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

}  // namespace hardening
