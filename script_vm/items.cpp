// Element access: arrays, characters of strings and default members of objects; array
// creation.
#include <vector>

#include "platform/automation/safe_array.h"
#include "platform/automation/variant_ops.h"
#include "script_vm/interpreter.h"

namespace script_vm {

using namespace automation;

namespace {

// Byte range of character pos (from 1) of UTF-8 text; empty when outside.
std::string_view characterAt(std::string_view text, int64_t pos, size_t* offset = nullptr) {
  if (pos < 1) return {};
  size_t i = 0;
  for (int64_t n = 1; i < text.size(); ++n) {
    size_t len = 1;
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone decides the length: 0xC0 and up starts two bytes, 0xE0 three, 0xF0 four.
    // Anything lower, a stray continuation byte included, counts as one character of one byte, so
    // the scan moves forward on malformed text too.
    if (lead >= 0xC0) len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // A sequence cut off by the end of the text is clipped to the bytes left: a final lone 0xE2
    // asks for three bytes and gets one. The range handed out therefore stays inside the text,
    // which setItem needs for its replace.
    if (len > text.size() - i) len = text.size() - i;
    if (n == pos) {
      if (offset) *offset = i;
      return text.substr(i, len);
    }
    i += len;
  }
  return {};
}

Variant& container(Variant* y) {
  if (!y) raiseInvalidReference();
  return variantDeref(*y);
}

Variant* arrayElement(Variant& array, std::span<const int32_t> indices, bool forWrite) {
  if (!array.isArray() || !array.parray) rtl::raiseVarNotArray();
  // Must run before the element pointer is taken: the write has to land in the array this variable
  // holds afterwards, not in one it shared before.
  if (forWrite) safeArrayMakeUnique(array.parray);
  // A wrong number of indices raises the same bounds error as an index outside its dimension.
  if (indices.size() != array.parray->cDims) rtl::raiseVarArrayBounds();
  Variant* element = safeArrayElement(array.parray, indices);
  if (!element) rtl::raiseVarArrayBounds();
  return element;
}

// Reads n index words (variable references) and converts them to integers.
std::vector<int32_t> readIndices(TBinProg& prog, TBinProgThreadVars& tv, int32_t n,
                                 Variant** first) {
  std::vector<int32_t> indices;
  indices.reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    Variant* v = prog.Resolve(tv, prog.NextWord(tv));
    if (!v) raiseInvalidReference();
    // getItems stores its result in the variable that supplied the first index, so that reference
    // is handed back beside the converted numbers. With n of 0 it stays as the caller set it.
    if (i == 0 && first) *first = v;
    indices.push_back(toInt32(*v));
  }
  return indices;
}

// Ends a run of NextWord calls. A nonzero word index means the last operand record was only partly
// read, so FPC must still step over it or the loop would take operands for an instruction.
void finishWords(TBinProgThreadVars& tv) {
  if (tv.FWordIndex != 0) ++tv.FPC;
  tv.FWordIndex = 0;
}

void readElement(Variant* target, Variant& from, int32_t index) {
  if (from.vt == varDispatch) {
    VariantHolder result;
    Variant arg = Variant::fromInt(index);
    invokeDefault(from.pdispVal, DISPATCH_PROPERTYGET, &arg, 1, &result.get());
    variantMove(*target, result.get());
    return;
  }
  if (from.isArray()) {
    const int32_t indices[] = {index};
    // The element is copied into a holder before target is touched, so a failed lookup leaves
    // target with its old value.
    VariantHolder value;
    variantCopyInd(value.get(), *arrayElement(from, indices, false));
    variantMove(*target, value.get());
    return;
  }
  // Everything that is neither object nor array is indexed as text. A position outside it yields
  // an empty string here, while setItem raises for the same position.
  const std::string text = toText(from);
  Variant character = Variant::fromString(characterAt(text, index));
  variantClear(*target);
  *target = character;
}

}  // namespace

