// bench/Generator.cpp
//
// The seeded eye-monitor file generator of the benchmark. Every value of a row comes from the row's
// setting and a hash of (seed, row, lane), so a file is written in one pass without holding its rows;
// only the shuffled layout keeps a permutation of the row numbers.
#include "bench/Generator.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kGridSide = 16;                            // CM and C1 values 0..15
constexpr int kRowsPerGridSetting = 2;                   // scattered layout: rows on each grid setting
constexpr int kLineBytes = 256;                          // longest generated line, with room to spare
constexpr std::size_t kWriteBufferBytes = 1 << 20;       // stdio buffer of the file being written
constexpr std::int32_t kLargestShift = 18;               // lane errors grow up to 2^18 (off the scale)

const char kHeader[] =
    "cm,c1,c2,run,LnErs0,LnErs1,LnErs2,LnErs3,Testtime,At0,At1,At2,At3,Bo0,Bo1,Bo2,Bo3\n";

// One data row: setting, run, lane errors, test time, attenuation and boost of the four lanes.
struct Row {
  std::int32_t cm, c1, c2, run;
  std::int32_t err[4];
  std::int32_t time;
  std::int32_t att[4];
  std::int32_t boost[4];
};

// Returns a well-mixed 64-bit hash of x.
std::uint64_t fMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Returns the hash of one row (and lane, 0..3, or 4 for the values shared by the lanes).
std::uint64_t fRowHash(std::uint64_t seed, std::int32_t row, int lane) {
  return fMix(seed ^ fMix(static_cast<std::uint64_t>(row) * 8 + static_cast<std::uint64_t>(lane)));
}

