// bench/Bench.cpp
//
// The speed benchmark: generated eye-monitor files of up to full table size, each analysed by the run
// driver exactly as the host calls it, one fresh call in a fresh child process per measurement, beside
// two yardsticks run before and after each call, each a process of its own: the baseline, which only
// counts the file's lines (tessaline_linecount), and the floor, which reads the file and counts its
// lines as fast as this machine does (tessaline_linefloor, where the CPU is x86). One case makes its calls through the typed entry point instead, as the typed
// Java API makes them. Two JVM cases make calls through the real host class and through the typed
// API, several in one JVM. Prints one table of medians and checks the targets; exits non-zero when one
// is missed. Then the whole command end to end against a plain pandas and matplotlib script, the
// command's script against java -jar of its jar (what starting through ./tessaline costs), and the
// command's batch.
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
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <jni.h>

#include "bench/BatchBench.h"
#include "bench/Exec.h"
#include "bench/Generator.h"
#include "entry/Answer.h"
#include "entry/TessalineImp.h"
#include "entry/TessalineJni.h"
#include "input/Table.h"
#include "platform/Result.h"

#ifndef TESSALINE_BENCH_BUILD_TYPE
#define TESSALINE_BENCH_BUILD_TYPE "unknown"
#endif
#if !defined(TESSALINE_BENCH_LINE_COUNT) || !defined(TESSALINE_BENCH_JAVA) || \
    !defined(TESSALINE_BENCH_HOST_JAR) || !defined(TESSALINE_BENCH_CALLS_JAR) ||  \
    !defined(TESSALINE_BENCH_LIBRARY_DIR) || !defined(TESSALINE_BENCH_PYTHON) ||                      \
    !defined(TESSALINE_BENCH_PANDAS_SCRIPT) || !defined(TESSALINE_BENCH_COMMAND_SCRIPT) ||            \
    !defined(TESSALINE_BENCH_SAMPLE) || !defined(TESSALINE_BENCH_BUILD_DIR)
#error "the paths of the baseline program, the JVM, the jars, the library and the script are set by the build"
#endif

namespace {

constexpr std::uint64_t kSeed = 20240917;         // seed of every generated file
constexpr std::size_t kDigestBlock = 1 << 20;     // pictures are read for the digest in 1 MiB blocks
constexpr int kDefaultRuns = 7;                   // measurements per case; the median is reported
constexpr int kDefaultTimeoutSeconds = 300;       // a call that takes longer is stopped
constexpr int kJvmLaterCalls = 4;                 // calls after the first in each JVM
constexpr int kPlotModeAttenuation = 0;
constexpr int kPlotModeLaneErrors = 2;
constexpr int kColumnSelector = 1;                // C1 along the cells of a block
constexpr int kRowSelector = 0;                   // CM up the cell rows
constexpr int kBlockSelector = 2;                 // one block per C2
constexpr double kMaxGrowth = 2.2;                // full size / half size, whole call
constexpr double kMaxBaselineRatio = 8.0;         // full-size call / baseline
constexpr double kMaxFloorRatio = 5.0;            // full-size sweep / floor, fresh and as a later call in a JVM
constexpr double kMaxScatteredFloorRatio = 6.0;   // full-size shuffled and scattered calls / floor
constexpr double kMaxPeakMiB = 40.0;              // peak resident memory of a full-size call
constexpr double kMaxJvmFirstRatio = 1.5;         // first call in a JVM / median of later calls
constexpr double kMinEndToEndRatio = 8.0;         // the plain pandas script's time / the command's
constexpr double kMaxStartSlackSeconds = 0.030;   // ./tessaline FILE on an up-to-date build - java -jar
// The start rows take this many rounds per round of the others: a JVM's start varies by some
// milliseconds from run to run, more than what the script adds, and a round takes a quarter second.
constexpr int kStartRoundsPerRun = 5;
// A typed call may take this share longer than the same call of Tessaline.domain, or this many seconds
// longer where that is more, and this much more peak memory.
constexpr double kMaxTypedShare = 0.05;
constexpr double kTypedSlackSeconds = 0.003;
constexpr double kMaxTypedExtraMiB = 1.0;

// One benchmark case: a generated file, the plot mode it is analysed in, and the entry point that
// analyses it: the run driver as Tessaline.domain calls it, or the typed entry.
struct BenchCase {
  const char* name;
  int layout;
  std::int32_t rows;
  int plotMode;
  bool typed;
  bool pictures;  // false: the typed entry is given no picture stem, and paints and writes nothing
};

constexpr BenchCase kCases[] = {
    {"sweep 1/8", kLayoutSweep, kTableRows / 8, kPlotModeLaneErrors, false, true},
    {"sweep 1/4", kLayoutSweep, kTableRows / 4, kPlotModeLaneErrors, false, true},
    {"sweep 1/2", kLayoutSweep, kTableRows / 2, kPlotModeLaneErrors, false, true},
    {"sweep", kLayoutSweep, kTableRows, kPlotModeLaneErrors, false, true},
    {"shuffled 1/2", kLayoutShuffled, kTableRows / 2, kPlotModeLaneErrors, false, true},
    {"shuffled", kLayoutShuffled, kTableRows, kPlotModeLaneErrors, false, true},
    {"scattered 1/2", kLayoutScattered, kTableRows / 2, kPlotModeLaneErrors, false, true},
    {"scattered", kLayoutScattered, kTableRows, kPlotModeLaneErrors, false, true},
    {"sweep 1/2", kLayoutSweep, kTableRows / 2, kPlotModeAttenuation, false, true},
    {"sweep", kLayoutSweep, kTableRows, kPlotModeAttenuation, false, true},
    {"typed sweep", kLayoutSweep, kTableRows, kPlotModeLaneErrors, true, true},
    {"typed sweep, no pictures", kLayoutSweep, kTableRows, kPlotModeLaneErrors, true, false},
};
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);
constexpr int kJvmCase = 3;    // the JVM calls analyse the file of this case, in its plot mode
constexpr int kTypedCase = 10;  // the typed entry on the file of kJvmCase
static_assert(kCases[kTypedCase].typed && !kCases[kJvmCase].typed &&
                  kCases[kTypedCase].layout == kCases[kJvmCase].layout &&
                  kCases[kTypedCase].rows == kCases[kJvmCase].rows &&
                  kCases[kTypedCase].plotMode == kCases[kJvmCase].plotMode,
              "the typed case analyses the JVM case's file as it does");

