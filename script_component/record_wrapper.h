// Record wrappers: a native record held inside an object whose published properties are
// the record's fields, reached by scripts through its inner object wrapper.
#pragma once

#include <type_traits>

#include "script_component/wrappers.h"

namespace script_component {

inline constexpr IID IID_IQzRecord = {0x9d14b7a2, 0x3c55, 0x4e0f, {0xa1, 0x6e, 0x58, 0x07, 0xcb, 0x92, 0x3d, 0x14}};

class IQzRecord : public IUnknown {
 public:
  virtual void* GetRecord() = 0;
};

class TQzRecordWrapper : public vcl::TPersistent, public IDispatch, public IQzRecord {
  VCL_CLASS
 public:
  // Counting and dispatch go to the inner wrapper, which owns this object.
  HRESULT QueryInterface(const IID& iid, void** object) override;
  uint32_t AddRef() override { return Inner->AddRef(); }
  uint32_t Release() override { return Inner->Release(); }
  HRESULT GetTypeInfoCount(uint32_t* count) override { return Inner->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(uint32_t index, LCID lcid, void** info) override { return Inner->GetTypeInfo(index, lcid, info); }
  HRESULT GetIDsOfNames(const IID& iid, const char16_t* const* names, uint32_t count, LCID lcid,
                        DISPID* ids) override {
    return Inner->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  HRESULT Invoke(DISPID member, const IID& iid, LCID lcid, uint16_t flags, DISPPARAMS* params,
                 automation::Variant* result, EXCEPINFO* excepInfo, uint32_t* argErr) override {
    return Inner->Invoke(member, iid, lcid, flags, params, result, excepInfo, argErr);
  }

  // Made only on the heap, through create(): the inner wrapper deletes it.
  template <class W>
  static ComPtr<IDispatch> create() {
    static_assert(std::is_base_of_v<TQzRecordWrapper, W>);
    W* wrapper = new W();
    wrapper->bind();
    return ComPtr<IDispatch>::adopt(static_cast<IDispatch*>(wrapper));
  }

 protected:
  TQzRecordWrapper() = default;
  ~TQzRecordWrapper() override = default;

 private:
  void bind();
  TQzompWrapper* Inner = nullptr;
};

// The record of a record wrapper behind a dispatch value, or nil (nil value, or no record).
void* recordOf(IDispatch* disp) noexcept;
template <class R>
R* recordOf(const automation::Variant& value) noexcept {
  const automation::Variant& v = automation::variantDeref(value);
  return v.vt == automation::varDispatch ? static_cast<R*>(recordOf(v.pdispVal)) : nullptr;
}

// The wrapper class of a record type R. Each library unit derives one class per record
// ("__TPoint__Wrapper") whose class-information record publishes the exposed fields with
// recordField.
template <class R>
class TRecordWrapperOf : public TQzRecordWrapper {
 public:
  void* GetRecord() override { return &Record; }
  R Record{};
};

// A published property over the field F of the record that wrapper class W holds.
template <class W, auto F>
vcl::TPropInfo recordField(const char* name) {
  using T = std::remove_cvref_t<decltype(std::declval<W&>().Record.*F)>;
  return vcl::accessorProperty<T, [](const vcl::TObject* o) -> T { return static_cast<const W*>(o)->Record.*F; },
                               [](vcl::TObject* o, T v) { static_cast<W*>(o)->Record.*F = std::move(v); }>(name);
}

}  // namespace script_component
