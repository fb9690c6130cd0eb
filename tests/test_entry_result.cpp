// The result buffer and the fatal-error path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Result.h"

TEST(ErrorOutDeath, WritesTheErrorTextAndExitsWithStatusOne) {
  EXPECT_EXIT(errorout("No data to process", "run/data.txt"), ::testing::ExitedWithCode(1),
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
        errorout("Cannot open output file", "a.bmp");
      },
      ::testing::ExitedWithCode(1), "checked");
}

TEST(ErrorOutDeath, CutsAnOverlongDetailAt299Characters) {
  EXPECT_EXIT(
      {
        std::atexit([] {
          std::fprintf(stderr, "length %zu\n", std::strlen(returnMessage));
        });
        errorout("Unable to open Eye Monitor file", std::string(1000, 'x').c_str());
      },
      ::testing::ExitedWithCode(1), "length 299");
}
