// TBits: a growable array of bits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/object.h"

namespace vcl {

class TBits : public TObject {
  VCL_CLASS
 public:
  TBits() = default;

  // The index of the first bit that is not set, which may be Size.
  int32_t OpenBit() const;
  // EBitsError for an index below zero or beyond Size.
  bool Bits(int32_t Index) const;
  // Setting a bit beyond Size grows the array to hold it; EBitsError below zero.
  void SetBits(int32_t Index, bool Value);
  int32_t Size() const noexcept { return FSize; }
  // New bits are clear. EBitsError for a negative size.
  void SetSize(int32_t Value);

 private:
  std::vector<uint32_t> FBits;
  int32_t FSize = 0;
};

}  // namespace vcl
