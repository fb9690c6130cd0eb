// entry/TessalineImp.h
//
// The run driver: one call reads an eye-monitor file into the measurement table, writes the summary,
// paints and writes one heat-map picture per lane and returns the result text.
#pragma once

constexpr int kLineBufferSize = 1539;  // the read loop keeps at most 1538 characters of a line

// The line buffer the read loop hands to the parser.
extern char sLine[kLineBufferSize];

// Runs one analysis and returns returnMessage. pathSwitch > 0 reads inputPath, otherwise the built-in
// default input; secondText is not used; the selectors (0 CM, 1 C1, 2 C2) place a row's settings in a
// block column, a cell row and a block; plotMode is 0 attenuation, 1 boost, 2 lane errors. Every failure
// ends the process through errorout.
char* _main(int pathSwitch, const char* inputPath, const char* secondText, int columnSelector,
            int rowSelector, int blockSelector, int plotMode);
