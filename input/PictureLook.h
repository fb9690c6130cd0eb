// input/PictureLook.h
//
// Tells a picture from an eye-monitor file by its first bytes, so that a batch over a folder of
// captures refuses the pictures lying among its text files instead of reading them as data. The look
// is made on the input the run driver has already opened, which refuses what is no regular file
// without waiting, so the look never waits either.
#pragma once
#include <cstdio>

// Whether stream, an input just opened at its start, begins as a BMP, PNG, JPEG or GIF picture does.
// A BMP ("BM") counts only when the next four bytes, little end first, give the file's own size, as
// every BMP this library writes does. Leaves the stream at its start again; a stream that cannot be
// read or sought is no picture (the read loop then finds what is wrong).
bool fInputIsPicture(std::FILE* stream);