// The entries a JVM case calls: Tessaline.domain, or the typed API's EyeMonitor.analyse.
constexpr int kJvmEntries = 2;
const char* const kJvmEntryNames[kJvmEntries] = {"domain", "typed"};
const char* const kJvmRowNames[kJvmEntries][2] = {{"jvm first", "jvm later"},
                                                  {"jvm typed first", "jvm typed later"}};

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
  std::vector<double> reads, plots, wholes, baselines, floors;
  long peakKiB;
  std::uint32_t digest;
  bool haveDigest;
};

// What the rounds measured in the JVMs of one entry: the first call of each JVM and every later one,
// in seconds and in KiB by which the call raised the JVM's resident memory.
struct JvmSamples {
  std::string failure;  // empty while every JVM has run
  std::vector<double> firsts, laters, baselines, floors;
  std::vector<double> firstPeaks, laterPeaks;
  std::uint32_t digest;          // of the result and the pictures
  std::uint32_t pictureDigest;   // of the pictures alone
  bool haveDigest;
};

// The medians of one case.
struct CaseFigures {
  double read, plot, whole, baseline;  // seconds; read and plot are -1 when a call showed no split
  double floor;                        // seconds; -1 where the floor is not built
  double peakMiB;
};

// The typed entry point, called in the child as the JVM calls it, through a JNI table of the
// benchmark's own that offers just what it uses: the path's bytes, the answer array's length, the
// regions read and written, and the result string. A Java string here is the bytes of its text.
namespace typed_call {

struct IntArray {
  jint* ints;
  jsize length;
};

char gResult[kErrorDetailSize + kReturnMessageSize];  // the text of the one result string

const char* JNICALL fGetStringUTFChars(JNIEnv*, jstring s, jboolean* isCopy) {
  if (isCopy != nullptr) *isCopy = JNI_FALSE;
  return reinterpret_cast<const char*>(s);
}
void JNICALL fReleaseStringUTFChars(JNIEnv*, jstring, const char*) {}
jsize JNICALL fGetArrayLength(JNIEnv*, jarray a) { return reinterpret_cast<IntArray*>(a)->length; }
void JNICALL fGetIntArrayRegion(JNIEnv*, jintArray a, jsize start, jsize length, jint* to) {
  IntArray* array = reinterpret_cast<IntArray*>(a);
  if (start >= 0 && length >= 0 && start + length <= array->length) {
    std::memcpy(to, array->ints + start, sizeof(jint) * static_cast<std::size_t>(length));
  }
}
void JNICALL fSetIntArrayRegion(JNIEnv*, jintArray a, jsize start, jsize length, const jint* from) {
  IntArray* array = reinterpret_cast<IntArray*>(a);
  if (start >= 0 && length >= 0 && start + length <= array->length) {
    std::memcpy(array->ints + start, from, sizeof(jint) * static_cast<std::size_t>(length));
  }
}
jstring JNICALL fNewStringUTF(JNIEnv*, const char* utf) {
  std::snprintf(gResult, sizeof gResult, "%s", utf);
  return reinterpret_cast<jstring>(gResult);
}

// A Java byte array of the typed entry: its bytes and their count, laid out as IntArray is, so that
// GetArrayLength reads either.
struct ByteArray {
  const char* bytes;
  jsize length;
};
static_assert(offsetof(ByteArray, length) == offsetof(IntArray, length), "one length for both");

void JNICALL fGetByteArrayRegion(JNIEnv*, jbyteArray a, jsize start, jsize length, jbyte* to) {
  const ByteArray* array = reinterpret_cast<const ByteArray*>(a);
  if (start >= 0 && length >= 0 && start + length <= array->length) {
    std::memcpy(to, array->bytes + start, static_cast<std::size_t>(length));
  }
}

// Returns the input path without a final ".txt", as the pictures beside the input are named.
std::string fBesideStem(const std::string& path) {
  const bool txt = path.size() >= 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
  return txt ? path.substr(0, path.size() - 4) : path;
}

// Analyses input with the typed entry, its pictures beside it or (pictures false) none; returns the
// result text, or the error's detail.
const char* fRun(const std::string& input, int plotMode, bool pictures) {
  JNINativeInterface_ functions{};
  functions.GetStringUTFChars = fGetStringUTFChars;
  functions.ReleaseStringUTFChars = fReleaseStringUTFChars;
  functions.GetArrayLength = fGetArrayLength;
  functions.GetIntArrayRegion = fGetIntArrayRegion;
  functions.GetByteArrayRegion = fGetByteArrayRegion;
  functions.SetIntArrayRegion = fSetIntArrayRegion;
  functions.NewStringUTF = fNewStringUTF;
  JNIEnv env{&functions};
  static jint answer[kAnswerInts];
  answer[0] = kAnswerLayout;
  answer[1] = kAnswerInts;
  IntArray array{answer, kAnswerInts};
  const std::string stem = fBesideStem(input);
  ByteArray path{input.data(), static_cast<jsize>(input.size())};
  ByteArray stemBytes{stem.data(), static_cast<jsize>(stem.size())};
  const jstring text = Java_tessaline_NativeAnalysis_run(
      &env, nullptr, reinterpret_cast<jbyteArray>(&path),
      pictures ? reinterpret_cast<jbyteArray>(&stemBytes) : nullptr, kColumnSelector, kRowSelector,
      kBlockSelector, plotMode, reinterpret_cast<jintArray>(&array));
  return text == nullptr ? "" : reinterpret_cast<const char*>(text);
}

}  // namespace typed_call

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

