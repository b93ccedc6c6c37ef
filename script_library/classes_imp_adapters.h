// The adapters that turn the class library's C++ members into registrable routines: text
// travels as the script's 8-bit strings, an object taken by reference as an object that
// must not be nil, and an index property's accessors are made from its getter and setter.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/automation/ansi_string.h"
#include "platform/automation/variant.h"
#include "platform/automation/variant_ops.h"
#include "script_component/call_native.h"
#include "script_component/type_handlers.h"
#include "script_component/wrappers.h"
#include "script_library/library_unit.h"

namespace script_library::classes {

using automation::AnsiString;

// How one C++ parameter or result type travels to and from the script.
template <class T>
struct Conv {
  using In = T;
  // The general case passes a value through unchanged in both directions, so a nil pointer taken
  // by pointer reaches the member as nil.
  static T in(T value) { return value; }
  static T out(T value) { return value; }
};
// The view points into the script's string and holds only for the call. There is no out, so a
// member that returns a string_view cannot be registered through this adapter.
template <>
struct Conv<std::string_view> {
  using In = const AnsiString&;
  static std::string_view in(const AnsiString& value) { return value.view(); }
};
template <>
struct Conv<const std::string&> {
  using In = const AnsiString&;
  // Returns a temporary that binds to the member's const reference and lives until the call has
  // finished.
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
    // The next line dereferences the pointer, so this call must not return.
    if (!value) script_component::raiseNilSelf();
    return *value;
  }
};
// Drops the const on the script side, since the registry deals in plain object pointers. Unlike
// the reference form, nil is let through.
template <class T>
  requires std::is_base_of_v<vcl::TObject, T>
struct Conv<const T*> {
  using In = T*;
  static const T* in(T* value) { return value; }
};

// The type that out returns for R, such as AnsiString for std::string. It is not usable with void,
// which has no value to convert.
template <class R>
using OutOf = decltype(Conv<R>::out(std::declval<R>()));

// C is the class that declares the member, taken from the member pointer's type. For an inherited
// method that is the base class, even when the method is registered for a derived one.
template <class C, class R, class... A>
struct MemberAdapter {
  // M is a template argument, so each member gets its own static function and no pointer has to be
  // stored. The object comes first, followed by the parameters in script form.
  template <auto M>
  static auto call(C* self, typename Conv<A>::In... a) {
    // Void needs its own branch because Conv<void> would declare a parameter of type void, which
    // does not compile.
    if constexpr (std::is_void_v<R>) (self->*M)(Conv<A>::in(a)...);
    else return static_cast<OutOf<R>>(Conv<R>::out((self->*M)(Conv<A>::in(a)...)));
  }
};

// Const and noexcept are part of a member function's type, so each combination needs a
// specialization of its own. They all lead to the same adapter.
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

// A value of a property as a script value and back.
template <class T>
automation::Variant toVariant(const T& value) {
  using automation::Variant;
  // The order of the tests matters. A char must be caught before the last branch to become a
  // one-character string instead of a number, and int64_t must be caught before it to keep its
  // upper 32 bits. Enumerations and smaller integers end in that last branch.
  if constexpr (std::is_same_v<T, bool>) return Variant::fromBool(value);
  else if constexpr (std::is_same_v<T, char>) return Variant::fromString(std::string_view(&value, 1));
  else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) return Variant::fromString(value);
  else if constexpr (std::is_same_v<T, int64_t>) return Variant::fromInt64(value);
  else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<vcl::TObject, std::remove_cv_t<std::remove_pointer_t<T>>>) {
    Variant v;
    // The cast goes to TObject first, so that the compiler can adjust the address for a derived
    // class; the const is dropped because VarFromObject takes a plain pointer.
    script_component::VarFromObject(v, const_cast<vcl::TObject*>(static_cast<const vcl::TObject*>(value)));
    return v;
  } else if constexpr (std::is_pointer_v<T>) return Variant::fromAddress(const_cast<void*>(static_cast<const void*>(value)));
  else return Variant::fromInt(static_cast<int32_t>(value));
}

// The counterpart of toVariant for the new value of a property. Pointers that are not objects
// travel as 64-bit integers, and whatever has no branch of its own is read as an ordinal.
template <class T>
T fromVariant(const automation::Variant& given) {
  // The argument may be a reference to a script variable, so the value behind it is what gets
  // examined.
  const automation::Variant& v = automation::variantDeref(given);
  if constexpr (std::is_same_v<T, bool>) return script_component::ordinalOf(v, true) != 0;
  else if constexpr (std::is_same_v<T, std::string_view> || std::is_same_v<T, std::string>) return automation::varToAnsiString(v).str();
  else if constexpr (std::is_same_v<T, int64_t>) return automation::varToInt64(v);
  else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<vcl::TObject, std::remove_pointer_t<T>>) {
    // A value that is no object, and an object of another class, both come out as nil instead of
    // raising an error.
    vcl::TObject* o = v.vt == automation::varDispatch ? script_component::objectBehind(v.pdispVal) : nullptr;
    using C = std::remove_pointer_t<T>;
    return vcl::objectInheritsFrom(o, &C::staticClass()) ? static_cast<T>(o) : nullptr;
  } else if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(static_cast<intptr_t>(automation::varToInt64(v)));
  else return static_cast<T>(script_component::ordinalOf(v, true));
}

