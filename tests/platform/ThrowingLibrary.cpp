// tests/platform/ThrowingLibrary.cpp
//
// A shared object linked as the Linux native is (the C++ runtime and its unwinder inside, with the
// stand-ins of platform/GlibcFloor.cpp), whose one function throws and catches an exception: the
// unwinder it carries must find its frames through the stand-in object lookup.
#include <stdexcept>
#include <string>

namespace {

// Throws an exception whose text is text, through a frame of its own.
[[gnu::noinline]] void fThrow(const char* text) { throw std::runtime_error(text); }

}  // namespace

// Throws text as an exception and catches it again; returns the length of what was caught, or -1
// when nothing was.
extern "C" __attribute__((visibility("default"))) int CompatThrowAndCatch(const char* text) {
  try {
    fThrow(text);
  } catch (const std::exception& caught) {
    return static_cast<int>(std::string(caught.what()).size());
  }
  return -1;
}
