/*
 * Keeps bit i at position i % 32 of word i / 32, growing on a write past the end. Bits of the last
 * word beyond FSize stay clear, which both growth and the search for an open bit rely on.
 */
#include "platform/vcl/bits.h"

#include <bit>
#include <limits>

#include "platform/vcl/classes_errors.h"

namespace vcl {

namespace {
constexpr int32_t kBitsPerWord = 32;

[[noreturn]] void bitsError() { throw EBitsError(std::string(rtl::messageText(rtl::Msg::SBitsIndexError))); }
}  // namespace

const TClass& TBits::staticClass() {
  static const TClass info("TBits", &TObject::staticClass(), []() -> TObject* { return new TBits(); });
  return info;
}

int32_t TBits::OpenBit() const {
  for (size_t w = 0; w < FBits.size(); ++w)
    if (FBits[w] != ~uint32_t{0}) {
      // With word 0 full and the low three bits of word 1 set, this gives 32 + 3 = 35. The clear
      // bit found may be the first unused one, and the answer is then FSize.
      auto bit = static_cast<int32_t>(w) * kBitsPerWord + std::countr_one(FBits[w]);
      return bit < FSize ? bit : FSize;
    }
  return FSize;
}

bool TBits::Bits(int32_t Index) const {
  if (Index < 0 || Index >= FSize) bitsError();
  return (FBits[static_cast<size_t>(Index / kBitsPerWord)] >> (Index % kBitsPerWord)) & 1;
}

void TBits::SetBits(int32_t Index, bool Value) {
  // The largest index is refused because the size it needs, Index + 1, would overflow.
  if (Index < 0 || Index == std::numeric_limits<int32_t>::max()) bitsError();
  if (Index >= FSize) SetSize(Index + 1);
  uint32_t& word = FBits[static_cast<size_t>(Index / kBitsPerWord)];
  uint32_t mask = uint32_t{1} << (Index % kBitsPerWord);
  word = Value ? word | mask : word & ~mask;
}

void TBits::SetSize(int32_t Value) {
  if (Value < 0) bitsError();
  if (Value < FSize) {
    // The bits past the new end are cleared, so growing again finds them clear.
    for (int32_t i = Value; i < FSize && i % kBitsPerWord != 0; ++i)
      FBits[static_cast<size_t>(i / kBitsPerWord)] &= ~(uint32_t{1} << (i % kBitsPerWord));
  }
  // Rounds up to whole words: 33 bits take (33 + 31) / 32 = 2.
  FBits.resize(static_cast<size_t>((Value + kBitsPerWord - 1) / kBitsPerWord), 0);
  FSize = Value;
}

}  // namespace vcl
