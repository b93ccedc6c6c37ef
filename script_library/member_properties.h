// Registered properties made from a class's C++ members: read through a getter or a field,
// written through a setter or the same field, the value converted to and from the script's
// as its type asks (texts as 8-bit strings, enumerations checked against their names, sets
// as their bits, objects through their wrappers, points as TPoint wrappers).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/automation/ansi_string.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/type_info.h"
#include "script_component/call_native.h"
#include "script_component/type_handlers.h"
#include "script_component/wrappers.h"
#include "script_library/geometry_records.h"
#include "script_library/library_unit.h"

namespace script_library::members {

template <class M>
struct ClassOf;
template <class T, class C>
struct ClassOf<T C::*> {
  using Type = C;
};

template <class T>
constexpr bool kIsObject = std::is_pointer_v<T> && std::is_base_of_v<vcl::TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
Variant toScript(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return Variant::fromBool(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return Variant::fromString(std::string_view(value));
  } else if constexpr (vcl::IsSet<T>::value) {
    return Variant::fromInt(static_cast<int32_t>(value.Bits));
  } else if constexpr (kIsObject<T>) {
    Variant result = Variant::empty();
    script_component::VarFromObject(result, const_cast<vcl::TObject*>(static_cast<const vcl::TObject*>(value)));
    return result;
  } else if constexpr (std::is_same_v<T, TPoint>) {
    return Variant::fromDispatch(pointWrapper(value).get());
  } else {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "no script value for this type");
    return Variant::fromInt(static_cast<int32_t>(value));
  }
}

template <class T>
T fromScript(const Variant& given) {
  const Variant& v = automation::variantDeref(given);
  if constexpr (std::is_same_v<T, bool>) {
    return script_component::ordinalOf(v, true) != 0;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return automation::varToAnsiString(v).str();
  } else if constexpr (vcl::IsSet<T>::value) {
    return T::fromBits(static_cast<uint32_t>(script_component::ordinalOf(v, true)));
  } else if constexpr (kIsObject<T>) {
    // Nil, or an object of another class, is nil to the property, as a failed cast would be.
    vcl::TObject* o = v.vt == automation::varDispatch ? script_component::objectBehind(v.pdispVal) : nullptr;
    using C = std::remove_pointer_t<T>;
    return vcl::objectInheritsFrom(o, &C::staticClass()) ? static_cast<T>(o) : nullptr;
  } else if constexpr (std::is_same_v<T, TPoint>) {
    const TPoint* point = pointIn(v);
    if (!point) throw rtl::EInvalidCast(std::string(rtl::messageText(rtl::Msg::SInvalidCast)));
    return *point;
  } else if constexpr (std::is_enum_v<T>) {
    // An enumeration takes only its own values; integer types (colours, cursors) any.
    int32_t ordinal = script_component::ordinalOf(v, true);
    const vcl::TTypeInfo* info = vcl::typeInfoOf<T>();
    if (info->Kind == vcl::TTypeKind::tkEnumeration &&
        (ordinal < 0 || static_cast<size_t>(ordinal) >= info->EnumNames.size()))
      rtl::raiseRangeError();
    return static_cast<T>(ordinal);
  } else {
    static_assert(std::is_integral_v<T>, "no native value for this type");
    return static_cast<T>(script_component::ordinalOf(v, true));
  }
}

// The object a property accessor runs on, of the class of the member it reaches.
template <class C>
C& instanceOf(vcl::TObject* instance) {
  if (!vcl::objectInheritsFrom(instance, &C::staticClass())) script_component::raiseNilSelf();
  return *static_cast<C*>(instance);
}

template <auto Get>
using ClassOfGetter = typename ClassOf<decltype(Get)>::Type;
template <auto Get, class... Index>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<decltype(Get), ClassOfGetter<Get>&, Index...>>;

inline int32_t indexOf(Variant* args) { return script_component::ordinalOf(automation::variantDeref(args[0]), true); }

template <auto Get>
void read(vcl::TObject* instance, Variant*, Variant& result) {
  result = toScript(std::invoke(Get, instanceOf<ClassOfGetter<Get>>(instance)));
}
template <auto Get, auto Set>
void write(vcl::TObject* instance, Variant* args, const script_component::TPropertyInfo&) {
  auto& object = instanceOf<typename ClassOf<decltype(Set)>::Type>(instance);
  auto value = fromScript<ValueOf<Get>>(args[0]);
  if constexpr (std::is_member_object_pointer_v<decltype(Set)>) object.*Set = std::move(value);
  else std::invoke(Set, object, std::move(value));
}
template <auto Get>
void readIndexed(vcl::TObject* instance, Variant* args, Variant& result) {
  result = toScript(std::invoke(Get, instanceOf<ClassOfGetter<Get>>(instance), indexOf(args)));
}
// The value comes first in the arguments, the index after it.
template <auto Get, auto Set>
void writeIndexed(vcl::TObject* instance, Variant* args, const script_component::TPropertyInfo&) {
  auto& object = instanceOf<typename ClassOf<decltype(Set)>::Type>(instance);
  std::invoke(Set, object, indexOf(args + 1), fromScript<ValueOf<Get, int32_t>>(args[0]));
}

// A property of cls read through Get (a getter or a field) and, unless Set is nil, written
// through Set (a setter or the same field).
template <auto Get, auto Set = nullptr>
void property(LibraryUnit& unit, const vcl::TClass& cls, std::string_view name) {
  if constexpr (std::is_null_pointer_v<decltype(Set)>) unit.property(cls, name, &read<Get>, nullptr);
  else unit.property(cls, name, &read<Get>, &write<Get, Set>);
}
template <auto Get, auto Set = nullptr>
void indexedProperty(LibraryUnit& unit, const vcl::TClass& cls, std::string_view name, bool isDefault = false) {
  if constexpr (std::is_null_pointer_v<decltype(Set)>)
    unit.arrayProperty(cls, name, 1, &readIndexed<Get>, nullptr, isDefault);
  else
    unit.arrayProperty(cls, name, 1, &readIndexed<Get>, &writeIndexed<Get, Set>, isDefault);
}

}  // namespace script_library::members
