// bench/LineCount.cpp
//
// The benchmark's baseline, tessaline_linecount: a process of its own that only counts the line feeds
// of one file. It opens the file with fopen, reads it in 1 MiB blocks into a static buffer with fread,
// counts the line feeds with memchr and closes it, and prints the seconds that took on the monotonic
// clock (from before the open to after the close) and the count.
//
//   tessaline_linecount FILE      prints "<seconds> <line feeds>" and exits 0; 1 when FILE cannot be read
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;  // bytes read at a time
char sBlock[kBlockBytes];

// Returns the monotonic clock in seconds.
double fNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 1;
  }
  const double start = fNow();
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 1;
  long long lines = 0;
  std::size_t got;
  while ((got = std::fread(sBlock, 1, kBlockBytes, file)) > 0) {
    const char* p = sBlock;
    const char* const end = sBlock + got;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
      ++lines;
      ++p;
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  const double seconds = fNow() - start;
  if (failed) return 1;
  std::printf("%.9f %lld\n", seconds, lines);
  return 0;
}
