// analysis/BestSetting.cpp
//
// The best-setting search in two phases. Phase 1 walks the planes in order over one grid that each
// plane writes its rows into, so a cell on which a plane has no row keeps what an earlier plane left;
// it collects every centre whose zero disc has the largest radius found. Phase 2 looks at each
// candidate's disc grown by one half cell in its own plane alone and keeps the one whose surroundings
// hold the least. Both phases work from the planes as the index of the settings' last rows
// (fIndexSettingRows) fills them: fAnalyzeBER makes the index itself, a plot phase once for all lanes.
#include "analysis/BestSetting.h"

#include <algorithm>
#include <cstdint>

#include "analysis/Score.h"
#include "input/Table.h"

StkRecord StkArray[kMaxCandidates];
std::int32_t StkCount = 0;

namespace {

constexpr int kHalfCellsPerCell = 2;
constexpr int kLargestDisc = kMaxRadius + 1;      // the tie-break grows a disc by one half cell
constexpr int kReach = kLargestDisc / 2;          // farthest offset of a disc along one axis, in cells
constexpr int kOffsetSpan = 2 * kReach + 1;
constexpr int kGridCells = kGridSide * kGridSide;

// Grid offset (row d, column e) of a disc cell; the disc of radius r holds the first discEnd[r] of them
// (discEnd[0] is 0).
struct DiscOffset {
  std::int32_t dc1;
  std::int32_t dcm;
};
DiscOffset discOffset[kOffsetSpan * kOffsetSpan];
std::int32_t discEnd[kLargestDisc + 1];
bool discsReady;

// What the rows of each plane put on its own grid: the last row's value per cell, and which cells got one.
std::int32_t planeValue[kPlanes][kGridSide][kGridSide];
bool planeHasRow[kPlanes][kGridSide][kGridSide];

// The index of fIndexSettingRows: the last row of each setting of the grid, -1 where none falls.
constexpr std::int32_t kNoRow = -1;
std::int32_t settingLastRow[kPlanes][kGridSide][kGridSide];
// ...and how many rows each setting of the grid has, and how many rows lie outside the grid.
std::int32_t settingRows[kPlanes][kGridSide][kGridSide];
std::int32_t rowsOutsideGrid = 0;

// Smallest radius in half cells (at least 1) whose disc holds the cell dc1 rows and dcm columns from
// the centre.
std::int32_t fRadiusReaching(std::int32_t dc1, std::int32_t dcm) {
  const std::int32_t need = (dc1 * dc1 + dcm * dcm) * kHalfCellsPerCell * kHalfCellsPerCell;
  std::int32_t r = 1;
  while (r * r < need) ++r;
  return r;
}

// Lists the disc offsets once, ordered by the smallest radius that reaches them, so that the disc of
// radius r is a prefix of the list and r's ring (the cells r adds to r - 1) a slice of it.
void fInitDiscs() {
  if (discsReady) return;
  std::int32_t count = 0;
  for (std::int32_t r = 0; r <= kLargestDisc; ++r) {  // r = 0: the empty disc
    for (std::int32_t dc1 = -kReach; dc1 <= kReach; ++dc1) {
      for (std::int32_t dcm = -kReach; dcm <= kReach; ++dcm) {
        if (fRadiusReaching(dc1, dcm) == r) discOffset[count++] = {dc1, dcm};
      }
    }
    discEnd[r] = count;
  }
  discsReady = true;
}

// Fills each plane's own grid from the index of fIndexSettingRows: valueOf(row) of each setting's last
// row.
template <typename ValueOf>
void fFillPlanes(ValueOf valueOf, int planes) {
  std::fill(&planeValue[0][0][0], &planeValue[0][0][0] + kPlanes * kGridCells, kNoData);
  std::fill(&planeHasRow[0][0][0], &planeHasRow[0][0][0] + kPlanes * kGridCells, false);
  for (int c2 = 0; c2 < planes; ++c2) {
    for (int c1 = 0; c1 < kGridSide; ++c1) {
      for (int cm = 0; cm < kGridSide; ++cm) {
        const std::int32_t row = settingLastRow[c2][c1][cm];
        if (row == kNoRow) continue;
        planeValue[c2][c1][cm] = valueOf(row);
        planeHasRow[c2][c1][cm] = true;
      }
    }
  }
}

// Adds the zero disc (cm, c1, c2, r) to the candidates when no larger one is known; a larger radius
// starts the list afresh.
void fOfferCandidate(std::int32_t cm, std::int32_t c1, std::int32_t c2, std::int32_t r,
                     std::int32_t* topRadius) {
  if (StkCount != 0 && r < *topRadius) return;
  if (r != *topRadius) {
    StkCount = 0;
    *topRadius = r;
  }
  // A centre is offered once per radius and a larger radius starts afresh, so there is room.
  if (StkCount < kMaxCandidates) StkArray[StkCount++] = {cm, c1, c2, r};
}

// Phase 1: collects, plane by plane, every centre whose zero disc has the largest radius found.
void fFindZeroDiscs(int planes) {
  std::int32_t grid[kGridSide][kGridSide];
  std::fill(&grid[0][0], &grid[0][0] + kGridCells, kNoData);
  std::int32_t topRadius = 0;
  for (std::int32_t c2 = 0; c2 < planes; ++c2) {
    for (int c1 = 0; c1 < kGridSide; ++c1) {
      for (int cm = 0; cm < kGridSide; ++cm) {
        if (planeHasRow[c2][c1][cm]) grid[c1][cm] = planeValue[c2][c1][cm];
      }
    }
    for (std::int32_t y = 0; y < kGridSide; ++y) {
      for (std::int32_t x = 0; x < kGridSide; ++x) {
        // Discs grow with r, so the first radius that leaves the grid or meets a non-zero cell ends
        // this centre: every larger one would too.
        for (std::int32_t r = 1; r <= kMaxRadius; ++r) {
          const std::int32_t b = r / 2;
          if (x - b < 0 || x + b >= kGridSide || y - b < 0 || y + b >= kGridSide) break;
          bool zero = true;
          for (std::int32_t k = discEnd[r - 1]; k < discEnd[r] && zero; ++k) {
            zero = grid[y + discOffset[k].dc1][x + discOffset[k].dcm] == 0;
          }
          if (!zero) break;
          fOfferCandidate(x, y, c2, r, &topRadius);
        }
      }
    }
  }
}

// Phase 2: returns the index of the candidate whose disc, grown by one half cell, wins against the best
// so far in its own plane. A candidate wins with a smaller sum of non-zero values, or with an equal sum
// and more zeros, or with an equal sum and more cells: the last two rules are tested each on its own
// against the best so far, not one after the other, so a candidate with fewer zeros but more cells
// still wins. This is intended: it is not an ordered tie-break and must not become one. Otherwise the
// earlier candidate stays.
std::int32_t fBreakTie() {
  std::int32_t best = 0;
  std::int64_t bestSum = 0;
  std::int32_t bestZeros = 0, bestCells = 0;
  for (std::int32_t k = 0; k < StkCount; ++k) {
    const StkRecord& s = StkArray[k];
    std::int64_t sum = 0;
    std::int32_t zeros = 0, cells = 0;
    for (std::int32_t j = 0; j < discEnd[s.radius + 1]; ++j) {
      const std::int32_t c1 = s.c1 + discOffset[j].dc1, cm = s.cm + discOffset[j].dcm;
      if (c1 < 0 || c1 >= kGridSide || cm < 0 || cm >= kGridSide) continue;
      ++cells;
      const std::int32_t v = planeValue[s.c2][c1][cm];
      if (v == 0) ++zeros;
      else sum += v;
    }
    if (k == 0 || sum < bestSum || (sum == bestSum && zeros > bestZeros) ||
        (sum == bestSum && cells > bestCells)) {
      best = k;
      bestSum = sum;
      bestZeros = zeros;
      bestCells = cells;
    }
  }
  return best;
}

// Searches planes 0..nC2-1, each setting's value valueOf(row) of its last row from the index of
// fIndexSettingRows, for the deepest zero setting and returns it packed (0 when there is none or nC2
// is 0 or less).
template <typename ValueOf>
int fSearchPlanes(ValueOf valueOf, int nC2) {
  StkCount = 0;
  const int planes = std::min(nC2, kPlanes);
  if (planes <= 0) return 0;
  fInitDiscs();
  fFillPlanes(valueOf, planes);
  fFindZeroDiscs(planes);
  if (StkCount == 0) return 0;
  if (StkCount > 1) StkArray[0] = StkArray[fBreakTie()];
  const StkRecord& best = StkArray[0];
  return fPackBestSetting({best.radius, best.cm, best.c1, best.c2});
}

// Searches planes 0..nC2-1 of lane, their settings' rows taken from the index of fIndexSettingRows,
// for the deepest zero setting and returns it packed (0 when there is none, nC2 is 0 or less, or the
// lane has no plot value column).
int fSearchBestSetting(int lane, int nC2) {
  StkCount = 0;
  const std::int32_t* value = fPlotColumn(lane);
  if (value == nullptr) return 0;
  return fSearchPlanes([value](std::int32_t row) { return value[row]; }, nC2);
}

}  // namespace

