// bench/BatchBench.cpp
//
// The benchmark's batch rows (see BatchBench.h). Each batch is a real run of the command's main class
// with its stdout thrown away, timed from its fork to its end; its closing line on standard error
// gives the time its workers took to be ready and the time from then until the last file was
// analysed, the two other figures of a row. The coordinator's
// memory is its own peak resident size (VmHWM of /proc/PID/status), read every 10 ms while it runs:
// the workers are processes of their own and do not count.
#include "bench/BatchBench.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Exec.h"
#include "bench/Generator.h"
#include "input/Table.h"

namespace {

constexpr int kBatchFiles = 96;
constexpr std::int32_t kBatchRows = kTableRows;
constexpr std::uint64_t kBatchSeed = 20240918;
constexpr int kJobCounts[] = {1, 2, 4, 8};
constexpr double kMinScaling = 0.7;        // N jobs: files/s >= 0.7 N x 1 job's
constexpr int kMostJobsWhole = 4;          // ... timed whole, for N up to this (and half the cores)
constexpr int kMostJobsReady = 8;          // ... from the workers' readiness, for N up to this (and half)
constexpr int kReadyJobs = 8;              // the workers whose start is held to
constexpr double kMaxReadySeconds = 0.3;   // ... from the batch's start until all of them are ready
constexpr double kMaxOneJobRatio = 1.5;    // 1 job's time / the same files one by one in one JVM
constexpr int kSmallFolders = 100;
constexpr int kSmallPerFolder = 100;       // 10,000 small files in all
constexpr int kPageFolders = 10;           // of them, the 1,000 files of the page's look
constexpr int kPageRuns = 3;               // loads of the page; the median is reported
constexpr double kMaxPageLoadSeconds = 2.0;  // a 1,000-file page to its load event
constexpr int kSmallSide = 8;              // CM x C1 settings of a small file, one C2
constexpr double kMaxCoordinatorMiB = 128;
constexpr const char* kCoordinatorHeap = "-Xmx32m";
constexpr int kWatchMs = 10;

// What one run of a program gave.
struct Run {
  std::string failure;  // empty when it exited with status 0 (or the expected one)
  std::string err;      // its standard error
  long peakKiB = 0;     // its own peak resident memory, when watched
  double seconds = 0;   // from its start to its end, as a user times it
};

// Removes one entry of a tree that nftw walks, the entries inside a folder before the folder.
int fRemoveEntry(const char* path, const struct stat*, int, FTW*) { return std::remove(path); }

// Removes the file or folder at path with everything inside it; a missing one is nothing to do.
void fRemoveTree(const std::string& path) {
  nftw(path.c_str(), fRemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

double fMedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Returns VmHWM of the process pid in KiB, or -1 once it is gone.
long fPeakKiB(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%ld/status", static_cast<long>(pid));
  std::FILE* status = std::fopen(path, "r");
  if (status == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

// Runs args with standard output to out (a path) and standard error kept, stopped after
// timeoutSeconds; its peak memory is watched every kWatchMs.
Run fRun(const std::vector<std::string>& args, const char* out, int timeoutSeconds) {
  Run run;
  int fds[2];
  if (pipe(fds) != 0) {
    run.failure = std::string("pipe: ") + std::strerror(errno);
    return run;
  }
  std::fflush(nullptr);
  timespec began{};
  clock_gettime(CLOCK_MONOTONIC, &began);
  const pid_t pid = fork();
  if (pid < 0) {
    run.failure = std::string("fork: ") + std::strerror(errno);
    return run;
  }
  if (pid == 0) {
    const int sink = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(sink, STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    BenchExec(args, timeoutSeconds);
  }
  close(fds[1]);
  int status = 0;
  bool ended = false;
  bool open = true;
  while (!ended || open) {
    pollfd p{fds[0], POLLIN, 0};
    if (open && poll(&p, 1, kWatchMs) > 0) {
      char chunk[4096];
      const ssize_t n = read(fds[0], chunk, sizeof chunk);
      if (n > 0) run.err.append(chunk, static_cast<std::size_t>(n));
      else open = false;
    } else if (!open) {
      usleep(kWatchMs * 1000);
    }
    if (!ended) {
      const long kib = fPeakKiB(pid);
      if (kib > run.peakKiB) run.peakKiB = kib;
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (ended) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        run.seconds = static_cast<double>(now.tv_sec - began.tv_sec) + (now.tv_nsec - began.tv_nsec) / 1e9;
      }
    }
  }
  close(fds[0]);
  if (WIFSIGNALED(status)) {
    run.failure = "signal " + std::to_string(WTERMSIG(status));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.failure = "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " + run.err;
  }
  return run;
}

// Runs the one-JVM baseline over files split into parts equal shares, the parts at once, each in a
// JVM of its own; returns the seconds until the last had analysed its share (each JVM's own timing,
// its start left out), or -1 with *failure set.
double fSplitJvms(const std::vector<std::string>& files, int parts, const std::string& dir, int timeoutSeconds,
                  std::string* failure) {
  std::vector<pid_t> pids;
  std::vector<std::string> outs;
  for (int part = 0; part < parts; ++part) {
    std::vector<std::string> args = {TESSALINE_BENCH_JAVA, "-Djava.library.path=" TESSALINE_BENCH_LIBRARY_DIR, "-cp",
                                     TESSALINE_BENCH_HOST_JAR ":" TESSALINE_BENCH_CALLS_JAR, "JvmFiles"};
    for (std::size_t k = static_cast<std::size_t>(part); k < files.size(); k += static_cast<std::size_t>(parts)) {
      args.push_back(files[k]);
    }
    outs.push_back(dir + "/batch-split-" + std::to_string(part) + ".txt");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int sink = open(outs.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      dup2(sink, STDOUT_FILENO);
      BenchExec(args, timeoutSeconds);
    }
    if (pid > 0) pids.push_back(pid);
  }
  double slowest = 0;
  bool ok = pids.size() == static_cast<std::size_t>(parts);
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  for (const std::string& out : outs) {
    double seconds = 0;
    std::FILE* printed = std::fopen(out.c_str(), "r");
    ok = ok && printed != nullptr && std::fscanf(printed, "files %lf", &seconds) == 1;
    if (printed != nullptr) std::fclose(printed);
    std::remove(out.c_str());
    slowest = std::max(slowest, seconds);
  }
  if (!ok) {
    *failure = "one JVM per share: a JVM failed";
    return -1;
  }
  return slowest;
}

// Reads "..., in S s (T s to start N workers, A s analysing)" from the batch's closing line: the
// seconds its workers took to start and those from then until the last file was analysed.
bool fClosing(const std::string& err, double* start, double* analysing) {
  const std::size_t at = err.rfind(" s to start ");
  const std::size_t open = err.rfind('(', at);
  const std::size_t comma = err.find(", ", at);
  return at != std::string::npos && open != std::string::npos && comma != std::string::npos &&
         std::sscanf(err.c_str() + open, "(%lf", start) == 1 &&
         std::sscanf(err.c_str() + comma, ", %lf s analysing", analysing) == 1;
}

// The command line of a batch with jobs workers over the folder, with the JVM options given.
std::vector<std::string> fBatchCommand(const std::vector<std::string>& jvm, int jobs, const std::string& folder,
                                       const std::string& report) {
  std::vector<std::string> args = {TESSALINE_BENCH_JAVA, "-Djava.library.path=" TESSALINE_BENCH_LIBRARY_DIR};
  args.insert(args.end(), jvm.begin(), jvm.end());
  args.insert(args.end(), {"-cp", TESSALINE_BENCH_HOST_JAR, "Tessaline", folder, "--jobs", std::to_string(jobs)});
  if (!report.empty()) args.insert(args.end(), {"--report", report});
  return args;
}

// Writes the 10,000 small files: kSmallSide x kSmallSide settings of one C2, one lane, a zero disc.
bool fWriteSmallFiles(const std::string& folder) {
  mkdir(folder.c_str(), 0777);
  for (int d = 0; d < kSmallFolders; ++d) {
    const std::string sub = folder + "/d" + std::to_string(100 + d);
    mkdir(sub.c_str(), 0777);
    for (int f = 0; f < kSmallPerFolder; ++f) {
      const std::string path = sub + "/f" + std::to_string(1000 + f) + ".txt";
      std::FILE* out = std::fopen(path.c_str(), "w");
      if (out == nullptr) return false;
      std::fputs("cm,c1,c2,LnErs0\n", out);
      const int centre = 2 + (d + f) % 4;
      for (int cm = 0; cm < kSmallSide; ++cm) {
        for (int c1 = 0; c1 < kSmallSide; ++c1) {
          const int d2 = (cm - centre) * (cm - centre) + (c1 - 3) * (c1 - 3);
          std::fprintf(out, "%d,%d,0,%d\n", cm, c1, d2 <= 4 ? 0 : 1 << std::min(d2, 16));
        }
      }
      if (std::fclose(out) != 0) return false;
    }
  }
  return true;
}

const char* fVerdictOf(bool ok, int* failed) {
  if (!ok) ++*failed;
  return ok ? "ok  " : "MISS";
}

}  // namespace

int BenchBatchRows(const std::string& dir, int runs, int timeoutSeconds, bool keep) {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const std::string folder = dir + "/batch";
  mkdir(folder.c_str(), 0777);
  std::vector<std::string> files;
  for (int k = 0; k < kBatchFiles; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%02d.txt", k);
    files.push_back(folder + name);
    struct stat st{};
    if (stat(files.back().c_str(), &st) == 0) continue;
    if (BenchWriteEyeFile(files.back().c_str(), kLayoutSweep, kBatchRows, kBatchSeed + static_cast<std::uint64_t>(k)) != 0) {
      std::printf("batch: cannot write %s\n", files.back().c_str());
      return 1;
    }
  }
  std::vector<int> jobCounts;
  for (int jobs : kJobCounts) {
    if (jobs <= cores) jobCounts.push_back(jobs);
  }
  // The most jobs the readiness target holds on this machine (half its cores, at most 8) is a row of
  // its own where it is none of the usual counts (7 on 15 cores).
  const int mostHeld = static_cast<int>(std::min<long>(kMostJobsReady, cores / 2));
  if (mostHeld > 1 && std::find(jobCounts.begin(), jobCounts.end(), mostHeld) == jobCounts.end()) {
    jobCounts.insert(std::upper_bound(jobCounts.begin(), jobCounts.end(), mostHeld), mostHeld);
  }

  // The workers' class-data archive goes into a cache folder of the benchmark's own: a first batch
  // makes it (its time is shown, not held), and every batch after it starts its workers from it.
  const std::string cache = dir + "/batch-cache";
  fRemoveTree(cache);
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  int failed = 0;
  std::string failure;
  const Run first = fRun(fBatchCommand({}, jobCounts.back(), folder, ""), "/dev/null", timeoutSeconds);
  double firstStart = 0, firstAnalysing = 0;
  if (!first.failure.empty() || !fClosing(first.err, &firstStart, &firstAnalysing)) {
    failure = "the first batch: " + (first.failure.empty() ? "no closing line: " + first.err : first.failure);
  }

  // Rounds of one batch per job count, and of the files one by one in one JVM (the baseline of 1 job).
  std::vector<std::vector<double>> whole(jobCounts.size()), analysing(jobCounts.size()), starting(jobCounts.size());
  std::vector<double> oneJvm;
  for (int round = 0; round < runs && failure.empty(); ++round) {
    const double seconds = fSplitJvms(files, 1, dir, timeoutSeconds, &failure);
    if (seconds < 0) break;
    oneJvm.push_back(seconds);
    for (std::size_t j = 0; j < jobCounts.size() && failure.empty(); ++j) {
      Run batch = fRun(fBatchCommand({}, jobCounts[j], folder, ""), "/dev/null", timeoutSeconds);
      double start = 0, analysed = 0;
      if (!batch.failure.empty() || !fClosing(batch.err, &start, &analysed)) {
        failure = "batch of " + std::to_string(jobCounts[j]) + " jobs: " +
                  (batch.failure.empty() ? "no closing line: " + batch.err : batch.failure);
        break;
      }
      whole[j].push_back(batch.seconds);
      analysing[j].push_back(analysed);
      starting[j].push_back(start);
    }
  }

  std::printf("\nBatch: the command over %d files of %d rows (sweep, lnerr), median of %d rounds; \"whole\": from "
              "the command's start to its end, as a user times it; \"ready\": once all its workers were ready "
              "(the closing line's times); the workers start from their class-data archive, which a first batch "
              "of %d jobs made in %.3f s (%.3f s to start its workers)\n",
              kBatchFiles, kBatchRows, runs, jobCounts.back(), first.seconds, firstStart);
  std::printf("%-14s %5s %9s %9s %9s %10s %8s %10s %8s\n", "case", "jobs", "whole s", "start s", "ready s",
              "files/s", "x 1 job", "ready f/s", "x 1 job");
  if (!failure.empty()) {
    std::printf("  failed: %s\n", failure.c_str());
    return 1;
  }
  std::vector<double> rates, readyRates;
  for (std::size_t j = 0; j < jobCounts.size(); ++j) {
    rates.push_back(kBatchFiles / fMedianOf(whole[j]));
    readyRates.push_back(kBatchFiles / fMedianOf(analysing[j]));
    const std::string name = "batch " + std::to_string(jobCounts[j]) + (jobCounts[j] == 1 ? " job" : " jobs");
    std::printf("%-14s %5d %9.3f %9.3f %9.3f %10.1f %8.2f %10.1f %8.2f\n", name.c_str(), jobCounts[j],
                fMedianOf(whole[j]), fMedianOf(starting[j]), fMedianOf(analysing[j]), rates.back(),
                rates.back() / rates[0], readyRates.back(), readyRates.back() / readyRates[0]);
  }
  const double jvmSeconds = fMedianOf(oneJvm);
  std::printf("%-14s %5d %9s %9s %9.3f %10s %8s %10.1f\n", "one JVM", 1, "-", "-", jvmSeconds, "-", "-",
              kBatchFiles / jvmSeconds);

  // The coordinator's memory over 10,000 small files, with a report.
  const std::string small = dir + "/batch-small";
  const std::string report = dir + "/batch-small-report";
  Run memory;
  double memoryStart = 0, memoryAnalysing = 0;
  if (!fWriteSmallFiles(small)) {
    memory.failure = "cannot write the small files";
  } else {
    memory = fRun(fBatchCommand({kCoordinatorHeap}, static_cast<int>(cores), small, report), "/dev/null",
                  timeoutSeconds);
    if (memory.failure.empty() && !fClosing(memory.err, &memoryStart, &memoryAnalysing)) {
      memory.failure = "no closing line: " + memory.err;
    }
  }
  const int smallFiles = kSmallFolders * kSmallPerFolder;
  if (!memory.failure.empty()) {
    std::printf("batch memory   failed: %s\n", memory.failure.c_str());
    ++failed;
  } else {
    std::printf("batch memory: %d small files with a report, %ld jobs, %.1f files/s once started; the "
                "coordinating JVM (%s) peaked at %.1f MiB resident\n",
                smallFiles, cores, smallFiles / memoryAnalysing, kCoordinatorHeap,
                static_cast<double>(memory.peakKiB) / 1024.0);
  }

  // A report page of 1,000 of those files, opened in Chromium to its load event.
  const std::string pageReport = dir + "/batch-page-report";
  std::vector<std::string> pageArgs = {TESSALINE_BENCH_JAVA, "-Djava.library.path=" TESSALINE_BENCH_LIBRARY_DIR,
                                       "-cp", TESSALINE_BENCH_HOST_JAR, "Tessaline"};
  for (int d = 0; d < kPageFolders; ++d) pageArgs.push_back(small + "/d" + std::to_string(100 + d));
  pageArgs.insert(pageArgs.end(), {"--jobs", std::to_string(cores), "--report", pageReport});
  std::string pageFailure = memory.failure.empty() ? fRun(pageArgs, "/dev/null", timeoutSeconds).failure
                                                   : "no small files";
  std::vector<double> loads;
  const std::string loadOut = dir + "/page-load.txt";
  for (int k = 0; k < kPageRuns && pageFailure.empty(); ++k) {
    const Run load = fRun({TESSALINE_BENCH_NODE, TESSALINE_BENCH_PAGE_SCRIPT, TESSALINE_BENCH_NODE_MODULES,
                           TESSALINE_BENCH_CHROMIUM, pageReport + "/index.html", dir + "/page-profile"},
                          loadOut.c_str(), timeoutSeconds);
    double seconds = -1;
    std::FILE* in = std::fopen(loadOut.c_str(), "r");
    if (in != nullptr) {
      if (std::fscanf(in, "%lf", &seconds) != 1) seconds = -1;
      std::fclose(in);
    }
    if (!load.failure.empty() || seconds < 0) {
      pageFailure = "the page in Chromium (node, chromium, puppeteer-core): " +
                    (load.failure.empty() ? std::string("no time") : load.failure) + " " + load.err;
    } else {
      loads.push_back(seconds);
    }
  }
  if (!pageFailure.empty()) {
    std::printf("batch page     failed: %s\n", pageFailure.c_str());
    ++failed;
  } else {
    std::printf("batch page: the report page of %d small files opened in Chromium, headless, to its load "
                "event in %.3f s (median of %d)\n",
                kPageFolders * kSmallPerFolder, fMedianOf(loads), kPageRuns);
  }

  std::printf("\nBatch targets\n");
  for (std::size_t j = 1; j < jobCounts.size(); ++j) {
    if (jobCounts[j] * 2 > cores) continue;
    const double wanted = kMinScaling * jobCounts[j];
    if (jobCounts[j] <= kMostJobsWhole) {
      const double scaling = rates[j] / rates[0];
      std::printf("  %s  batch %d jobs   whole files/s / 1 job's %6.2f  (>= %.2f)\n",
                  fVerdictOf(scaling >= wanted, &failed), jobCounts[j], scaling, wanted);
    }
    if (jobCounts[j] <= kMostJobsReady) {
      const double scaling = readyRates[j] / readyRates[0];
      std::printf("  %s  batch %d jobs   ready files/s / 1 job's %6.2f  (>= %.2f)\n",
                  fVerdictOf(scaling >= wanted, &failed), jobCounts[j], scaling, wanted);
    }
  }
  for (std::size_t j = 0; j < jobCounts.size(); ++j) {
    if (jobCounts[j] != kReadyJobs) continue;
    const double ready = fMedianOf(starting[j]);
    std::printf("  %s  batch %d jobs   seconds to ready        %6.3f  (<= %.1f)\n",
                fVerdictOf(ready <= kMaxReadySeconds, &failed), kReadyJobs, ready, kMaxReadySeconds);
  }
  const double oneJob = fMedianOf(analysing[0]) / jvmSeconds;
  std::printf("  %s  batch 1 job     time / one JVM's        %6.2f  (<= %.1f)\n",
              fVerdictOf(oneJob <= kMaxOneJobRatio, &failed), oneJob, kMaxOneJobRatio);
  if (memory.failure.empty()) {
    const double mib = static_cast<double>(memory.peakKiB) / 1024.0;
    std::printf("  %s  batch memory    coordinator peak MiB    %6.1f  (< %.0f)\n",
                fVerdictOf(mib < kMaxCoordinatorMiB, &failed), mib, kMaxCoordinatorMiB);
  }
  if (pageFailure.empty()) {
    std::printf("  %s  batch page      seconds to load        %6.2f  (<= %.1f)\n",
                fVerdictOf(fMedianOf(loads) <= kMaxPageLoadSeconds, &failed), fMedianOf(loads),
                kMaxPageLoadSeconds);
  }

  if (!keep) {
    for (const std::string& path : {folder, small, report, pageReport, dir + "/page-profile", loadOut, cache}) {
      fRemoveTree(path);
    }
  }
  return failed;
}
