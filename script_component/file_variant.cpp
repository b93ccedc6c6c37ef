/*
 * Implements the reference-counted object behind a script's file variable, and the conversions
 * between it and a Variant. fileVariantValue gives the value a reference of its own, and
 * fileObjectOf finds the object again by querying the held interface.
 */
#include "script_component/file_variant.h"

namespace script_component {

using namespace automation;

ComPtr<IFileVariant> TFileVariant::create(std::string name) {
  return ComPtr<IFileVariant>::adopt(new TFileVariant(std::move(name)));
}

HRESULT TFileVariant::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IFileVariant || iid == IID_IUnknown) {
    *object = static_cast<IFileVariant*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

uint32_t TFileVariant::Release() {
  // fetch_sub returns the count before the subtraction, so a previous count of 1 leaves 0 and the
  // object deletes itself.
  uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

Variant fileVariantValue(IFileVariant* file) {
  Variant v = Variant::empty();
  v.vt = varUnknown;
  v.punkVal = file;
  if (file) file->AddRef();
  return v;
}

ComPtr<IFileVariant> fileObjectOf(const Variant& value) {
  const Variant& v = variantDeref(value);
  IUnknown* unknown = v.vt == varUnknown ? v.punkVal : v.vt == varDispatch ? v.pdispVal : nullptr;
  ComPtr<IFileVariant> file;
  if (unknown) unknown->QueryInterface(IID_IFileVariant, reinterpret_cast<void**>(file.out()));
  return file;
}

}  // namespace script_component
