// Faults of the world around a call, each survived as the fatal error it is: the picture path taken
// by a folder, the disk full in the middle of a picture (a file-size limit), memory that cannot be had.
// Every case checks the error text and exit status 1, that the pictures of
// earlier lanes are complete and unchanged, that no half-written picture or temporary file is left, and
// that an older picture at the failing path and the input file keep their bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <utime.h>

#include <climits>
#include <string>
#include <vector>

#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "support/ChildRun.h"

#if defined(__SANITIZE_ADDRESS__)
#define TESSALINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALINE_ASAN 1
#endif
#endif

#ifdef TESSALINE_ASAN
// The sanitized test program lets an allocation fail instead of reporting it: some tests ask for
// absurd sizes on purpose. ASAN_OPTIONS in the environment still overrides this.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
#endif

namespace {

using hardening::ChildCall;
using hardening::ChildOutcome;

constexpr time_t kInputTime = 1700000000;   // modification time of every input, so dates agree
constexpr long long kSmallPicture = 39478;  // 120 x 320 + 1078: the picture of kSmallInput

// Lanes 0, 1 and 2 over CM and C1 0..7 in one C2 plane: pictures of 120 x 320 pixels.
std::string SmallInput() {
  std::string text = "cm,c1,c2,LnErs0,LnErs1,LnErs2\n";
  for (int cm = 0; cm < 8; ++cm) {
    for (int c1 = 0; c1 < 8; ++c1) {
      const int value = (cm - 4) * (cm - 4) + (c1 - 3) * (c1 - 3) < 5 ? 0 : cm * c1;
      text += std::to_string(cm) + "," + std::to_string(c1) + ",0," + std::to_string(value) + "," +
              std::to_string(value * 3) + "," + std::to_string(value + 1) + "\n";
    }
  }
  return text;
}

// Makes folder afresh with the small input in it, dated kInputTime; returns the input path.
std::string PrepareInput(const std::string& folder) {
  hardening::FreshFolder(folder);
  const std::string input = folder + "/in.txt";
  hardening::WriteWhole(input, SmallInput());
  const utimbuf times = {kInputTime, kInputTime};
  utime(input.c_str(), &times);
  return input;
}

// The call on input with lane-error plots.
ChildOutcome Call(const std::string& input, long long fileSizeLimit = -1) {
  ChildCall call;
  call.path = input;
  call.fileSizeLimit = fileSizeLimit;
  return hardening::RunInChild(call);
}

// Checks that the call ended with exactly the fatal error text.
void ExpectFatal(const ChildOutcome& outcome, const std::string& text) {
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.result, text);
  EXPECT_EQ(outcome.errors, text);
}

// The pictures of lanes 0 and 1 of the small input as a clean call writes them, dated like every input.
struct Reference {
  std::string lane0;
  std::string lane1;
};
const Reference& CleanPictures() {
  static const Reference reference = [] {
    const std::string input = PrepareInput("faults/reference");
    const ChildOutcome outcome = Call(input);
    if (outcome.exitStatus != 0) ADD_FAILURE() << "the clean call failed: " << outcome.errors;
    return Reference{hardening::ReadWhole("faults/reference/in_lnerr_Lane0.bmp"),
                     hardening::ReadWhole("faults/reference/in_lnerr_Lane1.bmp")};
  }();
  return reference;
}

