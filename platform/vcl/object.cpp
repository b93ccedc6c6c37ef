#include "platform/vcl/object.h"

namespace vcl {

namespace {
std::atomic<DestructionObserver> destructionObserver{nullptr};
}  // namespace

void SetDestructionObserver(DestructionObserver observer) noexcept {
  destructionObserver.store(observer, std::memory_order_release);
}

TObject::~TObject() {
  if (!IsDestructionWatched()) return;
  if (DestructionObserver observer = destructionObserver.load(std::memory_order_acquire))
    observer(this);
}

const TClass& TObject::staticClass() {
  static const TClass info("TObject", nullptr, [] { return new TObject(); });
  return info;
}

const TClass& TPersistent::staticClass() {
  static const TClass info("TPersistent", &TObject::staticClass(),
                           []() -> TObject* { return new TPersistent(); });
  return info;
}

bool objectInheritsFrom(const TObject* instance, const TClass* cls) noexcept {
  return instance && instance->InheritsFrom(cls);
}

}  // namespace vcl
