// tests/cross/FaultHost.cpp
//
// The fault table of the platform layer (tests/support/SysFaults.h) on the Windows implementations: a
// test program over the core with its table of system calls replaceable, cross-built by each Windows
// build and run under Wine in a scratch folder (tests/windows_wine.cmake). Every case runs through the
// typed entry point in this process; then every case that ends in an error runs once more through
// Tessaline.domain's entry point in a child process of this program, which the error ends with status
// 1 and its text on standard error.
//
//   FaultHost                 runs every case, prints one line per case, exits 0 when all held, else 1
//   FaultHost child <index>   in the case's prepared folder, makes the fatal call of case <index>
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/SysFaults.h"

namespace {

const char* const kTypedBase = "faults_typed";
const char* const kFatalBase = "faults_fatal";

// Where the child of case index leaves what it wrote on standard error.
std::string fChildErrors(std::size_t index) {
  return std::string(kFatalBase) + "/child" + std::to_string(index) + ".stderr";
}

// Runs case index through the fatal path in a child process; returns "" when the child ended as the
// case says, else what differed.
std::string fFatalCase(std::size_t index) {
  const SysFaultCase& c = SysFaultCases()[index];
  const std::string folder = PrepareSysFaultFolder(kFatalBase, c);
  wchar_t self[MAX_PATH];
  if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return "no path of this program\n";
  const std::wstring number = std::to_wstring(index);
  std::fflush(nullptr);
  const intptr_t status = _wspawnl(_P_WAIT, self, self, L"child", number.c_str(), nullptr);
  std::ifstream in(fChildErrors(index), std::ios::binary);
  const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(fChildErrors(index).c_str());
  std::string wrong;
  if (status != 1) wrong += "the child ended with status " + std::to_string(status) + ", not 1\n";
  return wrong + CheckSysFaultOutcome(kFatalBase, c, folder, errors);
}

// The child's side of fFatalCase: standard error to its file, byte for byte, the faults armed, the
// call made. Returns only when the call succeeded.
int fChild(std::size_t index) {
  const SysFaultCase& c = SysFaultCases()[index];
  if (std::freopen(fChildErrors(index).c_str(), "wb", stderr) == nullptr) return 2;
  _setmode(_fileno(stderr), _O_BINARY);
  ArmSysFaults(c.faults);
  DomainCall(SysFaultFolder(kFatalBase, c));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "child") {
    const std::size_t index = std::strtoul(argv[2], nullptr, 10);
    return index < SysFaultCases().size() ? fChild(index) : 2;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: FaultHost\n");
    return 2;
  }
  int failures = 0;
  for (std::size_t index = 0; index < SysFaultCases().size(); ++index) {
    const SysFaultCase& c = SysFaultCases()[index];
    std::string wrong = RunSysFaultCase(kTypedBase, c);
    if (!c.error.empty()) wrong += fFatalCase(index);
    std::printf("%s: %s\n%s", wrong.empty() ? "ok" : "FAILED", c.name, wrong.c_str());
    failures += wrong.empty() ? 0 : 1;
  }
  std::fflush(stdout);
  return failures == 0 ? 0 : 1;
}
