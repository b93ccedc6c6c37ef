// The root class TObject, whose every instance knows its class, TPersistent, and the hook
// that tells an observer of an instance's destruction before its memory is released.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/vcl/class_info.h"

// Declares a class's class-information record and makes its instances report it.
#define VCL_CLASS                                                     \
 public:                                                              \
  static const ::vcl::TClass& staticClass();                          \
  const ::vcl::TClass* ClassType() const noexcept override { return &staticClass(); }

namespace vcl {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  static const TClass& staticClass();
  virtual const TClass* ClassType() const noexcept { return &staticClass(); }
  const char* ClassName() const noexcept { return ClassType()->ClassName; }
  bool InheritsFrom(const TClass* cls) const noexcept { return ClassType()->InheritsFrom(cls); }

  // Asks that the destruction observer be told when this instance is destroyed.
  void WatchDestruction(bool watch) noexcept { FDestructionWatched.store(watch, std::memory_order_release); }
  bool IsDestructionWatched() const noexcept { return FDestructionWatched.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> FDestructionWatched{false};
};

// Told, inside the root destructor, of every watched instance that is being destroyed.
using DestructionObserver = void (*)(TObject* instance);
void SetDestructionObserver(DestructionObserver observer) noexcept;

class TFiler;

// An object that can copy itself from another and stream properties beyond its published
// ones.
class TPersistent : public TObject {
  VCL_CLASS
 public:
  // Copies Source into this object. A class that cannot copy from Source's class asks
  // Source's AssignTo; EConvertError when neither side can.
  virtual void Assign(TPersistent* Source);
  virtual void AssignTo(TPersistent* Dest);
  // Declares the unpublished properties a form file holds for this object.
  virtual void DefineProperties(TFiler& Filer);
  // The object this one is part of, for its name path; nil here.
  virtual TPersistent* GetOwner() const;
  // The name by which a designer shows this object: "Owner.Class" here.
  virtual std::string GetNamePath() const;

 protected:
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

}  // namespace vcl
