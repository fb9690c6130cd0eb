// tests/command_batch/WorkerShim.cpp
//
// A stand-in for the library that the batch tests name with -Dtessaline.library, so that every
// worker of the batch loads it: it loads the real library (the file that the environment variable
// TESSALINE_SHIM_LIBRARY names) and hands each typed call on to it, except that a call on an input
// whose path holds "kill-me" kills its own process with SIGKILL, as a worker killed while it analyses
// that file, a call on one whose path holds "stop-me" stops its own process with SIGSTOP, as a worker
// that hangs, and a call on one whose path holds "slow" waits 300 ms first, so that a test can stop a
// batch while its workers are inside calls.
#include <dlfcn.h>
#include <jni.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>

namespace {

using RunCall = jstring (*)(JNIEnv*, jclass, jbyteArray, jbyteArray, jint, jint, jint, jint, jintArray);

// Returns the real library's typed entry; ends the process when it cannot be had.
RunCall fRealRun() {
  static RunCall run = [] {
    const char* path = std::getenv("TESSALINE_SHIM_LIBRARY");
    void* library = path != nullptr ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* entry = library != nullptr ? dlsym(library, "Java_tessaline_NativeAnalysis_run") : nullptr;
    if (entry == nullptr) {
      std::fprintf(stderr, "WorkerShim: no real library in TESSALINE_SHIM_LIBRARY (%s)\n",
                   path != nullptr ? path : "unset");
      std::abort();
    }
    return reinterpret_cast<RunCall>(entry);
  }();
  return run;
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_tessaline_NativeAnalysis_run(JNIEnv* env, jclass type,
                                                                       jbyteArray path,
                                                                       jbyteArray stem, jint column,
                                                                       jint row, jint block,
                                                                       jint plotMode,
                                                                       jintArray answer) {
  std::string text;
  if (path != nullptr) {
    text.resize(static_cast<std::size_t>(env->GetArrayLength(path)));
    env->GetByteArrayRegion(path, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<jbyte*>(text.data()));
  }
  const bool kill = text.find("kill-me") != std::string::npos;
  const bool slow = text.find("slow") != std::string::npos;
  if (kill) std::raise(SIGKILL);
  if (text.find("stop-me") != std::string::npos) std::raise(SIGSTOP);
  if (slow) {
    const timespec wait{0, 300000000L};
    nanosleep(&wait, nullptr);
  }
  return fRealRun()(env, type, path, stem, column, row, block, plotMode, answer);
}