// Puts each field, modulo 256, into its byte of the word.
int fPackBestSetting(const FoundSetting& setting) {
  const std::uint32_t packed = (static_cast<std::uint32_t>(setting.radius & 255) << 24) |
                               (static_cast<std::uint32_t>(setting.cm & 255) << 16) |
                               (static_cast<std::uint32_t>(setting.c1 & 255) << 8) |
                               static_cast<std::uint32_t>(setting.c2 & 255);
  return static_cast<int>(packed);
}

// Takes each byte of the word as a field.
FoundSetting fUnpackBestSetting(int packed) {
  const std::uint32_t word = static_cast<std::uint32_t>(packed);
  return {static_cast<std::int32_t>(word >> 24), static_cast<std::int32_t>((word >> 16) & 255),
          static_cast<std::int32_t>((word >> 8) & 255), static_cast<std::int32_t>(word & 255)};
}

// Indexes the table, then searches planes 0..nC2-1 of lane for the deepest zero setting.
int fAnalyzeBER(int lane, int /*nCm*/, int /*nC1*/, int nC2) {
  fIndexSettingRows();
  return fSearchBestSetting(lane, nC2);
}

// Lists the last row of each setting of the grid in one pass over the table; later rows overwrite
// earlier ones.
void fIndexSettingRows() {
  std::fill(&settingLastRow[0][0][0], &settingLastRow[0][0][0] + kPlanes * kGridCells, kNoRow);
  std::fill(&settingRows[0][0][0], &settingRows[0][0][0] + kPlanes * kGridCells, 0);
  std::int32_t outside = 0;
  for (std::int32_t i = 0; i < iTable; ++i) {
    const std::int32_t cm = iCm[i], c1 = iC1[i], c2 = iC2[i];
    if (c2 < 0 || c2 >= kPlanes || cm < 0 || cm >= kGridSide || c1 < 0 || c1 >= kGridSide) {
      ++outside;
      continue;
    }
    settingLastRow[c2][c1][cm] = i;
    ++settingRows[c2][c1][cm];
  }
  rowsOutsideGrid = outside;
}

