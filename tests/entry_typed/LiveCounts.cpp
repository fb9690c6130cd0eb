// tests/entry_typed/LiveCounts.cpp
//
// The leak counts of the hooked test library (TessalineInterfaceHooked): how many of the library's
// allocations are live, and how many JNI global references the library holds. The library is linked
// with --wrap for malloc, calloc, realloc and free, so that every allocation of its own code and of
// the C++ runtime linked into it passes through the counters below; the JNI functions that make and
// delete global references are replaced, through the JVM tool interface, by ones that count the calls
// made from inside this library. Neither depends on how much memory the machine or the JVM holds.
#include <dlfcn.h>
#include <jni.h>
#include <jvmti.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);
}

namespace {

std::atomic<long> gLiveAllocations{0};
std::atomic<long> gGlobalReferences{0};
const JNINativeInterface_* gRealJni = nullptr;

// Whether the code at address lies in this library.
bool fFromHere(void* address) {
  static Dl_info self = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&fFromHere), &info);
    return info;
  }();
  Dl_info caller{};
  return dladdr(address, &caller) != 0 && caller.dli_fbase == self.dli_fbase;
}

// The JNI functions of global and weak global references, counting the calls of this library.
jobject JNICALL fNewGlobalRef(JNIEnv* env, jobject object) {
  jobject made = gRealJni->NewGlobalRef(env, object);
  if (made != nullptr && fFromHere(__builtin_return_address(0))) ++gGlobalReferences;
  return made;
}

void JNICALL fDeleteGlobalRef(JNIEnv* env, jobject object) {
  if (object != nullptr && fFromHere(__builtin_return_address(0))) --gGlobalReferences;
  gRealJni->DeleteGlobalRef(env, object);
}

jweak JNICALL fNewWeakGlobalRef(JNIEnv* env, jobject object) {
  jweak made = gRealJni->NewWeakGlobalRef(env, object);
  if (made != nullptr && fFromHere(__builtin_return_address(0))) ++gGlobalReferences;
  return made;
}

void JNICALL fDeleteWeakGlobalRef(JNIEnv* env, jweak object) {
  if (object != nullptr && fFromHere(__builtin_return_address(0))) --gGlobalReferences;
  gRealJni->DeleteWeakGlobalRef(env, object);
}

}  // namespace

extern "C" {

// The allocation functions of the library: the real ones, counted.
void* __wrap_malloc(std::size_t size) {
  void* block = __real_malloc(size);
  if (block != nullptr) ++gLiveAllocations;
  return block;
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
  void* block = __real_calloc(count, size);
  if (block != nullptr) ++gLiveAllocations;
  return block;
}

void* __wrap_realloc(void* block, std::size_t size) {
  void* moved = __real_realloc(block, size);
  if (block == nullptr && moved != nullptr) ++gLiveAllocations;
  if (block != nullptr && size == 0 && moved == nullptr) --gLiveAllocations;
  return moved;
}

void __wrap_free(void* block) {
  if (block != nullptr) --gLiveAllocations;
  __real_free(block);
}

// The native side of TessalineHook.countReferences(): replaces the JNI functions of global
// references by the counting ones, once. Returns false when the JVM offers no tool interface.
JNIEXPORT jboolean JNICALL Java_TessalineHook_countReferences(JNIEnv* env, jclass) {
  if (gRealJni != nullptr) return JNI_TRUE;
  JavaVM* vm = nullptr;
  jvmtiEnv* tools = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK ||
      vm->GetEnv(reinterpret_cast<void**>(&tools), JVMTI_VERSION_1_2) != JNI_OK) {
    return JNI_FALSE;
  }
  jniNativeInterface* table = nullptr;
  if (tools->GetJNIFunctionTable(&table) != JVMTI_ERROR_NONE) return JNI_FALSE;
  static JNINativeInterface_ real = *table;
  gRealJni = &real;
  table->NewGlobalRef = fNewGlobalRef;
  table->DeleteGlobalRef = fDeleteGlobalRef;
  table->NewWeakGlobalRef = fNewWeakGlobalRef;
  table->DeleteWeakGlobalRef = fDeleteWeakGlobalRef;
  bool set = tools->SetJNIFunctionTable(table) == JVMTI_ERROR_NONE;
  tools->Deallocate(reinterpret_cast<unsigned char*>(table));
  return set ? JNI_TRUE : JNI_FALSE;
}

// The native side of TessalineHook.liveAllocations(): the library's allocations not yet freed.
JNIEXPORT jlong JNICALL Java_TessalineHook_liveAllocations(JNIEnv*, jclass) {
  return gLiveAllocations.load();
}

// The native side of TessalineHook.globalReferences(): the global and weak global references the
// library made and has not deleted since countReferences().
JNIEXPORT jlong JNICALL Java_TessalineHook_globalReferences(JNIEnv*, jclass) {
  return gGlobalReferences.load();
}

}  // extern "C"
