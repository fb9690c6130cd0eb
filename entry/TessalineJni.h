// entry/TessalineJni.h
//
// The library's two JNI entry points, as the virtual machine finds them by name in the library: the
// native method domain of the host class Tessaline, and the typed API's tessaline.NativeAnalysis.run.
// entry/TessalineJni.cpp says what each does; the tests and the benchmark, which call them through a
// JNI table of their own, take their declarations from here.
#pragma once
#include <jni.h>

extern "C" JNIEXPORT jstring JNICALL Java_Tessaline_domain(JNIEnv* env, jobject, jint pathSwitch,
                                                           jstring path, jstring secondText,
                                                           jint columnSelector, jint rowSelector,
                                                           jint blockSelector, jint plotMode);

extern "C" JNIEXPORT jstring JNICALL Java_tessaline_NativeAnalysis_run(JNIEnv* env, jclass,
                                                                       jbyteArray path,
                                                                       jbyteArray stem,
                                                                       jint columnSelector,
                                                                       jint rowSelector,
                                                                       jint blockSelector,
                                                                       jint plotMode,
                                                                       jintArray answer);
