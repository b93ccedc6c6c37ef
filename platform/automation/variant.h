// The script value: a 16-byte tagged value laid out as an OLE VARIANT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/automation/ansi_string.h"
#include "platform/automation/bstr.h"

namespace automation {

class IUnknown;
class IDispatch;
struct SafeArray;

using VARTYPE = uint16_t;

enum : VARTYPE {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varSingle = 4,
  varDouble = 5,
  varCurrency = 6,
  varDate = 7,
  varOleStr = 8,
  varDispatch = 9,
  varError = 10,
  varBoolean = 11,
  varVariant = 12,
  varUnknown = 13,
  varShortInt = 16,
  varByte = 17,
  varWord = 18,
  varLongWord = 19,
  varInt64 = 20,  // also the kind of an address carried as an integer
  varString = 0x100,
  varTypeMask = 0x0FFF,
  varArray = 0x2000,
  varByRef = 0x4000,
  varValueArray = varArray | varVariant,  // 0x200C, the arrays the machine makes
  varValueRef = varByRef | varVariant,    // 0x400C, the references the machine makes
};

constexpr int16_t kVariantTrue = -1;
constexpr int16_t kVariantFalse = 0;
constexpr int64_t kCurrencyScale = 10000;

// Trivially copyable on purpose: the value stack and argument arrays move these as plain
// bytes. Ownership of strings, objects and arrays is explicit (variantClear/variantCopy, or
// VariantHolder outside the hot paths).
struct Variant {
  VARTYPE vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    int64_t llVal;
    int32_t lVal;
    int16_t iVal;
    uint8_t bVal;
    int8_t cVal;
    uint16_t uiVal;
    uint32_t ulVal;
    float fltVal;
    double dblVal;
    int64_t cyVal;  // currency, scaled by 10000
    double date;    // days since 1899-12-30
    int16_t boolVal;
    int32_t scode;
    BSTR bstrVal;
    char* strVal;  // raw AnsiString
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SafeArray* parray;
    Variant* pvarVal;
    void* byref;
  };

  // Values that own nothing.
  static Variant empty() noexcept { return make(varEmpty); }
  static Variant null() noexcept { return make(varNull); }
  static Variant fromInt(int32_t v) noexcept { Variant r = make(varInteger); r.lVal = v; return r; }
  static Variant fromSmallint(int16_t v) noexcept { Variant r = make(varSmallint); r.iVal = v; return r; }
  static Variant fromByte(uint8_t v) noexcept { Variant r = make(varByte); r.bVal = v; return r; }
  static Variant fromInt64(int64_t v) noexcept { Variant r = make(varInt64); r.llVal = v; return r; }
  static Variant fromSingle(float v) noexcept { Variant r = make(varSingle); r.fltVal = v; return r; }
  static Variant fromDouble(double v) noexcept { Variant r = make(varDouble); r.dblVal = v; return r; }
  static Variant fromCurrency(int64_t scaled) noexcept { Variant r = make(varCurrency); r.cyVal = scaled; return r; }
  static Variant fromDate(double v) noexcept { Variant r = make(varDate); r.date = v; return r; }
  static Variant fromBool(bool v) noexcept { Variant r = make(varBoolean); r.boolVal = v ? kVariantTrue : kVariantFalse; return r; }
  static Variant fromAddress(const void* p) noexcept { return fromInt64(reinterpret_cast<intptr_t>(p)); }
  static Variant refTo(Variant* target) noexcept { Variant r = make(varValueRef); r.pvarVal = target; return r; }
  // Values that own storage: the caller clears them.
  static Variant fromString(std::string_view bytes);         // kind varString
  static Variant adoptString(AnsiString s) noexcept;         // takes the reference
  static Variant fromWide(std::u16string_view text);         // kind varOleStr
  static Variant fromUtf8AsWide(std::string_view text);      // kind varOleStr
  static Variant adoptWide(BSTR s) noexcept { Variant r = make(varOleStr); r.bstrVal = s; return r; }
  static Variant fromDispatch(IDispatch* d) noexcept;        // adds a reference
  static Variant adoptArray(SafeArray* a) noexcept { Variant r = make(varValueArray); r.parray = a; return r; }

