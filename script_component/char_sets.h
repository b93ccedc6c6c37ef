// Sets of characters as scripts hand them to native routines: the 32-bit integer sets
// (bit n for element n), arrays of characters or codes, strings of the characters, and
// what MkSet makes of codes up to 255.
#pragma once

#include <bitset>
#include <cstdint>

#include "platform/automation/variant.h"

namespace script_component {

// A set of the 256 8-bit characters: the native form of TSysCharSet parameters.
struct CharSet {
  std::bitset<256> Bits;
};

// The set a script value stands for. A code outside 0..255 raises the range error; a value
// that is no set, the conversion error.
CharSet charSetOf(const automation::Variant& value);
// The bits of a set of up to 32 elements that a script value stands for: the integer set as
// it is, or a set constructor's array of elements, each element n as bit (n and 31), as MkSet
// takes them.
uint32_t setBitsOf(const automation::Variant& value);
// The script value of a set: the 32-bit integer set when every member is below 32, else
// the array of the members' codes in ascending order.
automation::Variant charSetValue(const std::bitset<256>& set);

}  // namespace script_component
