// tests/support/SampleInput.cpp
//
// The built-in default input of the test programs: the sample's copy in the build tree
// (TESSALINE_TEST_DEFAULT_INPUT, tests/CMakeLists.txt), so that what they read and paint stays there.
// A program that links this file keeps it in the place of the natives' fixed path: the library's own
// definition (entry/DefaultInput.cpp) is then never taken out of the core's archive.
#include "entry/TessalineImp.h"

const char sDefaultInput[] = TESSALINE_TEST_DEFAULT_INPUT;
