// tests/cross/NativeHost.cpp
//
// A program of a cross build that stands in for the virtual machine: it loads the library that build
// made (TessalineInterface.dll, or libTessalineInterface.so for Linux on another processor), finds the
// entry point under each of its export names, and calls it through a JNI environment of its own that
// offers only the three string functions the entry point may use. Run under Wine or qemu by the cross
// tests (tests/windows_wine.cmake, tests/aarch64_qemu.cmake).
//
//   NativeHost <library> <calls> <path switch> <input path> <second text> <column> <row> <block> <mode>
//
// An input path of "hex:" and hexadecimal digits passes the bytes they spell, exactly as a JVM would
// hand over a path beyond ASCII (modified UTF-8), whatever the command line's own encoding.
// Prints the result text of every call to standard output, unchanged. Exits 0 when all went well,
// 2 on a wrong command line or a library that cannot be loaded or lacks an export name, 3 when the
// library breaks the JNI contract (an unexpected JNI function, a string not released or released
// twice). A fatal error inside the library ends the process with the library's own status, 1.
#include <jni.h>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

static_assert(sizeof(jint) == 4 && sizeof(jlong) == 8 && sizeof(jbyte) == 1, "JNI integer widths");
static_assert(static_cast<jbyte>(-1) < 0, "jbyte is signed");

namespace {

constexpr int kArgumentCount = 10;  // the program name and nine arguments
constexpr int kSlotCount = sizeof(JNINativeInterface_) / sizeof(void*);

// The names the entry point is exported under: 32-bit Windows adds the standard-call decoration for
// nine 4-byte arguments; everywhere else the plain name is the only one.
#if defined(_WIN32) && !defined(_WIN64)
const char* const kExportNames[] = {"Java_Tessaline_domain", "Java_Tessaline_domain@36"};
#else
const char* const kExportNames[] = {"Java_Tessaline_domain"};
#endif

// The entry point as the virtual machine sees it, in the platform's JNI calling convention.
using DomainFunction = jstring(JNICALL*)(JNIEnv*, jclass, jint, jstring, jstring, jint, jint, jint,
                                         jint);

// A Java string of this host: its modified UTF-8 bytes and what the DLL did with them.
struct HostString {
  std::string utf;
  int gets = 0;      // GetStringUTFChars calls
  int releases = 0;  // ReleaseStringUTFChars calls with this string and its own bytes
};

JNIEnv_ hostEnv;
JNINativeInterface_ hostFunctions;
std::vector<HostString*> madeStrings;  // strings made by NewStringUTF, in order

// Ends the host with status 3 after telling which part of the JNI contract the DLL broke.
[[noreturn]] void fBroken(const char* what) {
  std::fprintf(stderr, "NativeHost: %s\n", what);
  std::exit(3);
}

HostString* fHostString(jstring s) { return reinterpret_cast<HostString*>(s); }

// The bytes of a command-line text: the text itself, or the bytes that the hexadecimal digits after
// a "hex:" spell.
std::string fArgumentBytes(const char* text) {
  if (std::strncmp(text, "hex:", 4) != 0) return text;
  std::string bytes;
  for (const char* at = text + 4; at[0] != '\0' && at[1] != '\0'; at += 2) {
    const char pair[3] = {at[0], at[1], '\0'};
    bytes += static_cast<char>(std::strtol(pair, nullptr, 16));
  }
  return bytes;
}

// Every function of the table the DLL must not use: names its slot and ends the host.
template <int Slot>
void JNICALL fUnexpected() {
  std::fprintf(stderr, "NativeHost: unexpected JNI function, slot %d of the function table\n", Slot);
  std::exit(3);
}

template <int... Slots>
void fFillUnexpected(std::integer_sequence<int, Slots...>) {
  using Slot = void(JNICALL*)();
  const Slot slots[] = {&fUnexpected<Slots>...};
  std::memcpy(&hostFunctions, slots, sizeof slots);
}

const char* JNICALL fGetStringUTFChars(JNIEnv* env, jstring s, jboolean* isCopy) {
  if (env != &hostEnv) fBroken("GetStringUTFChars with a foreign environment");
  if (s == nullptr) fBroken("GetStringUTFChars with a null string");
  if (isCopy != nullptr) *isCopy = JNI_FALSE;
  HostString* hs = fHostString(s);
  ++hs->gets;
  return hs->utf.c_str();
}

void JNICALL fReleaseStringUTFChars(JNIEnv* env, jstring s, const char* chars) {
  if (env != &hostEnv) fBroken("ReleaseStringUTFChars with a foreign environment");
  HostString* hs = fHostString(s);
  if (s == nullptr || chars != hs->utf.c_str()) fBroken("ReleaseStringUTFChars with a wrong pair");
  ++hs->releases;
}

jstring JNICALL fNewStringUTF(JNIEnv* env, const char* utf) {
  if (env != &hostEnv) fBroken("NewStringUTF with a foreign environment");
  if (utf == nullptr) fBroken("NewStringUTF with a null text");
  HostString* hs = new HostString;
  hs->utf = utf;
  madeStrings.push_back(hs);
  return reinterpret_cast<jstring>(hs);
}

// Loads the library at path, or ends the host with status 2.
void* fLoad(const char* path) {
#ifdef _WIN32
  void* library = reinterpret_cast<void*>(LoadLibraryA(path));
  if (library == nullptr) {
    std::fprintf(stderr, "NativeHost: cannot load %s (error %lu)\n", path, GetLastError());
    std::exit(2);
  }
#else
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "NativeHost: cannot load %s (%s)\n", path, dlerror());
    std::exit(2);
  }
