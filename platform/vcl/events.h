// Event types: method pointers whose code is a handler record, called with the handler's
// object and the event's arguments; the handlers native code makes from member functions;
// and the event types of the class library.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/vcl/type_info.h"

namespace vcl {

class TComponent;
class TReader;
class TStream;
class TWriter;

// Codes below this are the numbers a form file gives to handler names it could not
// resolve (see the reader); they are never called.
inline constexpr uintptr_t kFirstHandlerAddress = 65536;
inline bool IsHandlerAddress(const void* code) noexcept {
  return reinterpret_cast<uintptr_t>(code) >= kFirstHandlerAddress;
}

// What an assigned event's Code points at. Entry is the event type's typed routine, stored
// erased; it gets this record back, so that a handler may carry state of its own.
struct THandlerCode {
  void (*Entry)() = nullptr;
};

template <class Tag, class Signature>
struct TEvent;

// An event of a type Tag with parameters A...; Data is the handler object, as TObject*.
template <class Tag, class R, class... A>
struct TEvent<Tag, R(A...)> : TMethod {
  using Signature = R(A...);
  using Entry = R (*)(const THandlerCode* code, void* data, A... args);

  TEvent() = default;
  TEvent(const TMethod& method) noexcept : TMethod(method) {}

  bool Assigned() const noexcept { return Code != nullptr; }
  // Calls the handler; without one, or with an unresolved form-file handler number, nothing
  // happens and the result is the default.
  R operator()(A... args) const {
    if (!IsHandlerAddress(Code)) return R();
    const auto* code = static_cast<const THandlerCode*>(Code);
    return reinterpret_cast<Entry>(code->Entry)(code, Data, std::forward<A>(args)...);
  }
};

template <class T>
concept EventType = std::is_base_of_v<TMethod, T> && requires { typename T::Signature; T::typeInfo(); };

// Declares an event type; VCL_EVENT_TYPE_INFO(Name) in one source file defines its type
// information, so that it is one record however many libraries use the type.
#define VCL_EVENT_TYPE(Name, ...)                        \
  struct Name : ::vcl::TEvent<Name, __VA_ARGS__> {       \
    using TEvent::TEvent;                                \
    static const ::vcl::TTypeInfo& typeInfo() noexcept;  \
  }
#define VCL_EVENT_TYPE_INFO_NAMED(Name, TypeName)                        \
  const ::vcl::TTypeInfo& Name::typeInfo() noexcept {                    \
    static const ::vcl::TTypeInfo info{::vcl::TTypeKind::tkMethod, TypeName}; \
    return info;                                                         \
  }
#define VCL_EVENT_TYPE_INFO(Name) VCL_EVENT_TYPE_INFO_NAMED(Name, #Name)

namespace detail {
template <auto M>
struct MemberOf;
template <class C, class R, class... A, R (C::*M)(A...)>
struct MemberOf<M> {
  using Class = C;
};

template <class E, class Signature = typename E::Signature>
struct MethodHandler;
template <class E, class R, class... A>
struct MethodHandler<E, R(A...)> {
  template <auto M>
  static R call(const THandlerCode*, void* data, A... args) {
    using C = typename MemberOf<M>::Class;
    return (static_cast<C*>(static_cast<TObject*>(data))->*M)(std::forward<A>(args)...);
  }
  template <auto M>
  static inline const THandlerCode code{reinterpret_cast<void (*)()>(&call<M>)};
};
}  // namespace detail

// The handler record of member function M for events of type E.
template <EventType E, auto M>
const THandlerCode* MethodHandlerCode() noexcept {
  return &detail::MethodHandler<E>::template code<M>;
}

// An event value that calls object->*M.
template <EventType E, auto M, class C>
E MethodHandler(C* object) noexcept {
  return E(TMethod{const_cast<THandlerCode*>(MethodHandlerCode<E, M>()), static_cast<TObject*>(object)});
}

// How a form closes when asked to.
enum class TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

VCL_EVENT_TYPE(TNotifyEvent, void(TObject* Sender));
VCL_EVENT_TYPE(THelpEvent, bool(uint16_t Command, int32_t Data, bool& CallHelp));
VCL_EVENT_TYPE(TGetStrProc, void(const automation::AnsiString& S));
VCL_EVENT_TYPE(TGetChildProc, void(TComponent* Child));
VCL_EVENT_TYPE(TThreadMethod, void());
VCL_EVENT_TYPE(TReadComponentsProc, void(TComponent* Component));
// The filer's own procedure types of these names are plain functions (filer.h); their
// event types, registered under the same names, are these.
VCL_EVENT_TYPE(TReaderProcEvent, void(TReader* Reader));
VCL_EVENT_TYPE(TWriterProcEvent, void(TWriter* Writer));
VCL_EVENT_TYPE(TStreamProcEvent, void(TStream* Stream));
VCL_EVENT_TYPE(TReaderError, void(TReader* Reader, const automation::AnsiString& Message, bool& Handled));
VCL_EVENT_TYPE(TFindMethodEvent, void(TReader* Reader, const automation::AnsiString& MethodName, void*& Address, bool& Error));
VCL_EVENT_TYPE(TReferenceNameEvent, void(TReader* Reader, automation::AnsiString& Name));
VCL_EVENT_TYPE(TSetNameEvent, void(TReader* Reader, TComponent* Component, automation::AnsiString& Name));
VCL_EVENT_TYPE(TCloseEvent, void(TObject* Sender, TCloseAction& Action));
VCL_EVENT_TYPE(TCloseQueryEvent, void(TObject* Sender, bool& CanClose));
// E is the exception object scripts see.
VCL_EVENT_TYPE(TExceptionEvent, void(TObject* Sender, TObject* E));
VCL_EVENT_TYPE(TIdleEvent, void(TObject* Sender, bool& Done));
// Wnd is the dialog's window handle.
VCL_EVENT_TYPE(TFDApplyEvent, void(TObject* Sender, intptr_t Wnd));

}  // namespace vcl
