/*
 * Carries a native event call into a script routine and back. The parameters are turned from their
 * native addresses into Variants, the stub's CallFunction runs the routine, and var parameters are
 * then written back to their addresses. A second function finds the handler a stub replaced, so
 * that it can be called on to.
 */
#include "script_component/event_stubs.h"

#include <array>
#include <vector>

#include "platform/automation/variant_ops.h"
#include "script_component/event_link_state.h"
#include "script_component/global_lock.h"
#include "script_component/type_handlers.h"
#include "script_component/wrappers.h"

namespace script_component {

using automation::Variant;

namespace {

// Script values of one call, on the stack for the usual few parameters; cleared whatever
// way the call ends.
class CallSlots {
 public:
  // Each parameter gets two slots, its argument and the value a var argument refers to. Eight
  // parameters fill the 16 inline slots; nine need 18 and go to the heap.
  explicit CallSlots(size_t count) : count_(count) {
    if (count > kInline) heap_.assign(2 * count, Variant::empty());
    data_ = count > kInline ? heap_.data() : inline_.data();
    for (size_t i = 0; i < 2 * count; ++i) data_[i] = Variant::empty();
  }
  ~CallSlots() {
    for (size_t i = 0; i < 2 * count_; ++i) automation::variantClear(data_[i]);
  }
  // data_ may point into inline_, so a copied object would use the slots of the original.
  CallSlots(const CallSlots&) = delete;
  CallSlots& operator=(const CallSlots&) = delete;

  // The arguments in dispatch order, and the values var arguments refer to.
  Variant* arguments() noexcept { return data_; }
  Variant& value(size_t param) noexcept { return data_[count_ + param]; }

 private:
  static constexpr size_t kInline = 8;
  size_t count_;
  std::array<Variant, 2 * kInline> inline_;
  std::vector<Variant> heap_;
  Variant* data_;
};

// The thread's module instance is the handler object for the length of the call.
class InstanceScope {
 public:
  // The earlier instance is saved, not reset to nil, so that an event fired from within another
  // handler gives the outer one its object back.
  explicit InstanceScope(vcl::TObject* instance) noexcept : saved_(CurrentInstance()) { CurrentInstance() = instance; }
  ~InstanceScope() { CurrentInstance() = saved_; }
  InstanceScope(const InstanceScope&) = delete;
  InstanceScope& operator=(const InstanceScope&) = delete;

 private:
  vcl::TObject* saved_;
};

}  // namespace

void runEventStub(const TEventStub& stub, void* data, void* const* addresses) {
  const std::vector<TParamDescriptor>& params = stub.Info->Params->Params;
  const size_t count = params.size();
  InstanceScope instance(static_cast<vcl::TObject*>(data));
  CallSlots slots(count);
  Variant* args = slots.arguments();
  for (size_t i = 0; i < count; ++i) {
    const TParamDescriptor& p = params[i];
    // Arguments lie in reverse: of three parameters, the first goes to args[2] and the last to
    // args[0].
    Variant& slot = args[count - 1 - i];
    const bool isVar = p.Flags & pfVar;
    Variant& target = isVar ? slots.value(i) : slot;
    if (p.Handler && p.Handler->FromNative) p.Handler->FromNative(*p.Handler, addresses[i], target);
    // The script writes through this reference into the value slot, which is read again after the
    // call.
    if (isVar) slot = Variant::refTo(&target);
  }
  automation::VariantHolder result;
  // The result is dropped. If the call throws, no var parameter is written back, but the slots are
  // cleared and the instance is restored.
  stub.CallFunction(stub.Target, stub.HandlerName.c_str(), static_cast<int32_t>(count), args, result.get());
  for (size_t i = 0; i < count; ++i) {
    const TParamDescriptor& p = params[i];
    if (!(p.Flags & pfVar) || !p.Handler || !p.Handler->StoreNative) continue;
    p.Handler->StoreNative(*p.Handler, automation::variantDeref(slots.value(i)), addresses[i]);
  }
}

TPreviousHandler previousHandlerOf(const TEventStub& stub) {
  std::lock_guard lock(GlobalLock());
  TPreviousHandler previous;
  if (!vcl::IsHandlerAddress(stub.Previous)) return previous;
  // Held keeps a previous stub alive after the lock is released; it stays nil when the previous
  // handler is native code.
  previous.Held = findStub(stub.Previous);
  previous.Code = static_cast<const vcl::THandlerCode*>(stub.Previous);
  return previous;
}

}  // namespace script_component