void invokeDefault(IDispatch* object, uint16_t flags, Variant* args, uint32_t count,
                   Variant* result) {
  if (!object) rtl::raiseInvalidVarOp();
  // Even a write passes its value positionally: the default member takes index and value.
  DISPPARAMS params{args, nullptr, count, 0};
  EXCEPINFO info{};
  const HRESULT status =
      object->Invoke(DISPID_VALUE, automation::IID_NULL, 0, flags, &params, result, &info, nullptr);
  // Any status but S_OK raises, other success codes such as S_FALSE included.
  if (status == S_OK) return;
  std::string message = bstrToUtf8(info.bstrSource);
  const std::string description = bstrToUtf8(info.bstrDescription);
  // Both strings have been copied to UTF-8 by now, since clearing releases the originals. The
  // message is source, line break, description; the status text stands in only when both are
  // empty.
  clearExcepInfo(info);
  if (!message.empty() && !description.empty()) message += "\r\n";
  message += description;
  if (message.empty()) message = statusText(status);
  raisePlain(message);
}

void Interpreter::getItem(Variant* x, Variant* y) {
  if (!x) raiseInvalidReference();
  Variant& from = container(y);
  // x is index and destination at once: the index is converted to a plain integer before
  // readElement overwrites x.
  readElement(x, from, toInt32(*x));
}

void Interpreter::getItems(TBinProg& prog, TBinProgThreadVars& tv, int32_t count, Variant* y) {
  Variant& from = container(y);
  tv.FWordIndex = 0;
  if (from.isArray()) {
    Variant* first = nullptr;
    const std::vector<int32_t> indices = readIndices(prog, tv, count, &first);
    finishWords(tv);
    // Only a count of 0 gets here with no first reference, because readIndices raises on an
    // unresolved one.
    if (!first) raiseInvalidReference();
    VariantHolder value;
    variantCopyInd(value.get(), *arrayElement(from, indices, false));
    variantMove(*first, value.get());
    return;
  }
  Variant* v = prog.Resolve(tv, prog.NextWord(tv));
  finishWords(tv);
  if (!v) raiseInvalidReference();
  if (from.vt == varDispatch) {
    // The index reaches the object unconverted, so a text key stays text; getItem turns its index
    // into an integer first.
    VariantHolder arg(*v);
    VariantHolder result;
    invokeDefault(from.pdispVal, DISPATCH_PROPERTYGET, &arg.get(), 1, &result.get());
    variantMove(*v, result.get());
    return;
  }
  readElement(v, from, toInt32(*v));
}

void Interpreter::setItem(TBinProg& prog, TBinProgThreadVars& tv, Variant* x, Variant* y) {
  if (tv.FPC < 0 || tv.FPC >= prog.FCodeCount) badTarget();
  Variant* value = prog.Resolve(tv, prog.FCode[tv.FPC].Op);
  // The record just read holds only the value's reference in its Op field. FPC has to pass it, or
  // the loop would execute it next.
  ++tv.FPC;
  if (!x || !value) raiseInvalidReference();
  Variant& into = container(y);
  if (into.vt == varDispatch) {
    // Last argument first: the value, then the index. The holders own the copies.
    VariantHolder keepValue(*value), keepIndex(*x);
    Variant args[2] = {keepValue.get(), keepIndex.get()};
    invokeDefault(into.pdispVal, DISPATCH_PROPERTYPUT, args, 2, nullptr);
    return;
  }
  const int32_t index = toInt32(*x);
  if (into.isArray()) {
    const int32_t indices[] = {index};
    // The value is copied before arrayElement can detach or address the array, because it may
    // refer to that same array or to one of its elements.
    VariantHolder copy;
    variantCopyInd(copy.get(), *value);
    variantMove(*arrayElement(into, indices, true), copy.get());
    return;
  }
  std::string text = toText(into);
  const std::string replacement = toText(*value);
  size_t offset = 0;
  const std::string_view old = characterAt(text, index, &offset);
  if (old.empty()) raisePlain(kRangeCheckError);
  // Only the first character of the replacement is used, and the byte length may change: position
  // 2 of "h€y" is the three bytes at offset 1, and writing "abc" there gives "hay". An empty
  // replacement keeps the old character.
  if (!replacement.empty()) {
    const std::string_view first = characterAt(replacement, 1);
    text.replace(offset, old.size(), first);
  }
  Variant result = Variant::fromString(text);
  variantClear(into);
  into = result;
}

