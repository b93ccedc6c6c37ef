#include "platform/vcl/component.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"

namespace vcl {

const TClass& TComponent::staticClass() {
  static const TClass info(
      "TComponent", &TPersistent::staticClass(), []() -> TObject* { return new TComponent(nullptr); },
      {publishedProperty<&TComponent::Name, &TComponent::SetName>("Name"),
       publishedProperty<&TComponent::Tag, &TComponent::Tag>("Tag")});
  return info;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FDestroying = true;
  // Each notified component drops its own entry from our list, so take the last each time.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    std::erase(other->FFreeNotifies, this);
    other->Notification(this, TOperation::opRemove);
  }
  while (!FComponents.empty()) {
    TComponent* child = FComponents.back();
    remove(child);
    delete child;
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const noexcept {
  if (index < 0 || index >= ComponentCount()) return nullptr;
  return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const noexcept {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const noexcept {
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (rtl::sameName(c->FName, name)) return c;
  return nullptr;
}

void TComponent::SetName(std::string_view name) { FName = std::string(name); }

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  insert(component);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  Notification(component, TOperation::opRemove);
  remove(component);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Both sides keep the link, so whichever dies first can tell the other.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  std::erase(FFreeNotifies, AComponent);
  std::erase(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove) std::erase(FFreeNotifies, AComponent);
  // Index loop: a handler may remove components while we pass the news on.
  for (size_t i = 0; i < FComponents.size(); ++i) FComponents[i]->Notification(AComponent, Operation);
}

void TComponent::insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::remove(TComponent* component) {
  std::erase(FComponents, component);
  component->FOwner = nullptr;
}

}  // namespace vcl
