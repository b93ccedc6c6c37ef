/*
 * Builds values that own storage, checks typed reads, and does the slow part of copying and
 * clearing, along with support for dispatch objects. A copy adds a reference to the source's
 * storage, clears the destination and then copies the 16 bytes, so each owning holder owes one
 * clear. Values with the by-reference flag own nothing, and sharing and clearing both skip them.
 * The inline functions in the header come here when a kind of 8 or above is involved.
 */
#include "platform/automation/variant.h"

#include "platform/automation/dispatch.h"
#include "platform/automation/safe_array.h"
#include "platform/rtl/exceptions.h"

namespace automation {

Variant Variant::fromString(std::string_view bytes) {
  Variant r = make(varString);
  r.strVal = ansi::allocate(bytes);
  return r;
}

Variant Variant::adoptString(AnsiString s) noexcept {
  Variant r = make(varString);
  r.strVal = s.release();
  return r;
}

Variant Variant::fromWide(std::u16string_view text) {
  Variant r = make(varOleStr);
  // Empty text is held as a nil BSTR, with no allocation.
  r.bstrVal = text.empty() ? nullptr : sysAllocString(text);
  return r;
}

Variant Variant::fromUtf8AsWide(std::string_view text) {
  Variant r = make(varOleStr);
  r.bstrVal = bstrFromUtf8(text);
  return r;
}

Variant Variant::fromDispatch(IDispatch* d) noexcept {
  Variant r = make(varDispatch);
  r.pdispVal = d;
  // The caller keeps its own reference; the one added here belongs to the variant and is given
  // back by variantClear.
  if (d) d->AddRef();
  return r;
}

int32_t Variant::asInt() const {
  if (vt != varInteger) rtl::raiseInvalidVarCast();
  return lVal;
}
bool Variant::asBool() const {
  if (vt != varBoolean) rtl::raiseInvalidVarCast();
  return boolVal != 0;
}
double Variant::asDouble() const {
  if (vt != varDouble) rtl::raiseInvalidVarCast();
  return dblVal;
}
AnsiString Variant::asString() const {
  if (vt != varString) rtl::raiseInvalidVarCast();
  return AnsiString::share(strVal);
}
// The view points into this variant's storage and must not outlive it.
std::u16string_view Variant::asWide() const {
  if (vt != varOleStr) rtl::raiseInvalidVarCast();
  return bstrView(bstrVal);
}
IDispatch* Variant::asDispatch() const {
  if (vt != varDispatch) rtl::raiseInvalidVarCast();
  return pdispVal;
}
SafeArray* Variant::asArray() const {
  if (!isArray() || isRef()) rtl::raiseVarNotArray();
  return parray;
}
Variant* Variant::asRef() const {
  if (!isRef()) rtl::raiseInvalidVarCast();
  return pvarVal;
}

void variantClearSlow(Variant& v) noexcept {
  // The flags are tested before the switch because they combine with an element kind: 0x200C
  // matches none of the cases below. The kind is left unchanged here, and variantClear sets it to
  // empty afterwards.
  if (v.vt & varByRef) return;
  if (v.vt & varArray) {
    safeArrayRelease(v.parray);
    return;
  }
  switch (v.vt) {
    case varOleStr:
      sysFreeString(v.bstrVal);
      break;
    case varString:
      ansi::release(v.strVal);
      break;
    case varDispatch:
    case varUnknown:
      if (v.punkVal) v.punkVal->Release();
      break;
    default:
      break;
  }
}

namespace {
// Adds the reference that a second holder of src's storage needs.
void shareStorage(const Variant& src) noexcept {
  if (src.vt & varByRef) return;
  if (src.vt & varArray) {
    safeArrayShare(src.parray);
    return;
  }
  switch (src.vt) {
    case varOleStr:
      bstrShare(src.bstrVal);
      break;
    case varString:
      ansi::addRef(src.strVal);
      break;
    case varDispatch:
    case varUnknown:
      if (src.punkVal) src.punkVal->AddRef();
      break;
    default:
      break;
  }
}
}  // namespace

void variantCopySlow(Variant& dst, const Variant& src) {
  if (&dst == &src) return;
  shareStorage(src);  // before clearing dst: src may be owned by dst's storage
  variantClear(dst);
  dst = src;
}

const Variant& variantDeref(const Variant& v) noexcept {
  const Variant* p = &v;
  // A chain is bounded so that a cycle cannot hang the machine.
  for (int depth = 0; p->vt == varValueRef && p->pvarVal && depth < 64; ++depth) p = p->pvarVal;
  // At most 64 links are followed. A result that is still a varValueRef therefore means a nil
  // target or a chain longer than that, and callers test for it.
  return *p;
}

Variant& variantDeref(Variant& v) noexcept {
  return const_cast<Variant&>(variantDeref(static_cast<const Variant&>(v)));
}

void variantCopyInd(Variant& dst, const Variant& src) {
  const Variant& value = variantDeref(src);
  if (value.vt == varValueRef) {  // a nil or cyclic reference denotes no value
    variantClear(dst);
    return;
  }
  variantCopy(dst, value);
}

void clearExcepInfo(EXCEPINFO& info) noexcept {
  sysFreeString(info.bstrSource);
  sysFreeString(info.bstrDescription);
  sysFreeString(info.bstrHelpFile);
  // Resetting the pointers keeps a second call from freeing the same strings again.
  info = EXCEPINFO{};
}

HRESULT DispatchBase::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
    // The pointer handed out carries its own reference, which the receiver must release.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

uint32_t DispatchBase::Release() {
  // fetch_sub returns the count before the decrement, hence the extra subtraction. The
  // acquire-release order makes other threads' earlier writes visible before the delete, and the
  // local copy is needed because refs_ is gone after it.
  uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT DispatchBase::GetTypeInfoCount(uint32_t* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT DispatchBase::GetTypeInfo(uint32_t, LCID, void** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT dispatchInvokeByName(IDispatch* target, std::string_view name, uint16_t flags,
                             Variant* args, uint32_t argCount, Variant* result,
                             EXCEPINFO* excepInfo) {
  if (!target) return E_POINTER;
  std::u16string wide = utf8ToUtf16(name);
  const char16_t* names[] = {wide.c_str()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = target->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (failed(hr)) return hr;
  // By the OLE convention a property assignment passes its new value as an argument named
  // DISPID_PROPERTYPUT. The variable must stay alive until Invoke returns, since params points to
  // it.
  DISPID putId = DISPID_PROPERTYPUT;
  // The arguments are passed on unchanged, so the caller supplies them in OLE order, last argument
  // first.
  DISPPARAMS params{args, nullptr, argCount, 0};
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  return target->Invoke(id, IID_NULL, 0, flags, &params, result, excepInfo, nullptr);
}

}  // namespace automation
