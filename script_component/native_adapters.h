// Typed adapters generated from a native routine's C++ signature: its type ids and method
// type, and the invoker that reads each parameter from its slot and calls the routine.
// A library unit registers a routine in one line with the Register* helpers below.
#pragma once

#include <array>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/automation/dispatch.h"
#include "platform/rtl/exceptions.h"
#include "script_component/call_native.h"
#include "script_component/char_sets.h"
#include "script_component/event_stubs.h"
#include "script_component/native_types.h"
#include "script_component/registry.h"

namespace script_component {

namespace adapter {

template <class T>
struct IsOpenArray : std::false_type {};
template <class E>
struct IsOpenArray<OpenArray<E>> : std::true_type {
  using Element = E;
};

// The small type number of the types that have no type information, or 0.
template <class T>
constexpr TypeId smallTypeId() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) return kTypePChar;
  else if constexpr (std::is_same_v<U, const char16_t*> || std::is_same_v<U, char16_t*>) return kTypePWideChar;
  else if constexpr (std::is_same_v<U, Real48>) return kTypeReal48;
  else if constexpr (std::is_same_v<U, Untyped>) return kTypeUntyped;
  else if constexpr (std::is_same_v<U, ConstArray>) return kTypeConstArray;
  else if constexpr (std::is_same_v<U, void*> || std::is_same_v<U, const void*>) return kTypePointer;
  else if constexpr (std::is_same_v<U, CharSet>) return kTypeCharSet;
  else return 0;
}

template <class T>
TypeId typeIdFor() {
  using U = std::remove_cvref_t<T>;
  if constexpr (smallTypeId<U>() != 0) return smallTypeId<U>();
  else if constexpr (IsOpenArray<U>::value) return openArrayTypeOf(typeIdFor<typename IsOpenArray<U>::Element>());
  else return typeIdOf(vcl::typeInfoOf<U>());
}

template <class T>
constexpr uint8_t flagsFor() {
  using U = std::remove_cvref_t<T>;
  if constexpr (IsOpenArray<U>::value) return pfArray;
  else if constexpr (std::is_lvalue_reference_v<T> && std::is_const_v<std::remove_reference_t<T>>) return pfConst;
  else if constexpr (std::is_lvalue_reference_v<T>) return pfVar;
  else return 0;
}

template <class T>
const char* typeNameFor() {
  using U = std::remove_cvref_t<T>;
  constexpr TypeId small = smallTypeId<U>();
  if constexpr (small == kTypePChar) return "PChar";
  else if constexpr (small == kTypePWideChar) return "PWideChar";
  else if constexpr (small == kTypeReal48) return "Real48";
  else if constexpr (small == kTypeUntyped) return "";
  else if constexpr (small == kTypeConstArray) return "array of const";
  else if constexpr (small == kTypePointer) return "Pointer";
  else if constexpr (small == kTypeCharSet) return "TSysCharSet";
  else if constexpr (IsOpenArray<U>::value) return "array";
  else return vcl::typeInfoOf<U>()->Name;
}

inline constexpr const char* kParamNames[] = {
    "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10", "p11", "p12", "p13", "p14", "p15",
    "p16", "p17", "p18", "p19", "p20", "p21", "p22", "p23", "p24", "p25", "p26", "p27", "p28", "p29", "p30", "p31"};

// Reads one parameter from its slot in the form the routine declares, and writes a
// parameter the routine may change back into the slot.
template <class A>
class Binder {
  using U = std::remove_cvref_t<A>;
  static constexpr bool kIsRef = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

 public:
  explicit Binder(void* slot) : slot_(slot) {
    if constexpr (vcl::IsObjectPointer<U>::value) {
      vcl::TObject* o = *static_cast<vcl::TObject**>(slot);
      // An object of another class never reaches the routine as this class.
      local_ = vcl::objectInheritsFrom(o, &std::remove_pointer_t<U>::staticClass()) ? static_cast<U>(o) : nullptr;
    } else if constexpr (kCopied) {
      std::memcpy(&local_, slot, sizeof(U));
    }
  }
  ~Binder() {
    if constexpr (kIsRef && vcl::IsObjectPointer<U>::value) {
      vcl::TObject* o = local_;
      *static_cast<vcl::TObject**>(slot_) = o;
    } else if constexpr (kIsRef && kCopied) {
      std::memcpy(slot_, &local_, sizeof(U));
    }
  }
  Binder(const Binder&) = delete;
  Binder& operator=(const Binder&) = delete;

