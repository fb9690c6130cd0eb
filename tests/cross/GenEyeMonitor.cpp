// tests/cross/GenEyeMonitor.cpp
//
// Writes a seeded, reproducible eye-monitor file for the cross tests: four lanes over a full CM/C1
// sweep, with an error-free region per lane and C2 plane, scattered errors, and attenuation and boost
// values. The same seed always gives the same bytes, so this machine's build and a cross build can be
// fed the same file.
//
//   GenEyeMonitor <seed> <rows per setting> <line ending: lf or crlf> <output path>
//
// Three or more rows per setting make the run draw in repeat mode. Exits 1 on a wrong command line or
// a file that cannot be written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr int kArgumentCount = 5;
constexpr int kSettingsPerAxis = 16;  // CM and C1 run 0 to 15
constexpr int kC2Planes = 4;          // C2 runs 0 to 3
constexpr int kLanes = 4;
constexpr int kMaxRowsPerSetting = 7;

// Header names in mixed letter case: the parser compares them without regard to ASCII case, and the
// bare "At" and "Bo" bind to the lane named just before them.
constexpr const char* kHeader =
    "CM,c1,C2,Run,LnErs0,At,Bo,BER1,at,BO,l2,Att2,Boost2,LNERS3,At3,Bo3,TestTime";

// A draw from 0 to count - 1, from the generator's raw output so that every platform agrees.
std::uint32_t fDraw(std::mt19937& random, std::uint32_t count) { return random() % count; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != kArgumentCount) {
    std::fprintf(stderr, "usage: GenEyeMonitor <seed> <rows per setting> <lf|crlf> <output path>\n");
    return 1;
  }
  const int rowsPerSetting = std::atoi(argv[2]);
  if (rowsPerSetting < 1 || rowsPerSetting > kMaxRowsPerSetting) {
    std::fprintf(stderr, "GenEyeMonitor: rows per setting must be 1 to %d\n", kMaxRowsPerSetting);
    return 1;
  }
  const char* lineEnd = std::strcmp(argv[3], "crlf") == 0 ? "\r\n" : "\n";
  std::FILE* out = std::fopen(argv[4], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "GenEyeMonitor: cannot write %s\n", argv[4]);
    return 1;
  }
  std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)));

  // Centre and squared radius of each lane's error-free disc in each C2 plane.
  int centreCm[kLanes][kC2Planes], centreC1[kLanes][kC2Planes], radius2[kLanes][kC2Planes];
  for (int lane = 0; lane < kLanes; ++lane) {
    for (int c2 = 0; c2 < kC2Planes; ++c2) {
      centreCm[lane][c2] = 3 + static_cast<int>(fDraw(random, 10));
      centreC1[lane][c2] = 3 + static_cast<int>(fDraw(random, 10));
      radius2[lane][c2] = 9 + static_cast<int>(fDraw(random, 40));
    }
  }

  std::fprintf(out, "%s%s", kHeader, lineEnd);
  for (int run = 0; run < rowsPerSetting; ++run) {
    for (int c2 = 0; c2 < kC2Planes; ++c2) {
      for (int cm = 0; cm < kSettingsPerAxis; ++cm) {
        for (int c1 = 0; c1 < kSettingsPerAxis; ++c1) {
          std::fprintf(out, "%d,%d,%d,%d", cm, c1, c2, run);
          for (int lane = 0; lane < kLanes; ++lane) {
            const int dCm = cm - centreCm[lane][c2];
            const int dC1 = c1 - centreC1[lane][c2];
            const bool inside = dCm * dCm + dC1 * dC1 <= radius2[lane][c2];
            const bool stray = fDraw(random, 20) == 0;
            const std::uint32_t errors = inside != stray ? 0 : 1 + fDraw(random, 1000000);
            std::fprintf(out, ",%u,%u,%u", errors, fDraw(random, 16), fDraw(random, 8));
          }
          std::fprintf(out, ",%u%s", fDraw(random, 100000), lineEnd);
        }
      }
    }
    std::fprintf(out, "%s", lineEnd);  // an empty line between runs counts but adds no row
  }
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "GenEyeMonitor: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