TEST(Faults, PicturePathTakenByAFolderKeepsEarlierLanes) {
  const Reference& clean = CleanPictures();
  struct FolderCase {
    int lane;  // the lane whose picture path is a folder
  };
  for (const FolderCase c : {FolderCase{0}, FolderCase{2}}) {
    const std::string folder = "faults/taken" + std::to_string(c.lane);
    const std::string input = PrepareInput(folder);
    const std::string blocked = "in_lnerr_Lane" + std::to_string(c.lane) + ".bmp";
    ASSERT_EQ(mkdir((folder + "/" + blocked).c_str(), 0700), 0);

    ExpectFatal(Call(input), "ERROR: Cannot open output file: " + folder + "/" + blocked + "\n");
    std::set<std::string> expected = {"in.txt", blocked};
    if (c.lane == 2) {
      expected.insert({"in_lnerr_Lane0.bmp", "in_lnerr_Lane1.bmp"});
      EXPECT_TRUE(hardening::ReadWhole(folder + "/in_lnerr_Lane0.bmp") == clean.lane0)
          << "lane 0's picture differs from a clean call's";
      EXPECT_TRUE(hardening::ReadWhole(folder + "/in_lnerr_Lane1.bmp") == clean.lane1)
          << "lane 1's picture differs from a clean call's";
    }
    EXPECT_EQ(hardening::FolderEntries(folder), expected) << "lane " << c.lane;
    EXPECT_TRUE(hardening::FolderEntries(folder + "/" + blocked).empty());
    EXPECT_EQ(hardening::ReadWhole(input), SmallInput());
  }
}

TEST(Faults, DiskFullMidPictureLeavesTheOlderPicture) {
  // A file-size limit makes every write beyond it fail, as a full disk does. With the limit at the
  // picture's size the call goes through.
  const std::string older = "an older picture that must survive";
  const long long limits[] = {0, 1, 1077, 1078, kSmallPicture / 2, kSmallPicture - 1, kSmallPicture};
  for (const long long limit : limits) {
    const std::string folder = "faults/full" + std::to_string(limit);
    const std::string input = PrepareInput(folder);
    const std::string picture = folder + "/in_lnerr_Lane0.bmp";
    hardening::WriteWhole(picture, older);

    const ChildOutcome outcome = Call(input, limit);
    if (limit >= kSmallPicture) {
      EXPECT_EQ(outcome.exitStatus, 0) << outcome.errors;
      EXPECT_EQ(hardening::PictureFault(picture), "");
      EXPECT_EQ(hardening::FolderEntries(folder),
                (std::set<std::string>{"in.txt", "in_lnerr_Lane0.bmp", "in_lnerr_Lane1.bmp",
                                       "in_lnerr_Lane2.bmp"}));
      continue;
    }
    SCOPED_TRACE("file-size limit " + std::to_string(limit));
    ExpectFatal(outcome, "ERROR: Write error: \n");
    EXPECT_EQ(hardening::ReadWhole(picture), older);
    EXPECT_EQ(hardening::FolderEntries(folder), (std::set<std::string>{"in.txt", "in_lnerr_Lane0.bmp"}));
    EXPECT_EQ(hardening::ReadWhole(input), SmallInput());
  }
}

TEST(FaultsDeathTest, CanvasBeyondMemoryEndsTheProcess) {
  // Sizes whose byte count no allocation can give, or that no int can count once rounded up to a
  // multiple of 4; none may wrap around into a small canvas.
  const int sizes[][2] = {{1 << 20, 1 << 20}, {INT_MAX, INT_MAX}, {INT_MAX, 4}, {4, INT_MAX - 1}};
  for (const auto& size : sizes) {
    EXPECT_EXIT(GraphicInitDisplaySize(0, size[0], size[1]), ::testing::ExitedWithCode(1),
                "ERROR: Cannot malloc graphic display: \n")
        << size[0] << " x " << size[1];
  }
}

TEST(Faults, NoMemoryForThePictureCreatesNoFile) {
#ifdef TESSALINE_ASAN
  GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
  // A canvas of 128 MiB fits; then the address space is limited so that the staging buffer does not.
  hardening::FreshFolder("faults/nomem");
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GraphicInitDisplaySize(0, 8192, 16384);
    std::string status = hardening::ReadWhole("/proc/self/status");
    const std::size_t at = status.find("VmSize:");
    const long long kib = at == std::string::npos ? 0 : std::atoll(status.c_str() + at + 7);
    const rlim_t bytes = static_cast<rlim_t>(kib + 64 * 1024) * 1024;
    const rlimit limit = {bytes, bytes};
    if (kib == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    _exit(GraphicDumpDisplay("faults/nomem/picture.bmp") == 1 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit could be set, 3: the writer did not report 1";
  EXPECT_TRUE(hardening::FolderEntries("faults/nomem").empty());
#endif
}

}  // namespace
