// The component a form file's class becomes when the library lacks that class: it reports
// the class name, keeps every property exactly as streamed and the children read inside it,
// and writes them back unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/component.h"
#include "platform/vcl/filer.h"

namespace vcl {

// A property as the stream held it: its name and its value in the binary form.
struct TStreamedProperty {
  std::string Name;
  std::string Value;
};

class TGenericComponent : public TComponent {
 public:
  // Its class is a record of that name under TGenericComponent, one per name.
  TGenericComponent(TComponent* AOwner, std::string_view ClassName);

  // The record all generic classes descend from.
  static const TClass& staticClass();
  const TClass* ClassType() const noexcept override { return FClass; }

  const std::vector<TStreamedProperty>& StreamedProperties() const noexcept { return FProperties; }
  // The block's prefix as read, written back as it was.
  void SetStreamPrefix(TFilerFlags Flags, int32_t ChildPos) noexcept;

  void ReadState(TReader& Reader) override;
  void WriteState(TWriter& Writer) override;
  // The children read inside its block, in their order.
  void GetChildren(const TChildProc& Proc, TComponent* Root) override;
  // An inline one (a frame) owns what it holds, as a frame does.
  TComponent* GetChildOwner() override;
  // The component whose block held this one's.
  TComponent* GetParentComponent() const override { return FParent; }
  bool HasParent() const override { return FParent && FParent != Owner(); }
  void SetParentComponent(TComponent* Value) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  const TClass* FClass;
  std::vector<TStreamedProperty> FProperties;
  std::vector<TComponent*> FChildren;
  TComponent* FParent = nullptr;
  TFilerFlags FFlags = 0;
  int32_t FChildPos = 0;
};

}  // namespace vcl
