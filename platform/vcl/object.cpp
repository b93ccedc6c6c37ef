/*
 * Gives objects their class records through staticClass and lets them copy from each other in two
 * steps: the default Assign hands over to the source's AssignTo, whose default raises an error. A
 * watched instance's destruction reaches one process-wide observer, so setting another replaces
 * it. Name paths are built by walking up the owners.
 */
#include "platform/vcl/object.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace vcl {

namespace {
std::atomic<DestructionObserver> destructionObserver{nullptr};
}  // namespace

void SetDestructionObserver(DestructionObserver observer) noexcept {
  destructionObserver.store(observer, std::memory_order_release);
}

TObject::~TObject() {
  // The derived parts are already gone when this runs, so ClassName called on the instance here
  // gives TObject.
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

void TPersistent::Assign(TPersistent* Source) {
  if (!Source) AssignError(nullptr);
  Source->AssignTo(this);
}

// The error is raised on Dest, so the message names this object as the source.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::DefineProperties(TFiler&) {}

TPersistent* TPersistent::GetOwner() const { return nullptr; }

std::string TPersistent::GetNamePath() const {
  std::string result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    std::string ownerPath = owner->GetNamePath();
    // An owner with an empty path adds no leading dot.
    if (!ownerPath.empty()) result = ownerPath + "." + result;
  }
  return result;
}

void TPersistent::AssignError(const TPersistent* Source) const {
  std::string sourceName = Source ? Source->ClassName() : "nil";
  rtl::FormatArg args[] = {rtl::FormatArg::ansiString(sourceName), rtl::FormatArg::ansiString(ClassName())};
  throw rtl::EConvertError(rtl::format(rtl::messageText(rtl::Msg::SAssignError), args));
}

bool objectInheritsFrom(const TObject* instance, const TClass* cls) noexcept {
  return instance && instance->InheritsFrom(cls);
}

}  // namespace vcl
