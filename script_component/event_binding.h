// Binding component events to script routines: one event property, all of a component's
// events, a module's component tree; and the event restorer, which unbinds the stubs of a
// component that is destroyed.
#pragma once

#include <set>
#include <string_view>

#include "platform/vcl/component.h"
#include "script_component/event_stubs.h"

namespace script_component {

class TScriptRunner;

// The CallFn of stubs bound for a scripter (Target is the TQzScripter) or for a runner
// (Target is the TScriptRunner).
void scripterCallFunction(void* target, const char* name, int32_t argCount, automation::Variant* args,
                          automation::Variant& result);
void runnerCallFunction(void* target, const char* name, int32_t argCount, automation::Variant* args,
                        automation::Variant& result);

// Replaces the event's handler by a stub that calls handlerName (empty: the name under which
// the handler's code is published in its object's class) through callFn on target, then,
// with callExisting, the handler that was there. Nil, and the event untouched, when there
// is no name or the event's type is not registered.
TEventStub* BindEvent(vcl::TObject* instance, const vcl::TPropInfo& eventProperty, bool callExisting,
                      std::string_view handlerName, TEventCallFn callFn, void* target);

// Removes the topmost stub of the event that force allows (any, or one no Events item made)
// and puts its previous handler back. A stub further down the event's chain is taken out of
// the chain instead. Whether a stub went.
bool UnbindEvent(vcl::TObject* instance, const vcl::TPropInfo& eventProperty, bool force);
// Removes exactly this stub (an Events item's own), wherever it is in its event's chain.
void unbindStub(const TEventStub* stub);

// Over every published event property of instance. UnbindAllEvents with a callFn removes
// only stubs of that callFn and target.
void BindAllEvents(vcl::TObject* instance, bool callExisting, TEventCallFn callFn, void* target);
void UnbindAllEvents(vcl::TObject* instance, TEventCallFn callFn, void* target, bool force);

// Over component and every component it owns, recursively: bound to the runner when
// enabled, and watched by the event restorer.
void BindModuleEvents(vcl::TComponent* component, TScriptRunner* runner, bool enabled);
void UnbindModuleEvents(vcl::TComponent* component, TScriptRunner* runner);

// The destruction hook's part: forgets every stub bound to an instance being destroyed.
void forgetStubsOfDestroyed(const vcl::TObject* instance) noexcept;

// The stubs bound to a component's events, for tests and the scripter's cleanup.
size_t stubCount(const vcl::TObject* instance);

// Unbinds the form-file stubs of a component when it is destroyed.
class TEventRestorer final : public vcl::TComponent {
  VCL_CLASS
 public:
  TEventRestorer() : vcl::TComponent(nullptr) {}
  void Add(vcl::TComponent* component);
  void Remove(vcl::TComponent* component);
  bool Contains(const vcl::TComponent* component) const noexcept { return FComponents.contains(component); }

 protected:
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

 private:
  std::set<const vcl::TComponent*> FComponents;
};

// The restorer, made on first use.
TEventRestorer& EventRestorer();

}  // namespace script_component
