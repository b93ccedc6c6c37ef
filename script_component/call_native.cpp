/*
 * Turns a call with script values into a native call and brings the results back. After the Self
 * check, raw routines receive the script's arguments directly; the others have each argument
 * converted into a slot of one zeroed buffer, and the invoker runs the resolved code on those
 * slots. The result is converted next, then the var parameters are written back. A cleanup object
 * tracks how far this got, so an exception at any step releases what exists by then.
 */
#include "script_component/call_native.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/rtl/exceptions.h"
#include "script_component/type_handlers.h"

namespace script_component {

using namespace automation;

void raiseNilSelf() {
  std::string text(rtl::messageText(rtl::Msg::SAccessViolation));
  for (std::string_view part : {std::string_view("00000000"), std::string_view("Read"), std::string_view("00000000")}) {
    size_t at = text.find('%');
    if (at == std::string::npos) break;
    text.replace(at, 2, part);
  }
  throw rtl::EAccessViolation(text);
}

namespace {

// The argument buffer: on the stack for ordinary calls, on the heap for very large ones.
class SlotBuffer {
 public:
  explicit SlotBuffer(size_t size) {
    data_ = size <= sizeof(local_) ? local_ : static_cast<std::byte*>(::operator new(size, std::align_val_t{16}));
    std::memset(data_, 0, size);
  }
  ~SlotBuffer() {
    // Memory from the aligned operator new must go back through the matching aligned delete.
    if (data_ != local_) ::operator delete(data_, std::align_val_t{16});
  }
  SlotBuffer(const SlotBuffer&) = delete;
  SlotBuffer& operator=(const SlotBuffer&) = delete;
  std::byte* data() noexcept { return data_; }

 private:
  alignas(16) std::byte local_[512];
  std::byte* data_;
};

// Releases exactly the native temporaries that were made, whatever way the call ends.
struct SlotCleanup {
  const TMethodInfo& info;
  std::byte* slots;
  std::byte* resultSlot;
  size_t made = 0;
  bool resultMade = false;
  ~SlotCleanup() {
    // Slots from made onward were never converted, so their handlers must not see them.
    for (size_t i = 0; i < made; ++i) {
      const TParamDescriptor& p = info.Params[i];
      if (p.Handler && p.Handler->Cleanup) p.Handler->Cleanup(slots + p.Offset);
    }
    if (resultMade && info.ResultHandler && info.ResultHandler->ReleaseResult) info.ResultHandler->ReleaseResult(resultSlot);
  }
};

void* resolveCode(const TMethodInfo& info, TSelfRef self) {
  if (!info.IsVirtual && !info.IsDynamic) return reinterpret_cast<void*>(info.Code);
  if (!self.Class) raiseNilSelf();
  // For dynamic methods Code holds the negated index and for virtual ones the index itself; for
  // the rest it is the address. The dynamic flag wins when both are set.
  void* code = info.IsDynamic ? self.Class->DynamicMethod(static_cast<int32_t>(-info.Code))
                              : self.Class->VirtualMethod(static_cast<int32_t>(info.Code));
  if (!code) throw rtl::EAbstractError(std::string(rtl::messageText(rtl::Msg::SAbstractError)));
  return code;
}

// Instance methods and destructors need an object, class methods and constructors just a class.
// Other kinds pass unchecked.
void checkSelf(const TMethodInfo& info, TSelfRef self) {
  switch (info.CallKind) {
    case ckMethod:
    case ckDestructor:
    case ckRawMethod:
      if (!self.Object) raiseNilSelf();
      break;
    case ckClassMethod:
    case ckConstructor:
      if (!self.Class) raiseNilSelf();
      break;
    default:
      break;
  }
}

}  // namespace

void CallNative(TSelfRef self, const TMethodInfo& info, int32_t argCount, Variant* args, Variant& result) {
  checkSelf(info, self);
  if (info.CallKind == ckRawRoutine || info.CallKind == ckRawMethod) {
    // The call finishes before result is cleared, so an exception from it leaves result untouched.
    Variant value = info.CallKind == ckRawRoutine
                        ? reinterpret_cast<RawRoutine>(info.Code)(argCount, args)
                        : reinterpret_cast<RawMethod>(info.Code)(self, argCount, args);
    variantClear(result);
    result = value;
    return;
  }
  if (!info.Invoker) throw rtl::Exception("Routine has no native form");
  void* code = resolveCode(info, self);

  // The result slot follows the argument slots in the same buffer.
  SlotBuffer buffer(static_cast<size_t>(info.ArgBufferSize) + info.ResultSize);
  std::byte* slots = buffer.data();
  std::byte* resultSlot = info.ResultSize ? slots + info.ArgBufferSize : nullptr;
  // Declared after the buffer and therefore destroyed before it, while the slots are still valid.
  SlotCleanup cleanup{info, slots, resultSlot};
  const Variant empty = Variant::empty();
  auto argument = [&](size_t j) -> Variant* {
    // Maps a declaration-order index to the reversed argument array: with three arguments,
    // parameter 0 reads args[2], and parameter 3 gives -1, hence null.
    int32_t k = argCount - 1 - static_cast<int32_t>(j);
    return k >= 0 ? &args[k] : nullptr;
  };

  for (size_t j = 0; j < info.Params.size(); ++j) {
    const TParamDescriptor& p = info.Params[j];
    Variant* arg = argument(j);
    if (p.Handler && p.Handler->ToNative) p.Handler->ToNative(*p.Handler, arg ? variantDeref(*arg) : empty, slots + p.Offset);
    // Raised after the conversion, so a slot whose conversion threw is not cleaned up.
    cleanup.made = j + 1;
  }

  info.Invoker(info, code, self, slots, resultSlot);
  // If the invoker throws, this stays false and no result is released.
  cleanup.resultMade = resultSlot != nullptr;

  variantClear(result);
  if (info.ResultHandler && info.ResultHandler->FromNative)
    info.ResultHandler->FromNative(*info.ResultHandler, resultSlot, result);

  for (size_t j = 0; j < info.Params.size(); ++j) {
    const TParamDescriptor& p = info.Params[j];
    Variant* arg = argument(j);
    // Written back are var parameters whose argument is a reference and whose handler can convert
    // from native form.
    if (!(p.Flags & pfVar) || !arg || arg->vt != varValueRef || !p.Handler || !p.Handler->FromNative) continue;
    Variant& target = variantDeref(*arg);
    if (target.vt == varValueRef) continue;  // a nil or cyclic reference has no variable
    // Converting into a temporary first means a failing conversion leaves the script's variable
    // with its old value.
    VariantHolder value;
    p.Handler->FromNative(*p.Handler, slots + p.Offset, value.get());
    variantMove(target, value.get());
  }
}

}  // namespace script_component