// Makes a pipe and a child process. Returns the child's pid in the parent and 0 in the child, each
// holding its own end of the pipe (the read end fds[0] in the parent, the write end fds[1] in the
// child; the parent's fds[1] still needs closing), or -1 with *failure saying what went wrong.
pid_t fForkPiped(int fds[2], std::string* failure) {
  if (pipe(fds) != 0) {
    *failure = std::string("pipe: ") + std::strerror(errno);
    return -1;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) *failure = std::string("fork: ") + std::strerror(errno);
  if (pid == 0) close(fds[0]);
  return pid;
}

// Waits for the child pid and says how it ended: an empty text when it exited with status 0 and
// delivered all it had to (complete), else the signal, the timeout or the exit status.
std::string fChildEnd(pid_t pid, int timeoutSeconds, bool complete) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) {
    return WTERMSIG(status) == SIGALRM ? "over " + std::to_string(timeoutSeconds) + " s"
                                       : "signal " + std::to_string(WTERMSIG(status));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !complete) {
    return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return "";
}

// Runs program with args in a child process, its standard output into *out, stopped after
// timeoutSeconds. Returns an empty text when it ran and exited with status 0, or says what went wrong.
std::string fRunProgram(const std::vector<std::string>& args, int timeoutSeconds, std::string* out) {
  int fds[2];
  std::string failure;
  const pid_t pid = fForkPiped(fds, &failure);
  if (pid < 0) return failure;
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    BenchExec(args, timeoutSeconds);
  }
  close(fds[1]);
  out->clear();
  char chunk[4096];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) out->append(chunk, static_cast<std::size_t>(n));
  close(fds[0]);
  return fChildEnd(pid, timeoutSeconds, true);
}

// Runs a yardstick program (named name in a failure) on the file at path: the seconds it took to count
// the file's line feeds into *seconds and the count into *lines. Returns an empty text, or says what
// went wrong.
std::string fYardstick(const char* program, const char* name, const std::string& path, int timeoutSeconds,
                       double* seconds, long long* lines) {
  std::string out;
  const std::string failure = fRunProgram({program, path}, timeoutSeconds, &out);
  if (!failure.empty()) return std::string(name) + ": " + failure;
  if (std::sscanf(out.c_str(), "%lf %lld", seconds, lines) != 2) return std::string(name) + ": no figures";
  return "";
}

