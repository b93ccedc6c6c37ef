// IUnknown and IDispatch, the exception record of a call, and owners for interfaces.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/automation/bstr.h"
#include "platform/automation/status_codes.h"
#include "platform/automation/variant.h"

namespace automation {

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
  friend bool operator==(const GUID& a, const GUID& b) noexcept {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
  }
};
using IID = GUID;

inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// Arguments of a call, last argument first; named arguments (DISPID_PROPERTYPUT for a
// property write) come first in rgvarg.
struct DISPPARAMS {
  Variant* rgvarg;
  DISPID* rgdispidNamedArgs;
  uint32_t cArgs;
  uint32_t cNamedArgs;
};

struct EXCEPINFO {
  uint16_t wCode;
  uint16_t wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  uint32_t dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  HRESULT scode;
};

// Releases the texts of an exception record and empties it.
void clearExcepInfo(EXCEPINFO& info) noexcept;

// Owns the texts of one exception record: they go with it, also when a handler throws.
struct ExcepInfoHolder {
  EXCEPINFO info{};
  ExcepInfoHolder() = default;
  ExcepInfoHolder(const ExcepInfoHolder&) = delete;
  ExcepInfoHolder& operator=(const ExcepInfoHolder&) = delete;
  ~ExcepInfoHolder() { clearExcepInfo(info); }
};

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, LCID lcid, void** info) = 0;
  virtual HRESULT GetIDsOfNames(const IID& iid, const char16_t* const* names, uint32_t count,
                                LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, const IID& iid, LCID lcid, uint16_t flags,
                         DISPPARAMS* params, Variant* result, EXCEPINFO* excepInfo,
                         uint32_t* argErr) = 0;
};

// Owns one reference to an interface.
template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(T* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  static ComPtr adopt(T* p) noexcept {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  ComPtr(const ComPtr& o) noexcept : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  T* detach() noexcept { return std::exchange(p_, nullptr); }
  T** out() noexcept {
    *this = ComPtr();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// Common ground of our dispatch objects: thread-safe reference counting (the object
// deletes itself with the last reference), IUnknown/IDispatch queries, no type information.
class DispatchBase : public IDispatch {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override;
  uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() override;
  HRESULT GetTypeInfoCount(uint32_t* count) override;
  HRESULT GetTypeInfo(uint32_t index, LCID lcid, void** info) override;

 protected:
  DispatchBase() = default;
  ~DispatchBase() override = default;

 private:
  std::atomic<uint32_t> refs_{1};
};

// Calls by name from C++: looks the name up and invokes it; arguments last-first.
HRESULT dispatchInvokeByName(IDispatch* target, std::string_view name, uint16_t flags,
                             Variant* args, uint32_t argCount, Variant* result,
                             EXCEPINFO* excepInfo);

}  // namespace automation
