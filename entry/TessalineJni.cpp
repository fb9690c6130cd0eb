// entry/TessalineJni.cpp
//
// The library's one entry point: the JNI native method domain of the host class Tessaline. It converts
// the host's two texts, runs one analysis and hands the result text back as a new Java string, one call
// at a time.
#include <jni.h>

#include <exception>

#include "entry/Result.h"
#include "entry/TessalineImp.h"
#include "platform/Platform.h"

namespace {

// Runs _main on the converted arguments. No exception leaves the library: one that reaches here is a
// failure of the run and ends the process like every other.
const char* fRun(jint pathSwitch, const char* path, const char* secondText, jint columnSelector,
                 jint rowSelector, jint blockSelector, jint plotMode) {
  try {
    return _main(pathSwitch, path, secondText, columnSelector, rowSelector, blockSelector, plotMode);
  } catch (const std::exception& failure) {
    errorout("Internal error", failure.what());
  } catch (...) {
    errorout("Internal error", "");
  }
}

// Makes one call while the caller holds the lock. Returns null, with the virtual machine's exception
// pending, when a text cannot be converted or the result string cannot be made; a conversion that
// fails makes no further JNI call but the release of the text already taken.
jstring fLockedCall(JNIEnv* env, jint pathSwitch, jstring path, jstring secondText,
                    jint columnSelector, jint rowSelector, jint blockSelector, jint plotMode) {
  const char* pathChars = nullptr;
  if (path != nullptr && (pathChars = env->GetStringUTFChars(path, nullptr)) == nullptr) return nullptr;
  const char* secondChars = nullptr;
  if (secondText != nullptr && (secondChars = env->GetStringUTFChars(secondText, nullptr)) == nullptr) {
    if (pathChars != nullptr) env->ReleaseStringUTFChars(path, pathChars);
    return nullptr;
  }
  const char* result = fRun(pathSwitch, pathChars != nullptr ? pathChars : "",
                            secondChars != nullptr ? secondChars : "", columnSelector, rowSelector,
                            blockSelector, plotMode);
  if (pathChars != nullptr) env->ReleaseStringUTFChars(path, pathChars);
  if (secondChars != nullptr) env->ReleaseStringUTFChars(secondText, secondChars);
  return env->NewStringUTF(result);
}

}  // namespace

// The native side of Tessaline.domain(int, String, String, int, int, int, int). Calls from several
// threads run one after another: each holds the process-wide lock from taking its texts to making its
// result string, since every call works on the same process-wide state. A null text counts as empty;
// a text the virtual machine cannot convert returns null at once, leaving its exception to the caller.
// The class or object reference is not used.
extern "C" JNIEXPORT jstring JNICALL Java_Tessaline_domain(JNIEnv* env, jobject, jint pathSwitch,
                                                           jstring path, jstring secondText,
                                                           jint columnSelector, jint rowSelector,
                                                           jint blockSelector, jint plotMode) {
  SysLock();
  const jstring result = fLockedCall(env, pathSwitch, path, secondText, columnSelector, rowSelector,
                                     blockSelector, plotMode);
  SysUnlock();
  return result;
}
