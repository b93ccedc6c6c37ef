// The C++ forms in which native routines receive the types that have no value of their
// own in C++: open arrays, arrays of const, six-byte reals and untyped parameters.
#pragma once

#include <cstdint>
#include <span>

#include "platform/automation/ansi_string.h"

namespace vcl {
class TObject;
}

namespace script_component {

// An open array parameter: the elements and the index of the last one (-1 when empty).
template <class T>
struct OpenArray {
  T* Data = nullptr;
  int32_t High = -1;
  size_t size() const noexcept { return static_cast<size_t>(High + 1); }
  T& operator[](size_t i) const noexcept { return Data[i]; }
  T* begin() const noexcept { return Data; }
  T* end() const noexcept { return Data + size(); }
};

// One element of an array of const, tagged by VType.
struct TVarRec {
  enum : int32_t {
    vtInteger = 0, vtBoolean = 1, vtChar = 2, vtExtended = 3, vtString = 4, vtPointer = 5,
    vtPChar = 6, vtObject = 7, vtClass = 8, vtWideChar = 9, vtPWideChar = 10,
    vtAnsiString = 11, vtCurrency = 12, vtVariant = 13, vtInterface = 14,
    vtWideString = 15, vtInt64 = 16
  };
  int32_t VType = vtInteger;
  union {
    int32_t VInteger = 0;
    bool VBoolean;
    long double* VExtended;
    char* VAnsiString;  // raw 8-bit string, as automation::AnsiString holds it
    vcl::TObject* VObject;
    int64_t* VCurrency;  // scaled by 10000
  };
};

// An array of const parameter.
using ConstArray = OpenArray<const TVarRec>;

// The six-byte real: 8-bit exponent biased by 129, 39-bit mantissa, sign in the top bit.
struct Real48 {
  uint8_t Bytes[6] = {};
  static Real48 fromDouble(double value) noexcept;
  double toDouble() const noexcept;
};

// An untyped parameter: the routine gets the address of a zeroed scratch area.
struct Untyped {
  uint8_t Bytes[8] = {};
};

}  // namespace script_component
