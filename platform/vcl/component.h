// TComponent: ownership of components, names, free notification, and the hooks through
// which a component streams itself to and from form files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/vcl/object.h"

namespace vcl {

class TComponent;
class TReader;
class TWriter;

enum class TOperation : uint8_t { opInsert, opRemove };

// The states of a component, each the bit of its ordinal.
enum TComponentStateBit : uint16_t {
  csLoading = 1 << 0,
  csReading = 1 << 1,
  csWriting = 1 << 2,
  csDestroying = 1 << 3,
  csDesigning = 1 << 4,
  csAncestor = 1 << 5,
  csUpdating = 1 << 6,
  csFixups = 1 << 7,
  csFreeNotification = 1 << 8,
  csInline = 1 << 9,
  csDesignInstance = 1 << 10,
};
using TComponentState = uint16_t;

enum TComponentStyleBit : uint8_t { csInheritable = 1 << 0, csCheckPropAvail = 1 << 1, csSubComponent = 1 << 2 };
using TComponentStyle = uint8_t;

// Told of each child a component streams.
using TChildProc = std::function<void(TComponent* Child)>;

class TComponent : public TPersistent {
  VCL_CLASS
 public:
  explicit TComponent(TComponent* AOwner);
  // Frees the owned components and tells everyone who asked for a free notification.
  ~TComponent() override;

  TComponent* Owner() const noexcept { return FOwner; }
  int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const noexcept;  // nil when out of range
  int ComponentIndex() const noexcept;                // -1 without an owner
  // Moves this component within its owner's list (clamped to it).
  void SetComponentIndex(int Value);
  TComponent* FindComponent(std::string_view name) const noexcept;

  const std::string& Name() const noexcept { return FName; }
  // EComponentError when the name is not an identifier or the owner has one of that name.
  virtual void SetName(std::string_view name);
  intptr_t Tag = 0;
  // Where a designer shows a non-visual component: Left in the low 16 bits, Top in the high.
  int32_t DesignInfo = 0;

  TComponentState ComponentState() const noexcept { return FComponentState; }
  TComponentStyle ComponentStyle() const noexcept { return FComponentStyle; }
  // For the streaming system and descendants.
  void IncludeState(TComponentState state) noexcept { FComponentState |= state; }
  void ExcludeState(TComponentState state) noexcept { FComponentState &= static_cast<TComponentState>(~state); }
  bool IsDestroying() const noexcept { return (FComponentState & csDestroying) != 0; }

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();
  // Marks this component and those it owns as being destroyed.
  void Destroying();
  // AComponent's Notification is called with opRemove when this component is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // Points Field, a reference this component holds, at Value and asks to hear of Value's
  // destruction (Notification then clears Field).
  template <class T>
  void SetReference(T*& Field, T* Value) {
    if (Field == Value) return;
    if (Field) Field->RemoveFreeNotification(this);
    Field = Value;
    if (Field) Field->FreeNotification(this);
  }

  // Streaming: the children written inside this component's block (none here), who owns
  // and parents the children read inside it, and the parent among those blocks.
  virtual void GetChildren(const TChildProc& Proc, TComponent* Root);
  virtual TComponent* GetChildOwner();
  virtual TComponent* GetChildParent();
  virtual TComponent* GetParentComponent() const;
  virtual bool HasParent() const;
  virtual void SetParentComponent(TComponent* Value);
  virtual void SetChildOrder(TComponent* Child, int Order);
  // After the whole form is read and its references resolved.
  virtual void Loaded();
  virtual void ReadState(TReader& Reader);
  virtual void WriteState(TWriter& Writer);
  virtual void Updating();
  virtual void Updated();
  // The checks InsertComponent and SetName make: a duplicate name, an unsuitable owner.
  virtual void ValidateRename(TComponent* AComponent, std::string_view CurName, std::string_view NewName);
  virtual void ValidateContainer(TComponent* AComponent);
  virtual void ValidateInsert(TComponent* AComponent);
  // The design position (Left, Top) of a non-visual component.
  void DefineProperties(TFiler& Filer) override;
  std::string GetNamePath() const override { return FName; }
  TPersistent* GetOwner() const override { return FOwner; }

  // Without COM a component has no COM object: FreeOnRelease and UpdateRegistry do nothing,
  // ComObject is nil, VCLComObject is a pointer the component only keeps.
  void FreeOnRelease() noexcept {}
  static void UpdateRegistry(bool, std::string_view, std::string_view) noexcept {}
  automation::IUnknown* ComObject() const noexcept { return nullptr; }
  void* VCLComObject = nullptr;

  // Called on this component and passed on to its owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void insert(TComponent* component);
  void remove(TComponent* component);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState = 0;
  TComponentStyle FComponentStyle = csInheritable;
};

}  // namespace vcl