// Runs the baseline and then the floor on the file at input and adds their seconds to baselines and
// floors (the floor where it is built), the baseline's line count in *lines. Returns an empty text, or
// says what went wrong, also when the floor counts other lines than the baseline.
std::string fAddBaseline(const std::string& input, int timeoutSeconds, std::vector<double>* baselines,
                         std::vector<double>* floors, long long* lines) {
  double seconds = 0;
  std::string failure = fYardstick(TESSALINE_BENCH_LINE_COUNT, "line count", input, timeoutSeconds, &seconds, lines);
  if (!failure.empty()) return failure;
  baselines->push_back(seconds);
#ifdef TESSALINE_BENCH_LINE_FLOOR
  long long floorLines = 0;
  failure = fYardstick(TESSALINE_BENCH_LINE_FLOOR, "floor", input, timeoutSeconds, &seconds, &floorLines);
  if (!failure.empty()) return failure;
  if (floorLines != *lines) return "floor: another line count than the baseline's";
  floors->push_back(seconds);
#else
  (void)floors;
#endif
  return "";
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

// In the child: makes the one call, through the typed entry when typed, and writes its figures to fd;
// never returns.
[[noreturn]] void fChildCall(const std::string& input, int plotMode, bool typed, bool pictures,
                             int timeoutSeconds, int fd) {
  alarm(static_cast<unsigned>(timeoutSeconds));
  CallFigures figures{};
  gReadStampArmed = true;
  const double start = fNow();
  const char* text = typed ? typed_call::fRun(input, plotMode, pictures)
                           : _main(1, input.c_str(), "", kColumnSelector, kRowSelector, kBlockSelector, plotMode);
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

// Runs one call in a fresh child process, through the typed entry when typed. Returns an empty text
// and fills figures, or says what went wrong.
std::string fMeasureCall(const std::string& input, int plotMode, bool typed, bool pictures,
                         int timeoutSeconds, CallFigures* figures) {
  int fds[2];
  std::string failure;
  const pid_t pid = fForkPiped(fds, &failure);
  if (pid < 0) return failure;
  if (pid == 0) fChildCall(input, plotMode, typed, pictures, timeoutSeconds, fds[1]);
  close(fds[1]);
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(figures);
  while (got < sizeof *figures) {
    const ssize_t n = read(fds[0], bytes + got, sizeof *figures - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  return fChildEnd(pid, timeoutSeconds, got == sizeof *figures);
}

// Returns the digest of a call's result text and the pictures of its lanes (of the pictures alone for
// a null text).
std::uint32_t fDigestCall(const char* text, const std::string& input, int plotMode, std::vector<char>* block) {
  std::uint32_t digest = 2166136261u;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    digest = (digest ^ static_cast<unsigned char>(*p)) * 16777619u;
  }
  for (int lane = 0; lane < kLanes; ++lane) {
    digest = fDigestFile(digest, fPicturePath(input, plotMode, lane).c_str(), block);
  }
  return digest;
}

// Removes the pictures a call on input in plotMode writes.
void fRemovePictures(const std::string& input, int plotMode) {
  for (int lane = 0; lane < kLanes; ++lane) std::remove(fPicturePath(input, plotMode, lane).c_str());
}

// Measures one call of a case on its file, between two runs of the baseline on the same file, and adds
// the figures to samples; a failure is noted there and ends the case.
void fMeasureOnce(const BenchCase& c, const std::string& input, int timeoutSeconds, std::vector<char>* block,
                  CaseSamples* samples) {
  long long lines = 0;
  samples->failure = fAddBaseline(input, timeoutSeconds, &samples->baselines, &samples->floors, &lines);
  if (!samples->failure.empty()) return;
  if (lines != c.rows + 1) {
    samples->failure = "bad file";
    return;
  }
  fRemovePictures(input, c.plotMode);

  CallFigures call{};
  samples->failure = fMeasureCall(input, c.plotMode, c.typed, c.pictures, timeoutSeconds, &call);
  if (!samples->failure.empty()) return;
  if (!c.pictures) {
    if (std::FILE* written = std::fopen(fPicturePath(input, c.plotMode, 0).c_str(), "rb")) {
      std::fclose(written);
      samples->failure = "a picture written without a stem";
      return;
    }
  }
  samples->failure = fAddBaseline(input, timeoutSeconds, &samples->baselines, &samples->floors, &lines);
  if (!samples->failure.empty()) return;

  samples->wholes.push_back(call.whole);
  if (call.read >= 0) {
    samples->reads.push_back(call.read);
    samples->plots.push_back(call.whole - call.read);
  }
  samples->peakKiB = std::max(samples->peakKiB, call.peakKiB);

  const std::uint32_t digest = fDigestCall(call.text, input, c.plotMode, block);
  if (samples->haveDigest && digest != samples->digest) samples->failure = "output differs between calls";
  samples->digest = digest;
  samples->haveDigest = true;
}

// Starts one JVM that makes 1 + kJvmLaterCalls calls through entry (0 the host class, 1 the typed API)
// on the file of case c, between two runs of the baseline on the same file, and adds the baselines,
// the time and memory of the first call and those of each later one to samples; a failure is noted
// there.
void fMeasureJvm(const BenchCase& c, int entry, const std::string& input, int timeoutSeconds,
                 std::vector<char>* block, JvmSamples* samples) {
  long long lines = 0;
  samples->failure = fAddBaseline(input, timeoutSeconds, &samples->baselines, &samples->floors, &lines);
  if (!samples->failure.empty()) return;
  fRemovePictures(input, c.plotMode);
  const std::vector<std::string> args = {
      TESSALINE_BENCH_JAVA,
      "-Djava.library.path=" TESSALINE_BENCH_LIBRARY_DIR,
      "-cp",
      TESSALINE_BENCH_HOST_JAR ":" TESSALINE_BENCH_CALLS_JAR,
      "JvmCalls",
      input,
      std::to_string(c.plotMode),
      std::to_string(1 + kJvmLaterCalls),
      kJvmEntryNames[entry]};
  std::string out;
  samples->failure = fRunProgram(args, timeoutSeconds, &out);
  if (!samples->failure.empty()) {
    samples->failure = "JVM: " + samples->failure;
    return;
  }
  // "load S", then one "call S KIB" line per call, then "text" and the result.
  const std::size_t textMark = out.find("\ntext\n");
  if (textMark == std::string::npos) {
    samples->failure = "JVM: no result text";
    return;
  }
  std::vector<double> calls, peaks;
  for (std::size_t at = out.find("call "); at != std::string::npos && at < textMark; at = out.find("call ", at + 1)) {
    double seconds = 0, kib = 0;
    if (std::sscanf(out.c_str() + at + 5, "%lf %lf", &seconds, &kib) != 2) break;
    calls.push_back(seconds);
    peaks.push_back(kib);
  }
  if (calls.size() != static_cast<std::size_t>(1 + kJvmLaterCalls)) {
    samples->failure = "JVM: " + std::to_string(calls.size()) + " calls";
    return;
  }
  samples->firsts.push_back(calls[0]);
  samples->laters.insert(samples->laters.end(), calls.begin() + 1, calls.end());
  samples->firstPeaks.push_back(peaks[0]);
  samples->laterPeaks.insert(samples->laterPeaks.end(), peaks.begin() + 1, peaks.end());
  samples->failure = fAddBaseline(input, timeoutSeconds, &samples->baselines, &samples->floors, &lines);
  if (!samples->failure.empty()) return;

  const std::uint32_t digest = fDigestCall(out.c_str() + textMark + 6, input, c.plotMode, block);
  if (samples->haveDigest && digest != samples->digest) samples->failure = "JVM: output differs between JVMs";
  samples->digest = digest;
  samples->pictureDigest = fDigestCall(nullptr, input, c.plotMode, block);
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
  out.floor = samples.floors.empty() ? -1 : fMedian(samples.floors);
  out.peakMiB = static_cast<double>(samples.peakKiB) / 1024.0;
  return out;
}

// Returns the name of a layout's file of rows rows inside dir.
std::string fInputPath(const std::string& dir, int layout, std::int32_t rows) {
  const char* name = layout == kLayoutShuffled ? "shuffled" : layout == kLayoutScattered ? "scattered" : "sweep";
  return dir + "/" + name + "_" + std::to_string(rows) + ".txt";
}

// Returns the case index of (layout, rows, plotMode, typed), or -1.
int fFindCase(int layout, std::int32_t rows, int plotMode, bool typed) {
  for (int i = 0; i < kCaseCount; ++i) {
    const BenchCase& c = kCases[i];
    if (c.layout == layout && c.rows == rows && c.plotMode == plotMode && c.typed == typed) return i;
  }
  return -1;
}

// Prints a time in seconds, or a dash when it is unknown.
void fPrintSeconds(double seconds) {
  if (seconds < 0) {
    std::printf(" %8s", "-");
  } else {
    std::printf(" %8.4f", seconds);
  }
}

// Prints the columns of the floor: its seconds and the call's seconds over them ("-" where the floor
// is not built).
void fPrintRatio(double call, double floor) {
  fPrintSeconds(floor);
  if (floor < 0) {
    std::printf(" %7s", "-");
  } else {
    std::printf(" %7.2f", call / floor);
  }
}

// Returns the mark of a target check, counting a miss in *failed.
const char* fVerdict(bool ok, int* failed) {
  if (!ok) ++*failed;
  return ok ? "ok  " : "MISS";
}

// The medians of one entry's JVM calls.
struct JvmFigures {
  bool ran;                           // every JVM of the entry ran
  double first, later;                // seconds
  double firstPeakMiB, laterPeakMiB;  // how far a call raised the JVM's resident memory
  double baseline;                    // seconds of the baseline on the same file
  double floor;                       // seconds of the floor on the same file; -1 where not built
};

// Prints one target check of the case named name in mode: what is measured, its value and the bound
// it must keep; counts a miss in *failed.
void fTarget(bool ok, const char* name, const char* mode, const char* what, double value, const char* bound,
             int* failed) {
  std::printf("  %s  %-11s %-5s %-31s %7.2f  (%s)\n", fVerdict(ok, failed), name, mode, what, value, bound);
}

// The most by which a typed call may take longer than Tessaline.domain's call of domain seconds, in
// seconds: a share of it, or a fixed slack where that is more.
double fTypedAllowance(double domain) { return std::max(kMaxTypedShare * domain, kTypedSlackSeconds); }

// Times, runs times each, in turn, the whole command on the file at input as ./tessaline runs it (a
// JVM of the host class and the library of this build) and the plain pandas and matplotlib script
// (bench/PandasPlot.py, its PNGs into dir), each a fresh process timed from its start to its end;
// prints their medians and checks the target; returns 1 when it is missed or a run failed.
int fEndToEndRows(const std::string& input, const std::string& dir, int runs, int timeoutSeconds) {
  const std::vector<std::string> command = {TESSALINE_BENCH_JAVA, "-Djava.library.path=" TESSALINE_BENCH_LIBRARY_DIR,
                                            "-cp", TESSALINE_BENCH_HOST_JAR, "Tessaline", input};
  const std::string stem = dir + "/pandas";
  const std::vector<std::string> script = {TESSALINE_BENCH_PYTHON, TESSALINE_BENCH_PANDAS_SCRIPT, input, stem};
  std::vector<double> commands, scripts;
  std::string failure, out;
  for (int round = 0; round < runs && failure.empty(); ++round) {
    double start = fNow();
    failure = fRunProgram(command, timeoutSeconds, &out);
    commands.push_back(fNow() - start);
    if (!failure.empty()) failure = "the command: " + failure;
    if (failure.empty()) {
      start = fNow();
      failure = fRunProgram(script, timeoutSeconds, &out);
      scripts.push_back(fNow() - start);
      if (!failure.empty()) failure = "the pandas script (python3-pandas, python3-matplotlib): " + failure;
    }
  }
  for (int lane = 0; lane < kLanes; ++lane) std::remove((stem + "_Lane" + std::to_string(lane) + ".png").c_str());
  std::printf("\nEnd to end: the command on the full-size sweep (lnerr) as ./tessaline runs it, against a plain "
              "pandas and matplotlib script that draws each lane's planes (bench/PandasPlot.py), median of %d "
              "runs each, a fresh process each, start to end\n",
              runs);
  if (!failure.empty()) {
    std::printf("  failed: %s\n", failure.c_str());
    return 1;
  }
  const double ratio = fMedian(scripts) / fMedian(commands);
  std::printf("%-24s %9s %9s %9s\n", "case", "command s", "script s", "x faster");
  std::printf("%-24s %9.3f %9.3f %9.2f\n", "sweep lnerr", fMedian(commands), fMedian(scripts), ratio);
  int failed = 0;
  char bound[64];
  std::snprintf(bound, sizeof bound, ">= %.1f", kMinEndToEndRatio);
  std::printf("\nEnd-to-end target\n");
  fTarget(ratio >= kMinEndToEndRatio, "sweep", "lnerr", "pandas script / command", ratio, bound, &failed);
  return failed;
}

// Sets the environment variable name to value, or removes it for a null value; returns what it was
// (empty with *had false when it was unset).
std::string fSwapEnv(const char* name, const char* value, bool* had) {
  const char* old = std::getenv(name);
  *had = old != nullptr;
  const std::string before = old != nullptr ? old : "";
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
  return before;
}

// Copies the file at from to the path to; returns false when it cannot.
bool fCopyFile(const char* from, const char* to) {
  std::FILE* in = std::fopen(from, "rb");
  if (in == nullptr) return false;
  std::FILE* out = std::fopen(to, "wb");
  bool ok = out != nullptr;
  char chunk[1 << 16];
  for (std::size_t n; ok && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) ok = std::fwrite(chunk, 1, n, out) == n;
  ok = ok && std::ferror(in) == 0;
  std::fclose(in);
  if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  return ok;
}

// The modification time of the file at path in nanoseconds, or -1 when it is missing.
long long fModified(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// Times, kStartRoundsPerRun * runs times each, the command's script as a user starts it, ./tessaline FILE on an up-to-date
// build (this benchmark's, through TESSALINE_BUILD, with this build's JVM first on the PATH), and
// java -jar of the jar the script runs, with the library of this build, each a fresh process timed
// from its start to its end, on a copy of the sample in dir (so that both JVMs do little besides
// starting, and the difference is what the script costs). One run of the script before the rounds
// brings its build up to date (cmake finds nothing to do and the script marks the build); the rounds
// must not build again, and both forms must print the same. The two forms take turns at going first.
// Prints their medians and checks the target; returns 1 when it is missed or a run failed.
int fStartRows(const std::string& dir, int runs, int timeoutSeconds, bool keep) {
  const std::string build = TESSALINE_BENCH_BUILD_DIR;
  const std::string sample = dir + "/start_sample.txt";
  const std::vector<std::string> script = {TESSALINE_BENCH_COMMAND_SCRIPT, sample};
  const std::vector<std::string> jar = {TESSALINE_BENCH_JAVA, "-Djava.library.path=" + build, "-jar",
                                        TESSALINE_BENCH_HOST_JAR, sample};
  std::string failure;
  if (std::string(TESSALINE_BENCH_HOST_JAR) != build + "/host/Tessaline.jar") {
    failure = "the script would run another jar than " TESSALINE_BENCH_HOST_JAR;
  } else if (!fCopyFile(TESSALINE_BENCH_SAMPLE, sample.c_str())) {
    failure = "cannot copy the sample to " + sample;
  }
  std::string path = TESSALINE_BENCH_JAVA;
  path.erase(path.rfind('/'));
  if (const char* rest = std::getenv("PATH")) path += std::string(":") + rest;
  bool hadPath = false, hadBuild = false;
  const std::string oldPath = fSwapEnv("PATH", path.c_str(), &hadPath);
  const std::string oldBuild = fSwapEnv("TESSALINE_BUILD", build.c_str(), &hadBuild);
  std::vector<double> scripts, jars;
  std::string scriptOut, jarOut;
  if (failure.empty()) {
    failure = fRunProgram(script, timeoutSeconds, &scriptOut);
    if (!failure.empty()) failure = "the script's first run, which brings its build up to date: " + failure;
  }
  const std::string stamp = build + "/.tessaline-built";
  const long long marked = fModified(stamp);
  if (failure.empty() && marked < 0) failure = "the script left no " + stamp;
  for (int round = 0; round < kStartRoundsPerRun * runs && failure.empty(); ++round) {
    for (int turn = 0; turn < 2 && failure.empty(); ++turn) {
      const bool scriptsTurn = (round + turn) % 2 == 0;
      const double start = fNow();
      failure = fRunProgram(scriptsTurn ? script : jar, timeoutSeconds, scriptsTurn ? &scriptOut : &jarOut);
      (scriptsTurn ? scripts : jars).push_back(fNow() - start);
      if (!failure.empty()) failure = (scriptsTurn ? "./tessaline: " : "java -jar: ") + failure;
    }
    if (failure.empty() && scriptOut != jarOut) failure = "./tessaline printed other than java -jar";
  }
  if (failure.empty() && fModified(stamp) != marked) {
    failure = "./tessaline built again during the rounds: a source is newer than its build, or the check misses";
  }
  fSwapEnv("PATH", hadPath ? oldPath.c_str() : nullptr, &hadPath);
  fSwapEnv("TESSALINE_BUILD", hadBuild ? oldBuild.c_str() : nullptr, &hadBuild);
  if (!keep) {
    std::remove(sample.c_str());
    for (int lane = 0; lane < kLanes; ++lane) std::remove(fPicturePath(sample, kPlotModeLaneErrors, lane).c_str());
  }

  std::printf("\nStart: ./tessaline FILE on its up-to-date build (this one) against java -jar of the jar it runs "
              "(host/Tessaline.jar, with this build's library), on the sample, median of %d runs each, a fresh "
              "process each, start to end\n",
              kStartRoundsPerRun * runs);
  if (!failure.empty()) {
    std::printf("  failed: %s\n", failure.c_str());
    return 1;
  }
  const double more = fMedian(scripts) - fMedian(jars);
  std::printf("%-24s %11s %11s %9s\n", "case", "./tessaline", "java -jar", "more ms");
  std::printf("%-24s %11.3f %11.3f %9.1f\n", "sample lnerr", fMedian(scripts), fMedian(jars), more * 1e3);
  int failed = 0;
  char bound[64];
  std::snprintf(bound, sizeof bound, "<= %.0f", kMaxStartSlackSeconds * 1e3);
  std::printf("\nStart target\n");
  fTarget(more <= kMaxStartSlackSeconds, "sample", "lnerr", "start - java -jar ms", more * 1e3, bound, &failed);
  return failed;
}

// Prints the target checks over the measured cases (ran says which) and the JVM calls of each entry,
// and returns how many failed.
int fCheckTargets(const CaseFigures* figures, const bool* ran, const JvmFigures* jvm) {
  int failed = 0;
  char bound[64];
  std::printf("\nTargets\n");
  for (int i = 0; i < kCaseCount; ++i) {
    const BenchCase& full = kCases[i];
    if (full.rows != kTableRows || !ran[i]) continue;
    const CaseFigures& f = figures[i];
    const char* mode = full.plotMode == kPlotModeAttenuation ? "att" : "lnerr";
    const int half = fFindCase(full.layout, kTableRows / 2, full.plotMode, full.typed);
    if (half >= 0 && ran[half]) {
      const double growth = f.whole / figures[half].whole;
      std::snprintf(bound, sizeof bound, "<= %.1f", kMaxGrowth);
      fTarget(growth <= kMaxGrowth, full.name, mode, "full / half size", growth, bound, &failed);
    }
    std::snprintf(bound, sizeof bound, "<= %.0f", kMaxPeakMiB);
    fTarget(f.peakMiB <= kMaxPeakMiB, full.name, mode, "peak memory MiB", f.peakMiB, bound, &failed);
    const double ratio = f.whole / f.baseline;
    std::snprintf(bound, sizeof bound, "<= %.0f", kMaxBaselineRatio);
    fTarget(ratio <= kMaxBaselineRatio, full.name, mode, "call / line count", ratio, bound, &failed);
    if (f.floor > 0) {
      const double most = full.layout == kLayoutSweep ? kMaxFloorRatio : kMaxScatteredFloorRatio;
      std::snprintf(bound, sizeof bound, "<= %.0f", most);
      fTarget(f.whole / f.floor <= most, full.name, mode, "call / floor", f.whole / f.floor, bound, &failed);
    }
  }

  const BenchCase& jvmCase = kCases[kJvmCase];
  const char* mode = jvmCase.plotMode == kPlotModeAttenuation ? "att" : "lnerr";
  // The typed entry against the run driver as Tessaline.domain calls it, each in a fresh process.
  if (ran[kTypedCase] && ran[kJvmCase]) {
    const CaseFigures &typed = figures[kTypedCase], &domain = figures[kJvmCase];
    const double allowance = fTypedAllowance(domain.whole);
    std::snprintf(bound, sizeof bound, "<= +%.1f", allowance * 1e3);
    fTarget(typed.whole - domain.whole <= allowance, kCases[kTypedCase].name, mode,
            "typed - domain call ms", (typed.whole - domain.whole) * 1e3, bound, &failed);
    std::snprintf(bound, sizeof bound, "<= %.0f", kMaxTypedExtraMiB);
    fTarget(typed.peakMiB - domain.peakMiB <= kMaxTypedExtraMiB, kCases[kTypedCase].name, mode,
            "typed - domain peak MiB", typed.peakMiB - domain.peakMiB, bound, &failed);
  }
  // In a JVM: the first call against the later ones, each later call following a full-size call.
  const JvmFigures &domain = jvm[0], &typed = jvm[1];
  if (domain.ran) {
    std::snprintf(bound, sizeof bound, "<= %.2f", kMaxJvmFirstRatio);
    fTarget(domain.first / domain.later <= kMaxJvmFirstRatio, jvmCase.name, mode, "JVM first / later call",
            domain.first / domain.later, bound, &failed);
    std::snprintf(bound, sizeof bound, "<= %.0f", kMaxBaselineRatio);
    fTarget(domain.later / domain.baseline <= kMaxBaselineRatio, jvmCase.name, mode,
            "JVM later call / line count", domain.later / domain.baseline, bound, &failed);
    if (domain.floor > 0) {
      std::snprintf(bound, sizeof bound, "<= %.0f", kMaxFloorRatio);
      fTarget(domain.later / domain.floor <= kMaxFloorRatio, jvmCase.name, mode, "JVM later call / floor",
              domain.later / domain.floor, bound, &failed);
    }
  }
  if (typed.ran) {
    std::snprintf(bound, sizeof bound, "<= %.0f", kMaxBaselineRatio);
    fTarget(typed.later / typed.baseline <= kMaxBaselineRatio, jvmCase.name, mode,
            "JVM typed later / line count", typed.later / typed.baseline, bound, &failed);
    if (typed.floor > 0) {
      std::snprintf(bound, sizeof bound, "<= %.0f", kMaxFloorRatio);
      fTarget(typed.later / typed.floor <= kMaxFloorRatio, jvmCase.name, mode, "JVM typed later / floor",
              typed.later / typed.floor, bound, &failed);
    }
  }
  if (domain.ran && typed.ran) {
    const double allowance = fTypedAllowance(domain.later);
    std::snprintf(bound, sizeof bound, "<= +%.1f", allowance * 1e3);
    fTarget(typed.later - domain.later <= allowance, jvmCase.name, mode, "JVM typed - domain later ms",
            (typed.later - domain.later) * 1e3, bound, &failed);
    std::snprintf(bound, sizeof bound, "<= %.0f", kMaxTypedExtraMiB);
    fTarget(typed.laterPeakMiB - domain.laterPeakMiB <= kMaxTypedExtraMiB, jvmCase.name, mode,
            "JVM typed - domain later MiB", typed.laterPeakMiB - domain.laterPeakMiB, bound, &failed);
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

  std::printf("Median of %d rounds of one call per case, each a fresh process, and of the baseline "
              "(tessaline_linecount) and the floor (tessaline_linefloor), each a process of its own, before "
              "and after each call; %s build; data in %s\n",
              runs, TESSALINE_BENCH_BUILD_TYPE, dir.c_str());
  std::printf("%-24s %-5s %7s %6s %8s %8s %8s %7s %8s %8s %7s %8s %7s %8s\n", "case", "mode", "rows", "MB",
              "read s", "plot s", "call s", "MB/s", "peak MiB", "base s", "x base", "floor s", "x floor",
              "digest");

  // Every file first; then rounds of one call per case and one JVM, so that a spell of load on the
  // machine falls on one call of each case rather than on every call of one.
  std::vector<char> block(kDigestBlock);
  std::vector<std::string> written;
  std::string inputs[kCaseCount];
  bool chosen[kCaseCount] = {};
  bool needed[kCaseCount] = {};  // chosen, or the JVM case's file
  const BenchCase& jvmCase = kCases[kJvmCase];
  const char* jvmMode = jvmCase.plotMode == kPlotModeAttenuation ? "att" : "lnerr";
  bool jvmChosen[kJvmEntries] = {};
  const bool endToEndChosen = only.empty() || std::string("end to end").find(only) != std::string::npos;
  const bool startChosen = endToEndChosen || std::string("start").find(only) != std::string::npos;
  for (int entry = 0; entry < kJvmEntries; ++entry) {
    const std::string name = std::string(kJvmRowNames[entry][0]) + " " + jvmCase.name + " " + jvmMode;
    jvmChosen[entry] = only.empty() || name.find(only) != std::string::npos;
  }
  for (int i = 0; i < kCaseCount; ++i) {
    const BenchCase& c = kCases[i];
    const char* mode = c.plotMode == kPlotModeAttenuation ? "att" : "lnerr";
    chosen[i] = only.empty() || (std::string(c.name) + " " + mode).find(only) != std::string::npos;
    needed[i] = chosen[i] || (i == kJvmCase && (jvmChosen[0] || jvmChosen[1] || endToEndChosen));
    if (!needed[i]) continue;
    inputs[i] = fInputPath(dir, c.layout, c.rows);
    if (std::find(written.begin(), written.end(), inputs[i]) != written.end()) continue;
    if (BenchWriteEyeFile(inputs[i].c_str(), c.layout, c.rows, kSeed) != 0) {
      std::fprintf(stderr, "cannot write %s\n", inputs[i].c_str());
      return 1;
    }
    written.push_back(inputs[i]);
  }
  CaseSamples samples[kCaseCount] = {};
  JvmSamples jvm[kJvmEntries] = {};
  for (int round = 0; round < runs; ++round) {
    for (int i = 0; i < kCaseCount; ++i) {
      if (chosen[i] && samples[i].failure.empty()) {
        fMeasureOnce(kCases[i], inputs[i], timeoutSeconds, &block, &samples[i]);
      }
    }
    for (int entry = 0; entry < kJvmEntries; ++entry) {
      if (jvmChosen[entry] && jvm[entry].failure.empty()) {
        fMeasureJvm(jvmCase, entry, inputs[kJvmCase], timeoutSeconds, &block, &jvm[entry]);
      }
    }
  }
  // The typed entry gives what Tessaline.domain gives: the same result text and pictures.
  if (chosen[kTypedCase] && chosen[kJvmCase] && samples[kTypedCase].failure.empty() &&
      samples[kJvmCase].failure.empty() && samples[kTypedCase].digest != samples[kJvmCase].digest) {
    samples[kTypedCase].failure = "output differs from Tessaline.domain's";
  }

  CaseFigures figures[kCaseCount] = {};
  bool ran[kCaseCount] = {};
  int failed = 0;
  for (int i = 0; i < kCaseCount; ++i) {
    if (!chosen[i]) continue;
    const BenchCase& c = kCases[i];
    const double mb = static_cast<double>(fFileSize(inputs[i].c_str())) / 1e6;
    std::printf("%-24s %-5s %7d %6.1f", c.name, c.plotMode == kPlotModeAttenuation ? "att" : "lnerr", c.rows, mb);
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
    std::printf(" %7.2f", f.whole / f.baseline);
    fPrintRatio(f.whole, f.floor);
    std::printf(" %08x\n", static_cast<unsigned>(samples[i].digest));
  }

  // The JVM rows of each entry: the first calls and the later ones, against the baseline of the same
  // file. Tessaline.domain's JVM gives the forked calls' text and pictures; the typed API's gives its
  // Analysis instead of the text, and the same pictures.
  if (jvmChosen[0] && jvm[0].failure.empty() && ran[kJvmCase] && jvm[0].digest != samples[kJvmCase].digest) {
    jvm[0].failure = "JVM: output differs from the forked calls";
  }
  if (jvmChosen[0] && jvmChosen[1] && jvm[0].failure.empty() && jvm[1].failure.empty() &&
      jvm[1].pictureDigest != jvm[0].pictureDigest) {
    jvm[1].failure = "JVM: pictures differ from Tessaline.domain's";
  }
  JvmFigures jvmFigures[kJvmEntries] = {};
  const double jvmMb = static_cast<double>(fFileSize(inputs[kJvmCase].c_str())) / 1e6;
  for (int entry = 0; entry < kJvmEntries; ++entry) {
    if (!jvmChosen[entry]) continue;
    const JvmSamples& js = jvm[entry];
    if (!js.failure.empty()) {
      std::printf("%-24s %-5s %7d %6.1f  failed: %s\n", kJvmRowNames[entry][0], jvmMode, jvmCase.rows, jvmMb,
                  js.failure.c_str());
      ++failed;
      continue;
    }
    JvmFigures& f = jvmFigures[entry];
    f = {true, fMedian(js.firsts), fMedian(js.laters), fMedian(js.firstPeaks) / 1024.0,
         fMedian(js.laterPeaks) / 1024.0, fMedian(js.baselines),
         js.floors.empty() ? -1 : fMedian(js.floors)};
    const double wholes[] = {f.first, f.later};
    const double peaks[] = {f.firstPeakMiB, f.laterPeakMiB};
    for (int k = 0; k < 2; ++k) {
      std::printf("%-24s %-5s %7d %6.1f", kJvmRowNames[entry][k], jvmMode, jvmCase.rows, jvmMb);
      fPrintSeconds(-1);
      fPrintSeconds(-1);
      fPrintSeconds(wholes[k]);
      std::printf(" %7.1f %8.1f", jvmMb / wholes[k], peaks[k]);
      fPrintSeconds(f.baseline);
      std::printf(" %7.2f", wholes[k] / f.baseline);
      fPrintRatio(wholes[k], f.floor);
      std::printf(" %08x\n", static_cast<unsigned>(js.digest));
    }
  }

  failed += fCheckTargets(figures, ran, jvmFigures);
  if (endToEndChosen) failed += fEndToEndRows(inputs[kJvmCase], dir, runs, timeoutSeconds);
  if (startChosen) failed += fStartRows(dir, runs, timeoutSeconds, keep);
  if (only.empty() || std::string("batch").find(only) != std::string::npos) {
    failed += BenchBatchRows(dir, runs, timeoutSeconds, keep);
  }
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