void Interpreter::setItems(TBinProg& prog, TBinProgThreadVars& tv, int32_t count, Variant* y) {
  Variant& into = container(y);
  tv.FWordIndex = 0;
  // The words must be read in this order, indices first and the value's reference last. A
  // container that is not an array is rejected only later, by arrayElement.
  const std::vector<int32_t> indices = readIndices(prog, tv, count, nullptr);
  Variant* value = prog.Resolve(tv, prog.NextWord(tv));
  finishWords(tv);
  if (!value) raiseInvalidReference();
  VariantHolder copy;
  variantCopyInd(copy.get(), *value);
  variantMove(*arrayElement(into, indices, true), copy.get());
}

void Interpreter::setArrayItemImm(TBinProg& prog, TBinProgThreadVars& tv, int32_t index,
                                  const Variant* y) {
  if (tv.FPC < 0 || tv.FPC >= prog.FCodeCount) badTarget();
  const int32_t slot = prog.FCode[tv.FPC].A;
  ++tv.FPC;
  if (!y) raiseInvalidReference();
  Variant* holder = prog.Resolve(tv, stackRef(slot));
  // The slot must be a plain stack offset; by-reference parameter and global encodings start at
  // kByRefParamBase and are refused.
  if (!holder || slot >= kByRefParamBase) raiseInvalidReference();
  const int32_t indices[] = {index};
  VariantHolder copy;
  variantCopyInd(copy.get(), *y);
  variantMove(*arrayElement(variantDeref(*holder), indices, true), copy.get());
}

void Interpreter::newArray(TBinProg& prog, TBinProgThreadVars& tv, Variant* x, int32_t count) {
  if (!x) raiseInvalidReference();
  if (count < 0) prog.RaiseRuntimeError(tv, kErrorCreatingArray);
  const SafeArrayBound bound{static_cast<uint32_t>(count), 0};
  SafeArray* array = safeArrayCreate(varVariant, std::span(&bound, 1));
  if (!array) prog.RaiseRuntimeError(tv, kErrorCreatingArray);
  // The old value is dropped only once the new array exists, so a failed creation leaves x
  // unchanged.
  variantClear(*x);
  *x = Variant::adoptArray(array);
}

void Interpreter::newArrayDims(TBinProg& prog, TBinProgThreadVars& tv, Variant* x, int32_t dims) {
  tv.FWordIndex = 0;
  std::vector<SafeArrayBound> bounds;
  bool usable = dims > 0 && dims <= kMaxArrayDims;
  for (int32_t d = 0; d < dims; ++d) {
    const int64_t low = prog.NextWord(tv);
    const int64_t high = prog.NextWord(tv);
    // Bounds 1 to 3 give 3 elements and 5 to 4 an empty dimension, which is accepted; 5 to 3 gives
    // -1 and is refused. The loop still reads the remaining pairs, so FPC ends up past all the
    // operand records before the error is raised.
    if (high - low + 1 < 0) usable = false;
    bounds.push_back({static_cast<uint32_t>(high - low + 1), static_cast<int32_t>(low)});
  }
  finishWords(tv);
  if (!x) raiseInvalidReference();
  SafeArray* array = usable ? safeArrayCreate(varVariant, bounds) : nullptr;
  if (!array) prog.RaiseRuntimeError(tv, kErrorCreatingArray);
  variantClear(*x);
  *x = Variant::adoptArray(array);
}

}  // namespace script_vm
