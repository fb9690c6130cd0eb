// The typed entry point, tessaline.NativeAnalysis.run, called as the JVM calls it through the tests'
// own JNI table. Every error raised inside the library that a file, a folder, a limit or the
// allocation hook can bring about comes back as its number and detail, with nothing on standard
// error, no input file, canvas, font or staging buffer still held, the pictures written before it
// marked in the answer and an older picture at the failing path kept; the next call then gives the
// same text, answer and pictures as a fresh process. Tessaline.domain still ends the process after a
// typed call has failed, and calls the entry point refuses run nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "entry/Answer.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "platform/Result.h"
#include "support/AnswerModel.h"
#include "support/EntryFiles.h"
#include "support/FakeJni.h"

namespace {

using entry_test::readFile;
using entry_test::writeFile;

constexpr int kLaneErrors = 2;
const char* const kHeader = "cm,c1,c2,l0,At,Bo,l1,At,Bo,l2,l3";

// Three C2 planes of 16 x 16 settings with four lanes, each with a disc of zeros of its own, and
// attenuation and boost beside lanes 0 and 1: every part of the answer has something to say.
std::string fourLaneFile() {
  std::string text = std::string(kHeader) + "\n";
  for (int c2 = 0; c2 < 3; ++c2) {
    for (int cm = 0; cm < 16; ++cm) {
      for (int c1 = 0; c1 < 16; ++c1) {
        text += std::to_string(cm) + "," + std::to_string(c1) + "," + std::to_string(c2);
        for (int lane = 0; lane < 4; ++lane) {
          const int dcm = cm - 5 - lane, dc1 = c1 - 6 - c2;
          const int value = dcm * dcm + dc1 * dc1 <= 10 ? 0 : (cm * 7 + c1 * 3 + c2 + lane) % 50 + 1;
          text += "," + std::to_string(value);
          if (lane < 2) text += "," + std::to_string(cm % 8) + "," + std::to_string(c1 % 4);
        }
        text += "\n";
      }
    }
  }
  return text;
}

// The good call's file: two lanes, other columns than the failing calls' files, so that anything a
// failed call left behind shows.
std::string twoLaneFile() {
  std::string text = "cm,c1,c2,run,BER1,Boost1,LnErs3\n";
  for (int c2 = 0; c2 < 2; ++c2) {
    for (int cm = 0; cm < 12; ++cm) {
      for (int c1 = 0; c1 < 10; ++c1) {
        const bool zero1 = (cm - 4) * (cm - 4) + (c1 - 5) * (c1 - 5) <= 5;
        const bool zero3 = (cm - 6) * (cm - 6) + (c1 - 4) * (c1 - 4) <= 8 - 3 * c2;
        text += std::to_string(cm) + "," + std::to_string(c1) + "," + std::to_string(c2) + ",1," +
                (zero1 ? "0" : std::to_string(cm + c1 + 1)) + "," + std::to_string(c1 % 3) + "," +
                (zero3 ? "0" : "7") + "\n";
      }
    }
  }
  return text;
}

const char* const kGood = "good.txt";
const char* const kGoodPictures[] = {"good_lnerr_Lane1.bmp", "good_lnerr_Lane3.bmp"};

// An answer array as the Java side hands it over: of the answer's length, its first two words the
// layout and the length.
void prepareAnswer(fakejni::FakeIntArray* answer) {
  answer->ints[0] = kAnswerLayout;
  answer->ints[1] = kAnswerInts;
}

// What one typed call gave back, and whether it kept to the JNI contract: the path converted and
// released once, the answer array's length asked, its layout words read, the whole answer set once,
// one result string made and no other JNI function used.
struct TypedOutcome {
  std::string text;
  std::vector<jint> answer;
  std::string contract;  // empty when kept, else what was broken
};

// The stems a typed call may be given: kBesideInput for the input's own (its path without ".txt", as
// the typed API makes it for pictures beside the input), kNoPictures for none (a null array).
const char* const kBesideInput = "<beside the input>";
const char* const kNoPictures = "<no pictures>";

// The picture stem beside the input at path: the path without a final ".txt".
std::string besideStem(const std::string& path) {
  const bool txt = path.size() >= 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
  return txt ? path.substr(0, path.size() - 4) : path;
}

TypedOutcome typedCall(const std::string& path, int columnSelector = 1, int rowSelector = 0,
                       int blockSelector = 2, int plotMode = kLaneErrors,
                       const std::string& stem = kBesideInput) {
  fakejni::Env env;
  fakejni::FakeByteArray input(path);
  fakejni::FakeByteArray stemBytes(stem == kBesideInput ? besideStem(path) : stem);
  const bool pictures = stem != kNoPictures;
  fakejni::FakeIntArray answer(kAnswerInts);
  prepareAnswer(&answer);
  const int unexpected = fakejni::record().unexpectedCalls;
  const int strings = fakejni::record().newStringCalls;
  const int throws = fakejni::record().throws;
  const jstring result = Java_tessaline_NativeAnalysis_run(
      env.get(), nullptr, input.get(), pictures ? stemBytes.get() : nullptr, columnSelector,
      rowSelector, blockSelector, plotMode, answer.get());
  TypedOutcome outcome{fakejni::text(result), answer.ints, ""};
  if (input.gets != (path.empty() ? 0 : 1)) outcome.contract += " path";
  if (stemBytes.gets != (pictures && !stemBytes.bytes.empty() ? 1 : 0)) outcome.contract += " stem";
  if (answer.lengths < 1 || answer.gets != 1 || answer.sets != 1) outcome.contract += " answer array";
  if (fakejni::record().throws != throws) outcome.contract += " an exception";
  if (fakejni::record().newStringCalls - strings != 1) outcome.contract += " result string";
  if (fakejni::record().unexpectedCalls != unexpected) outcome.contract += " other JNI functions";
  return outcome;
}

// The typed call on the good file in a fresh process (a child started from the state at load), its
// pictures read back into pictures.
TypedOutcome freshGoodCall(std::vector<std::string>* pictures) {
  int fds[2];
  if (pipe(fds) != 0) return {"<no pipe>", {}, ""};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    resetToLoadState();
    const TypedOutcome outcome = typedCall(kGood);
    const std::size_t length = outcome.text.size();
    bool sent = write(fds[1], &length, sizeof length) == sizeof length &&
                write(fds[1], outcome.text.data(), length) == static_cast<ssize_t>(length);
    sent = sent && write(fds[1], outcome.answer.data(), sizeof(jint) * kAnswerInts) ==
                       static_cast<ssize_t>(sizeof(jint) * kAnswerInts);
    _exit(sent && outcome.contract.empty() ? 0 : 1);
  }
  close(fds[1]);
  TypedOutcome outcome{"", std::vector<jint>(kAnswerInts), ""};
  std::size_t length = 0;
  FILE* in = fdopen(fds[0], "rb");
  if (std::fread(&length, sizeof length, 1, in) == 1 && length < 100000) {
    outcome.text.resize(length);
    if (std::fread(&outcome.text[0], 1, length, in) != length) outcome.contract = "short text";
    if (std::fread(outcome.answer.data(), sizeof(jint), kAnswerInts, in) != kAnswerInts)
      outcome.contract = "short answer";
  } else {
    outcome.contract = "nothing read";
  }
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome.contract += " the child failed";
  for (const char* name : kGoodPictures) pictures->push_back(readFile(name));
  return outcome;
}