#endif
  return library;
}

// Finds an export of the library by name, or ends the host with status 2.
DomainFunction fExport(void* library, const char* name) {
#ifdef _WIN32
  void (*f)() = reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  void (*f)() = reinterpret_cast<void (*)()>(dlsym(library, name));
#endif
  if (f == nullptr) {
    std::fprintf(stderr, "NativeHost: the library does not export %s\n", name);
    std::exit(2);
  }
  return reinterpret_cast<DomainFunction>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != kArgumentCount) {
    std::fprintf(stderr, "usage: NativeHost <library> <calls> <path switch> <input path> "
                         "<second text> <column> <row> <block> <mode>\n");
    return 2;
  }
#ifdef _WIN32
  // The result texts go out byte for byte, without a carriage return before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);
#endif

  void* library = fLoad(argv[1]);
  const DomainFunction domain = fExport(library, kExportNames[0]);
  for (const char* name : kExportNames) {
    if (fExport(library, name) != domain) {
      std::fprintf(stderr, "NativeHost: the export names lead to different addresses\n");
      return 2;
    }
  }

  fFillUnexpected(std::make_integer_sequence<int, kSlotCount>());
  hostFunctions.GetStringUTFChars = fGetStringUTFChars;
  hostFunctions.ReleaseStringUTFChars = fReleaseStringUTFChars;
  hostFunctions.NewStringUTF = fNewStringUTF;
  hostEnv.functions = &hostFunctions;

  const int calls = std::atoi(argv[2]);
  for (int call = 0; call < calls; ++call) {
    HostString path;
    path.utf = fArgumentBytes(argv[4]);
    HostString secondText;
    secondText.utf = argv[5];
    const std::size_t madeBefore = madeStrings.size();
    jstring result = domain(&hostEnv, nullptr, std::atoi(argv[3]), reinterpret_cast<jstring>(&path),
                            reinterpret_cast<jstring>(&secondText), std::atoi(argv[6]),
                            std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9]));
    if (path.gets != 1 || path.releases != 1 || secondText.gets != 1 || secondText.releases != 1)
      fBroken("each string must be converted once and released once");
    if (madeStrings.size() != madeBefore + 1 || result != reinterpret_cast<jstring>(madeStrings.back()))
      fBroken("the result must be the one string made by NewStringUTF");
    std::fputs(fHostString(result)->utf.c_str(), stdout);
  }
  std::fflush(stdout);
  return 0;
}
