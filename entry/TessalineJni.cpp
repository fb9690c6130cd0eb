// entry/TessalineJni.cpp
//
// The library's one entry point: the JNI native method domain of the host class Tessaline. It converts
// the host's two texts, runs one analysis and hands the result text back as a new Java string.
#include <jni.h>

#include <exception>

#include "entry/Result.h"
#include "entry/TessalineImp.h"

namespace {

// Returns the modified UTF-8 bytes of text, or null when there is no text or it cannot be converted.
const char* fUtfChars(JNIEnv* env, jstring text) {
  return text != nullptr ? env->GetStringUTFChars(text, nullptr) : nullptr;
}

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

}  // namespace

// The native side of Tessaline.domain(int, String, String, int, int, int, int). A null text, or one the
// virtual machine cannot convert, counts as empty; the class or object reference is not used.
extern "C" JNIEXPORT jstring JNICALL Java_Tessaline_domain(JNIEnv* env, jobject, jint pathSwitch,
                                                           jstring path, jstring secondText,
                                                           jint columnSelector, jint rowSelector,
                                                           jint blockSelector, jint plotMode) {
  const char* pathChars = fUtfChars(env, path);
  const char* secondChars = fUtfChars(env, secondText);
  const char* result = fRun(pathSwitch, pathChars != nullptr ? pathChars : "",
                            secondChars != nullptr ? secondChars : "", columnSelector, rowSelector,
                            blockSelector, plotMode);
  if (pathChars != nullptr) env->ReleaseStringUTFChars(path, pathChars);
  if (secondChars != nullptr) env->ReleaseStringUTFChars(secondText, secondChars);
  return env->NewStringUTF(result);
}