// Says whether nothing of a call is still held: no input file, canvas, font or staging buffer, and
// errors fatal again for Tessaline.domain.
::testing::AssertionResult nothingHeld() {
  std::string held;
  if (pInFile != nullptr) held += " the input file";
  if (_GraphicDisplay != nullptr || GRAPHIC_MAX_ROW != 0 || GRAPHIC_MAX_COL != 0) held += " a canvas";
  if (_GraphicFontMem != nullptr) held += " the font";
  if (_Graphic_picbase != nullptr || _Graphic_picout != nullptr) held += " a staging buffer";
  if (iRaiseErrors != 0) held += " errors still raised";
  if (held.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "still held:" << held;
}

// One failing call: the path and arguments, the error with its detail, the lanes whose pictures it
// wrote before it failed; what sets it up, and what undoes that and checks what the call must have
// left as it was.
struct FailingCase {
  const char* what;
  std::string path;
  int columnSelector, rowSelector, blockSelector, plotMode;
  int error;
  std::string detail;
  std::vector<int> writtenLanes;
  std::function<void()> setUp, after;
};

// Sets the soft limit on the size of any file written to bytes (SIGXFSZ ignored, so that a write
// beyond it just fails) and back to what it was.
struct FileSizeLimit {
  rlimit before{};
  void set(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {bytes, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  void lift() {
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, SIG_DFL);
  }
};

class EntryTyped : public ::testing::Test {
 protected:
  void SetUp() override {
    resetToLoadState();
    entry_test::enterTestFolder();
    fakejni::record().failNewString = false;
  }
  void TearDown() override {
    _GraphicFailAllocations = 0;
    entry_test::leaveTestFolder();
  }
};

TEST_F(EntryTyped, EachErrorIsReportedAndTheNextCallIsFresh) {
  writeFile(kGood, twoLaneFile());
  std::vector<std::string> freshPictures;
  const TypedOutcome fresh = freshGoodCall(&freshPictures);
  ASSERT_EQ(fresh.contract, "");
  ASSERT_EQ(reinterpret_cast<const RunAnswer*>(fresh.answer.data())->error, kRunOk) << fresh.text;
  for (const std::string& picture : freshPictures) ASSERT_GT(picture.size(), 1078u);

  const std::string four = fourLaneFile();
  writeFile("four.txt", four);
  writeFile("header.txt", std::string(kHeader) + "\n");
  std::string overflow = std::string(kHeader) + "\n";
  overflow.reserve(overflow.size() + 16 * (kTableRows + 1));
  for (int i = 0; i <= kTableRows; ++i) overflow += "1,2,1,0,3,4,0,5,6,0,0\n";
  writeFile("overflow.txt", overflow);
  std::filesystem::create_directory("folder.txt");
  ASSERT_EQ(symlink("/proc/self/mem", "mem.txt"), 0);
  const std::string longPath = std::string(252, 'p') + ".txt";
  const std::string older = "an older picture";
  FileSizeLimit limit;

  const FailingCase cases[] = {
      {"missing input", "missing.txt", 1, 0, 2, kLaneErrors, kErrorOpenInput, "missing.txt", {},
       nullptr, nullptr},
      {"a folder as the input", "folder.txt", 1, 0, 2, kLaneErrors, kErrorOpenInput, "folder.txt",
       {}, nullptr, nullptr},
      {"a path of 256 characters", longPath, 1, 0, 2, kLaneErrors, kErrorOpenInput, longPath, {},
       nullptr, nullptr},
      {"a failed read", "mem.txt", 1, 0, 2, kLaneErrors, kErrorRead, "mem.txt", {}, nullptr, nullptr},
      {"one row too many", "overflow.txt", 1, 0, 2, kLaneErrors, kErrorTableOverflow,
       "Line: " + std::to_string(kTableRows + 2), {}, nullptr, nullptr},
      {"a header and no data", "header.txt", 1, 0, 2, kLaneErrors, kErrorNoData, "header.txt", {},
       nullptr, nullptr},
      {"plot mode 3", "four.txt", 1, 0, 2, 3, kErrorPlotMode, "3", {}, nullptr, nullptr},
      {"block selector -1", "four.txt", 1, 0, -1, kLaneErrors, kErrorAxis, "-1", {}, nullptr, nullptr},
      {"no memory for the font", "four.txt", 1, 0, 2, kLaneErrors, kErrorFontMemory, "", {},
       [] { _GraphicFailAllocations = 1; }, nullptr},
      {"lane 2's picture path taken by a folder", "four.txt", 1, 0, 2, kLaneErrors, kErrorOpenOutput,
       "four_lnerr_Lane2.bmp", {0, 1}, [] { std::filesystem::create_directory("four_lnerr_Lane2.bmp"); },
       [] {
         EXPECT_TRUE(std::filesystem::is_empty("four_lnerr_Lane2.bmp"));
         std::filesystem::remove("four_lnerr_Lane2.bmp");
       }},
      // Every picture of four.txt is larger than the limit: the first one fails, and the older picture
      // at its path stays as it was.
      {"a disk full in the first picture", "four.txt", 1, 0, 2, kLaneErrors, kErrorWrite, "", {},
       [&] {
         writeFile("four_lnerr_Lane0.bmp", older);
         limit.set(1078);
       },
       [&] {
         limit.lift();
         EXPECT_EQ(readFile("four_lnerr_Lane0.bmp"), older);
       }},
  };

  // Each failing call follows a good one, which leaves its canvas and font held.
  const TypedOutcome first = typedCall(kGood);
  EXPECT_EQ(first.text, fresh.text);
  EXPECT_TRUE(first.answer == fresh.answer);
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(_GraphicDisplay, nullptr);
    ASSERT_NE(_GraphicFontMem, nullptr);
    for (const char* name : {"four_lnerr_Lane0.bmp", "four_lnerr_Lane1.bmp"}) std::remove(name);
    if (c.setUp) c.setUp();
    ::testing::internal::CaptureStderr();
    const TypedOutcome failed =
        typedCall(c.path, c.columnSelector, c.rowSelector, c.blockSelector, c.plotMode);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    if (c.after) c.after();

    EXPECT_EQ(failed.contract, "");
    const RunAnswer* answer = reinterpret_cast<const RunAnswer*>(failed.answer.data());
    EXPECT_EQ(answer->error, c.error);
    EXPECT_EQ(failed.text, c.detail);
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(nothingHeld());
    const std::vector<std::string> texts = answer_model::texts(answer->text);
    for (int lane = 0; lane < kLanes; ++lane) {
      const bool expected =
          std::find(c.writtenLanes.begin(), c.writtenLanes.end(), lane) != c.writtenLanes.end();
      EXPECT_EQ(answer->lanes[lane].written != 0, expected) << "lane " << lane;
      const std::string picture = "four_lnerr_Lane" + std::to_string(lane) + ".bmp";
      if (expected) {
        EXPECT_GT(readFile(picture).size(), 1078u) << picture;
        const int entry = answer->lanes[lane].picture;
        EXPECT_EQ(entry > 0 && entry <= static_cast<int>(texts.size()) ? texts[entry - 1] : "<none>",
                  picture);
      } else {
        EXPECT_EQ(answer->lanes[lane].picture, 0) << "lane " << lane;
      }
    }
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }

    const TypedOutcome good = typedCall(kGood);
    EXPECT_EQ(good.contract, "");
    EXPECT_EQ(good.text, fresh.text);
    EXPECT_TRUE(good.answer == fresh.answer) << "the answer differs from a fresh process's";
    for (std::size_t k = 0; k < freshPictures.size(); ++k) {
      const entry_test::Picture picture = entry_test::readPicture(kGoodPictures[k]);
      EXPECT_TRUE(picture.bytes == freshPictures[k])
          << kGoodPictures[k] << ": "
          << entry_test::firstDifference(freshPictures[k], picture.bytes, picture.width);
    }
  }
}

