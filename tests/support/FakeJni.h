// tests/support/FakeJni.h
//
// A JNI environment of the tests' own, standing in for the virtual machine when a test calls an
// entry point directly: Java strings are FakeString objects, int arrays FakeIntArray objects, and the
// function table offers only what the entry points may use: the three string functions, and for the
// typed entry GetArrayLength, GetIntArrayRegion and SetIntArrayRegion, with FindClass and ThrowNew for
// the exception it throws when it refuses an array. Every other slot, and a region outside its array,
// records that it was called. A string can be told to fail its conversion (GetStringUTFChars gives
// null, as a JVM does when out of memory), and the result string can be made to fail (NewStringUTF
// gives null). Safe for several threads, each with an environment of its own.
#pragma once
#include <jni.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>  // std::lock_guard
#include <string>
#include <utility>
#include <vector>

#include "entry/TessalineJni.h"

namespace fakejni {

// A Java string of the fake virtual machine and what the entry point did with it.
struct FakeString {
  std::string utf;               // its modified UTF-8 bytes
  bool failConversion = false;   // GetStringUTFChars gives null for it
  std::atomic<int> gets{0};      // GetStringUTFChars calls that gave its bytes
  std::atomic<int> releases{0};  // ReleaseStringUTFChars calls with it and its own bytes
  std::atomic<int> misuses{0};   // releases of bytes it never gave, or without a get before

  explicit FakeString(std::string text = "", bool fail = false)
      : utf(std::move(text)), failConversion(fail) {}
  jstring get() { return reinterpret_cast<jstring>(this); }
};

// What kind of array a fake array is: its first member, so that GetArrayLength tells them apart.
enum class ArrayKind { kInts, kBytes };

// A Java int array of the fake virtual machine and what the entry point did with it.
struct FakeIntArray {
  ArrayKind kind = ArrayKind::kInts;
  std::vector<jint> ints;
  std::atomic<int> lengths{0};  // GetArrayLength calls
  std::atomic<int> gets{0};     // GetIntArrayRegion calls inside the array
  std::atomic<int> sets{0};     // SetIntArrayRegion calls inside the array

  explicit FakeIntArray(std::size_t length) : ints(length) {}
  jintArray get() { return reinterpret_cast<jintArray>(this); }
};

// A Java byte array of the fake virtual machine, as the typed entry takes a path.
struct FakeByteArray {
  ArrayKind kind = ArrayKind::kBytes;
  std::vector<jbyte> bytes;
  std::atomic<int> gets{0};  // GetByteArrayRegion calls inside the array

