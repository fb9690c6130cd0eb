// bench/BatchBench.h
//
// The benchmark's batch rows: the tessaline command's batch (a coordinating JVM and its worker JVMs)
// over 96 generated files of the table's full size with 1, 2, 4 and 8 jobs where the machine has the
// cores, in files per second timed whole and once the workers are ready (started from their
// class-data archive, which a first batch makes in a cache folder of the benchmark's own), against
// the same files analysed one by one through the typed API in one JVM; and the coordinating JVM's peak resident memory, run with
// -Xmx32m, over 10,000 small files with a report.
#pragma once
#include <string>

// Generates the files in dir (unless they are there), runs the rows in runs rounds with each program
// stopped after timeoutSeconds, prints them and their targets, removes the generated files and
// pictures unless keep, and returns the number of missed targets (a run that failed counts as one).
int BenchBatchRows(const std::string& dir, int runs, int timeoutSeconds, bool keep);
