// bench/Bench.cpp
//
// The speed benchmark: generated eye-monitor files of up to full table size, each analysed by the run
// driver exactly as the host calls it, one fresh call in a fresh child process per measurement, beside
// a baseline that only counts the file's lines. Prints one table of medians and checks the targets.
//
//   tessaline_bench [--runs N] [--timeout SECONDS] [--dir DATA_DIR] [--only TEXT] [--keep]
//
// The reading phase ends where the driver closes the input file: the benchmark is linked with
// -Wl,--wrap=fclose, and the first fclose of a call stamps the time.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/Generator.h"
#include "entry/Result.h"
#include "entry/TessalineImp.h"
#include "input/Table.h"

#ifndef TESSALINE_BENCH_BUILD_TYPE
#define TESSALINE_BENCH_BUILD_TYPE "unknown"
#endif

namespace {

constexpr std::uint64_t kSeed = 20240917;         // seed of every generated file
constexpr std::size_t kBaselineBlock = 1 << 20;   // the baseline reads the file in 1 MiB blocks
constexpr int kDefaultRuns = 7;                   // measurements per case; the median is reported
constexpr int kDefaultTimeoutSeconds = 300;       // a call that takes longer is stopped
constexpr int kPlotModeAttenuation = 0;
constexpr int kPlotModeLaneErrors = 2;
constexpr int kColumnSelector = 1;                // C1 along the cells of a block
constexpr int kRowSelector = 0;                   // CM up the cell rows
constexpr int kBlockSelector = 2;                 // one block per C2
constexpr double kMaxGrowth = 2.3;                // full size / half size, whole call
constexpr double kMaxBaselineRatio = 8.0;         // full-size sweep, lane errors: call / baseline
constexpr double kMaxPeakMiB = 48.0;              // peak resident memory of a full-size call

// One benchmark case: a generated file and the plot mode it is analysed in.
struct BenchCase {
  const char* name;
  int layout;
  std::int32_t rows;
  int plotMode;
};

const BenchCase kCases[] = {
    {"sweep 1/8", kLayoutSweep, kTableRows / 8, kPlotModeLaneErrors},
    {"sweep 1/4", kLayoutSweep, kTableRows / 4, kPlotModeLaneErrors},
    {"sweep 1/2", kLayoutSweep, kTableRows / 2, kPlotModeLaneErrors},
    {"sweep", kLayoutSweep, kTableRows, kPlotModeLaneErrors},
    {"shuffled 1/2", kLayoutShuffled, kTableRows / 2, kPlotModeLaneErrors},
    {"shuffled", kLayoutShuffled, kTableRows, kPlotModeLaneErrors},
    {"scattered 1/2", kLayoutScattered, kTableRows / 2, kPlotModeLaneErrors},
    {"scattered", kLayoutScattered, kTableRows, kPlotModeLaneErrors},
    {"sweep 1/2", kLayoutSweep, kTableRows / 2, kPlotModeAttenuation},
    {"sweep", kLayoutSweep, kTableRows, kPlotModeAttenuation},
};
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);

// What a child reports of its one call.
struct CallFigures {
  double whole;    // seconds in _main
  double read;     // seconds from the start of _main to the close of the input file; < 0 if unseen
  long peakKiB;    // peak resident memory of the child
  char text[kReturnMessageSize];
};

// What the rounds measured of one case, and whether every call of it ran.
struct CaseSamples {
  std::string failure;  // empty while every call has run
  std::vector<double> reads, plots, wholes, baselines;
  long peakKiB;
  std::uint32_t digest;
  bool haveDigest;
};

// The medians of one case.
struct CaseFigures {
  double read, plot, whole, baseline;  // seconds; read and plot are -1 when a call showed no split
  double peakMiB;
};

bool gReadStampArmed = false;  // the next fclose ends the reading phase
double gReadStamp = 0;         // when it did

// Returns the monotonic clock in seconds.
double fNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Returns the median of values (which it sorts); 0 for none.
double fMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Returns the size of the file at path in bytes, or -1.
long long fFileSize(const char* path) {
  struct stat st{};
  return stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Counts the line feeds of the file at path, read in large blocks; -1 when it cannot be read.
long long fCountLines(const char* path, std::vector<char>* block) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return -1;
  long long lines = 0;
  std::size_t got;
  while ((got = std::fread(block->data(), 1, block->size(), file)) > 0) {
    const char* p = block->data();
    const char* end = p + got;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
      ++lines;
      ++p;
    }
  }
  std::fclose(file);
  return lines;
}