// Looks up the row count of a setting in the index.
std::int32_t fSettingRowCount(int cm, int c1, int c2) {
  if (c2 < 0 || c2 >= kPlanes || cm < 0 || cm >= kGridSide || c1 < 0 || c1 >= kGridSide) return 0;
  return settingRows[c2][c1][cm];
}

// The rows the index left out.
std::int32_t fRowsOutsideIndex() { return rowsOutsideGrid; }

// Searches planes 0..nC2-1 of lane for the deepest zero setting, the settings' rows taken from the index.
int fAnalyzeBERIndexed(int lane, int /*nCm*/, int /*nC1*/, int nC2) {
  return fSearchBestSetting(lane, nC2);
}

// Looks up the last row of a setting in the index.
std::int32_t fSettingRow(int cm, int c1, int c2) {
  if (c2 < 0 || c2 >= kPlanes || cm < 0 || cm >= kGridSide || c1 < 0 || c1 >= kGridSide) return kNoRow;
  return settingLastRow[c2][c1][cm];
}

// Searches the lanes of laneMask as one lane, each row's value combined from theirs.
int fAnalyzeBERCommon(unsigned laneMask, int nC2) {
  StkCount = 0;
  const std::int32_t* values[kLanes];
  int count = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    if ((laneMask >> lane & 1u) == 0) continue;
    values[count] = fPlotColumn(lane);
    if (values[count++] == nullptr) return 0;
  }
  if (count == 0) return 0;
  const auto combined = [&values, count](std::int32_t row) {
    std::int64_t largest = 0;  // an absolute value of INT32_MIN does not fit 32 bits
    for (int k = 0; k < count; ++k) {
      const std::int64_t value = values[k][row];
      largest = std::max(largest, value < 0 ? -value : value);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(largest, INT32_MAX));
  };
  return fSearchPlanes(combined, nC2);
}
