// tests/support/MemoryStream.h
//
// A stream holding given bytes, for the tests that feed the line reader.
#pragma once
#include <cstdio>
#include <string>

// A temporary stream holding bytes, positioned at its start; null when none can be made. Closed by
// the caller.
inline std::FILE* streamOf(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}
