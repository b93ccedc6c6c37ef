// The class library's C++ members as registrable routines and properties: a method called
// with its arguments converted, and a property read through a getter or a field and
// written through a setter or the same field. Values are converted as their type asks:
// texts as the script's 8-bit strings, enumerations checked against their names, sets as
// their bits, objects through their wrappers (an object taken by reference must not be nil),
// points as TPoint wrappers, 64-bit integers and addresses as such.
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

using automation::AnsiString;

template <class T>
constexpr bool kIsObject = std::is_pointer_v<T> && std::is_base_of_v<vcl::TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// --- values -----------------------------------------------------------------------------

template <class T>
Variant toScript(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return Variant::fromBool(value);
  } else if constexpr (std::is_same_v<T, char>) {
    return Variant::fromString(std::string_view(&value, 1));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return Variant::fromString(std::string_view(value));
  } else if constexpr (vcl::IsSet<T>::value) {
    return Variant::fromInt(static_cast<int32_t>(value.Bits));
  } else if constexpr (kIsObject<T>) {
    Variant result = Variant::empty();
    script_component::VarFromObject(result, const_cast<vcl::TObject*>(static_cast<const vcl::TObject*>(value)));
    return result;
  } else if constexpr (std::is_pointer_v<T>) {
    return Variant::fromAddress(const_cast<void*>(static_cast<const void*>(value)));
  } else if constexpr (std::is_same_v<T, TPoint>) {
    return Variant::fromDispatch(pointWrapper(value).get());
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return Variant::fromInt64(value);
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
    // Nil, or an object of another class, is nil to the member, as a failed cast would be.
    vcl::TObject* o = v.vt == automation::varDispatch ? script_component::objectBehind(v.pdispVal) : nullptr;
    using C = std::remove_cv_t<std::remove_pointer_t<T>>;
    return vcl::objectInheritsFrom(o, &C::staticClass()) ? static_cast<T>(o) : nullptr;
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(static_cast<intptr_t>(automation::varToInt64(v)));
  } else if constexpr (std::is_same_v<T, TPoint>) {
    const TPoint* point = pointIn(v);
    if (!point) throw rtl::EInvalidCast(std::string(rtl::messageText(rtl::Msg::SInvalidCast)));
    return *point;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return automation::varToInt64(v);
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

// What a value of type T is kept in while it is handed on: a text in its own string.
template <class T>
using Stored = std::conditional_t<std::is_same_v<std::remove_cvref_t<T>, std::string_view>, std::string,
                                  std::remove_cvref_t<T>>;

// --- methods ----------------------------------------------------------------------------

// How one C++ parameter or result type travels to and from the script.
template <class T>
struct Conv {
  using In = T;
  static T in(T value) { return value; }
  static T out(T value) { return value; }
};
template <>
struct Conv<std::string_view> {
  using In = const AnsiString&;
  static std::string_view in(const AnsiString& value) { return value.view(); }
};
template <>
struct Conv<const std::string&> {
  using In = const AnsiString&;
  static std::string in(const AnsiString& value) { return value.str(); }
  static AnsiString out(const std::string& value) { return AnsiString(value); }
};
template <>
struct Conv<std::string> {
  using In = const AnsiString&;
  static std::string in(const AnsiString& value) { return value.str(); }
  static AnsiString out(const std::string& value) { return AnsiString(value); }
};
// An object passed by reference: the script passes the object, and nil is refused as the
// class library's access through a nil reference would be.
template <class T>
  requires std::is_base_of_v<vcl::TObject, std::remove_const_t<T>>
struct Conv<T&> {
  using In = std::remove_const_t<T>*;
  static T& in(In value) {
    if (!value) script_component::raiseNilSelf();
    return *value;
  }
};
template <class T>
  requires std::is_base_of_v<vcl::TObject, T>
struct Conv<const T*> {
  using In = T*;
  static const T* in(T* value) { return value; }
};

template <class R>
using OutOf = decltype(Conv<R>::out(std::declval<R>()));

template <class C, class R, class... A>
struct MemberAdapter {
  template <auto M>
  static auto call(C* self, typename Conv<A>::In... a) {
    if constexpr (std::is_void_v<R>) (self->*M)(Conv<A>::in(a)...);
    else return static_cast<OutOf<R>>(Conv<R>::out((self->*M)(Conv<A>::in(a)...)));
  }
};

template <class T>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> : MemberAdapter<C, R, A...> {};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) const> : MemberAdapter<C, R, A...> {};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) noexcept> : MemberAdapter<C, R, A...> {};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) const noexcept> : MemberAdapter<C, R, A...> {};

// The instance method M of the class cls under the script name.
template <auto M>
void method(LibraryUnit& unit, const vcl::TClass& cls, std::string_view name) {
  unit.classRoutine(cls, name, script_component::ckMethod, &MemberOf<decltype(M)>::template call<M>);
}

// --- properties -------------------------------------------------------------------------

template <class M>
struct ClassOf;
template <class T, class C>
struct ClassOf<T C::*> {
  using Type = C;
};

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

// The type a setter takes its value as; a field takes the getter's.
template <class S, class Read>
struct SetterValue {
  using Type = Read;
};
template <class C, class T, class Read>
struct SetterValue<void (C::*)(T), Read> {
  using Type = T;
};
template <class C, class T, class Read>
struct SetterValue<void (C::*)(T) noexcept, Read> {
  using Type = T;
};
template <class C, class I, class T, class Read>
struct SetterValue<void (C::*)(I, T), Read> {
  using Type = T;
};
template <class C, class I, class T, class Read>
struct SetterValue<void (C::*)(I, T) noexcept, Read> {
  using Type = T;
};
template <auto Set, class Read>
using WrittenValue = Stored<typename SetterValue<decltype(Set), Read>::Type>;

inline int32_t indexOf(Variant* args) { return script_component::ordinalOf(automation::variantDeref(args[0]), true); }

template <auto Get>
void read(vcl::TObject* instance, Variant*, Variant& result) {
  result = toScript(std::invoke(Get, instanceOf<ClassOfGetter<Get>>(instance)));
}
template <auto Get, auto Set>
void write(vcl::TObject* instance, Variant* args, const script_component::TPropertyInfo&) {
  auto& object = instanceOf<typename ClassOf<decltype(Set)>::Type>(instance);
  auto value = fromScript<WrittenValue<Set, ValueOf<Get>>>(args[0]);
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
  std::invoke(Set, object, indexOf(args + 1), fromScript<WrittenValue<Set, ValueOf<Get, int32_t>>>(args[0]));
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
