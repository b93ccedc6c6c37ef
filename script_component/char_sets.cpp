/*
 * Turns script values into native sets and native sets back into script values. charSetOf fills a
 * 256-bit set through addBytes and addElement, while setBitsOf folds a value into a 32-bit mask;
 * both look through references before they test the type. charSetValue goes the other way and
 * picks the integer or the array form by the highest member.
 */
#include "script_component/char_sets.h"

#include <string_view>

#include "platform/automation/ansi_string.h"
#include "platform/automation/bstr.h"
#include "platform/automation/safe_array.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "script_component/type_handlers.h"

namespace script_component {

using namespace automation;

namespace {

void addBytes(std::bitset<256>& set, std::string_view bytes) {
  // Where char is signed, a byte above 127 would without the cast become a huge index, on which
  // set() throws.
  for (char c : bytes) set.set(static_cast<unsigned char>(c));
}

// An element of an array: the characters of a string, or one code.
void addElement(std::bitset<256>& set, const Variant& element) {
  const Variant& v = variantDeref(element);
  if (v.vt == varString) return addBytes(set, AnsiString::share(v.strVal).view());
  if (v.vt == varOleStr) return addBytes(set, bstrToUtf8(v.bstrVal));
  const int32_t code = ordinalOf(v, true);
  if (code < 0 || code > 255) rtl::raiseRangeError();
  set.set(static_cast<size_t>(code));
}

}  // namespace

CharSet charSetOf(const Variant& value) {
  const Variant& v = variantDeref(value);
  CharSet set;
  switch (v.vt) {
    case varEmpty:
    case varNull: break;
    case varString: addBytes(set.Bits, AnsiString::share(v.strVal).view()); break;
    case varOleStr: addBytes(set.Bits, bstrToUtf8(v.bstrVal)); break;
    default:
      if (v.isArray()) {
        if (v.parray)
          for (uint32_t i = 0; i < v.parray->count; ++i) addElement(set.Bits, v.parray->pvData[i]);
      } else {
        // A lone integer is a mask, not a code: 5 gives elements 0 and 2, whereas 5 inside an
        // array adds element 5.
        set.Bits = std::bitset<256>(static_cast<uint32_t>(ordinalOf(v, true)));
      }
  }
  return set;
}

uint32_t setBitsOf(const Variant& value) {
  const Variant& v = variantDeref(value);
  if (!v.isArray()) return static_cast<uint32_t>(ordinalOf(v, true));
  uint32_t bits = 0;
  // The mask keeps the shift below 32, beyond which C++ leaves it undefined; element 33 lands on
  // bit 1.
  if (v.parray)
    for (uint32_t i = 0; i < v.parray->count; ++i) bits |= uint32_t{1} << (ordinalOf(variantDeref(v.parray->pvData[i]), true) & 31);
  return bits;
}

Variant charSetValue(const std::bitset<256>& set) {
  // The set {0, 2} becomes 5 and the empty set 0; with member 31 the integer is negative.
  if ((set >> 32).none()) return Variant::fromInt(static_cast<int32_t>(set.to_ulong() & 0xFFFFFFFFu));
  const SafeArrayBound bound{static_cast<uint32_t>(set.count()), 0};
  SafeArray* array = safeArrayCreate(varVariant, std::span(&bound, 1));
  if (!array) rtl::raiseOutOfMemory();
  uint32_t next = 0;
  for (size_t code = 0; code < set.size(); ++code)
    if (set.test(code)) array->pvData[next++] = Variant::fromInt(static_cast<int32_t>(code));
  return Variant::adoptArray(array);
}

}  // namespace script_component
