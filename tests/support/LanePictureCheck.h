// tests/support/LanePictureCheck.h
//
// After a call, each lane the call drew is painted again by the plain lane model (LanePictureModel.h),
// written as a BMP file beside the call's picture and compared with it byte for byte.
#pragma once

// Compares the pictures of the call that just ended. stem is the input path without ".txt", baseName its
// part after the last "/", inputPath the file read; the selectors and plotMode as the call had them.
// Returns null when every picture equals its model, else what differs.
const char* ModelCheckPictures(const char* stem, const char* baseName, const char* inputPath,
                               int columnSelector, int rowSelector, int blockSelector, int plotMode);
