// Event stubs: the handler records that make a component event call a script routine. One
// typed entry per event type hands the native arguments' addresses to one generic routine,
// which converts them with the event type's registered parameter descriptors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/automation/dispatch.h"
#include "platform/automation/variant.h"
#include "platform/vcl/events.h"
#include "script_component/registration_records.h"

namespace script_component {

// What a stub calls: a scripter's or a runner's CallFunction on Target, arguments in
// dispatch order.
using TEventCallFn = void (*)(void* target, const char* name, int32_t argCount, automation::Variant* args,
                              automation::Variant& result);

struct TEventStub : vcl::THandlerCode, std::enable_shared_from_this<TEventStub> {
  TEventCallFn CallFunction = nullptr;
  void* Target = nullptr;
  bool MadeByItem = false;
  // Call on into Previous after the script routine (when it is a routine by then).
  bool CallsOn = false;
  // The handler that was in the event before; changes when a stub under this one goes.
  // Read and written under GlobalLock.
  void* Previous = nullptr;
  std::string HandlerName;
  const TEventInfo* Info = nullptr;
  // Where the stub is bound.
  vcl::TObject* Instance = nullptr;
  const vcl::TPropInfo* Property = nullptr;
  // A script's assignment holds the instance's wrapper, which keeps its destruction
  // watched: the stub goes with the instance.
  automation::ComPtr<automation::IDispatch> Watch;
};

// The generic part of a stub's call: sets CurrentInstance to the handler object for the
// call, converts the arguments (addresses[i] is parameter i's native value), calls the
// script routine, and stores var arguments back. An exception of the routine passes on.
void runEventStub(const TEventStub& stub, void* data, void* const* addresses);

// The handler record to go on to after the stub, or nil: a live stub under this one (held
// for the call) or a native handler record.
struct TPreviousHandler {
  std::shared_ptr<TEventStub> Held;
  const vcl::THandlerCode* Code = nullptr;
};
TPreviousHandler previousHandlerOf(const TEventStub& stub);

namespace stub_detail {

// Where a parameter's type handler finds an argument's native value: an object pointer
// is read as TObject*, so it is copied as one; anything else is read where it lies (a var
// argument in its variable).
template <class A>
constexpr bool kObjectArgument = std::is_pointer_v<std::remove_cvref_t<A>> && !std::is_reference_v<A> &&
                                 std::is_base_of_v<vcl::TObject, std::remove_pointer_t<std::remove_cvref_t<A>>>;

template <class A>
vcl::TObject* objectOf(A& value) noexcept {
  if constexpr (kObjectArgument<A>) return value;
  else return nullptr;
}

template <class A>
void* addressOf(A& value, vcl::TObject*& object) noexcept {
  if constexpr (kObjectArgument<A>) return &object;
  else return const_cast<void*>(static_cast<const void*>(&value));
}

template <class Signature>
struct StubEntry;
template <class R, class... A>
struct StubEntry<R(A...)> {
  static R call(const vcl::THandlerCode* code, void* data, A... args) {
    // Held for the call: the script may unbind the event, or free the component, meanwhile.
    std::shared_ptr<const TEventStub> stub = static_cast<const TEventStub*>(code)->shared_from_this();
    run(*stub, data, std::index_sequence_for<A...>{}, args...);
    if (!stub->CallsOn) return R();
    TPreviousHandler previous = previousHandlerOf(*stub);
    if (!previous.Code) return R();
    using Entry = typename vcl::TEvent<void, R(A...)>::Entry;
    return reinterpret_cast<Entry>(previous.Code->Entry)(previous.Code, data, std::forward<A>(args)...);
  }

 private:
  template <size_t... I>
  static void run(const TEventStub& stub, void* data, std::index_sequence<I...>, A&... args) {
    [[maybe_unused]] vcl::TObject* objects[sizeof...(A) + 1] = {objectOf<A>(args)..., nullptr};
    void* addresses[sizeof...(A) + 1] = {addressOf<A>(args, objects[I])..., nullptr};
    runEventStub(stub, data, addresses);
  }
};

}  // namespace stub_detail

// The typed entry of stubs for events of type E.
template <vcl::EventType E>
void (*eventStubEntryOf())() {
  return reinterpret_cast<void (*)()>(&stub_detail::StubEntry<typename E::Signature>::call);
}

}  // namespace script_component
