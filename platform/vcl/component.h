// TComponent: ownership of components, names, and free notification.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/object.h"

namespace vcl {

enum class TOperation : uint8_t { opInsert, opRemove };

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
  TComponent* FindComponent(std::string_view name) const noexcept;

  const std::string& Name() const noexcept { return FName; }
  virtual void SetName(std::string_view name);
  intptr_t Tag = 0;
  bool IsDestroying() const noexcept { return FDestroying; }

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // AComponent's Notification is called with opRemove when this component is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

 protected:
  // Called on this component and passed on to its owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void insert(TComponent* component);
  void remove(TComponent* component);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  bool FDestroying = false;
};

}  // namespace vcl
