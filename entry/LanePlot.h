// entry/LanePlot.h
//
// The plot phase of a call: binds the plot mode, turns the table's maxima into grid counts, sizes the
// picture, then paints one heat-map picture per lane that has data (labels, pass percentages, one 9 x 9
// cell per setting, the best setting in white with its caption) and writes it as a BMP file beside the
// input; the pictures of a call are put in place together once the last is drawn. It follows the
// reading phase of entry/TessalineImp and uses its working texts.
#pragma once

// The tick characters of the axes: tick k shows character k.
extern const char sDigit[17];

// Runs the plot phase after the summary is in returnMessage, appends the path of the last picture
// written and a newline (just the newline when no lane has data), and returns returnMessage. The
// selectors pick which of CM (0), C1 (1), C2 (2) gives a row's column in its block, its cell row and its
// block; plotMode picks attenuation (0), boost (1) or lane errors (2). Every failure ends the call
// through errorout, which ends the process under Tessaline.domain and unwinds the call under the typed
// entry: "Invalid plot mode" or "Invalid axis selector" with the value, "No data to process", "Cannot
// Allocate Font Memory", and a picture that cannot be written ("Cannot open output file" with its path,
// as far as it fits, when the path would be longer than 255 characters).
char* fPlotPhase(int columnSelector, int rowSelector, int blockSelector, int plotMode);
