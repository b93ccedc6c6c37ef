// Run-time type information: the kind of a value type, the names of enumerations, the
// element type of sets, the identifiers of integer types, and the C++ types that stand for
// the platform's value types (Currency, Comp, ShortString, method pointers, sets).
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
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

// A value of an integer type and the identifier a form file may write for it (clBtnFace).
struct TIdentMapEntry {
  int32_t Value;
  const char* Name;
};

struct TTypeInfo {
  TTypeKind Kind;
  const char* Name;
  TOrdType OrdType = TOrdType::otSLong;      // ordinals
  TFloatType FloatType = TFloatType::ftDouble;  // reals
  const TClass* ClassType = nullptr;          // tkClass
  std::span<const char* const> EnumNames{};   // tkEnumeration: the names of 0, 1, ...
  const TTypeInfo* CompType = nullptr;        // tkSet: the element type
  std::span<const TIdentMapEntry> Idents{};   // tkInteger: identifiers for some values
};

// The name of an enumeration's value; empty when out of range or unnamed.
std::string_view GetEnumName(const TTypeInfo& info, int64_t value) noexcept;
// The value named (without regard to case), or -1.
int32_t GetEnumValue(const TTypeInfo& info, std::string_view name) noexcept;
// An identifier of an integer type and its value, through the type's map.
bool IdentToInt(std::string_view ident, int32_t& value, std::span<const TIdentMapEntry> map) noexcept;
bool IntToIdent(int32_t value, std::string& ident, std::span<const TIdentMapEntry> map);

// A set of up to 32 elements of an enumeration, held as the bit of each element's ordinal.
template <class E>
class TSet {
 public:
  constexpr TSet() noexcept = default;
  constexpr TSet(std::initializer_list<E> elements) noexcept {
    for (E e : elements) Bits |= bit(e);
  }
  static constexpr TSet fromBits(uint32_t bits) noexcept {
    TSet s;
    s.Bits = bits;
    return s;
  }
  constexpr bool contains(E e) const noexcept { return (Bits & bit(e)) != 0; }
  constexpr TSet& include(E e) noexcept { Bits |= bit(e); return *this; }
  constexpr TSet& exclude(E e) noexcept { Bits &= ~bit(e); return *this; }
  constexpr bool empty() const noexcept { return Bits == 0; }
  friend constexpr bool operator==(TSet, TSet) noexcept = default;
  static E element() noexcept;  // names the element type in unevaluated contexts

  uint32_t Bits = 0;

 private:
  static constexpr uint32_t bit(E e) noexcept { return uint32_t{1} << static_cast<unsigned>(e); }
};

template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {};

// An enumeration, set or integer type with type information of its own declares it with
// VCL_DECLARE_TYPE_INFO beside its definition and defines it once with one of the
// VCL_*_TYPE_INFO macros below; typeInfoOf finds it by argument-dependent lookup.
#define VCL_DECLARE_TYPE_INFO(T) const ::vcl::TTypeInfo* vclTypeInfo(T*) noexcept

#define VCL_ENUM_TYPE_INFO(T, ...)                                                         \
  const ::vcl::TTypeInfo* vclTypeInfo(T*) noexcept {                                       \
    static constexpr const char* names[] = {__VA_ARGS__};                                  \
    static const ::vcl::TTypeInfo info{::vcl::TTypeKind::tkEnumeration, #T,                \
                                       ::vcl::detail::ordTypeOf<T>(), {}, nullptr, names}; \
    return &info;                                                                          \
  }
#define VCL_SET_TYPE_INFO(T)                                                                  \
  const ::vcl::TTypeInfo* vclTypeInfo(T*) noexcept {                                          \
    static const ::vcl::TTypeInfo info{::vcl::TTypeKind::tkSet, #T, ::vcl::TOrdType::otULong,  \
                                       {}, nullptr, {}, ::vcl::typeInfoOf<decltype(T::element())>()}; \
    return &info;                                                                             \
  }
#define VCL_IDENT_TYPE_INFO(T, Map)                                                            \
  const ::vcl::TTypeInfo* vclTypeInfo(T*) noexcept {                                           \
    static const ::vcl::TTypeInfo info{::vcl::TTypeKind::tkInteger, #T, ::vcl::detail::ordTypeOf<T>(), \
                                       {}, nullptr, {}, nullptr, Map};                          \
    return &info;                                                                              \
  }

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
constexpr TOrdType ordTypeOf() noexcept {
  constexpr bool isSigned = std::is_signed_v<std::underlying_type_t<T>>;
  if constexpr (sizeof(T) == 1) return isSigned ? TOrdType::otSByte : TOrdType::otUByte;
  else if constexpr (sizeof(T) == 2) return isSigned ? TOrdType::otSWord : TOrdType::otUWord;
  else return isSigned ? TOrdType::otSLong : TOrdType::otULong;
}

template <class T>
concept HasOwnTypeInfo = requires(T* p) {
  { vclTypeInfo(p) } -> std::convertible_to<const TTypeInfo*>;
};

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
  } else if constexpr (detail::HasOwnTypeInfo<U>) {
    return vclTypeInfo(static_cast<U*>(nullptr));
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
