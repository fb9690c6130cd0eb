// tests/fuzz/fuzz_blocks.cpp
//
// Fuzz target: arbitrary bytes through the parser's byte tricks, checked against plain forms of the same
// rules (support/LineBytesModel.h): every sixteen bytes from every offset through both variants of the
// classifier, the SSE2 one and the plain words of the natives without SSE2; every run of one to eight
// digits through the word reader of digit fields; every eight bytes as a word through both ways of
// counting bits.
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
  return 0;
}
