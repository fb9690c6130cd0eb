// tests/fuzz/fuzz_run.cpp
//
// Fuzz target: one whole call of the run driver on arbitrary bytes. The first byte picks the three axis
// selectors and the plot mode (each 0..2); the rest is written as the eye-monitor file in a private
// folder on a memory file system and read, analysed, painted and written by _main. The only fatal path
// that such a file can reach, a file without a data row, is told beforehand by reading the same bytes
// into the table the same way from the state at load, where every call starts; every other fatal path
// would end the fuzzer and so be reported. After the call every picture must equal the one a plain model of the plot rules paints
// (LanePictureCheck), and the folder must hold the input and complete pictures only.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "entry/TessalineImp.h"
#include "graphics/BmpWriter.h"
#include "input/Table.h"
#include "platform/Result.h"
#include "support/FuzzFeed.h"
#include "support/LanePictureCheck.h"

namespace {

constexpr int kChoices = 3;  // axis selectors and plot modes take 0, 1 or 2

char folder[64];
char inputPath[96];
char stem[96];

// Removes the input and the private folder as the fuzzer ends.
void fRemoveFolder() {
  unlink(inputPath);
  rmdir(folder);
}

// Makes the private folder once per process.
void fMakeFolder() {
  if (folder[0] != '\0') return;
  std::snprintf(folder, sizeof folder, "/dev/shm/tessaline-fuzz-run-%ld", static_cast<long>(getpid()));
  mkdir(folder, 0700);
  std::snprintf(inputPath, sizeof inputPath, "%s/in.txt", folder);
  std::atexit(fRemoveFolder);
  std::snprintf(stem, sizeof stem, "%s/in", folder);
}

// Writes the file bytes as the input file.
void fWriteInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(inputPath, "wb");
  if (file == nullptr) FuzzFail("cannot create the input file");
  if (size > 0 && std::fwrite(data, 1, size, file) != size) FuzzFail("cannot write the input file");
  std::fclose(file);
}

// Checks every entry of the folder, a complete picture or the input, and removes the pictures.
void fCheckAndClearFolder() {
  DIR* dir = opendir(folder);
  if (dir == nullptr) FuzzFail("folder gone");
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, "in.txt") == 0)
      continue;
    if (std::strncmp(name, "in_", 3) != 0 || std::strlen(name) < 4 ||
        std::strcmp(name + std::strlen(name) - 4, ".bmp") != 0)
      FuzzFail("stray file beside the pictures");
    char path[192];
    std::snprintf(path, sizeof path, "%s/%s", folder, name);
    unsigned char header[kBmpHeaderBytes];
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) FuzzFail("picture cannot be opened");
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    if (got != sizeof header || header[0] != 'B' || header[1] != 'M') FuzzFail("picture header");
    const long sizeField = header[2] | header[3] << 8 | header[4] << 16 | static_cast<long>(header[5]) << 24;
    if (sizeField != length) FuzzFail("picture length differs from its size field");
    unlink(path);
  }
  closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kFuzzMaxInput) return -1;
  const int choice = data[0];
  const int column = choice % kChoices, row = choice / kChoices % kChoices;
  const int block = choice / (kChoices * kChoices) % kChoices;
  const int mode = choice / (kChoices * kChoices * kChoices) % kChoices;

  if (FuzzCountRows(data + 1, size - 1) <= 0) return 0;
  fMakeFolder();
  fWriteInput(data + 1, size - 1);
  const char* result = _main(1, inputPath, "", column, row, block, mode);
  if (result != returnMessage) FuzzFail("_main returned another text than returnMessage");
  const std::size_t length = std::strlen(returnMessage);
  // A summary of wide ranges and the picture path may need more than the text holds; it is then cut.
  const bool cut = length == kReturnMessageSize - 1;
  if (std::strncmp(returnMessage, "CM: 0-", 6) != 0 || (!cut && returnMessage[length - 1] != '\n'))
    FuzzFail("result text malformed");
  if (const char* differs = ModelCheckPictures(stem, "in", inputPath, column, row, block, mode))
    FuzzFail(differs);
  fCheckAndClearFolder();
  return 0;
}
