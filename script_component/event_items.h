// The scripter's Events items: explicit bindings of a component's event to a script routine,
// linked through the scripter's own CallFunction so that the script is prepared on demand.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/collection.h"
#include "platform/vcl/component.h"

namespace script_component {

class TEventItem;
class TEventItems;
struct TEventStub;
class TQzScripter;

// An item of a TQzNamedItems collection.
class TQzNamedItem : public vcl::TCollectionItem {
  VCL_CLASS
 public:
  using TCollectionItem::TCollectionItem;
  std::string Name;
};

// A collection of named items.
class TQzNamedItems : public vcl::TCollection {
  VCL_CLASS
 public:
  using TCollection::TCollection;
};

// Tells its item when the item's component is destroyed.
class TFreeNotifier final : public vcl::TComponent {
  VCL_CLASS
 public:
  explicit TFreeNotifier(TEventItem* item) : vcl::TComponent(nullptr), Item(item) {}
  vcl::TComponent* Component = nullptr;
  TEventItem* Item;

 protected:
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;
};

class TEventItem final : public TQzNamedItem {
  VCL_CLASS
 public:
  TEventItem();
  ~TEventItem() override;

  bool CallExisting = true;
  vcl::TComponent* Component() const noexcept { return FComponent; }
  void SetComponent(vcl::TComponent* value);
  const std::string& Event() const noexcept { return FEvent; }
  void SetEvent(std::string_view value);
  const std::string& ScriptMethod() const noexcept { return FScriptMethod; }
  void SetScriptMethod(std::string_view value);
  bool Linked() const noexcept { return FLinked; }

  void Link();
  void Unlink();
  // Whether the event property exists and holds no handler.
  bool EventIsEmpty() const;

 private:
  TQzScripter* Scripter() const noexcept;

  vcl::TComponent* FComponent = nullptr;
  std::string FEvent;
  std::string FScriptMethod;
  std::unique_ptr<TFreeNotifier> Notifier;
  bool FLinked = false;
  const TEventStub* FStub = nullptr;  // the stub Link made, while linked
};

class TEventItems final : public TQzNamedItems {
  VCL_CLASS
 public:
  explicit TEventItems(TQzScripter* scripter);
  TEventItem* Add() { return static_cast<TEventItem*>(TQzNamedItems::Add()); }
  TEventItem* Items(int32_t index) const { return static_cast<TEventItem*>(TQzNamedItems::Items(index)); }
  TQzScripter* Scripter() const noexcept { return FScripter; }

 private:
  TQzScripter* FScripter;
};

}  // namespace script_component
