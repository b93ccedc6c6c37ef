// The object wrapper: the one dispatch interface that stands for a native object, a class or
// the library, with the global wrapper lists and the per-thread module instance.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/vcl/component.h"
#include "script_component/registration_records.h"
#include "script_component/runner_link.h"

namespace script_component {

using automation::ComPtr;
using automation::DISPID;
using automation::DISPPARAMS;
using automation::EXCEPINFO;
using automation::HRESULT;
using automation::IDispatch;
using automation::IID;
using automation::IUnknown;
using automation::LCID;

// The wrapper's private interface, through which the system recognises its own wrappers.
inline constexpr IID IID_IQzompWrapper = {0x5a8c0e31, 0x6f2b, 0x4c1d, {0x9e, 0x47, 0x21, 0xb3, 0x0d, 0x5f, 0x88, 0x61}};

class IQzompWrapper : public IUnknown {
 public:
  virtual void TakeOwnership() = 0;  // the wrapper frees its instance; drops the instance's reference
  virtual void MarkAsModule() = 0;
};

class TQzompWrapper;
IDispatch* LibraryWrapper();

// Wrappers found by the instance they stand for (a wrapper whose instance died is kept
// under nil).
class TWrapperList {
 public:
  TQzompWrapper* find(const void* instance) const noexcept;
  void add(TQzompWrapper* wrapper, const void* instance);
  void remove(TQzompWrapper* wrapper, const void* instance) noexcept;
  size_t size() const noexcept { return items_.size(); }
  bool contains(const TQzompWrapper* wrapper) const noexcept;

 private:
  std::unordered_multimap<const void*, TQzompWrapper*> items_;
};

class TQzompWrapper final : public IDispatch, public IQzompWrapper {
 public:
  // IUnknown (both interfaces share one count).
  HRESULT QueryInterface(const IID& iid, void** object) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  // IDispatch
  HRESULT GetTypeInfoCount(uint32_t* count) override;
  HRESULT GetTypeInfo(uint32_t index, LCID lcid, void** info) override;
  HRESULT GetIDsOfNames(const IID& iid, const char16_t* const* names, uint32_t count, LCID lcid,
                        DISPID* ids) override;
  HRESULT Invoke(DISPID member, const IID& iid, LCID lcid, uint16_t flags, DISPPARAMS* params,
                 automation::Variant* result, EXCEPINFO* excepInfo, uint32_t* argErr) override;
  // IQzompWrapper
  void TakeOwnership() override;
  void MarkAsModule() override;

  // A wrapper for a runner's own item "@@@": it answers built-ins and host variables.
  static ComPtr<IDispatch> createRunnerWrapper(IScriptRunnerLink* runner);
  // Cuts the link to the runner (the runner is going away).
  void detachRunner() noexcept { Runner.store(nullptr, std::memory_order_release); }

  IDispatch* dispatch() noexcept { return this; }
  void* instance() const noexcept { return Instance.load(std::memory_order_acquire); }
  bool instanceIsClass() const noexcept { return InstanceIsClass; }  // any class, registered or not
  bool isModuleWrapper() const noexcept { return IsModuleWrapper; }
  bool ownsInstance() const noexcept { return OwnsInstance; }

  // Members, for the runner and the event stubs: id resolution and the two operations.
  HRESULT GetMember(DISPID id, automation::Variant* args, int32_t argCount, automation::Variant& result);
  HRESULT PutMember(DISPID id, automation::Variant* args, int32_t argCount);

 private:
  friend ComPtr<TQzompWrapper> getWrapper(void* instance, bool isClass, TWrapperList* ownerList,
                                          bool isModule);
  friend void forgetInstance(vcl::TObject* instance) noexcept;
  friend IDispatch* LibraryWrapper();
  TQzompWrapper() = default;
  ~TQzompWrapper() = default;

  void attach(void* instance, bool isClass);
  void destroyLocked() noexcept;
  void instanceDestroyed() noexcept;
  void* actingInstance() const noexcept;
  TSelfRef selfOf(void* acting) const noexcept;
  DISPID resolve(const std::string& name);

  std::atomic<int32_t> RefCount{1};
  std::atomic<void*> Instance{nullptr};
  std::mutex CacheLock;  // guards LastName and LastID, which threads may race on
  std::u16string LastName;
  DISPID LastID = -1;
  bool OwnsInstance = false;
  bool IsModuleWrapper = false;
  bool InstanceIsClass = false;
  bool HasInstanceReference = false;
  std::atomic<IScriptRunnerLink*> Runner{nullptr};
  TWrapperList* Lists[2] = {nullptr, nullptr};  // the lists the wrapper is found in
};

// The wrapper of an object or a class in the module list or the plain list, made when
// there is none. Returns a new reference.
ComPtr<TQzompWrapper> GetWrapper(vcl::TObject* instance, TWrapperList* ownerList, bool isModule);
ComPtr<TQzompWrapper> GetWrapper(const vcl::TClass* instance, TWrapperList* ownerList, bool isModule);
// The dispatch interface standing for an object or class; nil gives the library wrapper.
ComPtr<IDispatch> DispatchOf(vcl::TObject* instance, TWrapperList* ownerList = nullptr);
ComPtr<IDispatch> DispatchOf(const vcl::TClass* instance, TWrapperList* ownerList = nullptr);
ComPtr<IDispatch> ModuleDispatch(vcl::TComponent* module);
// The instance behind a dispatch interface of one of our wrappers, or nil.
void* ObjectOf(IDispatch* disp) noexcept;
vcl::TObject* objectBehind(IDispatch* disp) noexcept;  // nil also for a class
// Frees the object behind a raised value once its exception is over, as the class library
// frees a handled exception object; an object of a class that is no exception class (a
// form, a list) is left alone.
void freeRaisedObject(IDispatch* disp) noexcept;
// value := DispatchOf(instance): a dispatch value, Null for nil.
void VarFromObject(automation::Variant& value, vcl::TObject* instance);
// The dispatch interface of an existing plain wrapper of address, or nil.
ComPtr<IDispatch> existingWrapper(void* address);

// The library wrapper, exposed to every script as "vcl".
IDispatch* LibraryWrapper();

// The routine that member `id` of `item` calls, when item is a wrapper of no object (the
// library, a runner's own wrapper) and the member a routine that needs no Self; else nil.
const TMethodInfo* directRoutineOf(IDispatch* item, DISPID id) noexcept;
// Calls such a routine as that wrapper's Invoke would for a read or a method call.
HRESULT callRoutine(const void* routine, automation::Variant* args, int32_t count, automation::Variant& result,
                    EXCEPINFO& error);

// The module instance whose event is being handled on this thread.
vcl::TObject*& CurrentInstance() noexcept;

// Called with an instance that is being destroyed: every wrapper of it forgets it.
void forgetInstance(vcl::TObject* instance) noexcept;

// The global lists, for the scripter's cleanup and for tests. Guarded by GlobalLock.
TWrapperList& WrapperList();
TWrapperList& ModuleWrapperList();

}  // namespace script_component