  decltype(auto) get() {
    if constexpr (std::is_same_v<U, automation::Variant>) {
      return static_cast<A>(static_cast<automation::VariantHolder*>(slot_)->get());
    } else if constexpr (std::is_same_v<U, ConstArray>) {
      auto* s = static_cast<ConstArrayStorage*>(slot_);
      return ConstArray{s->Items.data(), static_cast<int32_t>(s->Items.size()) - 1};
    } else if constexpr (IsOpenArray<U>::value) {
      auto* s = static_cast<OpenArrayStorage*>(slot_);
      using E = typename IsOpenArray<U>::Element;
      return U{static_cast<E*>(s->Data), s->Count - 1};
    } else if constexpr (vcl::IsObjectPointer<U>::value || kCopied) {
      return static_cast<A>(local_);
    } else {
      return static_cast<A>(*static_cast<U*>(slot_));
    }
  }

 private:
  // Plain values are copied out of their slot, so the slot's handler may use any type of
  // the same size (an enumeration travels as an integer).
  static constexpr bool kCopied = std::is_trivially_copyable_v<U> && !std::is_pointer_v<U> &&
                                  !IsOpenArray<U>::value && !std::is_same_v<U, automation::Variant>;
  void* slot_;
  [[no_unique_address]] std::conditional_t<kCopied || vcl::IsObjectPointer<U>::value, U, std::monostate> local_{};
};

template <class R>
void storeResult(void* slot, R&& value) {
  using U = std::remove_cvref_t<R>;
  if constexpr (vcl::IsObjectPointer<U>::value) {
    vcl::TObject* o = value;
    std::memcpy(slot, &o, sizeof(o));
  } else if constexpr (std::is_same_v<U, automation::Variant>) {
    new (slot) automation::VariantHolder(automation::VariantHolder::adopt(value));
  } else if constexpr (std::is_trivially_copyable_v<U>) {
    std::memcpy(slot, &value, sizeof(U));
  } else {
    new (slot) U(std::forward<R>(value));
  }
}

template <class SelfT>
SelfT selfFor(TSelfRef self) {
  if constexpr (std::is_same_v<SelfT, const vcl::TClass*>) {
    return self.Class;
  } else {
    using C = std::remove_pointer_t<SelfT>;
    if (!vcl::objectInheritsFrom(self.Object, &C::staticClass()))
      throw rtl::EInvalidCast(std::string(rtl::messageText(rtl::Msg::SInvalidCast)));
    return static_cast<SelfT>(self.Object);
  }
}

// The invoker of routines R(A...), with Self first when IsMember.
template <bool IsMember, class R, class SelfT, class... A>
struct Invoker {
  template <size_t... I>
  static void call(const TMethodInfo& info, void* code, TSelfRef self, std::byte* slots, void* result,
                   std::index_sequence<I...>) {
    (void)info;
    std::tuple<Binder<A>...> binders{static_cast<void*>(slots + info.Params[I].Offset)...};
    auto run = [&] {
      if constexpr (IsMember)
        return reinterpret_cast<R (*)(SelfT, A...)>(code)(selfFor<SelfT>(self), std::get<I>(binders).get()...);
      else
        return reinterpret_cast<R (*)(A...)>(code)(std::get<I>(binders).get()...);
    };
    if constexpr (std::is_void_v<R>) run();
    else storeResult<R>(result, run());
  }
  static void invoke(const TMethodInfo& info, void* code, TSelfRef self, std::byte* slots, void* result) {
    call(info, code, self, slots, result, std::index_sequence_for<A...>{});
  }
};

// A routine's registration data, made from its C++ type; the types are computed per
// registration because open-array type ids belong to the registry.
template <bool IsMember, class R, class SelfT, class... A>
class Signature {
  static_assert(sizeof...(A) <= std::size(kParamNames), "too many parameters");

 public:
  explicit Signature(intptr_t code) : code_(code), types_{typeIdFor<A>()..., resultType()} {}
  TNativeRoutine routine() const {
    return {code_, &Invoker<IsMember, R, SelfT, A...>::invoke, std::span<const TypeId>(types_), &methodType()};
  }

 private:
  static TypeId resultType() {
    if constexpr (std::is_void_v<R>) return 0;
    else return typeIdFor<R>();
  }
  template <size_t... I>
  static const TMethodTypeData& methodTypeImpl(std::index_sequence<I...>) {
    static const TParamData params[sizeof...(A) + 1] = {{flagsFor<A>(), kParamNames[I], typeNameFor<A>()}..., {0, "", ""}};
    static const TMethodTypeData type{std::is_void_v<R> ? TMethodKind::mkProcedure : TMethodKind::mkFunction,
                                      std::span<const TParamData>(params, sizeof...(A))};
    return type;
  }
  static const TMethodTypeData& methodType() { return methodTypeImpl(std::index_sequence_for<A...>{}); }

