// entry/TessalineJni.cpp
//
// The library's two entry points, one call at a time: the JNI native method domain of the host class
// Tessaline, which converts the host's two texts, runs one analysis and hands the result text back as a
// new Java string, ending the process on a failure; and the native method run of the typed API's class
// tessaline.NativeAnalysis, which runs the same analysis, hands its answer over as an int array, and
// reports a failure to its caller instead.
#include "entry/TessalineJni.h"

#include <exception>

#include "entry/Answer.h"
#include "entry/TessalineImp.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "platform/Platform.h"
#include "platform/Result.h"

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

// Records an error the library did not foresee as kErrorInternal with detail.
void fRecordInternal(const char* detail) {
  try {
    errorout("Internal error", detail);
  } catch (const RunFailure&) {
  }
}

// Releases what a failed call still holds: the canvas and the font. errorout, which every failure
// goes through, has closed the input already, and the picture writer frees its staging buffer and
// removes a half-written picture itself before it returns.
void fReleaseAfterFailure() {
  GraphicFreeDisplay();
  GraphicFontFree();
}

// Runs _main on path with errors raised, not fatal; returns true when the call succeeded. After a
// failure iRunError and sErrorDetail tell what went wrong and nothing of the call is held any more.
bool fRunRaising(const char* path, jint columnSelector, jint rowSelector, jint blockSelector,
                 jint plotMode) {
  bool succeeded = false;
  iRaiseErrors = 1;
  try {
    _main(1, path, "", columnSelector, rowSelector, blockSelector, plotMode);
    succeeded = true;
  } catch (const RunFailure&) {
  } catch (const std::exception& failure) {
    fRecordInternal(failure.what());
  } catch (...) {
    fRecordInternal("");
  }
  iRaiseErrors = 0;
  if (!succeeded) fReleaseAfterFailure();
  iAnswer.error = iRunError;
  return succeeded;
}

// Makes one typed call while the caller holds the lock. Returns null, with the virtual machine's
// exception pending where it raised one, when the path cannot be converted, the answer array is
// missing or shorter than the answer, or the result string cannot be made.
jstring fLockedTypedCall(JNIEnv* env, jstring path, jint columnSelector, jint rowSelector,
                         jint blockSelector, jint plotMode, jintArray answer) {
  if (path == nullptr || answer == nullptr || env->GetArrayLength(answer) < kAnswerInts) return nullptr;
  const char* pathChars = env->GetStringUTFChars(path, nullptr);
  if (pathChars == nullptr) return nullptr;
  const bool succeeded = fRunRaising(pathChars, columnSelector, rowSelector, blockSelector, plotMode);
  env->ReleaseStringUTFChars(path, pathChars);
  static_assert(sizeof(jint) == sizeof(std::int32_t), "the answer is an int array");
  env->SetIntArrayRegion(answer, 0, kAnswerInts, reinterpret_cast<const jint*>(&iAnswer));
  return env->NewStringUTF(succeeded ? returnMessage : sErrorDetail);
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

// The native side of tessaline.NativeAnalysis.run(String, int, int, int, int, int[]): analyses the file
// at path exactly as Tessaline.domain(1, path, "", ...) does, and fills answer (an int array of at least
// the answer's length) with the answer of entry/Answer.h, its first int the error the call ended in (0
// for none). Returns the result text when the call succeeded, the error's detail when it failed; a
// failure ends nothing and writes nothing to standard error, and leaves the library as it was at load
// but for the pictures written before it. Calls from several threads run one after another, as for
// Tessaline.domain. Returns null, with any exception the virtual machine raised, when the path is null
// or cannot be converted, the array is null or too short, or the result string cannot be made.
extern "C" JNIEXPORT jstring JNICALL Java_tessaline_NativeAnalysis_run(JNIEnv* env, jclass, jstring path,
                                                                       jint columnSelector,
                                                                       jint rowSelector,
                                                                       jint blockSelector,
                                                                       jint plotMode,
                                                                       jintArray answer) {
  SysLock();
  const jstring result =
      fLockedTypedCall(env, path, columnSelector, rowSelector, blockSelector, plotMode, answer);
  SysUnlock();
  return result;
}