  explicit FakeByteArray(const std::string& text = "") : bytes(text.begin(), text.end()) {}
  jbyteArray get() { return reinterpret_cast<jbyteArray>(this); }
};

// A lock of a flag, which every C++ runtime has (some Windows cross compilers give no std::mutex).
struct SpinLock {
  std::atomic_flag taken = ATOMIC_FLAG_INIT;
  void lock() {
    while (taken.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() { taken.clear(std::memory_order_release); }
};

// What all environments saw: calls of the functions the entry point must not use, and the strings
// made by NewStringUTF (owned here).
struct Record {
  std::atomic<int> unexpectedCalls{0};
  std::atomic<int> newStringCalls{0};
  std::atomic<bool> failNewString{false};
  std::atomic<int> throws{0};  // ThrowNew calls
  SpinLock lock;
  std::vector<FakeString*> made;
  std::string thrown;  // the class and the message of the last ThrowNew, "class: message"
  ~Record() {
    for (FakeString* s : made) delete s;
  }
};

inline Record& record() {
  static Record r;
  return r;
}

inline FakeString* fake(jstring s) { return reinterpret_cast<FakeString*>(s); }

// Every function of the table the entry point must not use.
inline void JNICALL fUnexpected() { ++record().unexpectedCalls; }

inline const char* JNICALL fGetStringUTFChars(JNIEnv*, jstring s, jboolean* isCopy) {
  if (s == nullptr) {
    ++record().unexpectedCalls;
    return nullptr;
  }
  if (isCopy != nullptr) *isCopy = JNI_FALSE;
  FakeString* string = fake(s);
  if (string->failConversion) return nullptr;
  ++string->gets;
  return string->utf.c_str();
}

inline void JNICALL fReleaseStringUTFChars(JNIEnv*, jstring s, const char* chars) {
  FakeString* string = fake(s);
  if (s == nullptr || chars != string->utf.c_str() || string->releases >= string->gets) {
    if (s != nullptr) ++string->misuses;
    ++record().unexpectedCalls;
    return;
  }
  ++string->releases;
}

inline jstring JNICALL fNewStringUTF(JNIEnv*, const char* utf) {
  ++record().newStringCalls;
  if (utf == nullptr || record().failNewString) return nullptr;
  FakeString* made = new FakeString(utf);
  std::lock_guard<SpinLock> guard(record().lock);
  record().made.push_back(made);
  return made->get();
}

inline FakeIntArray* fakeArray(jarray a) { return reinterpret_cast<FakeIntArray*>(a); }

inline jsize JNICALL fGetArrayLength(JNIEnv*, jarray a) {
  if (a == nullptr) {
    ++record().unexpectedCalls;
    return 0;
  }
  if (*reinterpret_cast<ArrayKind*>(a) == ArrayKind::kBytes) {
    return static_cast<jsize>(reinterpret_cast<FakeByteArray*>(a)->bytes.size());
  }
  ++fakeArray(a)->lengths;
  return static_cast<jsize>(fakeArray(a)->ints.size());
}

// A region outside the array is counted as an unexpected call and reads nothing.
inline void JNICALL fGetByteArrayRegion(JNIEnv*, jbyteArray a, jsize start, jsize length, jbyte* to) {
  FakeByteArray* array = reinterpret_cast<FakeByteArray*>(a);
  if (array == nullptr || to == nullptr || start < 0 || length < 0 ||
      static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > array->bytes.size()) {
    ++record().unexpectedCalls;
    return;
  }
  std::memcpy(to, array->bytes.data() + start, static_cast<std::size_t>(length));
  ++array->gets;
}

// A region outside the array is what a JVM answers with an ArrayIndexOutOfBoundsException: it is
// counted as an unexpected call and changes nothing.
inline void JNICALL fSetIntArrayRegion(JNIEnv*, jintArray a, jsize start, jsize length, const jint* from) {
  FakeIntArray* array = fakeArray(a);
  if (array == nullptr || from == nullptr || start < 0 || length < 0 ||
      static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > array->ints.size()) {
    ++record().unexpectedCalls;
    return;
  }
  std::memcpy(array->ints.data() + start, from, sizeof(jint) * static_cast<std::size_t>(length));
  ++array->sets;
}

// A region outside the array is counted as an unexpected call and reads nothing.
inline void JNICALL fGetIntArrayRegion(JNIEnv*, jintArray a, jsize start, jsize length, jint* to) {
  FakeIntArray* array = fakeArray(a);
  if (array == nullptr || to == nullptr || start < 0 || length < 0 ||
      static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > array->ints.size()) {
    ++record().unexpectedCalls;
    return;
  }
  std::memcpy(to, array->ints.data() + start, sizeof(jint) * static_cast<std::size_t>(length));
  ++array->gets;
}

// A class of the fake virtual machine is its name, which outlives the call.
inline jclass JNICALL fFindClass(JNIEnv*, const char* name) {
  static SpinLock lock;
  static std::deque<std::string> names;
  std::lock_guard<SpinLock> guard(lock);
  names.emplace_back(name != nullptr ? name : "");
  return reinterpret_cast<jclass>(&names.back());
}

inline jint JNICALL fThrowNew(JNIEnv*, jclass type, const char* message) {
  if (type == nullptr) {
    ++record().unexpectedCalls;
    return -1;
  }
  ++record().throws;
  std::lock_guard<SpinLock> guard(record().lock);
  record().thrown = *reinterpret_cast<std::string*>(type) + ": " + (message != nullptr ? message : "");
  return 0;
}

// The function table every fake environment shares.
inline const JNINativeInterface_* table() {
  static const JNINativeInterface_ functions = [] {
    JNINativeInterface_ f;
    using Slot = void(JNICALL*)();
    Slot* slots = reinterpret_cast<Slot*>(&f);
    for (std::size_t k = 0; k < sizeof f / sizeof(Slot); ++k) slots[k] = &fUnexpected;
    f.GetStringUTFChars = fGetStringUTFChars;
    f.ReleaseStringUTFChars = fReleaseStringUTFChars;
    f.NewStringUTF = fNewStringUTF;
    f.GetArrayLength = fGetArrayLength;
    f.GetIntArrayRegion = fGetIntArrayRegion;
    f.GetByteArrayRegion = fGetByteArrayRegion;
    f.SetIntArrayRegion = fSetIntArrayRegion;
    f.FindClass = fFindClass;
    f.ThrowNew = fThrowNew;
    return f;
  }();
  return &functions;
}

// One thread's environment.
struct Env {
  JNIEnv env;
  Env() { env.functions = table(); }
  JNIEnv* get() { return &env; }
};

// The text of a string the entry point returned; "<null>" for a null result.
inline std::string text(jstring s) { return s == nullptr ? "<null>" : fake(s)->utf; }

}  // namespace fakejni

// The entry points, as the JVM finds them in the library: entry/TessalineJni.h.
