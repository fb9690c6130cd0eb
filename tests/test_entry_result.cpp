// The result buffer and the fatal-error path: the error text, the closed input, the cut at 299
// characters, and every error of the table known by its message's address.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Result.h"

TEST(ErrorOutDeath, WritesTheErrorTextAndExitsWithStatusOne) {
  EXPECT_EXIT(errorout(kMessageNoData, "run/data.txt"), ::testing::ExitedWithCode(1),
              "^ERROR: No data to process: run/data.txt\n$");
}

TEST(ErrorOutDeath, LeavesTheTextInReturnMessageAndClosesTheInput) {
  // The child checks what errorout left behind from an exit handler: the text and the closed input.
  EXPECT_EXIT(
      {
        pInFile = std::tmpfile();
        std::atexit([] {
          const bool ok = std::strcmp(returnMessage, "ERROR: Cannot open output file: a.bmp\n") == 0 &&
                          pInFile == nullptr;
          std::fputs(ok ? "checked\n" : "wrong\n", stderr);
        });
        errorout(kMessageOpenOutput, "a.bmp");
      },
      ::testing::ExitedWithCode(1), "checked");
}

TEST(ErrorOutDeath, CutsAnOverlongDetailAt299Characters) {
  EXPECT_EXIT(
      {
        std::atexit([] {
          std::fprintf(stderr, "length %zu\n", std::strlen(returnMessage));
        });
        errorout(kMessageOpenInput, std::string(1000, 'x').c_str());
      },
      ::testing::ExitedWithCode(1), "length 299");
}

// Raised errors (the typed entry's way): every message of the table records its own error with the
// text "ERROR: <message>: <detail>\n"; the same text at another address, or no message of the table,
// is an internal error, so that no two errors can share a message unnoticed.
TEST(ErrorOut, KnowsEachErrorByItsMessage) {
  struct Case {
    const char* what;
    const char* message;
    int error;
  };
  std::vector<Case> cases;
  for (const ErrorEntry& entry : kErrorTable) cases.push_back({entry.javaName, entry.message, entry.error});
  const std::string copy = kMessageNoData;
  cases.push_back({"a copy of a message", copy.c_str(), kErrorInternal});
  cases.push_back({"an empty message", "", kErrorInternal});
  iRaiseErrors = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fClearRunError();
    int thrown = -1;
    try {
      errorout(c.message, "d.txt");
    } catch (const RunFailure& failure) {
      thrown = failure.error;
    }
    EXPECT_EQ(thrown, c.error);
    EXPECT_EQ(iRunError, c.error);
    EXPECT_STREQ(sErrorDetail, "d.txt");
    EXPECT_EQ(std::string(returnMessage), std::string("ERROR: ") + c.message + ": d.txt\n");
  }
  iRaiseErrors = 0;
  fClearRunError();
}

// No two errors of the table share a message or a Java name.
TEST(ErrorOut, TheTableHoldsEachMessageOnce) {
  for (int a = 0; a < kErrorCount; ++a) {
    for (int b = a + 1; b < kErrorCount; ++b) {
      EXPECT_STRNE(kErrorTable[a].message, kErrorTable[b].message);
      EXPECT_STRNE(kErrorTable[a].javaName, kErrorTable[b].javaName);
    }
  }
}
