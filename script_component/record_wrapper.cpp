/*
 * Ties a record-holding object to an inner wrapper that counts its references and deletes it, and
 * finds the record again behind a dispatch value.
 */
#include "script_component/record_wrapper.h"

namespace script_component {

using namespace automation;

const vcl::TClass& TQzRecordWrapper::staticClass() {
  static const vcl::TClass info("TQzRecordWrapper", &vcl::TPersistent::staticClass(), nullptr);
  return info;
}

// Must run before any interface call, because counting and dispatch go through Inner, which is nil
// until then.
void TQzRecordWrapper::bind() {
  // The inner wrapper takes the creator's reference and owns this object from now on.
  Inner = GetWrapper(static_cast<vcl::TObject*>(this), nullptr, false).detach();
  Inner->TakeOwnership();
}

HRESULT TQzRecordWrapper::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IQzRecord) {
    *object = static_cast<IQzRecord*>(this);
    AddRef();
    return S_OK;
  }
  if (iid == automation::IID_IDispatch || iid == automation::IID_IUnknown) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return Inner->QueryInterface(iid, object);
}

void* recordOf(IDispatch* disp) noexcept {
  if (!disp) return nullptr;
  IQzRecord* record = nullptr;
  if (disp->QueryInterface(IID_IQzRecord, reinterpret_cast<void**>(&record)) != S_OK || !record) return nullptr;
  // The pointer leads into the wrapper and carries no reference, so it is good only while the
  // caller keeps disp alive.
  void* data = record->GetRecord();
  record->Release();
  return data;
}

}  // namespace script_component
