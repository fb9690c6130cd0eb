// tests/fuzz/fuzz_blocks.cpp
//
// Fuzz target: arbitrary bytes through the parser's byte tricks, checked against plain forms of the same
// rules (support/LineBytesModel.h): every sixteen bytes from every offset through both variants of the
// classifier, the SSE2 one and the plain words of the natives without SSE2; every run of one to eight
// digits through the word reader of digit fields; every eight bytes as a word through both ways of
// counting bits; and, on a processor with the wide instructions, every 64 bytes through the wide sort
// and every run of digits and commas of fewer than 64 bytes as a line through the wide field reader.
#include <cstdint>
#include <cstring>

#include "support/FuzzFeed.h"
#include "support/LineBytesModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kFuzzMaxInput) return -1;
  const char* text = reinterpret_cast<const char*>(data);
  for (std::size_t at = 0; at + kBlockBytes <= size; at++) {
    if (const char* differs = ModelCheckBlock(text + at)) FuzzFail(differs);
  }
  for (std::size_t at = 0; at + kWordBytes <= size; at++) {
    std::size_t digits = 0;
    while (digits < kWordBytes && text[at + digits] >= '0' && text[at + digits] <= '9') digits++;
    if (digits > 0) {
      if (const char* differs = ModelCheckDigitWord(text + at, digits)) FuzzFail(differs);
    }
    std::uint64_t word;
    std::memcpy(&word, text + at, sizeof word);
    if (const char* differs = ModelCheckBitCount(word)) FuzzFail(differs);
  }
#if defined(TESSALINE_WIDE_BYTES)
  for (std::size_t at = 0; at + kChunkBytesWide <= size; at++) {
    if (const char* differs = ModelCheckChunk(text + at)) FuzzFail(differs);
    std::size_t length = 0;
    while (length < kChunkBytesWide - 1 && (text[at + length] == ',' || (text[at + length] >= '0' && text[at + length] <= '9'))) length++;
    if (length == 0) continue;
    for (int positions = 1; positions <= 24; positions++) {
      if (const char* differs = ModelCheckLineValues(text + at, length, positions)) FuzzFail(differs);
    }
  }
#endif
  return 0;
}
