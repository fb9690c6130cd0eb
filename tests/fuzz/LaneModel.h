// tests/fuzz/LaneModel.h
//
// A plain model of the lane pictures, written straight from the plot rules: after a call, each lane the
// call drew is painted again the slow way (every table row in order, each cell painted as its row comes,
// the last cell remembered in repeat mode, its range found by scanning the table) on the library's
// canvas with its text painter, written as a BMP file and compared byte for byte with the call's picture.
#pragma once

// Compares the pictures of the call that just ended. stem is the input path without ".txt", baseName its
// part after the last "/", inputPath the file read; the selectors and plotMode as the call had them.
// Returns null when every picture equals its model, else what differs.
const char* ModelCheckPictures(const char* stem, const char* baseName, const char* inputPath,
                               int columnSelector, int rowSelector, int blockSelector, int plotMode);
