// The scripter's Events items: linking them all, and the slots a development environment
// edits them through.
#include "platform/rtl/exceptions.h"
#include "script_component/scripter.h"

namespace script_component {

// The flag is stored even while the component is loading, when LinkAllEvents does nothing; Loaded
// then reads it and does the linking.
void TQzScripter::SetLinkEvents(bool value) {
  FLinkEvents = value;
  if (value)
    LinkAllEvents();
  else
    UnlinkAllEvents();
}

// The inherited call comes first because LinkAllEvents returns at once while csLoading is set.
void TQzScripter::Loaded() {
  TQzSimpleScripter::Loaded();
  if (FLinkEvents) LinkAllEvents();
}

void TQzScripter::LinkAllEvents() {
  if (ComponentState() & vcl::csLoading) return;
  for (int i = 0; i < FEvents->Count(); ++i) FEvents->Items(i)->Link();
}

void TQzScripter::UnlinkAllEvents() {
  for (int i = 0; i < FEvents->Count(); ++i) FEvents->Items(i)->Unlink();
}

// The items stay in FEvents with their settings, so EnableEvents can link them again.
void TQzScripter::DisableEvents() {
  ++FEventsDisabled;
  UnlinkAllEvents();
}

void TQzScripter::EnableEvents() {
  --FEventsDisabled;
  LinkAllEvents();
}

// Adding the same component, event and script method again changes nothing, not even CallExisting
// of the item already there. The same event with a different script method gets an item of its
// own.
void TQzScripter::AddEvent(vcl::TComponent* component, std::string_view event, bool callExisting,
                           std::string_view scriptMethod) {
  for (int i = 0; i < FEvents->Count(); ++i) {
    const TEventItem& item = *FEvents->Items(i);
    if (item.Component() == component && rtl::sameName(item.Event(), event) &&
        rtl::sameName(item.ScriptMethod(), scriptMethod))
      return;
  }
  TEventItem* item = FEvents->Add();
  item->CallExisting = callExisting;
  item->SetComponent(component);
  item->SetEvent(event);
  item->SetScriptMethod(scriptMethod);
}

// An empty new name deletes the matching items. The walk runs backwards because a deletion moves
// later items down: after item 1 of three goes, old item 2 sits at index 1 and has already been
// visited.
void TQzScripter::RenameScriptMethod(std::string_view oldName, std::string_view newName) {
  for (int i = FEvents->Count() - 1; i >= 0; --i) {
    TEventItem& item = *FEvents->Items(i);
    if (!rtl::sameName(item.ScriptMethod(), oldName)) continue;
    if (newName.empty())
      FEvents->Delete(i);
    else
      item.SetScriptMethod(newName);
  }
}

// Backwards for the same reason as in RenameScriptMethod.
void TQzScripter::RemoveDeadEvents() {
  for (int i = FEvents->Count() - 1; i >= 0; --i)
    if (FEvents->Items(i)->EventIsEmpty()) FEvents->Delete(i);
}

}  // namespace script_component
