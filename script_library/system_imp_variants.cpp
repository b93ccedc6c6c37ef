// The variant routines of SYSTEM_imp, over the platform's variant rules and safe arrays.
#include <vector>

#include "platform/automation/safe_array.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "script_component/native_types.h"
#include "script_library/system_imp_groups.h"

namespace script_library::system {

namespace {

using namespace automation;
using script_component::OpenArray;

// An array variant reports the kind its elements were created with.
int32_t varType(const Variant& value) {
  // Follows a reference first, so a variable passed by reference reports the kind of its content.
  const Variant& v = variantDeref(value);
  // An array of integers gives 0x2000 | 3, which is 8195.
  if (v.isArray() && v.parray) return varArray | v.parray->elementType;
  return v.vt;
}

// The holder owns the result until release, so nothing leaks if the conversion raises.
Variant varAsType(const Variant& value, int32_t type) {
  VariantHolder result;
  varChangeType(result.get(), variantDeref(value), static_cast<VARTYPE>(type));
  return result.release();
}

// Empty and Null are separate kinds: Null is not empty, and an empty string is neither.
bool varIsEmpty(const Variant& value) { return variantDeref(value).vt == varEmpty; }
bool varIsNull(const Variant& value) { return variantDeref(value).vt == varNull; }
bool varIsArray(const Variant& value) { return variantDeref(value).isArray(); }

AnsiString varToStr(const Variant& value) {
  const Variant& v = variantDeref(value);
  // Null is answered here as an empty string and never reaches the general conversion.
  return v.vt == varNull ? AnsiString() : varToAnsiString(v);
}

Variant varFromDateTime(double dateTime) { return Variant::fromDate(dateTime); }

double varToDateTime(const Variant& value) {
  VariantHolder date;
  varChangeType(date.get(), variantDeref(value), varDate);
  // The date member can be read directly because the conversion above asked for varDate.
  return date->date;
}

// The element kinds a variant array may hold: the automation kinds, not 8-bit strings.
bool isArrayElementType(int32_t type) {
  // Two ranges of codes are accepted. Empty (0), Null (1) and varString (256) fall outside both,
  // as does any code with the varArray flag. The test runs on the full 32-bit number, before
  // varArrayCreate narrows it to a VARTYPE.
  return (type >= varSmallint && type <= varUnknown) || (type >= varShortInt && type <= varInt64);
}

Variant varArrayCreate(OpenArray<int32_t> bounds, int32_t type) {
  // Bounds come as low and high pairs, one pair for each dimension, so an odd count or an empty
  // list is refused before any pair is read.
  if (bounds.size() == 0 || bounds.size() % 2 != 0 || bounds.size() / 2 > kMaxArrayDims || !isArrayElementType(type))
    rtl::raiseVarArrayCreate();
  std::vector<SafeArrayBound> dims;
  for (size_t i = 0; i < bounds.size(); i += 2) {
    // Both bounds are included: 0 and 9 give 10 elements, and 0 and -1 give an empty dimension.
    // The sum is done in 64 bits because -1 to 2147483647 already exceeds a 32-bit integer.
    int64_t count = static_cast<int64_t>(bounds[i + 1]) - bounds[i] + 1;
    if (count < 0) rtl::raiseVarArrayCreate();
    dims.push_back({static_cast<uint32_t>(count), bounds[i]});
  }
  SafeArray* array = safeArrayCreate(static_cast<VARTYPE>(type), dims);
  if (!array) rtl::raiseVarArrayCreate();
  return Variant::adoptArray(array);
}

// Makes a one-dimensional array of variants counted from 0, so elements of different kinds can
// stand side by side.
Variant varArrayOf(OpenArray<Variant> values) {
  SafeArrayBound bound{static_cast<uint32_t>(values.size()), 0};
  SafeArray* array = safeArrayCreate(varVariant, {&bound, 1});
  if (!array) rtl::raiseVarArrayCreate();
  // The holder takes the array before the copying starts, so a copy that raises still frees it.
  VariantHolder result = VariantHolder::adopt(Variant::adoptArray(array));
  for (size_t i = 0; i < values.size(); ++i) variantCopyInd(array->pvData[i], values[i]);
  return result.release();
}

// Gives the array itself and not a copy, so the lock routines change the count on the very array
// the variant holds.
SafeArray* arrayOf(const Variant& value) {
  const Variant& v = variantDeref(value);
  if (!v.isArray() || !v.parray) rtl::raiseVarNotArray();
  return v.parray;
}

// The array behind value with dim checked against its dimensions.
SafeArray* arrayWithDim(const Variant& value, int32_t dim) {
  SafeArray* array = arrayOf(value);
  // Dimensions count from 1. A zero or negative number is refused here, before the callers turn it
  // into an unsigned one.
  if (dim < 1 || dim > array->cDims) rtl::raiseVarArrayBounds();
  return array;
}

// Answers 0 for a value that is no array, where the bound and lock routines raise an error.
int32_t varArrayDimCount(const Variant& value) {
  const Variant& v = variantDeref(value);
  return v.isArray() && v.parray ? v.parray->cDims : 0;
}

int32_t varArrayLowBound(const Variant& value, int32_t dim) {
  return safeArrayLowBound(arrayWithDim(value, dim), static_cast<uint32_t>(dim));
}

int32_t varArrayHighBound(const Variant& value, int32_t dim) {
  return safeArrayHighBound(arrayWithDim(value, dim), static_cast<uint32_t>(dim));
}

// The address of the elements, each a 16-byte variant, valid until the array is unlocked.
void* varArrayLock(const Variant& value) {
  SafeArray* array = arrayOf(value);
  // Locks are counted, so each call needs its own varArrayUnlock.
  ++array->cLocks;
  return array->pvData;
}

void varArrayUnlock(const Variant& value) {
  SafeArray* array = arrayOf(value);
  // Unlocking an array with no lock raises an error and leaves the count at 0.
  if (array->cLocks == 0) rtl::raiseInvalidVarOp();
  --array->cLocks;
}

}  // namespace

// The names on the left are what scripts call, and each native signature tells the unit which
// arguments the routine takes.
void registerVariants(LibraryUnit& unit) {
  unit.routine("VarType", &varType);
  unit.routine("VarAsType", &varAsType);
  unit.routine("VarIsEmpty", &varIsEmpty);
  unit.routine("VarIsNull", &varIsNull);
  unit.routine("VarToStr", &varToStr);
  unit.routine("VarFromDateTime", &varFromDateTime);
  unit.routine("VarToDateTime", &varToDateTime);
  unit.routine("VarArrayCreate", &varArrayCreate);
  unit.routine("VarArrayOf", &varArrayOf);
  unit.routine("VarArrayDimCount", &varArrayDimCount);
  unit.routine("VarArrayLowBound", &varArrayLowBound);
  unit.routine("VarArrayHighBound", &varArrayHighBound);
  unit.routine("VarArrayLock", &varArrayLock);
  unit.routine("VarArrayUnlock", &varArrayUnlock);
  unit.routine("VarIsArray", &varIsArray);
}

}  // namespace script_library::system
