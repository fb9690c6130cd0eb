// entry/DefaultInput.cpp
//
// The built-in default input, alone in its file: the build compiles it with the path of
// TESSALINE_DEFAULT_INPUT (CMakeLists.txt). Because nothing else lives here, a program that links the
// core and defines sDefaultInput itself (a test program, tests/support/SampleInput.cpp) keeps its own
// value: the linker takes this file out of the core's archive only for a name still undefined.
#include "entry/TessalineImp.h"

#ifndef TESSALINE_DEFAULT_INPUT
#error "TESSALINE_DEFAULT_INPUT, the path of the built-in default input, is set by the build"
#endif

const char sDefaultInput[] = TESSALINE_DEFAULT_INPUT;
