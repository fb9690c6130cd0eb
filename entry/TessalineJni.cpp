// entry/TessalineJni.cpp
//
// The library's two entry points, one call at a time: the JNI native method domain of the host class
// Tessaline, which converts the host's two texts, runs one analysis and hands the result text back as a
// new Java string, ending the process on a failure; and the native method run of the typed API's class
// tessaline.NativeAnalysis, which runs the same analysis, hands its answer over as an int array, and
// reports a failure to its caller instead.
#include "entry/TessalineJni.h"

#include <cstddef>
#include <cstdio>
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
    errorout(kMessageInternal, failure.what());
  } catch (...) {
    errorout(kMessageInternal, "");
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
    errorout(kMessageInternal, detail);
  } catch (const RunFailure&) {
  }
}

// Releases what a failed call still holds: the canvas and the font. errorout, which every failure
// goes through, has closed the input and put the pictures held in place already, and the picture
// writer frees its staging buffer and removes a half-written picture itself before it returns.
void fReleaseAfterFailure() {
  GraphicFreeDisplay();
  GraphicFontFree();
}

// Runs fAnalyse on path and stem (null: no pictures) with errors raised, not fatal, taking the bit
// kPlotModeRefusePicture off plotMode as the request to refuse a picture; returns true when the call
// succeeded. After a failure iRunError and sErrorDetail tell what went wrong and nothing of
// the call is held any more.
bool fRunRaising(const char* path, const char* stem, jint columnSelector, jint rowSelector,
                 jint blockSelector, jint plotMode) {
  bool succeeded = false;
  iRaiseErrors = 1;
  try {
    const bool refusePicture = (plotMode & kPlotModeRefusePicture) != 0;
    fAnalyse(path, stem, refusePicture, columnSelector, rowSelector, blockSelector,
             plotMode & ~kPlotModeRefusePicture);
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

// Writes into text, of size bytes, how the answer array's first two words name its layout: "layout
// N" for a numbered one, "layout 1, unnumbered" for the first layout's word 0 of 0, else "an unknown
// layout".
void fNameLayout(jint word0, char* text, std::size_t size) {
  if ((word0 & ~0xFFFF) == kAnswerLayoutMark) {
    std::snprintf(text, size, "layout %d", static_cast<int>(word0 & 0xFFFF));
  } else {
    std::snprintf(text, size, "%s", word0 == 0 ? "layout 1, unnumbered" : "an unknown layout");
  }
}

// Returns true when answer is an array of this library's layout and length (words 0 and 1 saying
// so). Otherwise throws an IllegalStateException in the virtual machine that names both layouts and
// returns false; nothing is written into the array.
bool fAcceptAnswerArray(JNIEnv* env, jintArray answer) {
  const jsize length = env->GetArrayLength(answer);
  jint words[2] = {0, 0};
  if (length > 0) env->GetIntArrayRegion(answer, 0, length < 2 ? length : 2, words);
  if (length == kAnswerInts && words[0] == kAnswerLayout && words[1] == kAnswerInts) return true;
  char theirs[48], ours[48], message[256];
  fNameLayout(words[0], theirs, sizeof theirs);
  fNameLayout(kAnswerLayout, ours, sizeof ours);
  std::snprintf(message, sizeof message,
                "the answer array is of %s (words 0/1: %d/%d, %d ints long); this TessalineInterface "
                "answers in %s (words 0/1: %d/%d)",
                theirs, static_cast<int>(words[0]), static_cast<int>(words[1]),
                static_cast<int>(length), ours, static_cast<int>(kAnswerLayout), kAnswerInts);
  const jclass type = env->FindClass("java/lang/IllegalStateException");
  if (type != nullptr) env->ThrowNew(type, message);
  return false;
}

// Room for a path handed over as bytes: more than the library holds of any path, so that one too long
// is refused as too long (it is cut here only beyond that), with two bytes for each zero byte.
constexpr jsize kBytePathBytes = kPictureStemSize / 2;

// Copies the bytes of the Java byte array into text (2 * kBytePathBytes + 1 bytes), terminated, taking
// at most kBytePathBytes of them. A zero byte, which would end the text early and name another file,
// becomes C0 80, the JVM's form of U+0000, which no path conversion of the platform layer takes: such
// a path names no file the library opens or writes.
//   {'a', 0, 'b'} gives "a\xC0\x80b"
void fCopyBytePath(JNIEnv* env, jbyteArray bytes, char* text) {
  jbyte taken[kBytePathBytes];
  jsize length = env->GetArrayLength(bytes);
  if (length > kBytePathBytes) length = kBytePathBytes;
  if (length > 0) env->GetByteArrayRegion(bytes, 0, length, taken);
  char* out = text;
  for (jsize k = 0; k < length; ++k) {
    if (taken[k] == 0) {
      *out++ = static_cast<char>(0xC0);
      *out++ = static_cast<char>(0x80);
    } else {
      *out++ = static_cast<char>(taken[k]);
    }
  }
  *out = '\0';
}

// Makes one typed call while the caller holds the lock. Returns null when the path or the answer
// array is null, or, with the virtual machine's exception pending, when the array is of another
// layout or length (fAcceptAnswerArray) or the result string cannot be made. A null stem asks for no
// pictures.
jstring fLockedTypedCall(JNIEnv* env, jbyteArray path, jbyteArray stem, jint columnSelector,
                         jint rowSelector, jint blockSelector, jint plotMode, jintArray answer) {
  if (path == nullptr || answer == nullptr || !fAcceptAnswerArray(env, answer)) return nullptr;
  char pathText[2 * kBytePathBytes + 1];
  char stemText[2 * kBytePathBytes + 1];
  fCopyBytePath(env, path, pathText);
  if (stem != nullptr) fCopyBytePath(env, stem, stemText);
  const bool succeeded = fRunRaising(pathText, stem != nullptr ? stemText : nullptr, columnSelector,
                                     rowSelector, blockSelector, plotMode);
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

// The native side of tessaline.NativeAnalysis.run(byte[], byte[], int, int, int, int, int[]): analyses
// the file whose path is the bytes of path (UTF-8, as the system names it) as Tessaline.domain(1,
// path, "", ...) does, but with the pictures at the bytes of stem followed by "_<tag>_Lane<k>.bmp", or
// none when stem is null (fAnalyse), refusing an input that is a picture when plotMode carries the
// bit kPlotModeRefusePicture; and fills answer with the answer of
// entry/Answer.h, its error word the error the call ended in (0 for none). The caller hands an array of
// the answer's length whose words 0 and 1 already hold the layout and the length; any other array is
// refused before anything is read or written, with an IllegalStateException that names both layouts.
// Returns the result text when the call succeeded, the error's detail when it failed; a failure ends
// nothing and writes nothing to standard error, and leaves the library as it was at load but for the
// pictures written before it. Calls from several threads run one after another, as for
// Tessaline.domain. Returns null, with any exception the virtual machine raised, when the path or the
// array is null, the array is refused, or the result string cannot be made.
extern "C" JNIEXPORT jstring JNICALL Java_tessaline_NativeAnalysis_run(JNIEnv* env, jclass,
                                                                       jbyteArray path,
                                                                       jbyteArray stem,
                                                                       jint columnSelector,
                                                                       jint rowSelector,
                                                                       jint blockSelector,
                                                                       jint plotMode,
                                                                       jintArray answer) {
  SysLock();
  const jstring result = fLockedTypedCall(env, path, stem, columnSelector, rowSelector,
                                          blockSelector, plotMode, answer);
  SysUnlock();
  return result;
}
