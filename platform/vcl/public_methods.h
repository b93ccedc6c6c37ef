// The typed adapters of public methods: publicMethod<&C::M>("Name") makes the class-info
// entry through which a script calls a member function (or a function taking the object
// first) with variants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/automation/variant_ops.h"
#include "platform/vcl/object.h"

namespace vcl {

namespace detail {

template <class T>
struct ArgumentStorage {
  using type = std::remove_cvref_t<T>;
};
template <>
struct ArgumentStorage<std::string_view> {
  using type = std::string;  // the view the method gets points into it
};

// A script value as a parameter of type T; an object of another class than T's is nil.
template <class T>
typename ArgumentStorage<T>::type argumentFrom(const automation::Variant& given, const TObjectValues& objects) {
  using U = std::remove_cvref_t<T>;
  const automation::Variant& v = automation::variantDeref(given);
  if constexpr (std::is_same_v<U, bool>) {
    return automation::varToBool(v);
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    return automation::varToUtf8(v);
  } else if constexpr (std::is_floating_point_v<U>) {
    return static_cast<U>(automation::varToDouble(v));
  } else if constexpr (std::is_pointer_v<U>) {
    using Target = std::remove_cv_t<std::remove_pointer_t<U>>;
    TObject* object = objects.ToObject(v);
    return objectInheritsFrom(object, &Target::staticClass()) ? static_cast<U>(object) : nullptr;
  } else {
    static_assert(std::is_integral_v<U> || std::is_enum_v<U>, "no script form for this parameter type");
    // A Boolean true counts as 1, as for the ordinal parameters of registered routines.
    if (v.vt == automation::varBoolean) return static_cast<U>(v.boolVal ? 1 : 0);
    return static_cast<U>(automation::varToInt64(v));
  }
}

template <class R>
void storeResult(R&& value, automation::Variant& result, const TObjectValues& objects) {
  using U = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<U, bool>) {
    result = automation::Variant::fromBool(value);
  } else if constexpr (std::is_same_v<U, std::string>) {
    result = automation::Variant::fromString(value);
  } else if constexpr (std::is_floating_point_v<U>) {
    result = automation::Variant::fromDouble(static_cast<double>(value));
  } else if constexpr (std::is_pointer_v<U>) {
    objects.FromObject(result, const_cast<TObject*>(static_cast<const TObject*>(value)));
  } else if constexpr (std::is_same_v<U, int64_t> || std::is_same_v<U, uint64_t>) {
    result = automation::Variant::fromInt64(static_cast<int64_t>(value));
  } else {
    static_assert(std::is_integral_v<U> || std::is_enum_v<U>, "no script form for this result type");
    result = automation::Variant::fromInt(static_cast<int32_t>(value));
  }
}

template <auto Method, class C, class R, class... A>
struct PublicAdapter {
  static constexpr int32_t Arity = static_cast<int32_t>(sizeof...(A));

  // The caller has checked the argument count and that self is of the method's class.
  static void call(TObject* self, automation::Variant* args, automation::Variant& result,
                   const TObjectValues& objects) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      // Declaration order, the last argument being first in dispatch order.
      std::tuple<typename ArgumentStorage<A>::type...> values{argumentFrom<A>(args[Arity - 1 - I], objects)...};
      C* object = static_cast<C*>(self);
      if constexpr (std::is_void_v<R>) std::invoke(Method, object, std::get<I>(values)...);
      else storeResult(std::invoke(Method, object, std::get<I>(values)...), result, objects);
    }(std::index_sequence_for<A...>{});
  }
};

template <auto Method, class F = decltype(Method)>
struct PublicShape;
template <auto Method, class C, class R, class... A>
struct PublicShape<Method, R (C::*)(A...)> : PublicAdapter<Method, C, R, A...> {};
template <auto Method, class C, class R, class... A>
struct PublicShape<Method, R (C::*)(A...) noexcept> : PublicAdapter<Method, C, R, A...> {};
template <auto Method, class C, class R, class... A>
struct PublicShape<Method, R (C::*)(A...) const> : PublicAdapter<Method, const C, R, A...> {};
template <auto Method, class C, class R, class... A>
struct PublicShape<Method, R (C::*)(A...) const noexcept> : PublicAdapter<Method, const C, R, A...> {};
// A function of this library's own that takes the object first.
template <auto Method, class C, class R, class... A>
struct PublicShape<Method, R (*)(C*, A...)> : PublicAdapter<Method, C, R, A...> {};

}  // namespace detail

template <auto Method>
TPublicMethod publicMethod(const char* name) {
  using Shape = detail::PublicShape<Method>;
  return TPublicMethod{name, Shape::Arity, &Shape::call};
}

}  // namespace vcl