// The type a converted value is held in during the setter call. A string_view becomes a
// std::string, because a view would point into a converted text that is gone before the setter
// runs.
template <class T>
using Stored = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, std::remove_cvref_t<T>>;

// The instance a property accessor runs on, checked against the class that registered it.
template <class C>
C& instanceOf(vcl::TObject* instance) {
  // Nil and an object of the wrong class raise the same error. The downcast below depends on this
  // test.
  if (!vcl::objectInheritsFrom(instance, &C::staticClass())) script_component::raiseNilSelf();
  return *static_cast<C*>(instance);
}

// Finds the class that declares an accessor, getter or setter alike, which is the class instanceOf
// then checks for.
template <class G>
struct GetterOf;
template <class C, class R, class... A>
struct GetterOf<R (C::*)(A...)> {
  using Class = C;
};
template <class C, class R, class... A>
struct GetterOf<R (C::*)(A...) const> {
  using Class = C;
};
template <class C, class R, class... A>
struct GetterOf<R (C::*)(A...) noexcept> {
  using Class = C;
};
template <class C, class R, class... A>
struct GetterOf<R (C::*)(A...) const noexcept> {
  using Class = C;
};

// The argument array is ignored, since a simple property has no index.
template <auto Get>
void readSimple(vcl::TObject* instance, automation::Variant*, automation::Variant& result) {
  using C = typename GetterOf<decltype(Get)>::Class;
  result = toVariant((instanceOf<C>(instance).*Get)());
}
// The new value is args[0]. Its converted form is a temporary that lives until the setter returns.
template <auto Set, class T>
void writeSimple(vcl::TObject* instance, automation::Variant* args, const script_component::TPropertyInfo&) {
  using C = typename GetterOf<decltype(Set)>::Class;
  (instanceOf<C>(instance).*Set)(fromVariant<Stored<T>>(args[0]));
}
// When reading, the index is the first argument.
template <auto Get>
void readIndexed(vcl::TObject* instance, automation::Variant* args, automation::Variant& result) {
  using C = typename GetterOf<decltype(Get)>::Class;
  result = toVariant((instanceOf<C>(instance).*Get)(script_component::ordinalOf(automation::variantDeref(args[0]), true)));
}
// When writing, the new value comes first and the index second: setting element 3 to x arrives as
// args[0] = x and args[1] = 3.
template <auto Set, class T>
void writeIndexed(vcl::TObject* instance, automation::Variant* args, const script_component::TPropertyInfo&) {
  using C = typename GetterOf<decltype(Set)>::Class;
  (instanceOf<C>(instance).*Set)(script_component::ordinalOf(automation::variantDeref(args[1]), true),
                                 fromVariant<Stored<T>>(args[0]));
}

// Picks the type of the value a setter takes, which is its last parameter. Setters must return
// void.
template <class S>
struct SetterValue;
template <class C, class T>
struct SetterValue<void (C::*)(T)> {
  using Type = T;
};
template <class C, class T>
struct SetterValue<void (C::*)(T) noexcept> {
  using Type = T;
};
template <class C, class I, class T>
struct SetterValue<void (C::*)(I, T)> {
  using Type = T;
};

// A property read through Get and, when Set is given, written through it.
template <auto Get, auto Set = nullptr>
void property(LibraryUnit& unit, const vcl::TClass& cls, std::string_view name) {
  // Tests the type of Set, not its value, so that for a read-only property the writer and
  // SetterValue are not instantiated with a null pointer.
  if constexpr (std::is_null_pointer_v<decltype(Set)>)
    unit.property(cls, name, &readSimple<Get>, nullptr);
  else
    unit.property(cls, name, &readSimple<Get>, &writeSimple<Set, typename SetterValue<decltype(Set)>::Type>);
}
template <auto Get, auto Set = nullptr>
void indexedProperty(LibraryUnit& unit, const vcl::TClass& cls, std::string_view name, bool isDefault = false) {
  if constexpr (std::is_null_pointer_v<decltype(Set)>)
    unit.arrayProperty(cls, name, 1, &readIndexed<Get>, nullptr, isDefault);
  else
    unit.arrayProperty(cls, name, 1, &readIndexed<Get>, &writeIndexed<Set, typename SetterValue<decltype(Set)>::Type>,
                       isDefault);
}

}  // namespace script_library::classes
