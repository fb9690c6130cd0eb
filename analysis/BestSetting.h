// analysis/BestSetting.h
//
// The best-setting search: the CM/C1/C2 setting of a lane that lies deepest inside the largest disc of
// zero plot values of its C2 plane, ties broken by the values just around the discs. Each C2 plane is
// searched as a 16 x 16 grid over C1 (rows) and CM (columns); radii count half cells, 1 to 15.
#pragma once
#include <cstdint>

#include "analysis/Score.h"

constexpr std::int32_t kNoData = 131071;  // value of a grid cell on which no row falls
constexpr int kMaxRadius = 15;            // largest disc radius searched, in half cells

// One candidate of the search: the centre of a zero disc, its plane and its radius.
struct StkRecord {
  std::int32_t cm;      // CM of the centre (grid column)
  std::int32_t c1;      // C1 of the centre (grid row)
  std::int32_t c2;      // C2 of the plane
  std::int32_t radius;  // radius in half cells
};

// Room for one candidate per grid cell of every plane, more than any search can find.
constexpr int kMaxCandidates = kPlanes * kGridSide * kGridSide;

// The candidate list of the last search: every zero disc of the largest radius, in the order plane, C1,
// CM, with record 0 replaced by the winner of the tie-break. Plain static storage: nothing of it is
// torn down at process exit.
extern StkRecord StkArray[kMaxCandidates];

// Records of StkArray that the last search filled; 0 when no zero disc was found.
extern std::int32_t StkCount;

// A best setting as the packed word holds it: radius in bits 31..24, CM in 23..16, C1 in 15..8, C2 in
// 7..0, each field taken modulo 256. A found setting has a radius of 1 to 15, so its word is positive;
// the word 0 means that there is none.
struct FoundSetting {
  std::int32_t radius;  // in half cells
  std::int32_t cm, c1, c2;
};

// Packs setting into its word.
int fPackBestSetting(const FoundSetting& setting);

// Unpacks the word of a best setting (the radius of the word 0 is 0).
FoundSetting fUnpackBestSetting(int packed);

// Returns the packed best setting of lane over C2 planes 0..nC2-1: radius in bits 31..24, CM in 23..16,
// C1 in 15..8, C2 in 7..0; 0 when no plane holds a zero, when nC2 is 0 or less, or when the lane has no
// plot value column. nCm and nC1 take no part in the search; nC2 above 7 searches planes 0..6. Makes the
// index of fIndexSettingRows afresh. The library does not call it (the plot phase indexes the table once
// for all lanes and calls fAnalyzeBERIndexed); the tests hold the indexed search to it.
int fAnalyzeBER(int lane, int nCm, int nC1, int nC2);

// Indexes the table once for the lanes that follow: the last row of each CM/C1/C2 setting of the grid,
// and how many rows each has; the rows outside the grid (CM or C1 outside 0..15, C2 outside 0..6) are
// counted apart.
void fIndexSettingRows();

// Returns how many table rows have the setting (cm, c1, c2), from the index of fIndexSettingRows; 0
// outside the grid.
std::int32_t fSettingRowCount(int cm, int c1, int c2);

// Returns how many table rows the index of fIndexSettingRows left out as lying outside the grid.
std::int32_t fRowsOutsideIndex();

// Returns the last table row of the setting (cm, c1, c2) from the index of fIndexSettingRows, or -1 when
// no row has it or it lies outside CM and C1 0..15 and C2 0..6.
std::int32_t fSettingRow(int cm, int c1, int c2);

// Does what fAnalyzeBER(lane, nCm, nC1, nC2) does, with the same result and the same StkArray and
// StkCount, taking each setting's last row from the index of fIndexSettingRows rather than from a pass
// over the table; the table's rows and settings must not have changed since that index was made.
int fAnalyzeBERIndexed(int lane, int nCm, int nC1, int nC2);

// Runs the search of fAnalyzeBERIndexed over planes 0..nC2-1 of a lane made of the lanes in laneMask
// (bit k for lane k): on each setting's last row it is 0 where every one of those lanes is 0, and the
// largest absolute value of theirs elsewhere (INT32_MAX at most). Returns the packed setting error-free
// on all of them at once, or 0; 0 too when laneMask names a lane without a plot value column.
int fAnalyzeBERCommon(unsigned laneMask, int nC2);
