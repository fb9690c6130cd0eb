// bench/LineFloor.cpp
//
// The benchmark's floor, tessaline_linefloor: a process of its own that does the least any analysis of
// a file must do, reading it and finding its lines, as fast as this machine does it. It opens the file,
// reads it with read(2) in 1 MiB blocks into one buffer and counts the line feeds 32 bytes at a time:
// with AVX2 compares and a population count where the CPU has AVX2, with SSE2 (two 16-byte halves)
// otherwise. It prints the seconds that took on the monotonic clock (from before the open to after the
// close) and the count. A call's time over this one is the benchmark's "x floor".
//
//   tessaline_linefloor FILE           prints "<seconds> <line feeds>" and exits 0; 1 when FILE cannot
//                                      be read
//   tessaline_linefloor --sse2 FILE    the same with the SSE2 count even where the CPU has AVX2
//
// How 32 bytes become a count, on a worked example. The compare of a block with 32 copies of '\n' gives
// a byte of all ones where the block holds a line feed and 0 elsewhere; movemask takes the top bit of
// each byte into one 32-bit mask, bit k for byte k. For the 32 bytes "a,b\nc\n" followed by 26 spaces,
// bytes 3 and 5 are line feeds, so the mask is 0b101000 (0x28), and its population count, 2, is the
// number of line feeds in the block. The tail shorter than 32 bytes is counted one byte at a time.
#include <fcntl.h>
#include <immintrin.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;  // bytes read at a time
constexpr std::size_t kStride = 32;                         // bytes compared at a time
alignas(32) char sBlock[kBlockBytes];

// Returns the monotonic clock in seconds.
double fNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counts the line feeds of the got bytes at the start of sBlock one byte at a time, from byte from on.
long long fCountTail(std::size_t from, std::size_t got) {
  long long lines = 0;
  for (std::size_t k = from; k < got; ++k) lines += sBlock[k] == '\n';
  return lines;
}

// Counts the line feeds of the first got bytes of sBlock, 32 bytes at a time with AVX2.
__attribute__((target("avx2,popcnt"))) long long fCountAvx2(std::size_t got) {
  const __m256i feed = _mm256_set1_epi8('\n');
  long long lines = 0;
  std::size_t k = 0;
  for (; k + kStride <= got; k += kStride) {
    const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(sBlock + k));
    const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, feed)));
    lines += __builtin_popcount(mask);
  }
  return lines + fCountTail(k, got);
}

// Counts the line feeds of the first got bytes of sBlock, 32 bytes at a time as two SSE2 halves, whose
// 16-bit masks make one 32-bit mask (the upper half's shifted up by 16).
long long fCountSse2(std::size_t got) {
  const __m128i feed = _mm_set1_epi8('\n');
  long long lines = 0;
  std::size_t k = 0;
  for (; k + kStride <= got; k += kStride) {
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(sBlock + k));
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(sBlock + k + 16));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, feed))) |
                      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, feed))) << 16;
    lines += __builtin_popcount(mask);
  }
  return lines + fCountTail(k, got);
}

}  // namespace

int main(int argc, char** argv) {
  const bool sse2 = argc == 3 && std::strcmp(argv[1], "--sse2") == 0;
  if (argc != 2 && !sse2) {
    std::fprintf(stderr, "usage: %s [--sse2] FILE\n", argv[0]);
    return 1;
  }
  const bool avx2 = !sse2 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  const double start = fNow();
  const int file = open(argv[argc - 1], O_RDONLY | O_CLOEXEC);
  if (file < 0) return 1;
  long long lines = 0;
  ssize_t got;
  while ((got = read(file, sBlock, kBlockBytes)) > 0) {
    const auto bytes = static_cast<std::size_t>(got);
    lines += avx2 ? fCountAvx2(bytes) : fCountSse2(bytes);
  }
  close(file);
  const double seconds = fNow() - start;
  if (got < 0) return 1;
  std::printf("%.9f %lld\n", seconds, lines);
  return 0;
}
