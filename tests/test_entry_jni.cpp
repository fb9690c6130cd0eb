// The entry point called as the virtual machine calls it, through a JNI environment of the tests'
// own: texts the JVM cannot convert, a result string it cannot make, and calls that overlap from
// several threads. The thread test is also built with ThreadSanitizer (scripts/sanitize-threads.sh).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/FakeJni.h"
#include "support/EntryFiles.h"

namespace {

using entry_test::readFile;
using entry_test::writeFile;

// One eye-monitor file with four lanes over a seeded sweep; every file has the same header, so that
// what one call leaves behind never changes what another call gets.
std::string fSweepFile(unsigned seed, int rows) {
  std::mt19937 random(seed);
  std::string text = "cm,c1,c2,l0,l1,l2,l3,At,Bo\n";
  for (int i = 0; i < rows; ++i) {
    text += std::to_string(random() % 16) + "," + std::to_string(random() % 16) + "," +
            std::to_string(random() % 4);
    for (int lane = 0; lane < 4; ++lane) text += "," + std::to_string(random() % 3 == 0 ? random() % 9 : 0);
    text += "," + std::to_string(random() % 16) + "," + std::to_string(random() % 16) + "\n";
  }
  return text;
}

// The pictures a call on the file stem writes, by name, with their bytes.
std::map<std::string, std::string> fPictures(const std::string& stem) {
  std::map<std::string, std::string> pictures;
  for (int lane = 0; lane < 4; ++lane) {
    const std::string name = stem + "_lnerr_Lane" + std::to_string(lane) + ".bmp";
    pictures[name] = readFile(name);
  }
  return pictures;
}

// Calls the entry point on path with the usual selectors in lane-error mode.
jstring fCall(fakejni::Env& env, fakejni::FakeString& path, fakejni::FakeString& second) {
  return Java_Tessaline_domain(env.get(), nullptr, 1, path.get(), second.get(), 1, 0, 2, 2);
}

class EntryJni : public ::testing::Test {
 protected:
  void SetUp() override {
    resetToLoadState();
    entry_test::enterTestFolder();
    fakejni::record().failNewString = false;
    unexpectedBefore = fakejni::record().unexpectedCalls;
    newStringBefore = fakejni::record().newStringCalls;
  }
  void TearDown() override {
    fakejni::record().failNewString = false;
    entry_test::leaveTestFolder();
  }
  int unexpectedBefore = 0, newStringBefore = 0;
};

// A text the JVM cannot convert: the call returns null at once, with nothing run and nothing written;
// the only JNI calls are the conversions tried and the release of what was already taken.
TEST_F(EntryJni, FailedConversionsReturnNullAndDoNothing) {
  writeFile("small.txt", fSweepFile(1, 40));
  struct Case {
    const char* what;
    bool failPath, failSecond, failResult;
    int pathGets, secondGets, newStrings;
    bool runs;
  };
  const Case cases[] = {
      {"path", true, false, false, 0, 0, 0, false},
      {"second text", false, true, false, 1, 0, 0, false},
      {"result string", false, false, true, 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("small_lnerr_Lane0.bmp");
    fakejni::FakeString path("small.txt", c.failPath), second("x", c.failSecond);
    fakejni::record().failNewString = c.failResult;
    const int newStrings = fakejni::record().newStringCalls;
    fakejni::Env env;
    EXPECT_EQ(fCall(env, path, second), nullptr) << c.what;
    EXPECT_EQ(path.gets, c.pathGets) << c.what;
    EXPECT_EQ(path.releases, c.pathGets) << c.what;
    EXPECT_EQ(second.gets, c.secondGets) << c.what;
    EXPECT_EQ(second.releases, c.secondGets) << c.what;
    EXPECT_EQ(path.misuses + second.misuses, 0) << c.what;
    EXPECT_EQ(fakejni::record().newStringCalls - newStrings, c.newStrings) << c.what;
    EXPECT_EQ(std::filesystem::exists("small_lnerr_Lane0.bmp"), c.runs) << c.what;
  }
  EXPECT_EQ(fakejni::record().unexpectedCalls, unexpectedBefore);
}

// Calls from several threads at once, on different files, many rounds: each call gets exactly the
// result text it gets alone, and every picture ends as the one-at-a-time call wrote it.
TEST_F(EntryJni, OverlappingCallsRunOneAfterAnother) {
  constexpr int kFiles = 4, kThreads = 4, kRounds = 6;
  std::vector<std::string> stems;
  for (int f = 0; f < kFiles; ++f) {
    stems.push_back("file" + std::to_string(f));
    writeFile(stems[f] + ".txt", fSweepFile(100 + f, 200 + 150 * f));
  }

  std::vector<std::string> aloneText(kFiles);
  std::vector<std::map<std::string, std::string>> alonePictures(kFiles);
  for (int f = 0; f < kFiles; ++f) {
    fakejni::Env env;
    fakejni::FakeString path(stems[f] + ".txt"), second;
    aloneText[f] = fakejni::text(fCall(env, path, second));
    alonePictures[f] = fPictures(stems[f]);
    ASSERT_EQ(aloneText[f].rfind("CM: 0-15, C1: 0-15, C2: 0-3\n", 0), 0u) << aloneText[f];
  }

  std::vector<std::vector<std::string>> got(kThreads, std::vector<std::string>(kRounds));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      fakejni::Env env;
      for (int r = 0; r < kRounds; ++r) {
        fakejni::FakeString path(stems[(t + r) % kFiles] + ".txt"), second("thread");
        got[t][r] = fakejni::text(fCall(env, path, second));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    for (int r = 0; r < kRounds; ++r) {
      EXPECT_EQ(got[t][r], aloneText[(t + r) % kFiles]) << "thread " << t << ", round " << r;
    }
  }
  for (int f = 0; f < kFiles; ++f) {
    for (const auto& [name, bytes] : fPictures(stems[f])) {
      EXPECT_TRUE(bytes == alonePictures[f].at(name)) << name;
    }
  }
  EXPECT_EQ(fakejni::record().unexpectedCalls, unexpectedBefore);
}

}  // namespace
