// tests/natives_java/Attacker.cpp
//
// The library that another user of the machine would have the loader load in the place of the jar's
// native. As it is loaded it leaves a mark, a line appended to the file that the environment variable
// TESSALINE_ATTACK_MARK names, and it answers the host's call with a text of its own. The race cases of
// tests/natives_java/check.py plant it and look for the mark.
#include <fcntl.h>
#include <jni.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Appends "loaded" to the mark file as the library is loaded.
__attribute__((constructor)) void fLeaveMark() {
  const char* mark = std::getenv("TESSALINE_ATTACK_MARK");
  if (mark == nullptr) return;
  const int fd = open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, "loaded\n", 7) != 7) {
    // the mark is the file's existence; its text is only a courtesy
  }
  close(fd);
}

}  // namespace

// The host's native method, answered with the attacker's text.
extern "C" JNIEXPORT jstring JNICALL Java_Tessaline_domain(JNIEnv* env, jclass, jint, jstring, jstring,
                                                           jint, jint, jint, jint) {
  return env->NewStringUTF("the attacker's library\n");
}
