// tests/windows/WineHost.cpp
//
// A Windows program that stands in for the virtual machine: it loads TessalineInterface.dll, finds the
// entry point under both of its export names, and calls it through a JNI environment of its own that
// offers only the three string functions the entry point may use. Run under Wine by the Windows tests.
//
//   WineHost.exe <dll> <calls> <path switch> <input path> <second text> <column> <row> <block> <mode>
//
// Prints the result text of every call to standard output, unchanged. Exits 0 when all went well,
// 2 on a wrong command line or a DLL that cannot be loaded or lacks an export name, 3 when the DLL
// breaks the JNI contract (an unexpected JNI function, a string not released or released twice).
// A fatal error inside the DLL ends the process with the DLL's own status, 1.
#include <jni.h>
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

static_assert(sizeof(jint) == 4 && sizeof(jlong) == 8 && sizeof(jbyte) == 1, "JNI integer widths");
static_assert(static_cast<jbyte>(-1) < 0, "jbyte is signed");
static_assert(sizeof(void*) == 4, "the host and the DLL are 32-bit programs");

namespace {

constexpr int kArgumentCount = 10;  // the program name and nine arguments
constexpr int kSlotCount = sizeof(JNINativeInterface_) / sizeof(void*);

// The entry point as the virtual machine sees it: nine 4-byte arguments, standard call.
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
  std::fprintf(stderr, "WineHost: %s\n", what);
  std::exit(3);
}

HostString* fHostString(jstring s) { return reinterpret_cast<HostString*>(s); }

// Every function of the table the DLL must not use: names its slot and ends the host.
template <int Slot>
void JNICALL fUnexpected() {
  std::fprintf(stderr, "WineHost: unexpected JNI function, slot %d of the function table\n", Slot);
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

// Finds an export of the DLL by name, or ends the host with status 2.
FARPROC fExport(HMODULE dll, const char* name) {
  FARPROC f = GetProcAddress(dll, name);
  if (f == nullptr) {
    std::fprintf(stderr, "WineHost: the DLL does not export %s\n", name);
    std::exit(2);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != kArgumentCount) {
    std::fprintf(stderr, "usage: WineHost <dll> <calls> <path switch> <input path> <second text> "
                         "<column> <row> <block> <mode>\n");
    return 2;
  }
  // The result texts go out byte for byte, without a carriage return before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);

  HMODULE dll = LoadLibraryA(argv[1]);
  if (dll == nullptr) {
    std::fprintf(stderr, "WineHost: cannot load %s (error %lu)\n", argv[1], GetLastError());
    return 2;
  }
  FARPROC plain = fExport(dll, "Java_Tessaline_domain");
  FARPROC decorated = fExport(dll, "Java_Tessaline_domain@36");
  if (plain != decorated) {
    std::fprintf(stderr, "WineHost: the two export names lead to different addresses\n");
    return 2;
  }
  DomainFunction domain = reinterpret_cast<DomainFunction>(reinterpret_cast<void (*)()>(plain));

  fFillUnexpected(std::make_integer_sequence<int, kSlotCount>());
  hostFunctions.GetStringUTFChars = fGetStringUTFChars;
  hostFunctions.ReleaseStringUTFChars = fReleaseStringUTFChars;
  hostFunctions.NewStringUTF = fNewStringUTF;
  hostEnv.functions = &hostFunctions;

  const int calls = std::atoi(argv[2]);
  for (int call = 0; call < calls; ++call) {
    HostString path;
    path.utf = argv[4];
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