// Returns the largest integer whose square is at most n (n >= 0).
std::int32_t fIntSqrt(std::int32_t n) {
  std::int32_t r = 0;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

// Returns the lane error of a grid setting: 0 inside an elliptic eye whose size depends on C2 and the
// lane, growing as a power of two with the distance (in half cells) outside it, plus noise. Now and
// then a setting inside the eye reads a few errors, so repeated settings differ in their cell range.
std::int32_t fEyeError(std::int32_t cm, std::int32_t c1, std::int32_t c2, int lane, std::uint64_t h) {
  const std::int32_t dx = 2 * cm - (14 + (lane & 1));
  const std::int32_t dy = 2 * c1 - (15 - (lane >> 1));
  const std::int32_t distance2 = dx * dx + dy * dy + dy * dy / 2;
  const std::int32_t spread = 3 - (c2 > 3 ? c2 - 3 : 3 - c2);
  const std::int32_t radius = 5 + 2 * spread + lane;
  if (distance2 <= radius * radius) return h % 97 == 0 ? static_cast<std::int32_t>(1 + h % 3) : 0;
  std::int32_t shift = 2 * (fIntSqrt(distance2) - radius);
  if (shift > kLargestShift) shift = kLargestShift;
  const std::int32_t base = std::int32_t{1} << shift;
  return base + static_cast<std::int32_t>((h >> 8) % static_cast<std::uint64_t>(base / 3 + 1));
}

// Fills the values of a row on grid setting (cm, c1, c2), drawn from the hashes of its row number.
void fGridRow(Row* out, std::int32_t cm, std::int32_t c1, std::int32_t c2, std::int32_t run,
              std::int32_t row, std::uint64_t seed) {
  out->cm = cm;
  out->c1 = c1;
  out->c2 = c2;
  out->run = run;
  out->time = 10 + static_cast<std::int32_t>(fRowHash(seed, row, 4) % 50);
  for (int lane = 0; lane < 4; ++lane) {
    const std::uint64_t h = fRowHash(seed, row, lane);
    out->err[lane] = fEyeError(cm, c1, c2, lane, h);
    out->att[lane] = static_cast<std::int32_t>((2 * c2 + lane + (h >> 20) % 3) % 16);
    out->boost[lane] = static_cast<std::int32_t>((cm / 2 + (h >> 24) % 2) % 8);
  }
}

// Fills row `row` of the sweep layout: setting row mod kSweepSettings, run = sweep number mod 7.
void fSweepRow(Row* out, std::int32_t row, std::uint64_t seed) {
  const std::int32_t setting = row % kSweepSettings;
  fGridRow(out, setting % kGridSide, setting / kGridSide % kGridSide, setting / (kGridSide * kGridSide),
           row / kSweepSettings % 7, row, seed);
}

// Fills row `row` of the scattered layout of `rows` rows. Evenly spaced rows visit every grid setting
// kRowsPerGridSetting times; all others have a CM beyond the grid. Lane 3 of the grid rows is a
// checkerboard of zeros, which gives the best-setting search its largest field of tied candidates.
void fScatteredRow(Row* out, std::int32_t row, std::int32_t rows, std::uint64_t seed) {
  const std::int32_t gridRows = kRowsPerGridSetting * kSweepSettings;
  const std::int32_t stride = rows > gridRows ? rows / gridRows : 1;
  if (row % stride == 0 && row / stride < gridRows) {
    const std::int32_t visit = row / stride;
    fSweepRow(out, visit, seed);
    out->run = visit / kSweepSettings;
    out->err[3] = (out->cm + out->c1) % 2 == 0 ? 0 : 4 + static_cast<std::int32_t>(out->err[3] % 4);
    return;
  }
  const std::uint64_t h = fRowHash(seed, row, 4);
  out->cm = kGridSide + static_cast<std::int32_t>(h % 48);
  out->c1 = static_cast<std::int32_t>((h >> 8) % kGridSide);
  out->c2 = static_cast<std::int32_t>((h >> 16) % 7);
  out->run = static_cast<std::int32_t>((h >> 24) % 3);
  out->time = 10 + static_cast<std::int32_t>((h >> 32) % 50);
  for (int lane = 0; lane < 4; ++lane) {
    const std::uint64_t hl = fRowHash(seed, row, lane);
    out->err[lane] = 1 + static_cast<std::int32_t>(hl % 5000);
    out->att[lane] = static_cast<std::int32_t>((hl >> 20) % 16);
    out->boost[lane] = static_cast<std::int32_t>((hl >> 24) % 8);
  }
}

// Returns a seeded random order of the row numbers 0..rows-1 (Fisher-Yates).
std::vector<std::int32_t> fShuffledOrder(std::int32_t rows, std::uint64_t seed) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(rows));
  for (std::int32_t i = 0; i < rows; ++i) order[static_cast<std::size_t>(i)] = i;
  std::uint64_t state = fMix(seed ^ 0x5348554646ull);
  for (std::int32_t i = rows - 1; i > 0; --i) {
    state = fMix(state);
    const auto j = static_cast<std::size_t>(state % static_cast<std::uint64_t>(i + 1));
    std::swap(order[static_cast<std::size_t>(i)], order[j]);
  }
  return order;
}

// Formats one row as a data line into line (kLineBytes) and returns its length.
int fFormatRow(const Row& r, char* line) {
  const int n = std::snprintf(
      line, kLineBytes, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", r.cm, r.c1, r.c2, r.run,
      r.err[0], r.err[1], r.err[2], r.err[3], r.time, r.att[0], r.att[1], r.att[2], r.att[3],
      r.boost[0], r.boost[1], r.boost[2], r.boost[3]);
  return n < kLineBytes ? n : kLineBytes - 1;
}

}  // namespace

int BenchWriteEyeFile(const char* path, int layout, std::int32_t rows, std::uint64_t seed) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 1;
  std::vector<char> buffer(kWriteBufferBytes);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());

  std::vector<std::int32_t> order;
  if (layout == kLayoutShuffled) order = fShuffledOrder(rows, seed);

  bool ok = std::fputs(kHeader, file) >= 0;
  char line[kLineBytes];
  Row row{};
  for (std::int32_t i = 0; i < rows && ok; ++i) {
    if (layout == kLayoutScattered) {
      fScatteredRow(&row, i, rows, seed);
    } else if (layout == kLayoutShuffled) {
      fSweepRow(&row, order[static_cast<std::size_t>(i)], seed);
    } else {
      fSweepRow(&row, i, seed);
    }
    const int length = fFormatRow(row, line);
    ok = std::fwrite(line, 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
  }
  if (std::fclose(file) != 0) ok = false;
  return ok ? 0 : 1;
}
