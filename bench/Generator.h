// bench/Generator.h
//
// Makes the benchmark's eye-monitor files: four lanes and every column the format knows, with values
// drawn from a seeded generator, so that the same seed and size always give the same bytes. Three
// layouts cover the run driver's two ways of drawing: sweeps recorded one after another, the same rows
// in shuffled order (both repeat mode), and a table whose rows mostly lie outside the plotted grid.
#pragma once
#include <cstdint>

constexpr std::int32_t kSweepSettings = 16 * 16 * 7;  // CM x C1 x C2 settings of one full sweep

constexpr int kLayoutSweep = 0;      // row r holds setting r mod kSweepSettings, sweep after sweep
constexpr int kLayoutShuffled = 1;   // the rows of the sweep layout, in a seeded random order
constexpr int kLayoutScattered = 2;  // two rows per grid setting, every other row outside the grid

// Writes a header line and `rows` data lines of the given layout to path, each row drawn from seed.
// Returns 0, or 1 when the file cannot be created or fully written; an unknown layout writes the
// sweep layout.
int BenchWriteEyeFile(const char* path, int layout, std::int32_t rows, std::uint64_t seed);
