/*
 * Puts stubs that call script routines in front of an event's native handler and takes them out
 * again. A stub becomes the event's method code and keeps the code it replaced in Previous, so
 * repeated binding builds a chain with the newest stub on top. StubList maps that code pointer to
 * its stub, shares ownership of it, and is how a raw code pointer is recognised as a stub. Changes
 * to chains and list happen under GlobalLock, which is often taken again by a thread that already
 * holds it, so it must stay re-entrant.
 */
#include "script_component/event_binding.h"

#include <mutex>
#include <string>

#include "platform/rtl/engine_context.h"
#include "script_component/event_link_state.h"
#include "script_component/global_lock.h"
#include "script_component/registry.h"
#include "script_component/script_runner.h"
#include "script_component/scripter.h"
#include "script_component/wrappers.h"

namespace script_component {

namespace {

// Binding has to read the old handler and write the new one, so a method property lacking either
// accessor does not count as an event.
bool isEventProperty(const vcl::TPropInfo& p) {
  return p.Access == vcl::TPropAccess::Method && p.GetMethod && p.SetMethod;
}

// This address serves both as the event's code and as the key in StubList. Convert through here,
// because the handler record need not lie at the stub's own address.
const void* codeOf(const TEventStub* stub) { return static_cast<const vcl::THandlerCode*>(stub); }

// A component in its destructor: its class is no longer its own and its events are going,
// so its stubs are only forgotten.
bool isDying(const vcl::TObject* instance) {
  return instance->InheritsFrom(&vcl::TComponent::staticClass()) &&
         static_cast<const vcl::TComponent*>(instance)->IsDestroying();
}

template <class Match>
void forgetStubsOf(const vcl::TObject* instance, Match match) {
  // Compares the instance by address only and writes neither its event properties nor any Previous
  // link, so it suits an object whose events are going anyway.
  std::erase_if(eventLinkState().StubList,
                [&](const auto& entry) { return entry.second->Instance == instance && match(*entry.second); });
}

// Takes the first stub of the event's chain that match accepts out of the chain. The chain
// is followed only through stubs bound to this very event.
template <class Match>
bool removeFromChain(vcl::TObject* instance, const vcl::TPropInfo& prop, Match match) {
  std::lock_guard lock(GlobalLock());
  auto& list = eventLinkState().StubList;
  if (isDying(instance)) {
    size_t before = list.size();
    // Unlike the walk below, which takes out one stub, this drops all matching stubs of the event
    // at once.
    forgetStubsOf(instance, [&](const TEventStub& s) { return s.Property == &prop && match(s); });
    return list.size() != before;
  }
  const vcl::TMethod current = prop.GetMethod(instance);
  TEventStub* above = nullptr;
  // With stubs C, B, A above native handler H, removing B steps past C and sets C's Previous to A,
  // while the event still holds C. Removing C instead writes B into the event. Reaching H ends the
  // walk with false, since H is not in the list.
  for (const void* code = current.Code;;) {
    auto it = list.find(code);
    if (it == list.end()) return false;
    TEventStub* stub = it->second.get();
    // An event may hold a handler copied from another event; a stub found that way belongs to the
    // other chain and must not be changed from here.
    if (stub->Instance != instance || stub->Property != &prop) return false;
    if (!match(*stub)) {
      above = stub;
      code = stub->Previous;
      continue;
    }
    if (above)
      above->Previous = stub->Previous;
    else
      prop.SetMethod(instance, vcl::TMethod{stub->Previous, current.Data});
    // Comes last, because dropping the list's reference may destroy the stub whose Previous was
    // just read.
    list.erase(it);
    return true;
  }
}

template <class Fn>
void forEachEvent(vcl::TObject* instance, Fn fn) {
  if (!instance) return;
  for (const vcl::TPropInfo* p : instance->ClassType()->AllProperties())
    if (isEventProperty(*p)) fn(*p);
}

}  // namespace

void scripterCallFunction(void* target, const char* name, int32_t argCount, automation::Variant* args,
                          automation::Variant& result) {
  static_cast<TQzScripter*>(target)->CallFunction(name, argCount, args, result);
}

void runnerCallFunction(void* target, const char* name, int32_t argCount, automation::Variant* args,
                        automation::Variant& result) {
  auto* runner = static_cast<TScriptRunner*>(target);
  // A runner without a live TQzScripter is called directly, with no busy mark to set and nothing
  // to settle afterwards.
  auto* scripter = dynamic_cast<TQzScripter*>(runner->LiveScripter());
  if (!scripter) {
    runner->CallFunction(name, argCount, args, result);
    return;
  }
  {
    // The inner block matters: it ends the busy scope before SettleModuleGone is called.
    TQzScripter::BusyScope busy(*scripter);
    runner->CallFunction(name, argCount, args, result);
  }
  // A handler that freed its own module: with nothing of the scripter's running any more,
  // it may go now.
  scripter->SettleModuleGone();
}

TEventStub* BindEvent(vcl::TObject* instance, const vcl::TPropInfo& eventProperty, bool callExisting,
                      std::string_view handlerName, TEventCallFn callFn, void* target) {
  if (!instance || !isEventProperty(eventProperty) || !callFn) return nullptr;
  std::lock_guard lock(GlobalLock());
  const vcl::TMethod current = eventProperty.GetMethod(instance);
  std::string name(handlerName);
  if (name.empty()) {
    // An empty name is looked up in the class of the handler's object, so Data must be nil or
    // point to a TObject.
    if (!current.Data) return nullptr;
    const char* published = static_cast<vcl::TObject*>(current.Data)->ClassType()->MethodName(current.Code);
    if (!published) return nullptr;
    name = published;
  }
  // The last check that can refuse; up to here neither the list nor the event has been changed.
  const TEventInfo* info = FindEventType(eventProperty.PropType);
  if (!info || !info->StubEntry) return nullptr;
  auto stub = std::make_shared<TEventStub>();
  stub->Entry = info->StubEntry;
  stub->CallFunction = callFn;
  stub->Target = target;
  // Calling on needs both the caller's wish and replaced code that is a handler address. Previous
  // is stored in either case, because unbinding has to put it back.
  stub->CallsOn = callExisting && vcl::IsHandlerAddress(current.Code);
  stub->Previous = current.Code;
  stub->HandlerName = std::move(name);
  stub->Info = info;
  stub->Instance = instance;
  // Kept and later compared by address, so pass the class's own property record, which must
  // outlive the stub, and not a temporary copy.
  stub->Property = &eventProperty;
  // The list keeps the stub alive after this function returns. The raw pointer handed back is
  // therefore good only while the entry stays in the list, unless someone else shares the stub.
  eventLinkState().StubList.emplace(codeOf(stub.get()), stub);
  // Data stays that of the replaced handler: the handler below still needs its object, and removal
  // writes the same Data back.
  eventProperty.SetMethod(instance, vcl::TMethod{const_cast<void*>(codeOf(stub.get())), current.Data});
  return stub.get();
}

// Takes one stub per call on a live instance, so a caller that wants them all gone repeats it
// until it returns false. Without force, item stubs are stepped over and stay in the chain.
bool UnbindEvent(vcl::TObject* instance, const vcl::TPropInfo& eventProperty, bool force) {
  if (!instance || !isEventProperty(eventProperty)) return false;
  return removeFromChain(instance, eventProperty, [&](const TEventStub& s) { return force || !s.MadeByItem; });
}

void unbindStub(const TEventStub* stub) {
  if (!stub) return;
  std::lock_guard lock(GlobalLock());
  // The stub may already have been dropped along with its instance, so its address is looked up
  // before anything is read through it.
  if (!findStub(codeOf(stub))) return;
  removeFromChain(stub->Instance, *stub->Property, [&](const TEventStub& s) { return &s == stub; });
}

// The empty name makes BindEvent use the published name of each current handler, so events without
// such a handler are passed over.
void BindAllEvents(vcl::TObject* instance, bool callExisting, TEventCallFn callFn, void* target) {
  forEachEvent(instance, [&](const vcl::TPropInfo& p) { BindEvent(instance, p, callExisting, {}, callFn, target); });
}

// A nil callFn matches stubs of whatever target, and target is then ignored. On a live instance at
// most one stub per event goes in one call.
void UnbindAllEvents(vcl::TObject* instance, TEventCallFn callFn, void* target, bool force) {
  forEachEvent(instance, [&](const vcl::TPropInfo& p) {
    removeFromChain(instance, p, [&](const TEventStub& s) {
      return (force || !s.MadeByItem) && (!callFn || (s.CallFunction == callFn && s.Target == target));
    });
  });
}

void BindModuleEvents(vcl::TComponent* component, TScriptRunner* runner, bool enabled) {
  if (!component) return;
  if (enabled) {
    BindAllEvents(component, true, &runnerCallFunction, runner);
    EventRestorer().Add(component);
  }
  for (int i = 0; i < component->ComponentCount(); ++i) BindModuleEvents(component->Components(i), runner, enabled);
}

// Leaves the stubs of Events items and of other runners in place, even where they share an event
// with this runner's stub.
void UnbindModuleEvents(vcl::TComponent* component, TScriptRunner* runner) {
  if (!component) return;
  UnbindAllEvents(component, &runnerCallFunction, runner, false);
  EventRestorer().Remove(component);
  for (int i = 0; i < component->ComponentCount(); ++i) UnbindModuleEvents(component->Components(i), runner);
}

void forgetStubsOfDestroyed(const vcl::TObject* instance) noexcept {
  std::lock_guard lock(GlobalLock());
  auto& list = eventLinkState().StubList;
  // Takes item-made stubs too, unlike the restorer. The instance is only compared by address,
  // never called.
  if (!list.empty()) forgetStubsOf(instance, [](const TEventStub&) { return true; });
}

size_t stubCount(const vcl::TObject* instance) {
  std::lock_guard lock(GlobalLock());
  size_t n = 0;
  for (const auto& [code, stub] : eventLinkState().StubList)
    if (stub->Instance == instance) ++n;
  return n;
}

// --- the event restorer -----------------------------------------------------------------

const vcl::TClass& TEventRestorer::staticClass() {
  static const vcl::TClass info("TEventRestorer", &vcl::TComponent::staticClass(), nullptr);
  return info;
}

void TEventRestorer::Add(vcl::TComponent* component) {
  std::lock_guard lock(GlobalLock());
  // Only a first insertion asks for the notification, so adding a component twice still leaves one
  // request for Remove to withdraw.
  if (FComponents.insert(component).second) component->FreeNotification(this);
}

void TEventRestorer::Remove(vcl::TComponent* component) {
  std::lock_guard lock(GlobalLock());
  if (FComponents.erase(component)) component->RemoveFreeNotification(this);
}

void TEventRestorer::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TComponent::Notification(component, operation);
  if (operation != vcl::TOperation::opRemove) return;
  std::lock_guard lock(GlobalLock());
  if (!FComponents.erase(component)) return;
  // Item-made stubs are left to their item, whose own notifier unlinks them.
  forgetStubsOf(component, [](const TEventStub& s) { return !s.MadeByItem; });
}

TEventRestorer& EventRestorer() {
  // Held over the test and the creation, so that two threads cannot each make a restorer.
  std::lock_guard lock(GlobalLock());
  auto& restorer = eventLinkState().EventRestorer;
  if (!restorer) restorer = std::make_unique<TEventRestorer>();
  return *restorer;
}

// --- the state --------------------------------------------------------------------------

// The lock is made first, so that it outlives the restorer; the wrappers, so that they
// outlive the stubs that hold them.
EventLinkState::EventLinkState() {
  GlobalLock();
  WrapperList();
}

// Defined here because the header only declares TEventRestorer, and the unique_ptr needs the
// complete class to delete it.
EventLinkState::~EventLinkState() = default;

EventLinkState& eventLinkState() { return rtl::engine().part<EventLinkState>(); }

// Returns a share in the stub, so the caller can go on using it even if it is unbound once the
// lock is released.
std::shared_ptr<TEventStub> findStub(const void* code) {
  std::lock_guard lock(GlobalLock());
  auto& list = eventLinkState().StubList;
  auto it = list.find(code);
  return it == list.end() ? nullptr : it->second;
}

}  // namespace script_component
