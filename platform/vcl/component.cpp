/*
 * Keeps components in a tree of owners, where destroying one also destroys what it owns.
 * InsertComponent and RemoveComponent change the tree and announce the change through
 * Notification, which runs on down the owned components. Components elsewhere can be linked by
 * FreeNotification, a list held on both sides, which the destructor works through so that the
 * others can drop their pointers. Insertions and renames are checked before anything is changed,
 * so an exception from a check leaves the old state in place.
 */
#include "platform/vcl/component.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/identifiers.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/fixups.h"

namespace vcl {

namespace {
// The name travels in the component's header, not among its properties.
TPropInfo nameProperty() { return notStored(publishedProperty<&TComponent::Name, &TComponent::SetName>("Name")); }
}  // namespace

const TClass& TComponent::staticClass() {
  static const TClass info(
      "TComponent", &TPersistent::staticClass(), []() -> TObject* { return new TComponent(nullptr); },
      {nameProperty(), publishedProperty<&TComponent::Tag, &TComponent::Tag>("Tag", 0)});
  return info;
}

// The owner hears of this component while only its TComponent part is built: the name is still
// empty, and virtual calls made on it now reach TComponent's versions, not those of a derived
// class.
TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

// Linked components are told first, while the owned components still exist. The owned ones go
// next, and the owner is told last, through RemoveComponent.
TComponent::~TComponent() {
  Destroying();
  // Each notified component drops its own entry from our list, so take the last each time.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // The back link goes before the call, so that the other component holds no entry for this one
    // whatever its handler does.
    std::erase(other->FFreeNotifies, this);
    other->Notification(this, TOperation::opRemove);
  }
  if (FComponentState & csFixups) RemoveFixups(this);
  if (FComponentState & csLoading) detail::forgetLoaded(this);
  DestroyComponents();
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

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  int current = ComponentIndex();
  // The index counts places after this component has been taken out. In a list of three, moving
  // the first to 9 gives 2: it is erased at 0 and inserted at the end.
  Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
  if (current < 0 || current == Value) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const noexcept {
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (rtl::sameName(c->FName, name)) return c;
  return nullptr;
}

// An empty name is accepted without the identifier check. FName is assigned last, so a refused
// name leaves the old one.
void TComponent::SetName(std::string_view name) {
  if (FName == name) return;
  if (!name.empty() && !rtl::isValidIdent(name)) throw EComponentError(rtl::formatMessage(rtl::Msg::SInvalidName, name));
  if (FOwner)
    FOwner->ValidateRename(this, FName, name);
  else
    ValidateRename(nullptr, FName, name);
  FName = std::string(name);
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  ValidateContainer(component);
  ValidateRename(component, "", component->FName);
  // Both checks have passed by now; an exception from either would have left the component with
  // its former owner.
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  insert(component);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  // Sent while the component is still in the list, so it hears of its own removal along with its
  // siblings.
  Notification(component, TOperation::opRemove);
  remove(component);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* child = FComponents.back();
    // Detaching the child first leaves its FOwner null, so its destructor does not call
    // RemoveComponent on this owner. Children go from the end of the list to the front.
    remove(child);
    delete child;
  }
}

void TComponent::Destroying() {
  // A component already marked ends the walk here, so the destructors of owned components do not
  // mark their subtrees again.
  if (FComponentState & csDestroying) return;
  FComponentState |= csDestroying;
  for (TComponent* c : FComponents) c->Destroying();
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

void TComponent::GetChildren(const TChildProc&, TComponent*) {}

TComponent* TComponent::GetChildOwner() { return nullptr; }

TComponent* TComponent::GetChildParent() { return this; }

TComponent* TComponent::GetParentComponent() const { return nullptr; }

bool TComponent::HasParent() const { return false; }

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::SetChildOrder(TComponent*, int) {}

void TComponent::Loaded() { ExcludeState(csLoading); }

void TComponent::ReadState(TReader& Reader) { Reader.ReadData(this); }

void TComponent::WriteState(TWriter& Writer) { Writer.WriteData(this); }

void TComponent::Updating() { IncludeState(csUpdating); }

void TComponent::Updated() { ExcludeState(csUpdating); }

// The duplicate check applies to a component this one owns and whose name really changes. A null
// AComponent, as SetName passes without an owner, skips it. While designing, the question also
// goes up the chain of owners.
void TComponent::ValidateRename(TComponent* AComponent, std::string_view CurName, std::string_view NewName) {
  if (AComponent && !rtl::sameName(CurName, NewName) && AComponent->FOwner == this && FindComponent(NewName))
    throw EComponentError(rtl::formatMessage(rtl::Msg::SDuplicateName, NewName));
  if ((FComponentState & csDesigning) && FOwner) FOwner->ValidateRename(AComponent, CurName, NewName);
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

void TComponent::ValidateInsert(TComponent*) {}

namespace {
// The halves of DesignInfo, signed, so that a position left of or above the form survives.
int16_t designLeft(int32_t info) { return static_cast<int16_t>(info & 0xFFFF); }
int16_t designTop(int32_t info) { return static_cast<int16_t>(static_cast<uint32_t>(info) >> 16); }
// The casts to 16 bits keep the sign of a negative left out of the upper half. Left -8 and top 16
// give 0x0010FFF8, which designLeft and designTop turn back into -8 and 16.
int32_t designInfo(int32_t left, int32_t top) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(top)) << 16) | static_cast<uint16_t>(left));
}
}  // namespace

// Left and Top are written separately, each when it differs from the ancestor's half, or from 0
// without an ancestor. Reading one keeps the other half of DesignInfo.
void TComponent::DefineProperties(TFiler& Filer) {
  auto* ancestor = dynamic_cast<TComponent*>(Filer.Ancestor);
  int32_t ancestorInfo = ancestor ? ancestor->DesignInfo : 0;
  Filer.DefineProperty(
      "Left", [this](TReader& r) { DesignInfo = designInfo(r.ReadInteger(), designTop(DesignInfo)); },
      [this](TWriter& w) { w.WriteInteger(designLeft(DesignInfo)); }, designLeft(DesignInfo) != designLeft(ancestorInfo));
  Filer.DefineProperty(
      "Top", [this](TReader& r) { DesignInfo = designInfo(designLeft(DesignInfo), r.ReadInteger()); },
      [this](TWriter& w) { w.WriteInteger(designTop(DesignInfo)); }, designTop(DesignInfo) != designTop(ancestorInfo));
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Dropping the entry keeps this component's destructor from calling a component that has gone.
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
