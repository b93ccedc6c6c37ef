// Run-time type information: the kind of a value type and the C++ types that stand for
// the platform's value types (Currency, Comp, ShortString, method pointers).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/automation/ansi_string.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/variant.h"

namespace vcl {

class TObject;
struct TClass;

enum class TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray
};
enum class TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum class TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TTypeInfo {
  TTypeKind Kind;
  const char* Name;
  TOrdType OrdType = TOrdType::otSLong;      // ordinals
  TFloatType FloatType = TFloatType::ftDouble;  // reals
  const TClass* ClassType = nullptr;          // tkClass
};

// A method pointer (procedure of object): the routine and the object it is bound to.
struct TMethod {
  void* Code = nullptr;
  void* Data = nullptr;
  friend bool operator==(const TMethod&, const TMethod&) = default;
};

// Fixed-point money, scaled by 10000.
struct Currency {
  int64_t Scaled = 0;
};
// A 64-bit integer that travels as a real.
struct Comp {
  int64_t Value = 0;
};

// The counted 8-bit string of at most 255 bytes.
struct ShortString {
  uint8_t Length = 0;
  char Data[255] = {};
  ShortString() = default;
  explicit ShortString(std::string_view text) { assign(text); }
  void assign(std::string_view text) {
    Length = static_cast<uint8_t>(text.size() < 255 ? text.size() : 255);
    std::memcpy(Data, text.data(), Length);
  }
  std::string_view view() const { return {Data, Length}; }
};
static_assert(sizeof(ShortString) == 256);

template <class T>
struct IsObjectPointer : std::false_type {};
template <class T>
  requires std::is_base_of_v<TObject, T>
struct IsObjectPointer<T*> : std::true_type {};

namespace detail {
template <class T>
const TTypeInfo* builtinTypeInfo();

#define VCL_BUILTIN_TYPES(X)                                          \
  X(bool) X(char) X(int8_t) X(uint8_t) X(int16_t) X(uint16_t)         \
  X(int32_t) X(uint32_t) X(int64_t) X(float) X(double) X(long double) \
  X(Currency) X(Comp) X(ShortString) X(automation::AnsiString)        \
  X(std::u16string) X(char16_t) X(automation::Variant)                \
  X(automation::ComPtr<automation::IDispatch>) X(TMethod)
#define VCL_DECLARE_BUILTIN(T) template <> const TTypeInfo* builtinTypeInfo<T>();
VCL_BUILTIN_TYPES(VCL_DECLARE_BUILTIN)
#undef VCL_DECLARE_BUILTIN

template <class T>
struct HasBuiltinTypeInfo : std::false_type {};
#define VCL_MARK_BUILTIN(T) template <> struct HasBuiltinTypeInfo<T> : std::true_type {};
VCL_BUILTIN_TYPES(VCL_MARK_BUILTIN)
#undef VCL_MARK_BUILTIN
}  // namespace detail

// The type information of a C++ type; a pointer to a TObject descendant gives its class's,
// an event type (events.h) its own.
template <class T>
const TTypeInfo* typeInfoOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (IsObjectPointer<U>::value) {
    return &std::remove_pointer_t<U>::staticClass().TypeInfo;
  } else if constexpr (std::is_base_of_v<TMethod, U> && requires { U::typeInfo(); }) {
    return &U::typeInfo();
  } else if constexpr (std::is_enum_v<U> && !std::is_same_v<U, std::byte>) {
    static const TTypeInfo info{TTypeKind::tkEnumeration, "enumeration",
                                sizeof(U) == 1 ? TOrdType::otUByte
                                : sizeof(U) == 2 ? TOrdType::otUWord
                                                 : TOrdType::otSLong};
    return &info;
  } else {
    static_assert(detail::HasBuiltinTypeInfo<U>::value, "this type has no type information");
    return detail::builtinTypeInfo<U>();
  }
}

}  // namespace vcl
