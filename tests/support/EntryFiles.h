// tests/support/EntryFiles.h
//
// Shared by the run driver's tests: a scratch folder of each test's own, input files with a fixed date,
// and the pictures a call writes, read back and compared. Each test starts from resetToLoadState
// (LoadState.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "LoadState.h"

namespace entry_test {

// Makes an empty folder of the scratch folder for the running test and works in it, so that tests
// running side by side never share a file and no picture is left from an earlier run.
inline void enterTestFolder() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string folder = std::string(TESSALINE_TEST_SCRATCH) + "/entry_" +
                             test->test_suite_name() + "_" + test->name();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ASSERT_EQ(chdir(folder.c_str()), 0) << folder;
}

// Goes back to the scratch folder.
inline void leaveTestFolder() { ASSERT_EQ(chdir(TESSALINE_TEST_SCRATCH), 0); }

// A fixed modification time (2021-09-17 12:00 UTC) and the UTC time zone, so that every picture's
// date label reads 2021-Sep-17.
constexpr std::time_t kFixedTime = 1631880000;

// Writes text to path (the scratch folder is the working directory) with the fixed modification time.
inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  setenv("TZ", "UTC", 1);
  tzset();
  const utimbuf times = {kFixedTime, kFixedTime};
  utime(path.c_str(), &times);
}

// The bytes of the file at path; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture as written: its size and one palette index per pixel, row 0 the bottom one.
struct Picture {
  int width = 0, height = 0;
  std::string bytes;
  int at(int x, int y) const {
    return static_cast<unsigned char>(bytes[1078 + static_cast<std::size_t>(y) * width + x]);
  }
};

// Reads the picture at path; fails the test when it is missing or not the size its header says.
inline Picture readPicture(const std::string& path) {
  Picture p;
  p.bytes = readFile(path);
  EXPECT_GE(p.bytes.size(), 1078u) << path;
  if (p.bytes.size() < 1078) return p;
  auto field = [&](int offset) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(p.bytes[offset + k]);
    return static_cast<int>(v);
  };
  p.width = field(18);
  p.height = field(22);
  EXPECT_EQ(p.bytes.size(), 1078u + static_cast<std::size_t>(p.width) * p.height) << path;
  if (p.bytes.size() != 1078u + static_cast<std::size_t>(p.width) * p.height) p.width = p.height = 0;
  return p;
}

// Names the first pixel where two pictures differ, or says that their headers differ; empty when
// they are the same bytes.
inline std::string firstDifference(const std::string& expected, const std::string& actual,
                                   int width) {
  if (expected == actual) return "";
  const std::size_t n = std::min(expected.size(), actual.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (expected[k] == actual[k]) continue;
    std::ostringstream out;
    if (k < 1078 || width <= 0) {
      out << "header byte " << k;
    } else {
      out << "pixel (" << (k - 1078) % width << ", " << (k - 1078) / width << ")";
    }
    out << ": expected " << int(static_cast<unsigned char>(expected[k])) << ", got "
        << int(static_cast<unsigned char>(actual[k]));
    return out.str();
  }
  return "sizes differ: expected " + std::to_string(expected.size()) + " bytes, got " +
         std::to_string(actual.size());
}

// text as a death-test pattern that matches it literally.
inline std::string escapeRegex(const std::string& text) {
  std::string pattern;
  for (char c : text) {
    if (std::strchr(".[]{}()\\*+?^$|", c) != nullptr) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace entry_test
