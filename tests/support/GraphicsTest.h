// tests/support/GraphicsTest.h
//
// Helpers shared by the graphics tests: a fixture that starts and ends every test in the state the
// library has when it is loaded (resetToLoadState), fresh scratch folders, whole-file reads, and
// comparison of painted pixels against small pictures drawn as text.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Lines.h"
#include "LoadState.h"

namespace graphics_test {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

// Every test starts from the load state, whatever ran before it in this process.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetToLoadState(); }
  void TearDown() override { resetToLoadState(); }
};

// An empty folder of the scratch tree that belongs to the calling test alone.
inline std::filesystem::path fFreshDir(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(TESSALINE_TEST_SCRATCH) / "graphics" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The names in dir, sorted.
inline std::set<std::string> fEntries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The bytes of the file at path; empty when it cannot be read.
inline std::vector<unsigned char> fReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Creates (or replaces) the file at path with bytes.
inline void fWriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The little-endian 32-bit field at offset of a file image.
inline std::uint32_t fField32(const std::vector<unsigned char>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes.at(offset + i);
  return value;
}

// The palette index of pixel (x, y) of the canvas, which must lie on it.
inline int fPixelAt(int x, int y) {
  return _GraphicDisplay[static_cast<std::size_t>(y) * GRAPHIC_MAX_COL + x];
}

// Every pixel of the canvas whose index differs from background.
inline PixelSet fInk(int background) {
  PixelSet ink;
  for (int y = 0; y < GRAPHIC_MAX_ROW; ++y) {
    for (int x = 0; x < GRAPHIC_MAX_COL; ++x) {
      if (fPixelAt(x, y) != background) ink.insert({x, y});
    }
  }
  return ink;
}

// The '#' pixels of a picture drawn as text, top line first: character i of line r is pixel
// (left + i, top - r).
inline PixelSet fArt(int left, int top, const std::vector<std::string>& lines) {
  PixelSet pixels;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    for (std::size_t i = 0; i < lines[r].size(); ++i) {
      if (lines[r][i] == '#') pixels.insert({left + static_cast<int>(i), top - static_cast<int>(r)});
    }
  }
  return pixels;
}

// Names the pixels that are in expected but not in actual, and those in actual but not in expected;
// empty when both sets are equal.
inline std::string fPixelDiff(const PixelSet& actual, const PixelSet& expected) {
  const auto name = [](const Pixel& p) {
    return " (" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  };
  std::string missing;
  std::string extra;
  for (const Pixel& p : expected) {
    if (actual.count(p) == 0) missing += name(p);
  }
  for (const Pixel& p : actual) {
    if (expected.count(p) == 0) extra += name(p);
  }
  std::string diff;
  if (!missing.empty()) diff += "missing:" + missing + "\n";
  if (!extra.empty()) diff += "unexpected:" + extra + "\n";
  return diff;
}

// Lowers the address-space limit of this process to what it uses now plus margin bytes, so that larger
// allocations fail. Meant for a child process.
inline void fLimitAddressSpace(long margin) {
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + margin;
  const rlimit address = {limit, limit};
  setrlimit(RLIMIT_AS, &address);
}

// Allocates, largest blocks first, every block of smallest bytes or more that this process can still get,
// and keeps them all, so that a later allocation of smallest bytes or more fails. Gives up once mostBytes
// are held (an allocator that never fails, a sanitizer's for one). Returns true when memory ran out.
// Meant for a child process after fLimitAddressSpace.
inline bool fExhaustMemory(std::size_t smallest, std::size_t mostBytes) {
  std::size_t held = 0;
  void* chain = nullptr;
  for (std::size_t size = std::size_t{1} << 26;; size /= 2) {
    if (size < smallest) size = smallest;
    while (void* block = std::malloc(size)) {
      *static_cast<void**>(block) = chain;
      chain = block;
      held += size;
      if (held >= mostBytes) return false;
    }
    if (size == smallest) return true;
  }
}

}  // namespace graphics_test
