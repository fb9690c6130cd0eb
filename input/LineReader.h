// input/LineReader.h
//
// Hands an open stream over one line at a time. The stream is read in blocks of 16 KiB; a line longer
// than the caller's buffer is cut, never split, and a carriage return that ends a line is dropped. There
// is one reader per process: the block it holds belongs to the stream last read.
#pragma once
#include <cstdint>
#include <cstdio>

// Bytes read from the stream at a time: enough that few lines reach across two blocks, and more than a
// stream buffers itself, so that a block is read from the system straight into ReadLineBuffer.
constexpr int kReadBlock = 16 << 10;

// The block last read from the stream.
extern char ReadLineBuffer[kReadBlock];

// The next byte of ReadLineBuffer not yet handed out.
extern char* ReadLineCurPtr;

// Bytes of ReadLineBuffer not yet handed out; 0 makes the next ReadLine read a new block.
extern std::int32_t ReadLineCurLen;

// Resets the reader so that the next ReadLine starts a new stream; what was left of the last one is
// discarded.
void ReadLineInit();

// Copies the next line of stream into line (at most size - 1 bytes and a terminator; the rest of a longer
// line is consumed and dropped) and returns the line's full length, less one when a carriage return that
// ended the stored text was removed. Returns -1, leaving line untouched, when the stream has no further
// line; a read error counts as the end. A size of 0 (or less) returns 0 at once and reads nothing.
//   ReadLineInit(); while (ReadLine(file, buf, sizeof buf) >= 0) use(buf);
int ReadLine(std::FILE* stream, char* line, int size);

// Looks at the next line in the block the reader holds, without reading the stream: when the block
// holds the whole line up to its line feed, no zero byte, and the line would fit a buffer of size bytes
// uncut, points *text at it in the block, sets *length to its length less a carriage return that ends
// it, and returns true. The line is not terminated there. Returns false otherwise, when ReadLine is to
// hand the line out.
bool ReadLinePeek(int size, const char** text, int* length);

// Hands out the line ReadLinePeek has just shown, as ReadLine would have.
void ReadLineSkip();

// Removes one carriage return from the end of text and returns the resulting length.
int StripTrailingReturn(char* text);
