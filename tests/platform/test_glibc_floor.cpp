// tests/platform/test_glibc_floor.cpp
//
// The stand-ins of platform/GlibcFloor.cpp, linked into this program as they are into the Linux shared
// object, against the C library they stand in for where it has the real one: the object lookup
// agrees with the C library's own for addresses in this program, in the C library, in the C++ runtime
// and outside every object; pthread_once runs its routine once, however many threads call at a time;
// the randomness source gives different words. And the unwinder of a shared object linked like the
// native, which finds its frames through the stand-in lookup, catches what that object throws (the
// object's path comes in TESSALINE_THROWING_LIBRARY).
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern "C" std::uint32_t arc4random() noexcept;

namespace {

#if __GLIBC_PREREQ(2, 35)
int iProgramData = 1;

using FindObject = int (*)(void*, dl_find_object*);

// The C library's own lookup: this program's stand-in is hidden, so the dynamic loader finds the
// C library's.
FindObject fLibraryFindObject() {
  return reinterpret_cast<FindObject>(dlsym(RTLD_DEFAULT, "_dl_find_object"));
}

TEST(GlibcFloor, FindObjectAgreesWithTheCLibrary) {
  const FindObject library = fLibraryFindObject();
  ASSERT_NE(library, nullptr);
  ASSERT_NE(reinterpret_cast<void*>(library), reinterpret_cast<void*>(&_dl_find_object));
  int onTheStack = 0;
  struct Case {
    const char* where;
    void* address;
  };
  const Case cases[] = {
      {"this program's code", reinterpret_cast<void*>(&fLibraryFindObject)},
      {"this program's data", &iProgramData},
      {"the C library's code", dlsym(RTLD_DEFAULT, "fopen")},
      {"the C++ runtime's code", dlsym(RTLD_DEFAULT, "__cxa_throw")},
      {"the stack, outside every object", &onTheStack},
      {"address 0", nullptr},
  };
  for (const Case& c : cases) {
    dl_find_object ours = {}, theirs = {};
    const int ourResult = _dl_find_object(c.address, &ours);
    const int theirResult = library(c.address, &theirs);
    EXPECT_EQ(ourResult, theirResult) << c.where;
    if (ourResult != 0 || theirResult != 0) continue;
    EXPECT_EQ(ours.dlfo_map_start, theirs.dlfo_map_start) << c.where;
    EXPECT_EQ(ours.dlfo_map_end, theirs.dlfo_map_end) << c.where;
    EXPECT_EQ(ours.dlfo_eh_frame, theirs.dlfo_eh_frame) << c.where;
    EXPECT_NE(ours.dlfo_eh_frame, nullptr) << c.where;
  }
}
#endif

TEST(GlibcFloor, ASharedObjectLinkedLikeTheNativeCatchesItsExceptions) {
  void* library = dlopen(TESSALINE_THROWING_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using ThrowAndCatch = int (*)(const char*);
  const auto throwAndCatch =
      reinterpret_cast<ThrowAndCatch>(dlsym(library, "CompatThrowAndCatch"));
  ASSERT_NE(throwAndCatch, nullptr);
  for (const char* text : {"", "one frame", "a longer text than the small-string buffer holds"}) {
    EXPECT_EQ(throwAndCatch(text), static_cast<int>(std::string(text).size())) << text;
  }
}

#if __GLIBC_PREREQ(2, 34)
std::atomic<int> iOnceRuns{0};
std::atomic<bool> iOnceDone{false};

// The routine run once: it takes a while, so that the other callers find it running.
void fOnceRoutine() {
  iOnceRuns.fetch_add(1);
  for (int k = 0; k < 1000; ++k) std::this_thread::yield();
  iOnceDone.store(true);
}

TEST(GlibcFloor, PthreadOnceRunsItsRoutineOnceForAllThreads) {
  constexpr int kThreads = 8;
  pthread_once_t control = PTHREAD_ONCE_INIT;
  std::atomic<int> sawItDone{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      EXPECT_EQ(pthread_once(&control, fOnceRoutine), 0);
      if (iOnceDone.load()) sawItDone.fetch_add(1);
    });
  }
  go.store(true);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(iOnceRuns.load(), 1);
  EXPECT_EQ(sawItDone.load(), kThreads) << "a caller returned before the routine had finished";
  EXPECT_EQ(pthread_once(&control, fOnceRoutine), 0);
  EXPECT_EQ(iOnceRuns.load(), 1);
}
#endif

#if __GLIBC_PREREQ(2, 36)
TEST(GlibcFloor, RandomWordsDiffer) {
  std::set<std::uint32_t> words;
  for (int k = 0; k < 16; ++k) words.insert(arc4random());
  EXPECT_GT(words.size(), 1u);
}
#endif

}  // namespace
