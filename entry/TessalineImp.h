// entry/TessalineImp.h
//
// The run driver: one call reads an eye-monitor file into the measurement table, writes the summary,
// paints and writes one heat-map picture per lane and returns the result text. This module holds the
// reading phase and the working texts that both phases share; the plot phase is entry/LanePlot.
#pragma once

constexpr int kLineBufferSize = 1539;  // the read loop keeps at most 1538 characters of a line
constexpr int kPathSize = 256;         // input path, input stem and base name: 255 characters each

// The line buffer the read loop hands to the parser.
extern char sLine[kLineBufferSize];

// The built-in default input, read when a call's path switch is zero or less: a fixed path that the
// build sets (entry/DefaultInput.cpp).
extern const char sDefaultInput[];

// The input path of the current call: the given path, or the built-in default input.
extern char sInputPath[kPathSize];

// The input path without a final ".txt" (lower case only); the pictures are named after it.
extern char sInputStem[kPathSize];

// The part of the input stem after its last "/" (a backslash is an ordinary character); the title of
// every picture.
extern char sBaseName[kPathSize];

// Room for a picture stem as the typed entry hands it over: more than any picture path may take, so
// that a stem too long is refused as such rather than cut.
constexpr int kPictureStemSize = 4 * kPathSize;

// The pictures' paths without their "_<tag>_Lane<k>.bmp": the input stem for Tessaline.domain, the
// caller's stem for the typed entry.
extern char sPictureStem[kPictureStemSize];

// Whether the call paints and writes pictures: always for Tessaline.domain, not when the typed entry
// is given no stem.
extern bool iWritePictures;

// For the tests: with allow false, every call zeroes the cells an earlier call filled before it reads
// its file, as it did before calls kept them for the next file to write over; true (as at load) keeps
// them again. Either way a call sees the table of a fresh process.
void fAllowKeptCells(bool allow);

// Runs one analysis and returns returnMessage; iAnswer holds what it found. Every call starts from the
// state at load, whatever earlier calls read. pathSwitch > 0 reads inputPath, otherwise the built-in
// default input; secondText is not used; the selectors (0 CM, 1 C1, 2 C2) place a row's settings in a
// block column, a cell row and a block; plotMode is 0 attenuation, 1 boost, 2 lane errors. A null
// inputPath counts as an empty one. Paths are modified UTF-8, as the JVM hands them over. Every failure
// goes through errorout: an input that cannot be opened, is a folder, or whose path is
// longer than 255 characters, with "Unable to open Eye Monitor file"; a failed read with "Read error".
char* _main(int pathSwitch, const char* inputPath, const char* secondText, int columnSelector,
            int rowSelector, int blockSelector, int plotMode);

// Runs one analysis of inputPath as _main(1, inputPath, "", ...) does, but with the pictures at
// pictureStem + "_<tag>_Lane<k>.bmp" (their title still the input's base name), or, with a null
// pictureStem, with no pictures at all: the answer is filled all the same, but no canvas is made and
// nothing is painted or written, and the result text's last line is empty. Paths are plain UTF-8, as
// the typed entry hands them over (modified UTF-8 is taken too). A stem that does not fit
// kPictureStemSize - 1 bytes is cut, which leaves it too long for a picture path all the same. With
// refusePicture, an input that begins as a BMP, PNG, JPEG or GIF picture does fails with "A picture,
// not an eye-monitor file" as soon as it is opened (input/PictureLook).
char* fAnalyse(const char* inputPath, const char* pictureStem, bool refusePicture,
               int columnSelector, int rowSelector, int blockSelector, int plotMode);
