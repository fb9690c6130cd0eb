// input/LineReader.h
//
// Hands an open stream over one line at a time. The stream is read in 512-byte blocks; a line longer than
// the caller's buffer is cut, never split, and a carriage return that ends a line is dropped.
#pragma once
#include <cstdio>

constexpr int kReadBlock = 512;  // bytes read from the stream at a time

// Resets the reader so that the next ReadLine starts a new stream.
void ReadLineInit();

// Copies the next line of stream into line (at most size - 1 bytes and a terminator) and returns the
// line's full length, or -1 when the stream has no further line. A size of 0 returns 0 at once.
int ReadLine(std::FILE* stream, char* line, int size);

// Removes one carriage return from the end of text and returns the resulting length.
int StripTrailingReturn(char* text);
