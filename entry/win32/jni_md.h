/* entry/win32/jni_md.h
 *
 * The machine-dependent part of the JNI declarations for the Windows builds. jni.h takes from
 * here the attributes that export and import functions, the calling convention of every JNI function,
 * and the three integer types whose width the language alone does not fix. The cross build puts this
 * folder on the include path ahead of the JDK's include folder and leaves the JDK's own platform folder
 * off it, so jni.h finds this file. Readable as C and as C++.
 */
#ifndef TESSALINE_WIN32_JNI_MD_H
#define TESSALINE_WIN32_JNI_MD_H

/* Marks a function that the DLL exports, such as a native method's entry point. */
#define JNIEXPORT __declspec(dllexport)

/* Marks a function that comes from another DLL, such as the virtual machine's own. */
#define JNIIMPORT __declspec(dllimport)

/* The calling convention of a 32-bit Windows virtual machine: the callee removes its arguments, and
   the exported name carries their byte count (nine 4-byte arguments: "@36"). 64-bit Windows has a
   single calling convention; its compilers take this keyword and change nothing. */
#define JNICALL __stdcall

/* Java int: 32 bits (int is 32 bits wide on every Windows compiler). */
typedef int jint;

/* Java long: 64 bits. */
typedef long long jlong;

/* Java byte: 8 bits, signed whatever the compiler's plain char is. */
typedef signed char jbyte;

#endif /* TESSALINE_WIN32_JNI_MD_H */
