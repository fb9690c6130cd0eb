// tests/cross/LinuxRun.cpp
//
// The reference side of the cross comparisons: runs the run driver of this machine's Linux build with
// the arguments the cross test host hands its library, so that both builds read the same file and write
// their pictures for a byte-for-byte comparison.
//
//   LinuxRun <calls> <path switch> <input path> <second text> <column> <row> <block> <mode>
//
// Prints the result text of every call to standard output. A fatal error ends the process with
// status 1, as it does in the library; a wrong command line ends it with status 2.
#include <cstdio>
#include <cstdlib>

#include "entry/TessalineImp.h"

namespace {

constexpr int kArgumentCount = 9;  // the program name and eight arguments

}  // namespace

int main(int argc, char** argv) {
  if (argc != kArgumentCount) {
    std::fprintf(stderr, "usage: LinuxRun <calls> <path switch> <input path> <second text> "
                         "<column> <row> <block> <mode>\n");
    return 2;
  }
  const int calls = std::atoi(argv[1]);
  for (int call = 0; call < calls; ++call) {
    std::fputs(_main(std::atoi(argv[2]), argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]),
                     std::atoi(argv[7]), std::atoi(argv[8])),
               stdout);
  }
  return 0;
}
