/*
 * Carries a component block of a class the library does not know from reading to writing. The
 * constructor takes a class record from a table shared through the engine context, ReadState
 * collects properties and children, and WriteState emits prefix, names, properties and children in
 * stream order. Children and parent are plain pointers, so free notifications clear them when a
 * component goes away.
 */
#include "platform/vcl/generic_component.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/string_stream.h"

namespace vcl {

namespace {

// A class record made for a class name the library lacks; it owns the name it points to.
struct GenericClass {
  explicit GenericClass(std::string_view name)
      : Name(name), Class(Name.c_str(), &TGenericComponent::staticClass(), nullptr) {}
  std::string Name;
  // Points into Name, so Name must be declared first and the record must stay at one address.
  TClass Class;
};

// The records made so far, one per spelling of a class name, so that each component writes
// back its class as the stream spelled it.
struct GenericClasses {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<GenericClass>, std::less<>> classes;

  const TClass* classNamed(std::string_view name) {
    std::lock_guard guard(lock);
    // A new spelling gets an empty entry here, filled on the next line. The lock spans both steps,
    // so two threads cannot make two records for one name.
    auto& entry = classes[std::string(name)];
    if (!entry) entry = std::make_unique<GenericClass>(name);
    return &entry->Class;
  }
};

}  // namespace

const TClass& TGenericComponent::staticClass() {
  static const TClass info("TGenericComponent", &TComponent::staticClass(), nullptr);
  return info;
}

TGenericComponent::TGenericComponent(TComponent* AOwner, std::string_view ClassName)
    : TComponent(AOwner), FClass(rtl::engine().part<GenericClasses>().classNamed(ClassName)) {}

void TGenericComponent::SetStreamPrefix(TFilerFlags Flags, int32_t ChildPos) noexcept {
  FFlags = Flags;
  FChildPos = ChildPos;
}

void TGenericComponent::ReadState(TReader& Reader) {
  while (!Reader.EndOfList()) {
    TStreamedProperty property{Reader.ReadStr(), {}};
    TStringStream value;
    {
      // The flush pushes buffered bytes into value, and the scope ends the writer before they are
      // taken.
      TWriter writer(value);
      Reader.CopyValue(writer);
      writer.FlushBuffer();
    }
    property.Value = value.DataString();
    FProperties.push_back(std::move(property));
  }
  Reader.ReadListEnd();
  Reader.ReadChildren(this, [this](TComponent* child) {
    // A child reported twice is kept once, or WriteState would write it twice.
    if (std::find(FChildren.begin(), FChildren.end(), child) != FChildren.end()) return;
    FChildren.push_back(child);
    child->FreeNotification(this);
  });
}

TComponent* TGenericComponent::GetChildOwner() { return (ComponentState() & csInline) ? this : nullptr; }

void TGenericComponent::WriteState(TWriter& Writer) {
  Writer.WritePrefix(FFlags, FChildPos);
  Writer.WriteStr(ClassName());
  Writer.WriteStr(Name());
  for (const TStreamedProperty& p : FProperties) {
    Writer.WriteStr(p.Name);
    // The value is already encoded, so its bytes go out raw.
    Writer.Write(p.Value);
  }
  // This end closes the properties, even when there are none; the one after the loop closes the
  // children.
  Writer.WriteListEnd();
  for (TComponent* child : FChildren) Writer.WriteComponent(child);
  Writer.WriteListEnd();
}

void TGenericComponent::GetChildren(const TChildProc& Proc, TComponent*) {
  // A copy: writing a child must not disturb the walk.
  std::vector<TComponent*> children = FChildren;
  for (TComponent* child : children) Proc(child);
}

void TGenericComponent::SetParentComponent(TComponent* Value) {
  if (FParent == Value) return;
  if (FParent && FParent != Owner()) FParent->RemoveFreeNotification(this);
  FParent = Value;
  if (FParent) FParent->FreeNotification(this);
}

void TGenericComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove) {
    // Erasing a component that is not a child changes nothing.
    std::erase(FChildren, AComponent);
    if (AComponent == FParent) FParent = nullptr;
  }
  TComponent::Notification(AComponent, Operation);
}

}  // namespace vcl
