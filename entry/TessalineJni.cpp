// entry/TessalineJni.cpp
//
// The library's one entry point: the JNI native method domain of the host class Tessaline.
// (Written with the run driver; until then the library exports nothing.)
