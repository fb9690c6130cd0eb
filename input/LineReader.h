// input/LineReader.h
//
// Hands an open stream over one line at a time. The stream is read in blocks of kReadBlock bytes; a
// line longer than the caller's buffer is cut, never split, and a carriage return that ends a line is
// dropped. There is one reader per process: the block it holds belongs to the stream last read.
#pragma once
#include <cstdint>
#include <cstdio>

// Bytes read from the stream at a time: enough that few lines reach across two blocks, and more than a
// stream buffers itself, so that a block is read from the system straight into ReadLineBuffer. A test
// build may set another size with TESSALINE_READ_BLOCK (the fuzz build takes a small one, so that block
// ends fall inside lines all the time); every build of the library keeps 64 KiB.
#if defined(TESSALINE_READ_BLOCK)
constexpr int kReadBlock = TESSALINE_READ_BLOCK;
#else
constexpr int kReadBlock = 64 << 10;
#endif
static_assert(kReadBlock >= 3, "the first block holds a whole byte-order mark");

// Bytes after the block that the stream never fills, so that eight bytes may be loaded from any byte of
// the block.
constexpr int kReadSlack = 8;

// The block last read from the stream, in its first kReadBlock bytes.
extern char ReadLineBuffer[kReadBlock + kReadSlack];

// The next byte of ReadLineBuffer not yet handed out.
extern char* ReadLineCurPtr;

// Bytes of ReadLineBuffer not yet handed out; 0 makes the next ReadLine read a new block.
extern std::int32_t ReadLineCurLen;

// Whether a read of the stream failed since ReadLineInit. ReadLine takes a failed read for the end of
// the stream; the caller that has read to the end asks here whether it was one.
extern bool ReadLineFailed;

// Whether the last line ReadLine handed out since ReadLineInit ended with the stream rather than with a
// line feed: the file may have been cut off.
extern bool ReadLineUnended;

// Resets the reader so that the next ReadLine starts a new stream; what was left of the last one is
// discarded, and ReadLineFailed and ReadLineUnended are cleared.
void ReadLineInit();

// Right after ReadLineInit: reads the stream's first block and, when it starts with the UTF-8
// byte-order mark EF BB BF, steps over those three bytes so that the first line starts after them.
// Returns whether it did. A mark anywhere else is left as data, as is a start of fewer than three
// bytes that only begins like one. A failed read counts as the end, as for ReadLine.
bool ReadLineSkipMark(std::FILE* stream);

// Copies the next line of stream into line (at most size - 1 bytes and a terminator; the rest of a longer
// line is consumed and dropped) and returns the line's full length, less one when a carriage return that
// ended the stored text was removed. Returns -1, leaving line untouched, when the stream has no further
// line; a read error counts as the end, and sets ReadLineFailed. A size of 0 (or less) returns 0 at once and reads nothing.
//   ReadLineInit(); while (ReadLine(file, buf, sizeof buf) >= 0) use(buf);
int ReadLine(std::FILE* stream, char* line, int size);

// Points *text at the lines that stand whole next in the block the reader holds and returns how many
// bytes they take, up to and with the last line feed of the block, without reading the stream; 0 when
// the block holds no further line feed. The bytes are as read: carriage returns and zero bytes stay,
// and ReadLine would cut a line longer than its buffer.
int ReadLineWholeLines(const char** text);

// Hands out the first `bytes` bytes of the lines ReadLineWholeLines has just shown, which end with a
// line feed, as ReadLine would have handed out their lines.
void ReadLineSkipBytes(int bytes);

// Removes one carriage return from the end of text and returns the resulting length. The library does
// not call it (ReadLine drops the carriage return itself); tests/test_input_linereader.cpp and the line
// fuzz target hold it.
int StripTrailingReturn(char* text);
