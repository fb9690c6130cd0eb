// tests/support/LoadState.h
//
// Puts every piece of process-global state that the library's headers expose back to its state at
// load, for tests that must not depend on what an earlier test (or an earlier call in the same
// process) left behind. Also names the table's bookkeeping items, for the tests that look at them
// all.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/BestSetting.h"
#include "analysis/ColorScale.h"
#include "analysis/Score.h"
#include "entry/Answer.h"
#include "entry/TessalineImp.h"
#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "graphics/Lines.h"
#include "input/LineReader.h"
#include "input/Table.h"
#include "platform/Result.h"

// Every bookkeeping item of the table: field indexes, presence counters, running maxima and minima, the
// lane bookkeeping, and the row and line counts.
inline std::vector<std::int32_t*> tableBookkeeping() {
  std::vector<std::int32_t*> items;
  for (const TableColumn& column : kTableColumns) {
    for (std::int32_t* item : {column.fieldIndex, column.presence, column.maximum, column.minimum}) {
      if (item != nullptr) items.push_back(item);
    }
  }
  for (std::int32_t* item : kTableCounts) items.push_back(item);
  return items;
}

// Puts the state that the library's headers expose back as it is when the library is loaded:
// - the measurement table: every column and every bookkeeping item zeroed, the plot value columns
//   unbound, and the colour scale unbound;
// - the result text emptied and the input file forgotten (pInFile null; a stream still open is not
//   closed); the answer emptied, the record of the last error cleared, errors fatal again
//   (iRaiseErrors 0) and no allocation made to fail;
// - the line reader's block and cursor, and the run driver's line buffer and path texts, emptied;
// - the best-setting search's candidate list and count, and the pass scores, zeroed;
// - the canvas freed (no canvas, 0 x 0 pixels), the palette and the colour-mode flags cleared, the font
//   freed with its glyph sizes 0, the line cursor at (0, 0), and the BMP staging pointers null (the
//   writer frees its buffer itself).
inline void resetToLoadState() {
  for (const TableColumn& column : kTableColumns) {
    std::memset(column.cells, 0, sizeof(std::int32_t) * kTableRows);
  }
  for (std::int32_t* item : tableBookkeeping()) *item = 0;
  iKeptRows = 0;
  depvar0 = depvar1 = depvar2 = depvar3 = nullptr;
  colorScale = nullptr;

  std::memset(returnMessage, 0, sizeof returnMessage);
  pInFile = nullptr;
  std::memset(&iAnswer, 0, sizeof iAnswer);
  iRunError = kRunOk;
  std::memset(sErrorDetail, 0, sizeof sErrorDetail);
  iRaiseErrors = 0;
  _GraphicFailAllocations = 0;

  std::memset(ReadLineBuffer, 0, sizeof ReadLineBuffer);
  ReadLineCurPtr = ReadLineBuffer;
  ReadLineCurLen = 0;
  ReadLineFailed = false;
  std::memset(sLine, 0, sizeof sLine);
  std::memset(sInputPath, 0, sizeof sInputPath);
  std::memset(sInputStem, 0, sizeof sInputStem);
  std::memset(sBaseName, 0, sizeof sBaseName);

  std::memset(StkArray, 0, sizeof StkArray);
  StkCount = 0;
  std::memset(iScore, 0, sizeof iScore);

  std::free(_GraphicDisplay);
  _GraphicDisplay = nullptr;
  GRAPHIC_MAX_ROW = 0;
  GRAPHIC_MAX_COL = 0;
  std::memset(_GraphicRedArray, 0, sizeof _GraphicRedArray);
  std::memset(_GraphicGreenArray, 0, sizeof _GraphicGreenArray);
  std::memset(_GraphicBlueArray, 0, sizeof _GraphicBlueArray);
  _GraphicSixteenColorMode = 0;
  _GraphicBlackWhiteFlag = 0;
  std::free(_GraphicFontMem);
  _GraphicFontMem = nullptr;
  _GraphicFontXSize = 0;
  _GraphicFontYSize = 0;
  _GraphicXCurPos = 0;
  _GraphicYCurPos = 0;
  _Graphic_picbase = nullptr;
  _Graphic_picout = nullptr;
}
