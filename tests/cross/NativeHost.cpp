// tests/cross/NativeHost.cpp
//
// A program that stands in for the virtual machine: it loads a build's library (TessalineInterface.dll,
// or libTessalineInterface.so), finds both entry points under each of their export names, and calls
// one of them through a JNI environment of its own that offers only what the entry points may use:
// the three string functions, and for the typed entry GetArrayLength, GetByteArrayRegion,
// GetIntArrayRegion and SetIntArrayRegion, on the path and picture stem as bytes and an answer array of this build's layout (entry/Answer.h). The cross
// tests (tests/windows_wine.cmake, tests/aarch64_qemu.cmake) run it under Wine or qemu, and built for
// this machine on its own native for the reference of the typed calls.
//
//   NativeHost <library> <calls> <path switch> <input path> <second text> <column> <row> <block> <mode>
//   NativeHost <library> typed <column> <row> <block> <mode> <input path>...
//
// The first form calls Tessaline.domain's entry <calls> times and prints the result text of every call
// to standard output, unchanged. The second calls the typed entry (tessaline.NativeAnalysis.run) once
// per input path, in order, in this one process, and prints for call k
//
//   call k: error <number>
//   <the result text, or the error's detail and a line feed>
//   answer: <the answer's ints, separated by blanks>
//
// An input path of "hex:" and hexadecimal digits passes the bytes they spell, exactly as a JVM would
// hand over a path beyond ASCII (modified UTF-8 as a string, UTF-8 as the typed API's bytes), whatever
// the command line's own encoding. The typed calls write their pictures beside the input.
// Exits 0 when all went well (a typed call that reports an error included), 2 on a wrong command line
// or a library that cannot be loaded or lacks an export name, 3 when the library breaks the JNI
// contract (an unexpected JNI function, a string not released or released twice, an array region
// outside the array, a typed call that does not set the whole answer once). A fatal error inside
// Tessaline.domain ends the process with the library's own status, 1.
#include <jni.h>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <dlfcn.h>
#endif

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "entry/Answer.h"

static_assert(sizeof(jint) == 4 && sizeof(jlong) == 8 && sizeof(jbyte) == 1, "JNI integer widths");
static_assert(static_cast<jbyte>(-1) < 0, "jbyte is signed");

