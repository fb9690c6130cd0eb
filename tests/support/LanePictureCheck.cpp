// tests/support/LanePictureCheck.cpp
//
// The call's pictures against the plain lane model, byte for byte.
#include "LanePictureCheck.h"

#include <cstdio>
#include <string>
#include <vector>

#include "LanePictureModel.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"

namespace {

// The bytes of the file at path; empty when it cannot be opened.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 14];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

const char* ModelCheckPictures(const char* stem, const char* baseName, const char* inputPath,
                               int columnSelector, int rowSelector, int blockSelector, int plotMode) {
  // The call has turned the maxima into the counts and bound the plot mode.
  const std::vector<std::string> pictures = modelPaintLanes(
      stem, baseName, inputPath, columnSelector, rowSelector, blockSelector, plotMode, ".model");
  const char* failure = nullptr;
  for (const std::string& picture : pictures) {
    const std::string want = ReadAll(picture + ".model"), got = ReadAll(picture);
    std::remove((picture + ".model").c_str());
    if (failure != nullptr || want == got) continue;
    static char difference[300];
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) at++;
    const long pixel = static_cast<long>(at) - kBmpHeaderBytes;
    const long width = GRAPHIC_MAX_COL;
    std::snprintf(difference, sizeof difference,
                  "%s differs from the model at byte %zu (pixel x %ld, y %ld)", picture.c_str(), at,
                  width > 0 ? pixel % width : 0, width > 0 ? pixel / width : 0);
    failure = difference;
  }
  return failure;
}
