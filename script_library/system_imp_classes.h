// TInterfacedObject: the root class of objects reached through interfaces, counted by
// their references and freed by the last Release.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/automation/dispatch.h"
#include "platform/vcl/object.h"

namespace script_library::system {

class TInterfacedObject : public vcl::TObject, public automation::IUnknown {
  VCL_CLASS
 public:
  automation::HRESULT QueryInterface(const automation::IID& iid, void** object) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t RefCount() const noexcept { return FRefCount.load(std::memory_order_acquire); }

 private:
  std::atomic<int32_t> FRefCount{0};
};

}  // namespace script_library::system