namespace {

constexpr int kArgumentCount = 10;       // the program name and nine arguments
constexpr int kTypedArgumentCount = 8;   // the program name, six arguments and at least one path
constexpr int kSlotCount = sizeof(JNINativeInterface_) / sizeof(void*);

// The names each entry point is exported under: 32-bit Windows adds the standard-call decoration for
// the bytes of its arguments (nine and eight 4-byte ones); everywhere else the plain name is the only
// one.
#if defined(_WIN32) && !defined(_WIN64)
const char* const kDomainNames[] = {"Java_Tessaline_domain", "Java_Tessaline_domain@36"};
const char* const kTypedNames[] = {"Java_tessaline_NativeAnalysis_run",
                                   "Java_tessaline_NativeAnalysis_run@36"};
#else
const char* const kDomainNames[] = {"Java_Tessaline_domain"};
const char* const kTypedNames[] = {"Java_tessaline_NativeAnalysis_run"};
#endif

// The entry points as the virtual machine sees them, in the platform's JNI calling convention.
using DomainFunction = jstring(JNICALL*)(JNIEnv*, jclass, jint, jstring, jstring, jint, jint, jint,
                                         jint);
using TypedFunction = jstring(JNICALL*)(JNIEnv*, jclass, jbyteArray, jbyteArray, jint, jint, jint, jint,
                                        jintArray);

// A Java string of this host: its modified UTF-8 bytes and what the DLL did with them.
struct HostString {
  std::string utf;
  int gets = 0;      // GetStringUTFChars calls
  int releases = 0;  // ReleaseStringUTFChars calls with this string and its own bytes
};

// Which kind an array of this host is: the first member of each, so that GetArrayLength tells them
// apart.
enum class HostArrayKind { kInts, kBytes };

// A Java int array of this host: its ints and what the library did with them.
struct HostIntArray {
  HostArrayKind kind = HostArrayKind::kInts;
  std::vector<jint> ints;
  int sets = 0;        // SetIntArrayRegion calls
  bool whole = false;  // the last one set every int
};

// A Java byte array of this host, as the typed entry takes a path: its bytes and the reads of them.
struct HostByteArray {
  HostArrayKind kind = HostArrayKind::kBytes;
  std::string bytes;
  int gets = 0;  // GetByteArrayRegion calls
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

HostIntArray* fHostArray(jarray a) { return reinterpret_cast<HostIntArray*>(a); }

jsize JNICALL fGetArrayLength(JNIEnv* env, jarray a) {
  if (env != &hostEnv) fBroken("GetArrayLength with a foreign environment");
  if (a == nullptr) fBroken("GetArrayLength with a null array");
  if (*reinterpret_cast<HostArrayKind*>(a) == HostArrayKind::kBytes) {
    return static_cast<jsize>(reinterpret_cast<HostByteArray*>(a)->bytes.size());
  }
  return static_cast<jsize>(fHostArray(a)->ints.size());
}

void JNICALL fGetByteArrayRegion(JNIEnv* env, jbyteArray a, jsize start, jsize length, jbyte* to) {
  if (env != &hostEnv) fBroken("GetByteArrayRegion with a foreign environment");
  HostByteArray* array = reinterpret_cast<HostByteArray*>(a);
  if (array == nullptr || array->kind != HostArrayKind::kBytes || start < 0 || length < 0 ||
      static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > array->bytes.size())
    fBroken("GetByteArrayRegion outside the array");
  std::memcpy(to, array->bytes.data() + start, static_cast<std::size_t>(length));
  ++array->gets;
}

void JNICALL fGetIntArrayRegion(JNIEnv* env, jintArray a, jsize start, jsize length, jint* to) {
  if (env != &hostEnv) fBroken("GetIntArrayRegion with a foreign environment");
  HostIntArray* array = fHostArray(a);
  if (array == nullptr || to == nullptr || start < 0 || length < 0 ||
      static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > array->ints.size())
    fBroken("GetIntArrayRegion outside the array");
  std::memcpy(to, array->ints.data() + start, sizeof(jint) * static_cast<std::size_t>(length));
}

void JNICALL fSetIntArrayRegion(JNIEnv* env, jintArray a, jsize start, jsize length, const jint* from) {
  if (env != &hostEnv) fBroken("SetIntArrayRegion with a foreign environment");
  HostIntArray* array = fHostArray(a);
  if (array == nullptr || from == nullptr || start < 0 || length < 0 ||
      static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > array->ints.size())
    fBroken("SetIntArrayRegion outside the array");
  std::memcpy(array->ints.data() + start, from, sizeof(jint) * static_cast<std::size_t>(length));
  ++array->sets;
  array->whole = start == 0 && static_cast<std::size_t>(length) == array->ints.size();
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
void (*fExport(void* library, const char* name))() {
#ifdef _WIN32
  void (*f)() = reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  void (*f)() = reinterpret_cast<void (*)()>(dlsym(library, name));
#endif
  if (f == nullptr) {
    std::fprintf(stderr, "NativeHost: the library does not export %s\n", name);
    std::exit(2);
  }
  return f;
}

// Finds an entry point under each of its names, or ends the host with status 2 when one is missing
// or two lead to different addresses.
template <typename Function, std::size_t kNames>
Function fEntryPoint(void* library, const char* const (&names)[kNames]) {
  void (*const first)() = fExport(library, names[0]);
  for (const char* name : names) {
    if (fExport(library, name) != first) {
      std::fprintf(stderr, "NativeHost: the export names of %s lead to different addresses\n", names[0]);
      std::exit(2);
    }
  }
  return reinterpret_cast<Function>(first);
}

// Calls Tessaline.domain's entry calls times with the arguments of the first form of the command line
// and prints each result text.
void fDomainCalls(DomainFunction domain, int calls, char** argv) {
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
}

// Calls the typed entry once per path of paths (argc - first of them) with the selectors and plot
// mode of the second form of the command line, and prints each call's error, text and answer.
void fTypedCalls(TypedFunction run, char** argv, int first, int argc) {
  for (int at = first; at < argc; ++at) {
    HostByteArray path, stem;
    path.bytes = fArgumentBytes(argv[at]);
    // The pictures beside the input, as the typed API asks for them by default: the path without
    // ".txt".
    const std::size_t size = path.bytes.size();
    const bool txt = size >= 4 && path.bytes.compare(size - 4, 4, ".txt") == 0;
    stem.bytes = txt ? path.bytes.substr(0, size - 4) : path.bytes;
    HostIntArray answer;
    answer.ints.assign(kAnswerInts, 0);
    answer.ints[offsetof(RunAnswer, layout) / sizeof(jint)] = kAnswerLayout;
    answer.ints[offsetof(RunAnswer, length) / sizeof(jint)] = kAnswerInts;
    const std::size_t madeBefore = madeStrings.size();
    jstring result = run(&hostEnv, nullptr, reinterpret_cast<jbyteArray>(&path),
                         reinterpret_cast<jbyteArray>(&stem), std::atoi(argv[3]), std::atoi(argv[4]),
                         std::atoi(argv[5]), std::atoi(argv[6]), reinterpret_cast<jintArray>(&answer));
    if (path.gets != (path.bytes.empty() ? 0 : 1) || stem.gets != (stem.bytes.empty() ? 0 : 1))
      fBroken("the path and the stem must be read once each");
    if (answer.sets != 1 || !answer.whole) fBroken("the whole answer must be set once");
    if (madeStrings.size() != madeBefore + 1 || result != reinterpret_cast<jstring>(madeStrings.back()))
      fBroken("the result must be the one string made by NewStringUTF");
    const std::string& text = fHostString(result)->utf;
    std::printf("call %d: error %d\n%s%s", at - first + 1, static_cast<int>(answer.ints[offsetof(RunAnswer, error) / sizeof(jint)]),
                text.c_str(), !text.empty() && text.back() == '\n' ? "" : "\n");
    std::printf("answer:");
    for (jint value : answer.ints) std::printf(" %d", static_cast<int>(value));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool typed = argc > 2 && std::strcmp(argv[2], "typed") == 0;
  if (typed ? argc < kTypedArgumentCount : argc != kArgumentCount) {
    std::fprintf(stderr, "usage: NativeHost <library> <calls> <path switch> <input path> "
                         "<second text> <column> <row> <block> <mode>\n"
                         "       NativeHost <library> typed <column> <row> <block> <mode> "
                         "<input path>...\n");
    return 2;
  }
#ifdef _WIN32
  // The result texts go out byte for byte, without a carriage return before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);
#endif

  void* library = fLoad(argv[1]);
  const auto domain = fEntryPoint<DomainFunction>(library, kDomainNames);
  const auto run = fEntryPoint<TypedFunction>(library, kTypedNames);

  fFillUnexpected(std::make_integer_sequence<int, kSlotCount>());
  hostFunctions.GetStringUTFChars = fGetStringUTFChars;
  hostFunctions.ReleaseStringUTFChars = fReleaseStringUTFChars;
  hostFunctions.NewStringUTF = fNewStringUTF;
  hostFunctions.GetArrayLength = fGetArrayLength;
  hostFunctions.GetIntArrayRegion = fGetIntArrayRegion;
  hostFunctions.GetByteArrayRegion = fGetByteArrayRegion;
  hostFunctions.SetIntArrayRegion = fSetIntArrayRegion;
  hostEnv.functions = &hostFunctions;

  if (typed) {
    fTypedCalls(run, argv, kTypedArgumentCount - 1, argc);
  } else {
    fDomainCalls(domain, std::atoi(argv[2]), argv);
  }
  std::fflush(stdout);
  return 0;
}