  intptr_t code_;
  std::array<TypeId, sizeof...(A) + 1> types_;
};

template <class R, class... A>
Signature<false, R, void, A...> routineSignature(R (*)(A...), intptr_t code) {
  return Signature<false, R, void, A...>(code);
}
template <class R, class SelfT, class... A>
Signature<true, R, SelfT, A...> memberSignature(R (*)(SelfT, A...), intptr_t code) {
  return Signature<true, R, SelfT, A...>(code);
}

template <class T, T M>
struct MemberThunk;
template <class C, class R, class... A, R (C::*M)(A...)>
struct MemberThunk<R (C::*)(A...), M> {
  static R call(C* self, A... a) { return (self->*M)(std::forward<A>(a)...); }
};
template <class C, class R, class... A, R (C::*M)(A...) const>
struct MemberThunk<R (C::*)(A...) const, M> {
  static R call(C* self, A... a) { return (self->*M)(std::forward<A>(a)...); }
};
template <class C, class R, class... A, R (C::*M)(A...) noexcept>
struct MemberThunk<R (C::*)(A...) noexcept, M> {
  static R call(C* self, A... a) { return (self->*M)(std::forward<A>(a)...); }
};
template <class C, class R, class... A, R (C::*M)(A...) const noexcept>
struct MemberThunk<R (C::*)(A...) const noexcept, M> {
  static R call(C* self, A... a) { return (self->*M)(std::forward<A>(a)...); }
};

}  // namespace adapter

// The registration data of a plain routine, or of a member routine whose first parameter
// is Self (an object pointer, or const vcl::TClass* for class methods and constructors).
template <class Fn>
auto nativeRoutine(Fn* fn) {
  return adapter::routineSignature(fn, reinterpret_cast<intptr_t>(fn));
}
template <class Fn>
auto nativeMember(Fn* fn) {
  return adapter::memberSignature(fn, reinterpret_cast<intptr_t>(fn));
}
// A member reached through a virtual method table offset or a dynamic index (below -199)
// of Self's class; Fn names the form of the routine found there.
template <class Fn>
auto nativeSlot(intptr_t code) {
  return adapter::memberSignature(static_cast<Fn*>(nullptr), code);
}

template <class Fn>
TMethodInfo* RegisterFunction(std::string_view name, Fn* fn, TCallConv callConv = ccRegister) {
  return RegisterMethod(nullptr, name, ckRoutine, callConv, nativeRoutine(fn).routine());
}
template <class Fn>
TMethodInfo* RegisterClassRoutine(const vcl::TClass& cls, std::string_view name, TCallKind callKind, Fn* fn) {
  return RegisterMethod(&cls, name, callKind, ccRegister, nativeMember(fn).routine());
}
// A C++ member function as an instance method of its class.
template <auto M>
TMethodInfo* RegisterObjectMethod(const vcl::TClass& cls, std::string_view name) {
  return RegisterClassRoutine(cls, name, ckMethod, &adapter::MemberThunk<decltype(M), M>::call);
}
template <class Fn>
TMethodInfo* RegisterRunnerFunction(const vcl::TClass& runnerClass, std::string_view name, Fn* fn) {
  return RegisterRunnerMethod(&runnerClass, name, ckRoutine, ccRegister, nativeRoutine(fn).routine());
}
inline TNativeRoutine rawRoutine(intptr_t code) {
  TNativeRoutine routine;
  routine.Code = code;
  return routine;
}
inline TMethodInfo* RegisterRawFunction(std::string_view name, RawRoutine fn) {
  return RegisterMethod(nullptr, name, ckRawRoutine, ccRegister, rawRoutine(reinterpret_cast<intptr_t>(fn)));
}
inline TMethodInfo* RegisterRawMethod(const vcl::TClass& cls, std::string_view name, RawMethod fn) {
  return RegisterMethod(&cls, name, ckRawMethod, ccRegister, rawRoutine(reinterpret_cast<intptr_t>(fn)));
}
// A record type: a global function that returns a new record wrapper.
inline TMethodInfo* RegisterRecord(std::string_view name, automation::ComPtr<automation::IDispatch> (*creator)()) {
  return RegisterFunction(name, creator);
}
// An event type: its parameters, described from its C++ signature, and its stubs' entry.
template <vcl::EventType E>
TEventInfo* RegisterEventTypeOf() {
  using Signature = typename E::Signature;
  return RegisterEventType(vcl::typeInfoOf<E>(), adapter::routineSignature(static_cast<Signature*>(nullptr), 0).routine(),
                           eventStubEntryOf<E>());
}

}  // namespace script_component
