/*
 * Keeps the stub of an Events item in step with the item's component, event and routine name. The
 * setters take the old stub out, change their field and try to link again; Link makes a stub only
 * when the scripter's state and all three settings allow it, and otherwise leaves the item
 * unlinked. A notifier owned by the item hears of the component's destruction and clears the
 * item's pointer to it.
 */
#include "script_component/event_items.h"

#include <mutex>

#include "script_component/event_binding.h"
#include "script_component/global_lock.h"
#include "script_component/scripter.h"

namespace script_component {

// --- collections ------------------------------------------------------------------------

const vcl::TClass& TQzNamedItem::staticClass() {
  static const vcl::TClass info("TQzNamedItem", &vcl::TCollectionItem::staticClass(), nullptr,
                                {vcl::publishedProperty<&TQzNamedItem::Name, &TQzNamedItem::Name>("Name")});
  return info;
}

const vcl::TClass& TQzNamedItems::staticClass() {
  static const vcl::TClass info("TQzNamedItems", &vcl::TCollection::staticClass(), nullptr);
  return info;
}

const vcl::TClass& TEventItems::staticClass() {
  static const vcl::TClass info("TEventItems", &TQzNamedItems::staticClass(), nullptr);
  return info;
}

TEventItems::TEventItems(TQzScripter* scripter)
    : TQzNamedItems(TEventItem::staticClass(), scripter), FScripter(scripter) {}

// --- the notifier -----------------------------------------------------------------------

const vcl::TClass& TFreeNotifier::staticClass() {
  static const vcl::TClass info("TFreeNotifier", &vcl::TComponent::staticClass(), nullptr);
  return info;
}

void TFreeNotifier::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TComponent::Notification(component, operation);
  // Clearing the component also unlinks the item. The removal recognises a component in its
  // destructor and then only forgets the stub, without writing to its events.
  if (operation == vcl::TOperation::opRemove && component == Component) Item->SetComponent(nullptr);
}

// --- the item ---------------------------------------------------------------------------

const vcl::TClass& TEventItem::staticClass() {
  using Self = TEventItem;
  // Component, Event and ScriptMethod go through their setters and so relink. CallExisting is a
  // plain field that is read when a stub is made, so a change to it takes effect at the next Link.
  static const vcl::TClass info(
      "TEventItem", &TQzNamedItem::staticClass(), []() -> vcl::TObject* { return new TEventItem(); },
      {vcl::publishedProperty<&Self::CallExisting, &Self::CallExisting>("CallExisting"),
       vcl::accessorProperty<vcl::TComponent*,
                             [](const vcl::TObject* o) { return static_cast<const Self*>(o)->Component(); },
                             [](vcl::TObject* o, vcl::TComponent* v) { static_cast<Self*>(o)->SetComponent(v); }>(
           "Component"),
       vcl::accessorProperty<std::string, [](const vcl::TObject* o) { return static_cast<const Self*>(o)->Event(); },
                             [](vcl::TObject* o, std::string v) { static_cast<Self*>(o)->SetEvent(v); }>("Event"),
       vcl::accessorProperty<std::string,
                             [](const vcl::TObject* o) { return static_cast<const Self*>(o)->ScriptMethod(); },
                             [](vcl::TObject* o, std::string v) { static_cast<Self*>(o)->SetScriptMethod(v); }>(
           "ScriptMethod")});
  return info;
}

TEventItem::TEventItem() : Notifier(std::make_unique<TFreeNotifier>(this)) {}

TEventItem::~TEventItem() {
  // The stub goes while the component pointer is still set, and the notifier is withdrawn before
  // its unique_ptr frees it; otherwise the component would be left with a dangling pointer.
  Unlink();
  if (FComponent) FComponent->RemoveFreeNotification(Notifier.get());
}

TQzScripter* TEventItem::Scripter() const noexcept {
  // Gives nil for an item in no collection or in one of another class, and Link then does nothing.
  auto* items = dynamic_cast<TEventItems*>(Collection());
  return items ? items->Scripter() : nullptr;
}

void TEventItem::SetComponent(vcl::TComponent* value) {
  if (value == FComponent) return;
  Unlink();
  if (FComponent) FComponent->RemoveFreeNotification(Notifier.get());
  FComponent = value;
  // The notifier compares against its own copy of the pointer, so the two must change together.
  Notifier->Component = value;
  if (!value) return;
  value->FreeNotification(Notifier.get());
  Link();
}

void TEventItem::SetEvent(std::string_view value) {
  // An unchanged value keeps the stub where it is in the event's chain; relinking would move it to
  // the top.
  if (value == FEvent) return;
  Unlink();
  FEvent = value;
  Link();
}

void TEventItem::SetScriptMethod(std::string_view value) {
  if (value == FScriptMethod) return;
  Unlink();
  FScriptMethod = value;
  Link();
}

void TEventItem::Link() {
  TQzScripter* scripter = Scripter();
  if (FLinked || !scripter || scripter->EventsDisabled() > 0) return;
  // While loading, the settings arrive one by one and the setters bind nothing, so Link has to be
  // called again once loading is over.
  if (scripter->ComponentState() & (vcl::csLoading | vcl::csDesigning)) return;
  if (!FComponent || FEvent.empty() || FScriptMethod.empty()) return;
  const vcl::TPropInfo* property = FComponent->ClassType()->FindProperty(FEvent);
  if (!property || property->Access != vcl::TPropAccess::Method) return;
  // Marked under the lock, so that no unbinding sees it as a form-file stub meanwhile.
  std::lock_guard lock(GlobalLock());
  TEventStub* stub = BindEvent(FComponent, *property, CallExisting, FScriptMethod, &scripterCallFunction, scripter);
  // BindEvent refuses, for example, an event type that is not registered; the item then stays
  // unlinked and a later Link may try again.
  if (!stub) return;
  stub->MadeByItem = true;
  FStub = stub;
  FLinked = true;
}

void TEventItem::Unlink() {
  if (!FLinked) return;
  // FStub may point to a stub that is already forgotten; unbindStub looks it up first and then
  // does nothing.
  unbindStub(FStub);
  FStub = nullptr;
  FLinked = false;
}

// False also when the component or the event property is missing, so false alone does not prove
// that a handler is there.
bool TEventItem::EventIsEmpty() const {
  if (!FComponent) return false;
  const vcl::TPropInfo* property = FComponent->ClassType()->FindProperty(FEvent);
  return property && property->Access == vcl::TPropAccess::Method && !property->GetMethod(FComponent).Code;
}

}  // namespace script_component