// A typed call that fails, then Tessaline.domain on the same file.
void typedThenDomain(const char* file) {
  typedCall(file);
  fakejni::FakeString path(file), second("");
  fakejni::Env env;
  Java_Tessaline_domain(env.get(), nullptr, 1, path.get(), second.get(), 1, 0, 2, kLaneErrors);
  std::fputs("domain returned\n", stderr);
  std::exit(0);
}

// After a typed call has failed, Tessaline.domain still ends the process on an error, with its error
// line on standard error, while the typed call itself wrote nothing there.
TEST_F(EntryTyped, DomainStillEndsTheProcessAfterATypedFailure) {
  writeFile("header.txt", std::string(kHeader) + "\n");
  EXPECT_EXIT(typedThenDomain("header.txt"), ::testing::ExitedWithCode(1),
              "^ERROR: No data to process: header.txt\n$");
}

// A call the entry point refuses returns null at once: nothing is read or written and the array is
// not written. No path or no array is refused without a word; an array of another layout or length
// (what a jar of another version hands over) with an IllegalStateException that names both layouts.
TEST_F(EntryTyped, RefusedCallsRunNothing) {
  writeFile("four.txt", fourLaneFile());
  const std::string ours = "this TessalineInterface answers in layout " +
                           std::to_string(kAnswerLayoutNumber) + " (words 0/1: " +
                           std::to_string(kAnswerLayout) + "/" + std::to_string(kAnswerInts) + ")";
  struct Case {
    const char* what;
    bool path;
    int arrayLength;  // -1: no array
    jint word0, word1;
    std::string thrown;  // empty: no exception
  };
  const std::string prefix = "java/lang/IllegalStateException: the answer array is of ";
  const std::string length = std::to_string(kAnswerInts), layout = std::to_string(kAnswerLayout);
  const Case cases[] = {
      {"no path", false, kAnswerInts, kAnswerLayout, kAnswerInts, ""},
      {"no array", true, -1, 0, 0, ""},
      // The first layout's jar: no layout words, and an array of its own length.
      {"the first layout", true, kAnswerInts - 24, 0, 0,
       prefix + "layout 1, unnumbered (words 0/1: 0/0, " + std::to_string(kAnswerInts - 24) +
           " ints long); " + ours},
      {"the first layout at this length", true, kAnswerInts, 0, 0,
       prefix + "layout 1, unnumbered (words 0/1: 0/0, " + length + " ints long); " + ours},
      {"a later layout", true, kAnswerInts + 8, kAnswerLayoutMark | (kAnswerLayoutNumber + 1),
       kAnswerInts + 8,
       prefix + "layout " + std::to_string(kAnswerLayoutNumber + 1) + " (words 0/1: " +
           std::to_string(kAnswerLayoutMark | (kAnswerLayoutNumber + 1)) + "/" +
           std::to_string(kAnswerInts + 8) + ", " + std::to_string(kAnswerInts + 8) +
           " ints long); " + ours},
      {"this layout, a longer array", true, kAnswerInts + 1, kAnswerLayout, kAnswerInts,
       prefix + "layout " + std::to_string(kAnswerLayoutNumber) + " (words 0/1: " + layout + "/" +
           length + ", " + std::to_string(kAnswerInts + 1) + " ints long); " + ours},
      {"this layout, another length word", true, kAnswerInts, kAnswerLayout, kAnswerInts - 1,
       prefix + "layout " + std::to_string(kAnswerLayoutNumber) + " (words 0/1: " + layout + "/" +
           std::to_string(kAnswerInts - 1) + ", " + length + " ints long); " + ours},
      {"an unknown word 0", true, kAnswerInts, 7, kAnswerInts,
       prefix + "an unknown layout (words 0/1: 7/" + length + ", " + length + " ints long); " + ours},
      {"an array of one int", true, 1, 0, 0,
       prefix + "layout 1, unnumbered (words 0/1: 0/0, 1 ints long); " + ours},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakejni::Env env;
    fakejni::FakeByteArray path("four.txt");
    fakejni::FakeIntArray answer(c.arrayLength < 0 ? 0 : static_cast<std::size_t>(c.arrayLength));
    if (c.arrayLength > 0) answer.ints[0] = c.word0;
    if (c.arrayLength > 1) answer.ints[1] = c.word1;
    const std::vector<jint> before = answer.ints;
    const int unexpected = fakejni::record().unexpectedCalls;
    const int throws = fakejni::record().throws;
    const jstring result = Java_tessaline_NativeAnalysis_run(
        env.get(), nullptr, c.path ? path.get() : nullptr, nullptr, 1, 0, 2, kLaneErrors,
        c.arrayLength < 0 ? nullptr : answer.get());
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(path.gets, 0);
    EXPECT_EQ(answer.sets, 0);
    EXPECT_TRUE(answer.ints == before);
    EXPECT_EQ(fakejni::record().unexpectedCalls, unexpected);
    EXPECT_EQ(fakejni::record().throws - throws, c.thrown.empty() ? 0 : 1);
    if (!c.thrown.empty()) {
      EXPECT_EQ(fakejni::record().thrown, c.thrown);
    }
    EXPECT_FALSE(std::filesystem::exists("four_lnerr_Lane0.bmp"));
  }
}

}  // namespace
