/*
 * Converts script variants to native values and back, through handler records that hold a slot
 * size and function pointers. GetTypeHandler turns a type id into such a record: a constant one
 * for the plain types, while records for open arrays are built on first use and cached under a
 * lock. ToNative constructs a value in raw slot memory, FromNative reads a slot back into a
 * variant, StoreNative assigns over a value already living in storage, and Cleanup releases what
 * ToNative made. A record may lack some of these functions, so a pointer needs a null test before
 * it is called.
 */
#include "script_component/type_handlers.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/safe_array.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "script_component/char_buffers.h"
#include "script_component/char_sets.h"
#include "script_component/native_types.h"
#include "script_component/published_access.h"
#include "script_component/registry.h"
#include "script_component/wrappers.h"

namespace script_component {

using namespace automation;

// Common integer types are read straight from the variant; the rest, such as strings and reals, go
// through varToInt32. trueIsOne decides whether True becomes 1 or -1, whatever nonzero value
// boolVal holds.
int32_t ordinalOf(const Variant& value, bool trueIsOne) {
  switch (value.vt) {
    case varInteger: return value.lVal;
    case varSmallint: return value.iVal;
    case varShortInt: return value.cVal;
    case varByte: return value.bVal;
    case varWord: return value.uiVal;
    case varBoolean: return value.boolVal ? (trueIsOne ? 1 : -1) : 0;
    default: return varToInt32(value);
  }
}

namespace {

// "As Boolean": a string gives the code of its first character.
int32_t charCodeOf(const Variant& value) {
  // A null or empty string gives 0. The wide string yields a full UTF-16 unit, so the result can
  // exceed 255, while the 8-bit string below yields 0 to 255.
  if (value.vt == varOleStr) return value.bstrVal && sysStringLen(value.bstrVal) ? value.bstrVal[0] : 0;
  if (value.vt == varString) return value.strVal ? static_cast<uint8_t>(value.strVal[0]) : 0;
  return ordinalOf(value, true);
}

double realOf(const Variant& value) {
  switch (value.vt) {
    case varDouble: return value.dblVal;
    case varSingle: return value.fltVal;
    case varInteger: return value.lVal;
    default: return varToDouble(value);
  }
}

AnsiString textOf(const Variant& value) {
  if (value.vt == varString) return AnsiString::share(value.strVal);
  // Wide text becomes UTF-8, so the byte count can exceed the character count: "é" is one UTF-16
  // unit but two bytes.
  if (value.vt == varOleStr) return AnsiString(bstrToUtf8(value.bstrVal));
  return varToAnsiString(value);
}

std::u16string wideOf(const Variant& value) {
  if (value.vt == varOleStr) return std::u16string(bstrView(value.bstrVal));
  // The holder owns the converted string only until this function returns, so the result must be a
  // copy and not a view.
  BstrHolder s(varToBstr(value));
  return std::u16string(s.view());
}

// Tells the two text pointer slots when to pass a null pointer. Only integer types count: False,
// 0.0, Null, Empty and the string "0" all answer false and are converted as text.
bool isIntegerZero(const Variant& value) {
  switch (value.vt) {
    case varInteger: return value.lVal == 0;
    case varSmallint: return value.iVal == 0;
    case varShortInt: return value.cVal == 0;
    case varByte: return value.bVal == 0;
    case varWord: return value.uiVal == 0;
    case varLongWord: return value.ulVal == 0;
    case varInt64: return value.llVal == 0;
    default: return false;
  }
}

// A handler over native type T with conversions To (script value to T) and From.
template <class T, auto To, auto From>
TTypeHandler scalarHandler() {
  // To and From are template arguments, so the lambdas below capture nothing and the record needs
  // no state of its own.
  TTypeHandler h;
  h.Size = sizeof(T);
  // Placement new, because the slot is raw memory with no earlier value to destroy.
  h.ToNative = [](const TTypeHandler&, const Variant& v, void* slot) { new (slot) T(To(v)); };
  h.FromNative = [](const TTypeHandler&, const void* slot, Variant& r) { From(*static_cast<const T*>(slot), r); };
  // Plain assignment, so storage must already hold a live T, whose old value the assignment
  // replaces. To runs first: if it throws, the old value stays.
  h.StoreNative = [](const TTypeHandler&, const Variant& v, void* storage) { *static_cast<T*>(storage) = To(v); };
  // Trivially destructible types get no Cleanup, which is why OpenArraySlot::cleanup tests the
  // element's pointer before looping.
  if constexpr (!std::is_trivially_destructible_v<T>) {
    h.Cleanup = [](void* slot) noexcept { static_cast<T*>(slot)->~T(); };
    h.ReleaseResult = h.Cleanup;
  }
  return h;
}

// Results narrow to a signed 32-bit integer. An 8-bit or 16-bit value keeps its number, but a
// 32-bit set with its top bit on, 0x80000000, reads back as -2147483648.
template <class T>
void intResult(const T& v, Variant& r) { r = Variant::fromInt(static_cast<int32_t>(v)); }
template <class T>
void realResult(const T& v, Variant& r) { r = Variant::fromDouble(static_cast<double>(v)); }

// Going through charCodeOf means a string counts as true unless it is empty or starts with a zero
// character: "0" has code 48 and gives true.
const TTypeHandler kBoolean = scalarHandler<bool, [](const Variant& v) { return charCodeOf(v) != 0; },
                                            [](const bool& b, Variant& r) { r = Variant::fromBool(b); }>();
// The one handler that passes false for trueIsOne, so True is stored as -1 here but as 1 in the
// wider integer handlers.
const TTypeHandler kSignedByte = scalarHandler<int8_t, [](const Variant& v) { return static_cast<int8_t>(ordinalOf(v, false)); },
                                               intResult<int8_t>>();
// Uses charCodeOf so that a character can be given as text: "A" stores 65. The cast keeps the low
// eight bits, so 300 stores 44.
const TTypeHandler kUnsignedByte = scalarHandler<uint8_t, [](const Variant& v) { return static_cast<uint8_t>(charCodeOf(v)); },
                                                 intResult<uint8_t>>();
// Values beyond 16 bits wrap: 40000 is stored as -25536.
const TTypeHandler kSignedWord = scalarHandler<int16_t, [](const Variant& v) { return static_cast<int16_t>(ordinalOf(v, true)); },
                                               intResult<int16_t>>();
const TTypeHandler kUnsignedWord = scalarHandler<uint16_t, [](const Variant& v) { return static_cast<uint16_t>(ordinalOf(v, true)); },
                                                 intResult<uint16_t>>();
const TTypeHandler kLong = scalarHandler<int32_t, [](const Variant& v) { return ordinalOf(v, true); }, intResult<int32_t>>();
// Booleans are handled apart so that True gives 1, as ordinalOf does for the 16-bit and 32-bit
// handlers. A varInt64 is read directly and keeps all its bits.
const TTypeHandler kInt64 = scalarHandler<int64_t, [](const Variant& v) {
  return v.vt == varBoolean ? (v.boolVal ? 1 : 0) : v.vt == varInt64 ? v.llVal : varToInt64(v);
}, [](const int64_t& x, Variant& r) { r = Variant::fromInt64(x); }>();
const TTypeHandler kSingle = scalarHandler<float, [](const Variant& v) { return static_cast<float>(realOf(v)); }, realResult<float>>();
const TTypeHandler kDouble = scalarHandler<double, realOf, realResult<double>>();
// The value passes through double, so the wider native type gains no precision from the script.
const TTypeHandler kExtended = scalarHandler<long double, [](const Variant& v) { return static_cast<long double>(realOf(v)); },
                                             realResult<long double>>();
// llrint follows the current rounding mode; under the default one, halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4. Both directions use double, which is exact only up to
// 2^53.
const TTypeHandler kComp = scalarHandler<vcl::Comp, [](const Variant& v) { return vcl::Comp{std::llrint(realOf(v))}; },
                                         [](const vcl::Comp& c, Variant& r) { r = Variant::fromDouble(static_cast<double>(c.Value)); }>();
// A currency variant is a 64-bit count of ten-thousandths, so 1.25 is 12500. It is passed on as
// that integer, with no trip through floating point to round it.
const TTypeHandler kCurrency = scalarHandler<vcl::Currency, [](const Variant& v) {
  return vcl::Currency{v.vt == varCurrency ? v.cyVal : varToCurrency(v)};
}, [](const vcl::Currency& c, Variant& r) { r = Variant::fromCurrency(c.Scaled); }>();
const TTypeHandler kCharSet = scalarHandler<CharSet, charSetOf,
                                            [](const CharSet& s, Variant& r) { r = charSetValue(s.Bits); }>();
// Sets travel in an integer of their size; a script may give them as set constructors.
template <class T>
TTypeHandler setHandler() {
  // The cast drops members that do not fit T: bits 0x105 in a one-byte set become 0x05.
  return scalarHandler<T, [](const Variant& v) { return static_cast<T>(setBitsOf(v)); }, intResult<T>>();
}
const TTypeHandler kByteSet = setHandler<uint8_t>();
const TTypeHandler kWordSet = setHandler<uint16_t>();
const TTypeHandler kLongSet = setHandler<uint32_t>();
const TTypeHandler kReal48 = scalarHandler<Real48, [](const Variant& v) { return Real48::fromDouble(realOf(v)); },
                                           [](const Real48& x, Variant& r) { r = Variant::fromDouble(x.toDouble()); }>();

const TTypeHandler kShortString = scalarHandler<vcl::ShortString, [](const Variant& v) { return vcl::ShortString(textOf(v).view()); },
                                                [](const vcl::ShortString& s, Variant& r) { r = Variant::fromString(s.view()); }>();
const TTypeHandler kLongString = scalarHandler<AnsiString, textOf,
                                               [](const AnsiString& s, Variant& r) { r = Variant::adoptString(s); }>();
const TTypeHandler kWideString = scalarHandler<std::u16string, wideOf,
                                               [](const std::u16string& s, Variant& r) { r = Variant::fromWide(s); }>();
// The slot has its own holder, and the result is copied out of it, so the slot can be cleaned up
// while the script keeps the value.
const TTypeHandler kVariant = scalarHandler<VariantHolder, [](const Variant& v) { return VariantHolder(v); },
                                            [](const VariantHolder& h, Variant& r) { variantCopy(r, h.get()); }>();
const TTypeHandler kInterface = scalarHandler<ComPtr<IDispatch>, [](const Variant& v) {
  if (v.vt == varDispatch) return ComPtr<IDispatch>(v.pdispVal);
  ComPtr<IDispatch> d;
  // The result code is not needed: if the object has no IDispatch, d stays null and the native
  // side receives a null interface, as it does for a variant of another type.
  if (v.vt == varUnknown && v.punkVal) v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(d.out()));
  return d;
}, [](const ComPtr<IDispatch>& d, Variant& r) { r = Variant::fromDispatch(d.get()); }>();
// The slot holds a bare pointer and the handler has no Cleanup, so it never frees the object.
// Anything but a dispatch value gives null rather than an error.
const TTypeHandler kClass = scalarHandler<vcl::TObject*, [](const Variant& v) -> vcl::TObject* {
  return v.vt == varDispatch ? objectBehind(v.pdispVal) : nullptr;
}, [](vcl::TObject* const& o, Variant& r) { VarFromObject(r, o); }>();
// Only the size is set, so there is no conversion either way. As an open array element, such a
// type leaves its zeroed bytes untouched.
const TTypeHandler kMethod = [] {
  TTypeHandler h;
  h.Size = sizeof(vcl::TMethod);
  return h;
}();
const TTypeHandler kUntyped = [] {
  TTypeHandler h;
  h.Size = sizeof(Untyped);
  return h;
}();
// Accepts an object, Null or Empty for a null pointer, or a number taken as an address.
const TTypeHandler kPointer = scalarHandler<void*, [](const Variant& v) -> void* {
  if (v.vt == varDispatch) return ObjectOf(v.pdispVal);
  if (v.vt == varNull || v.vt == varEmpty) return nullptr;
  return reinterpret_cast<void*>(static_cast<intptr_t>(v.vt == varInt64 ? v.llVal : varToInt64(v)));
}, [](void* const& p, Variant& r) {
  // An object that already has a wrapper goes back to the script as that dispatch value; any other
  // pointer goes back as an address.
  if (ComPtr<IDispatch> d = existingWrapper(p)) r = Variant::fromDispatch(d.get());
  else r = Variant::fromAddress(p);
}>();

// A copy of the script's text, or the script's own buffer when it gives a buffer's address.
struct PCharSlot {
  static void to(const TTypeHandler&, const Variant& v, void* slot) {
    if (v.vt == varInt64) {
      // Only a varInt64 can name a buffer. If the number is not a known buffer, control falls
      // through and it is treated as text, so 65 becomes "65".
      if (char* buffer = pinCharBuffer(static_cast<intptr_t>(v.llVal))) {
        *static_cast<char**>(slot) = buffer;
        return;
      }
    }
    char* copy = nullptr;
    if (!isIntegerZero(v)) {
      AnsiString text = textOf(v);
      // One byte more than the text, for the terminator: "abc" takes four. The native side writes
      // into this copy and not into the script's string, and has no room beyond it.
      copy = new char[text.size() + 1];
      std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    *static_cast<char**>(slot) = copy;
  }
  static void from(const TTypeHandler&, const void* slot, Variant& r) {
    const char* p = *static_cast<char* const*>(slot);
    // Reads up to the first zero byte, so text after an embedded zero is lost. A null pointer
    // reads as an empty string.
    r = Variant::fromString(p ? std::string_view(p) : std::string_view());
  }
  static void cleanup(void* slot) noexcept {
    char* p = *static_cast<char**>(slot);
    // Must mirror to(): a pinned buffer belongs to the script and is only unpinned, while a copy
    // came from new[] and is deleted. Deleting null does nothing.
    if (!unpinCharBuffer(p)) delete[] p;
  }
};

struct PWideCharSlot {
  static void to(const TTypeHandler&, const Variant& v, void* slot) {
    BSTR copy = nullptr;
    if (!isIntegerZero(v)) {
      std::u16string text = wideOf(v);
      // Allocated as a BSTR, which is zero-terminated, so it also serves as a plain wide pointer.
      // It must be released with sysFreeString, which accepts null.
      copy = sysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
    }
    *static_cast<BSTR*>(slot) = copy;
  }
  static void from(const TTypeHandler&, const void* slot, Variant& r) {
    const char16_t* p = *static_cast<char16_t* const*>(slot);
    r = Variant::fromWide(p ? std::u16string_view(p) : std::u16string_view());
  }
  static void cleanup(void* slot) noexcept { sysFreeString(*static_cast<BSTR*>(slot)); }
};

const TTypeHandler kPChar{0, sizeof(char*), PCharSlot::to, PCharSlot::from, nullptr, PCharSlot::cleanup};
const TTypeHandler kPWideChar{0, sizeof(BSTR), PWideCharSlot::to, PWideCharSlot::from, nullptr,
                              PWideCharSlot::cleanup};

// The elements of a script array, or of a dispatch value's data members.
std::vector<VariantHolder> arrayElements(const Variant& value) {
  std::vector<VariantHolder> items;
  // A by-reference array or a null array pointer does not pass this test and ends in the exception
  // below, while an array with no elements returns an empty list.
  if (value.isArray() && !value.isRef() && value.parray) {
    const SafeArray* a = value.parray;
    items.reserve(a->count);
    // Elements may themselves be references, so each is dereferenced before it is held.
    for (uint32_t i = 0; i < a->count; ++i) items.emplace_back(variantDeref(a->pvData[i]));
    return items;
  }
  if (value.vt == varDispatch) {
    if (vcl::TObject* o = objectBehind(value.pdispVal)) {
      // Lets a wrapped object stand in for an array or record: its published property values
      // become the elements, in the order AllProperties gives them.
      for (const vcl::TPropInfo* p : o->ClassType()->AllProperties()) {
        VariantHolder item;
        readPublishedProperty(o, *p, item.get());
        items.push_back(std::move(item));
      }
      return items;
    }
  }
  throw rtl::Exception("Parameter type mismatch");
}

struct OpenArraySlot {
  static void to(const TTypeHandler& self, const Variant& v, void* slot) {
    // Runs before anything is constructed in the slot, so a type mismatch throws with the slot
    // still untouched.
    std::vector<VariantHolder> items = arrayElements(v);
    const TTypeHandler& element = *self.Element;
    auto* storage = new (slot) OpenArrayStorage{nullptr, 0, &element};
    if (items.empty()) return;
    // Elements lie at multiples of element.Size from a 16-byte aligned start: with 8-byte
    // elements, the third is at offset 16. The matching delete must name the same alignment.
    storage->Data = ::operator new(element.Size * items.size(), std::align_val_t{16});
    // Zeroing gives a defined value to elements whose handler has no ToNative.
    std::memset(storage->Data, 0, element.Size * items.size());
    for (const VariantHolder& item : items) {
      void* target = static_cast<std::byte*>(storage->Data) + element.Size * storage->Count;
      if (element.ToNative) element.ToNative(element, item.get(), target);
      ++storage->Count;  // counted once made, so cleanup releases exactly these
    }
  }
  static void cleanup(void* slot) noexcept {
    auto* storage = static_cast<OpenArrayStorage*>(slot);
    // Data is null for an empty array, which allocated nothing.
    if (!storage->Data) return;
    if (storage->Element->Cleanup)
      for (int32_t i = 0; i < storage->Count; ++i)
        storage->Element->Cleanup(static_cast<std::byte*>(storage->Data) + storage->Element->Size * i);
    ::operator delete(storage->Data, std::align_val_t{16});
  }
};

}  // namespace

namespace {

struct ConstArraySlot {
  static void to(const TTypeHandler&, const Variant& v, void* slot) {
    std::vector<VariantHolder> items = arrayElements(v);
    auto* storage = new (slot) ConstArrayStorage;
    // Reserved up front: the records point into these vectors.
    storage->Items.reserve(items.size());
    // An item adds at most one entry to one of these three vectors, so a capacity of items.size()
    // is never exceeded and no push moves an entry that a record points to.
    storage->Reals.reserve(items.size());
    storage->Money.reserve(items.size());
    storage->Texts.reserve(items.size());
    for (const VariantHolder& item : items) storage->Items.push_back(typedValue(*storage, item.get()));
  }
  // Builds one tagged record. Integers are stored in it directly; reals, currency and text are
  // placed in storage first, and the record points there, so it is valid only until cleanup
  // destroys the storage.
  static TVarRec typedValue(ConstArrayStorage& storage, const Variant& v) {
    TVarRec rec;
    switch (v.vt) {
      case varSmallint: rec.VInteger = v.iVal; break;
      case varInteger: rec.VInteger = v.lVal; break;
      case varSingle:
      case varDouble:
        rec.VType = TVarRec::vtExtended;
        rec.VExtended = &storage.Reals.emplace_back(v.vt == varSingle ? v.fltVal : v.dblVal);
        break;
      case varCurrency:
        rec.VType = TVarRec::vtCurrency;
        rec.VCurrency = &storage.Money.emplace_back(v.cyVal);
        break;
      case varOleStr:
      case varString:  // the 8-bit string is a script string here as much as the wide one
        rec.VType = TVarRec::vtAnsiString;
        rec.VAnsiString = storage.Texts.emplace_back(textOf(v)).raw();
        break;
      case varDispatch:
        rec.VType = TVarRec::vtObject;
        rec.VObject = objectBehind(v.pdispVal);
        break;
      default: break;  // the integer 0
    }
    return rec;
  }
  static void cleanup(void* slot) noexcept { static_cast<ConstArrayStorage*>(slot)->~ConstArrayStorage(); }
};

const TTypeHandler kConstArray{0, sizeof(ConstArrayStorage), ConstArraySlot::to, nullptr, nullptr,
                               ConstArraySlot::cleanup};

const TTypeHandler* ordinalHandler(const vcl::TTypeInfo& info) {
  // Matched by identity before the size is looked at, since a byte handler would return the value
  // to the script as a number instead of a Boolean.
  if (&info == vcl::typeInfoOf<bool>()) return &kBoolean;
  switch (info.OrdType) {
    case vcl::TOrdType::otSByte: return &kSignedByte;
    case vcl::TOrdType::otUByte: return &kUnsignedByte;
    case vcl::TOrdType::otSWord: return &kSignedWord;
    case vcl::TOrdType::otUWord: return &kUnsignedWord;
    case vcl::TOrdType::otSLong:
    // Signed and unsigned share one handler, so an unsigned value above 2147483647 reads back
    // negative: 4294967295 becomes -1.
    case vcl::TOrdType::otULong: return &kLong;
  }
  return nullptr;
}

const TTypeHandler* floatHandler(const vcl::TTypeInfo& info) {
  switch (info.FloatType) {
    case vcl::TFloatType::ftSingle: return &kSingle;
    case vcl::TFloatType::ftDouble: return &kDouble;
    case vcl::TFloatType::ftExtended: return &kExtended;
    case vcl::TFloatType::ftComp: return &kComp;
    case vcl::TFloatType::ftCurr: return &kCurrency;
  }
  return nullptr;
}

}  // namespace

namespace {
// Cache kept in the engine context. Nothing here removes entries, and the unique_ptr keeps each
// handler at a fixed address, so returned pointers stay valid while the engine part lives.
struct OpenArrayHandlers {
  std::mutex lock;
  std::map<const TTypeHandler*, std::unique_ptr<TTypeHandler>> byElement;
};
}  // namespace

// The same element handler always yields the same array handler within an engine. The element
// pointer is kept and not copied, so it must outlive the cache entry.
const TTypeHandler* openArrayHandler(const TTypeHandler* element) {
  auto& handlers = rtl::engine().part<OpenArrayHandlers>();
  std::lock_guard guard(handlers.lock);
  auto& h = handlers.byElement[element];
  // Lookup and filling happen under one lock, so another thread cannot see a half-filled record.
  // If the allocation throws, the null entry remains and the next call tries again.
  if (!h) {
    h = std::make_unique<TTypeHandler>();
    h->Size = sizeof(OpenArrayStorage);
    h->ToNative = OpenArraySlot::to;
    h->Cleanup = OpenArraySlot::cleanup;
    // OpenArraySlot::to finds the element size and conversion through this link. FromNative and
    // StoreNative are not assigned, so these arrays only travel from script to native.
    h->Element = element;
  }
  return h.get();
}

// An id is either a reserved constant, a number in the open array range, or the address of a
// TTypeInfo. The first two must be ruled out before the id is read as an address. Null means there
// is no handler, and the caller must check for it.
const TTypeHandler* GetTypeHandler(TypeId type) noexcept {
  switch (type) {
    case kTypePChar: return &kPChar;
    case kTypePWideChar: return &kPWideChar;
    case kTypeReal48: return &kReal48;
    case kTypeUntyped: return &kUntyped;
    case kTypeConstArray: return &kConstArray;
    case kTypePointer: return &kPointer;
    case kTypeCharSet: return &kCharSet;
    default: break;
  }
  if (type >= kOpenArrayFirst && type <= kOpenArrayLast) return openArrayTypeHandler(type);
  if (type > 0 && type < 65536) return nullptr;  // no record lives this low
  if (type == 0) return nullptr;
  // The address is used without a check, so the caller must pass that of a real type record.
  const auto& info = *reinterpret_cast<const vcl::TTypeInfo*>(type);
  using enum vcl::TTypeKind;
  switch (info.Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkWChar: return ordinalHandler(info);
    case tkSet:
      // The storage width selects the handler; any width other than one or two unsigned bytes is
      // handled as four bytes.
      return info.OrdType == vcl::TOrdType::otUByte   ? &kByteSet
             : info.OrdType == vcl::TOrdType::otUWord ? &kWordSet
                                                      : &kLongSet;
    case tkInt64: return &kInt64;
    case tkFloat: return floatHandler(info);
    case tkString: return &kShortString;
    case tkLString: return &kLongString;
    case tkWString: return &kWideString;
    case tkVariant: return &kVariant;
    case tkInterface: return &kInterface;
    case tkClass: return &kClass;
    case tkMethod: return &kMethod;
    default: return nullptr;
  }
}

}  // namespace script_component