  bool isEmpty() const noexcept { return vt == varEmpty; }
  bool isNull() const noexcept { return vt == varNull; }
  bool isInt() const noexcept { return vt == varInteger; }
  bool isBool() const noexcept { return vt == varBoolean; }
  bool isDouble() const noexcept { return vt == varDouble; }
  bool isString() const noexcept { return vt == varString; }
  bool isWide() const noexcept { return vt == varOleStr; }
  bool isAnyString() const noexcept { return vt == varString || vt == varOleStr; }
  bool isDispatch() const noexcept { return vt == varDispatch; }
  bool isArray() const noexcept { return (vt & varArray) != 0; }
  bool isRef() const noexcept { return (vt & varByRef) != 0; }
  // Kinds 8 and up may own storage and must be cleared before being overwritten.
  bool mayOwn() const noexcept { return vt >= varOleStr; }

  // Checked accessors: the wrong kind raises the invalid-cast error.
  int32_t asInt() const;
  bool asBool() const;
  double asDouble() const;
  AnsiString asString() const;   // kind varString only
  std::u16string_view asWide() const;
  IDispatch* asDispatch() const;  // kind varDispatch only; may be nil
  SafeArray* asArray() const;
  Variant* asRef() const;

 private:
  static Variant make(VARTYPE t) noexcept {
    Variant r;
    r.vt = t;
    r.wReserved1 = r.wReserved2 = r.wReserved3 = 0;
    r.llVal = 0;
    return r;
  }
};
static_assert(sizeof(Variant) == 16);
static_assert(offsetof(Variant, llVal) == 8);
static_assert(std::is_trivially_copyable_v<Variant>);

void variantClearSlow(Variant& v) noexcept;
void variantCopySlow(Variant& dst, const Variant& src);

// Releases what v owns and makes it empty. References are dropped, not followed.
inline void variantClear(Variant& v) noexcept {
  if (v.vt >= varOleStr) variantClearSlow(v);
  v.vt = varEmpty;
}
// dst := src, sharing strings and arrays and adding a reference to objects. A reference
// value is copied as the reference itself.
inline void variantCopy(Variant& dst, const Variant& src) {
  if (src.vt < varOleStr && dst.vt < varOleStr) {
    dst = src;
    return;
  }
  variantCopySlow(dst, src);
}
// As variantCopy, but a reference is followed and the value it denotes copied.
void variantCopyInd(Variant& dst, const Variant& src);
// dst := src, leaving src empty.
inline void variantMove(Variant& dst, Variant& src) noexcept {
  if (&dst == &src) return;
  variantClear(dst);
  dst = src;
  src.vt = varEmpty;
}
// The value a reference denotes (following chains), or v itself.
const Variant& variantDeref(const Variant& v) noexcept;
Variant& variantDeref(Variant& v) noexcept;

// Owns one value; for use outside the interpreter's hot loop.
class VariantHolder {
 public:
  VariantHolder() noexcept : v_(Variant::empty()) {}
  VariantHolder(const Variant& v) : v_(Variant::empty()) { variantCopy(v_, v); }
  static VariantHolder adopt(Variant v) noexcept {
    VariantHolder h;
    h.v_ = v;
    return h;
  }
  VariantHolder(const VariantHolder& o) : VariantHolder(o.v_) {}
  VariantHolder(VariantHolder&& o) noexcept : v_(o.v_) { o.v_.vt = varEmpty; }
  VariantHolder& operator=(const VariantHolder& o) {
    variantCopy(v_, o.v_);
    return *this;
  }
  VariantHolder& operator=(VariantHolder&& o) noexcept {
    variantMove(v_, o.v_);
    return *this;
  }
  ~VariantHolder() { variantClear(v_); }

  Variant& get() noexcept { return v_; }
  const Variant& get() const noexcept { return v_; }
  Variant* operator->() noexcept { return &v_; }
  const Variant* operator->() const noexcept { return &v_; }
  Variant release() noexcept {
    Variant v = v_;
    v_.vt = varEmpty;
    return v;
  }

 private:
  Variant v_;
};

}  // namespace automation
