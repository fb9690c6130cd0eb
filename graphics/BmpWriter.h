// graphics/BmpWriter.h
//
// Stores the canvas and its palette as an uncompressed 8-bit palettised BMP file: a 1078-byte header
// and colour table, then the pixel rows bottom-up. A picture on disk is never left half-written. The
// pictures of a call are held as they are drawn and put in place together once the last is drawn.
#pragma once
#include <cstddef>

constexpr int kBmpHeaderBytes = 1078;  // file header, info header and colour table
constexpr int kTempRandomBytes = 12;   // the unpredictable part of a temporary file's name
constexpr int kHeldPictures = 4;       // pictures held at once: one per lane of a call

extern unsigned char* _Graphic_picbase;  // first byte of the staging buffer while a picture is assembled
extern unsigned char* _Graphic_picout;   // next byte of the staging buffer to fill

// Store the lowest 1, 2 or 4 bytes of value at _Graphic_picout, least significant first, and advance it.
void _GraphicOut1(int value);
void _GraphicOut2(int value);
void _GraphicOut4(int value);

// Writes the canvas to path, replacing any file there only once the whole picture is stored, with the
// pictures held before it (GraphicHoldDisplay then GraphicPlaceHeld). Returns 0 when written, 1 when the
// staging buffer cannot be allocated, 2 when the file cannot be created or put in place, 3 when fewer
// bytes were stored than its size or flushing them to the disk or closing the file failed; after a
// failure the older file at path is intact.
int GraphicDumpDisplay(const char* path);

// Stores the canvas as the picture for path in a temporary file beside it, starts its write-back and
// holds it there, to be put in place by GraphicPlaceHeld. Returns 0 when held, else the code of
// GraphicDumpDisplay (2 also with kHeldPictures held already), having removed the temporary file: the
// older file at path is intact.
int GraphicHoldDisplay(const char* path);

// Puts the held pictures in place, in the order held, each flushed to the disk, closed and renamed over
// its path, and holds none after; *placed is how many went in place. Returns 0 when all did; else 3
// (flushing or closing failed) or 2 (the rename failed) for the first that did not, which, like every
// held picture after it, leaves its older file intact and no temporary file.
int GraphicPlaceHeld(int* placed);

// Writes into name (size bytes) a fresh name for the temporary file of the picture at path: path's
// folder, ".tessaline-", kTempRandomBytes unpredictable bytes as lower-case hex digits, ".tmp"; never
// the name of a picture. Returns false when the system gives no random bytes or the name does not fit.
bool _GraphicTempName(const char* path, char* name, std::size_t size);