// Folds the bytes of the file at path (or a marker when it is missing) into a 32-bit FNV-1a hash.
std::uint32_t fDigestFile(std::uint32_t hash, const char* path, std::vector<char>* block) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return (hash ^ 0xFFu) * 16777619u;
  std::size_t got;
  while ((got = std::fread(block->data(), 1, block->size(), file)) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      hash = (hash ^ static_cast<unsigned char>((*block)[i])) * 16777619u;
    }
  }
  std::fclose(file);
  return hash;
}

// Returns the input path without a final ".txt", as the driver names its pictures after it.
std::string fStem(const std::string& path) {
  const std::string ending = ".txt";
  if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0) {
    return path.substr(0, path.size() - ending.size());
  }
  return path;
}

// Returns the path of the picture of lane that a call on input in plotMode writes.
std::string fPicturePath(const std::string& input, int plotMode, int lane) {
  const char* tag = plotMode == kPlotModeAttenuation ? "att" : plotMode == 1 ? "boost" : "lnerr";
  return fStem(input) + "_" + tag + "_Lane" + std::to_string(lane) + ".bmp";
}

// In the child: makes the one call and writes its figures to fd; never returns.
[[noreturn]] void fChildCall(const std::string& input, int plotMode, int timeoutSeconds, int fd) {
  alarm(static_cast<unsigned>(timeoutSeconds));
  CallFigures figures{};
  gReadStampArmed = true;
  const double start = fNow();
  const char* text = _main(1, input.c_str(), "", kColumnSelector, kRowSelector, kBlockSelector, plotMode);
  const double end = fNow();
  figures.whole = end - start;
  figures.read = gReadStampArmed ? -1 : gReadStamp - start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  figures.peakKiB = usage.ru_maxrss;
  std::snprintf(figures.text, sizeof figures.text, "%s", text);
  const bool sent = write(fd, &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  _exit(sent ? 0 : 3);
}

// Runs one call in a fresh child process. Returns an empty text and fills figures, or says what
// went wrong.
std::string fMeasureCall(const std::string& input, int plotMode, int timeoutSeconds, CallFigures* figures) {
  int fds[2];
  if (pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return std::string("fork: ") + std::strerror(errno);
  if (pid == 0) {
    close(fds[0]);
    fChildCall(input, plotMode, timeoutSeconds, fds[1]);
  }
  close(fds[1]);
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(figures);
  while (got < sizeof *figures) {
    const ssize_t n = read(fds[0], bytes + got, sizeof *figures - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) {
    return WTERMSIG(status) == SIGALRM ? "over " + std::to_string(timeoutSeconds) + " s"
                                       : "signal " + std::to_string(WTERMSIG(status));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != sizeof *figures) {
    return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return "";
}

// Measures one call of a case on its file, between two line counts of the same file, and adds the
// figures to samples; a failure is noted there and ends the case.
void fMeasureOnce(const BenchCase& c, const std::string& input, int timeoutSeconds, std::vector<char>* block,
                  CaseSamples* samples) {
  const double baseStart = fNow();
  const long long lines = fCountLines(input.c_str(), block);
  samples->baselines.push_back(fNow() - baseStart);
  if (lines != c.rows + 1) {
    samples->failure = "bad file";
    return;
  }
  for (int lane = 0; lane < kLanes; ++lane) std::remove(fPicturePath(input, c.plotMode, lane).c_str());

  CallFigures call{};
  samples->failure = fMeasureCall(input, c.plotMode, timeoutSeconds, &call);
  if (!samples->failure.empty()) return;
  const double afterStart = fNow();
  fCountLines(input.c_str(), block);
  samples->baselines.push_back(fNow() - afterStart);

  samples->wholes.push_back(call.whole);
  if (call.read >= 0) {
    samples->reads.push_back(call.read);
    samples->plots.push_back(call.whole - call.read);
  }
  samples->peakKiB = std::max(samples->peakKiB, call.peakKiB);

  std::uint32_t digest = 2166136261u;
  for (const char* p = call.text; *p != '\0'; ++p) digest = (digest ^ static_cast<unsigned char>(*p)) * 16777619u;
  for (int lane = 0; lane < kLanes; ++lane) {
    digest = fDigestFile(digest, fPicturePath(input, c.plotMode, lane).c_str(), block);
  }
  if (samples->haveDigest && digest != samples->digest) samples->failure = "output differs between calls";
  samples->digest = digest;
  samples->haveDigest = true;
}

// Returns the medians of a case's samples.
CaseFigures fSummarise(const CaseSamples& samples) {
  CaseFigures out{};
  const bool split = samples.reads.size() == samples.wholes.size();
  out.read = split ? fMedian(samples.reads) : -1;
  out.plot = split ? fMedian(samples.plots) : -1;
  out.whole = fMedian(samples.wholes);
  out.baseline = fMedian(samples.baselines);
  out.peakMiB = static_cast<double>(samples.peakKiB) / 1024.0;
  return out;
}

// Returns the name of a layout's file of rows rows inside dir.
std::string fInputPath(const std::string& dir, int layout, std::int32_t rows) {
  const char* name = layout == kLayoutShuffled ? "shuffled" : layout == kLayoutScattered ? "scattered" : "sweep";
  return dir + "/" + name + "_" + std::to_string(rows) + ".txt";
}

// Returns the case index of (layout, rows, plotMode), or -1.
int fFindCase(int layout, std::int32_t rows, int plotMode) {
  for (int i = 0; i < kCaseCount; ++i) {
    if (kCases[i].layout == layout && kCases[i].rows == rows && kCases[i].plotMode == plotMode) return i;
  }
  return -1;
}

// Prints a time in seconds, or a dash when it is unknown.
void fPrintSeconds(double seconds) {
  if (seconds < 0) {
    std::printf(" %8s", "-");
  } else {
    std::printf(" %8.3f", seconds);
  }
}

// Returns the mark of a target check, counting a miss in *failed.
const char* fVerdict(bool ok, int* failed) {
  if (!ok) ++*failed;
  return ok ? "ok  " : "MISS";
}

// Prints the target checks over the measured cases (ran says which) and returns how many failed.
int fCheckTargets(const CaseFigures* figures, const bool* ran) {
  int failed = 0;
  std::printf("\nTargets\n");
  for (int i = 0; i < kCaseCount; ++i) {
    const BenchCase& full = kCases[i];
    if (full.rows != kTableRows || !ran[i]) continue;
    const CaseFigures& f = figures[i];
    const char* mode = full.plotMode == kPlotModeAttenuation ? "att" : "lnerr";
    const int half = fFindCase(full.layout, kTableRows / 2, full.plotMode);
    if (half >= 0 && ran[half]) {
      const double growth = f.whole / figures[half].whole;
      std::printf("  %s  %-10s %-5s full / half size        %6.2f  (<= %.1f)\n",
                  fVerdict(growth <= kMaxGrowth, &failed), full.name, mode, growth, kMaxGrowth);
    }
    if (f.plot >= 0) {
      std::printf("  %s  %-10s %-5s plot / read phase       %6.2f  (< 1)\n", fVerdict(f.plot < f.read, &failed),
                  full.name, mode, f.plot / f.read);
    }
    std::printf("  %s  %-10s %-5s peak memory MiB         %6.1f  (<= %.0f)\n",
                fVerdict(f.peakMiB <= kMaxPeakMiB, &failed), full.name, mode, f.peakMiB, kMaxPeakMiB);
    if (full.plotMode == kPlotModeLaneErrors) {  // four pictures of lane errors, each full-size file
      const double ratio = f.whole / f.baseline;
      std::printf("  %s  %-10s %-5s call / line count       %6.2f  (<= %.0f)\n",
                  fVerdict(ratio <= kMaxBaselineRatio, &failed), full.name, mode, ratio, kMaxBaselineRatio);
    }
  }
  return failed;
}

}  // namespace

// Ends the reading phase of the call under measurement: the driver's first fclose is its input file.
extern "C" int __real_fclose(std::FILE* stream);
extern "C" int __wrap_fclose(std::FILE* stream) {
  const int result = __real_fclose(stream);
  if (gReadStampArmed) {
    gReadStampArmed = false;
    gReadStamp = fNow();
  }
  return result;
}

int main(int argc, char** argv) {
  int runs = kDefaultRuns;
  int timeoutSeconds = kDefaultTimeoutSeconds;
  std::string dir = "bench-data";
  std::string only;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--runs" && hasValue) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--timeout" && hasValue) {
      timeoutSeconds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--dir" && hasValue) {
      dir = argv[++i];
    } else if (arg == "--only" && hasValue) {
      only = argv[++i];
    } else if (arg == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--timeout SECONDS] [--dir DATA_DIR] [--only TEXT] [--keep]\n",
                   argv[0]);
      return 1;
    }
  }
  mkdir(dir.c_str(), 0777);

  std::printf("Median of %d rounds of one call per case, each a fresh process, and of a line count before "
              "and after each call; %s build; data in %s\n",
              runs, TESSALINE_BENCH_BUILD_TYPE, dir.c_str());
  std::printf("%-13s %-5s %7s %6s %8s %8s %8s %7s %8s %8s %7s %8s\n", "case", "mode", "rows", "MB", "read s",
              "plot s", "call s", "MB/s", "peak MiB", "base s", "x base", "digest");

  // Every file first; then rounds of one call per case, so that a spell of load on the machine falls
  // on one call of each case rather than on every call of one.
  std::vector<char> block(kBaselineBlock);
  std::vector<std::string> written;
  std::string inputs[kCaseCount];
  bool chosen[kCaseCount] = {};
  for (int i = 0; i < kCaseCount; ++i) {
    const BenchCase& c = kCases[i];
    const char* mode = c.plotMode == kPlotModeAttenuation ? "att" : "lnerr";
    chosen[i] = only.empty() || (std::string(c.name) + " " + mode).find(only) != std::string::npos;
    if (!chosen[i]) continue;
    inputs[i] = fInputPath(dir, c.layout, c.rows);
    if (std::find(written.begin(), written.end(), inputs[i]) != written.end()) continue;
    if (BenchWriteEyeFile(inputs[i].c_str(), c.layout, c.rows, kSeed) != 0) {
      std::fprintf(stderr, "cannot write %s\n", inputs[i].c_str());
      return 1;
    }
    written.push_back(inputs[i]);
  }
  CaseSamples samples[kCaseCount] = {};
  for (int round = 0; round < runs; ++round) {
    for (int i = 0; i < kCaseCount; ++i) {
      if (chosen[i] && samples[i].failure.empty()) {
        fMeasureOnce(kCases[i], inputs[i], timeoutSeconds, &block, &samples[i]);
      }
    }
  }

  CaseFigures figures[kCaseCount] = {};
  bool ran[kCaseCount] = {};
  int failed = 0;
  for (int i = 0; i < kCaseCount; ++i) {
    if (!chosen[i]) continue;
    const BenchCase& c = kCases[i];
    const double mb = static_cast<double>(fFileSize(inputs[i].c_str())) / 1e6;
    std::printf("%-13s %-5s %7d %6.1f", c.name, c.plotMode == kPlotModeAttenuation ? "att" : "lnerr", c.rows, mb);
    if (!samples[i].failure.empty()) {
      std::printf("  failed: %s\n", samples[i].failure.c_str());
      ++failed;
      continue;
    }
    ran[i] = true;
    const CaseFigures& f = figures[i] = fSummarise(samples[i]);
    fPrintSeconds(f.read);
    fPrintSeconds(f.plot);
    fPrintSeconds(f.whole);
    std::printf(" %7.1f %8.1f", mb / f.whole, f.peakMiB);
    fPrintSeconds(f.baseline);
    std::printf(" %7.2f %08x\n", f.whole / f.baseline, static_cast<unsigned>(samples[i].digest));
  }

  failed += fCheckTargets(figures, ran);
  if (!keep) {
    for (const std::string& input : written) {
      std::remove(input.c_str());
      for (int mode = 0; mode <= kPlotModeLaneErrors; ++mode) {
        for (int lane = 0; lane < kLanes; ++lane) std::remove(fPicturePath(input, mode, lane).c_str());
      }
    }
  }
  return failed == 0 ? 0 : 1;
}
