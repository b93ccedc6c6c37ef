/*
 * Lets scripts work with native objects, classes, a runner and the library through
 * reference-counted dispatch wrappers. A name travels from GetIDsOfNames to resolve, which packs
 * its finding into the id: a small number for an owned component or host variable, otherwise the
 * address of a registration record. Invoke sorts the flags into reads and writes, and GetMember or
 * PutMember decodes the id, first by number range and then by asking the registry whose record it
 * is. Wrappers are shared through the lists in WrapperState, and a destruction hook leads to
 * forgetInstance, which makes them let go of a dying object. GlobalLock guards the lists, the
 * watchers and the last release of a wrapper; functions that hold it call others that take it, so
 * it has to be re-enterable by its thread.
 */
#include "script_component/wrappers.h"

#include <string_view>
#include <utility>

#include "platform/automation/bstr.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "script_component/call_native.h"
#include "script_component/dispatch_errors.h"
#include "script_component/event_binding.h"
#include "script_component/global_lock.h"
#include "script_component/published_access.h"
#include "script_component/registry.h"

namespace script_component {

using namespace automation;

namespace {

struct WrapperState {
  TWrapperList plain;
  TWrapperList modules;
  // Every wrapper that watches an object, by that object: the destruction hook's index.
  std::unordered_multimap<const void*, TQzompWrapper*> watchers;
  // Holds the one reference the wrapper was created with; LibraryWrapper makes it on first use and
  // the destructor gives it back.
  TQzompWrapper* library = nullptr;

  WrapperState() { GlobalLock(); }  // the releases below take it
  // Objects that outlive the engine: their wrappers let go of them, as when they are destroyed,
  // and their destruction no longer calls back.
  ~WrapperState() {
    // Each pass ends with forgetInstance erasing all entries of that object, so the loop shrinks
    // the map and starts again from begin() instead of keeping an iterator that the erase would
    // invalidate.
    while (!watchers.empty()) {
      auto* object = static_cast<vcl::TObject*>(const_cast<void*>(watchers.begin()->first));
      object->WatchDestruction(false);
      forgetInstance(object);
    }
    if (library) library->Release();
  }
};

WrapperState& state() { return rtl::engine().part<WrapperState>(); }

// Id ranges: 0 is the default member, 1 to 65535 an owned component, -1 the unknown id, -2 down to
// -64999 a host variable. Anything else is taken for a record address, so the ranges have to be
// tested before an id is treated as a pointer.
constexpr DISPID kLastComponentId = 65535;
constexpr DISPID kFirstHostVarId = -2;
constexpr DISPID kLastHostVarId = -64999;

bool isHostVarId(DISPID id) { return id <= kFirstHostVarId && id >= kLastHostVarId; }
bool isComponentId(DISPID id) { return id >= 1 && id <= kLastComponentId; }

}  // namespace

// With several entries under one key this returns any of them. The nil key collects wrappers of
// dead instances and runner wrappers, which is why DispatchOf, ModuleDispatch and existingWrapper
// deal with nil before they look anything up.
TQzompWrapper* TWrapperList::find(const void* instance) const noexcept {
  auto it = items_.find(instance);
  return it == items_.end() ? nullptr : it->second;
}

void TWrapperList::add(TQzompWrapper* wrapper, const void* instance) { items_.emplace(instance, wrapper); }

// Takes out one entry matching both key and wrapper, since others may share the key; the caller
// must pass the key the wrapper is listed under now. A missing pair is ignored. The return follows
// the erase at once because the iterator is no longer valid.
void TWrapperList::remove(TQzompWrapper* wrapper, const void* instance) noexcept {
  auto [first, last] = items_.equal_range(instance);
  for (auto it = first; it != last; ++it)
    if (it->second == wrapper) {
      items_.erase(it);
      return;
    }
}

// Scans the whole list and compares addresses without dereferencing the wrapper, so the question
// may be asked about a pointer whose wrapper is already gone.
bool TWrapperList::contains(const TQzompWrapper* wrapper) const noexcept {
  for (const auto& [key, w] : items_)
    if (w == wrapper) return true;
  return false;
}

TWrapperList& WrapperList() { return state().plain; }
TWrapperList& ModuleWrapperList() { return state().modules; }

// Returns a reference so that callers can both read and set the slot. Each thread has its own, so
// instanceDestroyed clears only that of the thread on which the object dies.
vcl::TObject*& CurrentInstance() noexcept {
  thread_local vcl::TObject* current = nullptr;
  return current;
}

// --- lifetime -------------------------------------------------------------------------

uint32_t TQzompWrapper::AddRef() { return static_cast<uint32_t>(RefCount.fetch_add(1, std::memory_order_relaxed) + 1); }

uint32_t TQzompWrapper::Release() {
  // The last reference goes only under the lock, so a lookup never revives a dying wrapper.
  int32_t n = RefCount.load(std::memory_order_relaxed);
  // Counts above 1 drop without the lock; a failed exchange reloads n and the test runs again.
  // From 2 the count goes to 1 here, while a count of 1 leaves the loop for the locked path.
  while (n > 1)
    if (RefCount.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) return static_cast<uint32_t>(n - 1);
  std::lock_guard lock(GlobalLock());
  // The count may have risen while this thread waited for the lock: if getWrapper handed out the
  // wrapper meanwhile, 2 becomes 1 and it lives on. The result is kept in n because the object may
  // no longer exist at the return.
  n = RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) destroyLocked();
  return static_cast<uint32_t>(n);
}

// Runs with GlobalLock held and the count at zero. The instance read here is also the list key:
// nil for a runner wrapper or one whose object died, matching the entry that createRunnerWrapper
// or instanceDestroyed made.
void TQzompWrapper::destroyLocked() noexcept {
  void* inst = Instance.exchange(nullptr);
  for (TWrapperList* list : Lists)
    if (list) list->remove(this, inst);
  if (inst && !InstanceIsClass) {
    auto* object = static_cast<vcl::TObject*>(inst);
    auto& watchers = state().watchers;
    auto [first, last] = watchers.equal_range(inst);
    // The wrapper leaves the watchers before an owned object is deleted, otherwise the destruction
    // hook would call back into a wrapper that is itself being destroyed.
    for (auto it = first; it != last; ++it)
      if (it->second == this) {
        watchers.erase(it);
        break;
      }
    // Other wrappers may still watch the same object, for example one in the module list beside
    // one in the plain list, so the hook is switched off only with the last watcher.
    if (!watchers.contains(inst)) object->WatchDestruction(false);
    if (OwnsInstance) delete object;
  }
  delete this;
}

// Called under GlobalLock on a new wrapper. For an object the count goes from 1 to 2, so the
// wrapper outlasts its script users and the object keeps the same wrapper until it dies or
// TakeOwnership is called. A class is neither watched nor given a reference, so its wrapper goes
// with its last user.
void TQzompWrapper::attach(void* instance, bool isClass) {
  Instance.store(instance, std::memory_order_release);
  InstanceIsClass = isClass;
  if (!instance || isClass) return;
  vcl::SetDestructionObserver(&forgetInstance);
  state().watchers.emplace(instance, this);
  static_cast<vcl::TObject*>(instance)->WatchDestruction(true);
  RefCount.fetch_add(1, std::memory_order_relaxed);  // held on behalf of the instance
  HasInstanceReference = true;
}

// Expects GlobalLock to be held and the watcher entry to be erased already, as forgetInstance
// does. Users that still hold the wrapper keep a valid interface that no longer has an instance.
void TQzompWrapper::instanceDestroyed() noexcept {
  void* old = Instance.exchange(nullptr);
  if (CurrentInstance() == old) CurrentInstance() = nullptr;
  {
    // The cached id may stand for a component or member of the dead object, so a later lookup of
    // the same name has to resolve afresh.
    std::lock_guard cache(CacheLock);
    LastName.clear();
    LastID = -1;
  }
  for (TWrapperList* list : Lists)
    if (list) {
      // Moves the entry to the nil key, where a later destroyLocked will look for it. Left under
      // the old address, it would be found for a new object allocated at the same place.
      list->remove(this, old);
      list->add(this, nullptr);
    }
  // Has to come last: the release can destroy this wrapper when no script holds it. The flag is
  // cleared first so that the instance's reference is given back once.
  if (HasInstanceReference) {
    HasInstanceReference = false;
    Release();
  }
}

void forgetInstance(vcl::TObject* instance) noexcept {
  std::lock_guard lock(GlobalLock());
  auto& watchers = state().watchers;
  // The wrappers are copied out because erasing the key invalidates the range, and the entries
  // must be gone before a wrapper is told and possibly deleted.
  std::vector<TQzompWrapper*> told;
  auto [first, last] = watchers.equal_range(instance);
  for (auto it = first; it != last; ++it) told.push_back(it->second);
  watchers.erase(instance);
  for (TQzompWrapper* w : told) w->instanceDestroyed();
  forgetStubsOfDestroyed(instance);
}

void TQzompWrapper::TakeOwnership() {
  std::lock_guard lock(GlobalLock());
  // A class cannot be owned, and a second call changes nothing. For an object with one script
  // reference the count goes from 2 to 1, so that script's release then deletes both wrapper and
  // object.
  if (InstanceIsClass || OwnsInstance) return;
  OwnsInstance = true;
  if (HasInstanceReference) {
    HasInstanceReference = false;  // the wrapper now keeps the instance, not the reverse
    Release();
  }
}

void TQzompWrapper::MarkAsModule() { IsModuleWrapper = true; }

HRESULT TQzompWrapper::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown is answered with the IDispatch base as well: the class inherits IUnknown twice, and
  // callers that compare identities need the same pointer each time.
  if (iid == automation::IID_IUnknown || iid == automation::IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
  } else if (iid == IID_IQzompWrapper) {
    *object = static_cast<IQzompWrapper*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// --- finding wrappers -----------------------------------------------------------------

ComPtr<TQzompWrapper> getWrapper(void* instance, bool isClass, TWrapperList* ownerList, bool isModule) {
  // The lock spans both the search and the creation, so two threads asking for the same instance
  // get one wrapper rather than two.
  std::lock_guard lock(GlobalLock());
  WrapperState& s = state();
  // Returns the existing wrapper with a new reference; it is not entered in ownerList, which
  // matters only when a wrapper is made.
  if (TQzompWrapper* found = (isModule ? s.modules : s.plain).find(instance)) return ComPtr<TQzompWrapper>(found);
  auto* w = new TQzompWrapper();
  TWrapperList* owner = ownerList ? ownerList : &s.plain;
  owner->add(w, instance);
  w->Lists[0] = owner;
  // A wrapper made for another list is entered in the plain list too, because that is where later
  // calls search. Module wrappers stay out of it, so an object can have a module wrapper and a
  // plain one side by side.
  if (owner != &s.plain && !isModule) {
    s.plain.add(w, instance);
    w->Lists[1] = &s.plain;
  }
  w->attach(instance, isClass);
  // The count of 1 from construction becomes the caller's reference, so it is adopted without
  // another AddRef.
  return ComPtr<TQzompWrapper>::adopt(w);
}

ComPtr<TQzompWrapper> GetWrapper(vcl::TObject* instance, TWrapperList* ownerList, bool isModule) {
  return getWrapper(instance, false, ownerList, isModule);
}

ComPtr<TQzompWrapper> GetWrapper(const vcl::TClass* instance, TWrapperList* ownerList, bool isModule) {
  return getWrapper(const_cast<vcl::TClass*>(instance), true, ownerList, isModule);
}

// The pointer is borrowed: no reference is added for the caller. This wrapper has no instance and
// is in no list, so its names resolve without an object or class.
IDispatch* LibraryWrapper() {
  std::lock_guard lock(GlobalLock());
  TQzompWrapper*& library = state().library;
  if (!library) library = new TQzompWrapper();
  return library;
}

ComPtr<IDispatch> TQzompWrapper::createRunnerWrapper(IScriptRunnerLink* runner) {
  std::lock_guard lock(GlobalLock());
  // No instance is attached, so nothing but its users keeps this wrapper alive. It is listed under
  // nil, and having a Runner is what makes resolve take the runner's branch.
  auto* w = new TQzompWrapper();
  w->Runner.store(runner, std::memory_order_release);
  state().plain.add(w, nullptr);
  w->Lists[0] = &state().plain;
  return ComPtr<IDispatch>::adopt(w);
}

ComPtr<IDispatch> DispatchOf(vcl::TObject* instance, TWrapperList* ownerList) {
  if (!instance) return ComPtr<IDispatch>(LibraryWrapper());
  return ComPtr<IDispatch>(GetWrapper(instance, ownerList, false)->dispatch());
}

ComPtr<IDispatch> DispatchOf(const vcl::TClass* instance, TWrapperList* ownerList) {
  if (!instance) return ComPtr<IDispatch>(LibraryWrapper());
  return ComPtr<IDispatch>(GetWrapper(instance, ownerList, false)->dispatch());
}

ComPtr<IDispatch> ModuleDispatch(vcl::TComponent* module) {
  if (!module) return {};
  ComPtr<TQzompWrapper> w = GetWrapper(module, &ModuleWrapperList(), true);
  w->MarkAsModule();
  return ComPtr<IDispatch>(w->dispatch());
}

namespace {
// A foreign dispatch object does not know the private interface and yields nil. A successful query
// already counted a reference, which is adopted here, so the wrapper stays alive while the caller
// looks at it.
ComPtr<TQzompWrapper> wrapperBehind(IDispatch* disp) noexcept {
  ComPtr<TQzompWrapper> w;
  if (!disp) return w;
  IQzompWrapper* own = nullptr;
  if (disp->QueryInterface(IID_IQzompWrapper, reinterpret_cast<void**>(&own)) != S_OK || !own) return w;
  return ComPtr<TQzompWrapper>::adopt(static_cast<TQzompWrapper*>(own));
}
}  // namespace

// The result may be a class as well as an object. It is a bare pointer: the temporary wrapper
// reference ends on return and does not keep the instance alive.
void* ObjectOf(IDispatch* disp) noexcept {
  ComPtr<TQzompWrapper> w = wrapperBehind(disp);
  return w ? w->instance() : nullptr;
}

vcl::TObject* objectBehind(IDispatch* disp) noexcept {
  ComPtr<TQzompWrapper> w = wrapperBehind(disp);
  return w && !w->instanceIsClass() ? static_cast<vcl::TObject*>(w->instance()) : nullptr;
}

void freeRaisedObject(IDispatch* disp) noexcept {
  vcl::TObject* instance = objectBehind(disp);
  if (!instance) return;
  // Walks from the object's own class up through its ancestors, so a descendant of Exception is
  // recognised at its parent. When the chain ends without that name nothing is deleted.
  for (const vcl::TClass* c = instance->ClassType(); c; c = c->ClassParent)
    if (std::string_view(c->ClassName) == "Exception") {
      delete instance;  // its wrappers forget it
      return;
    }
}

void VarFromObject(Variant& value, vcl::TObject* instance) {
  // The old value is released first, so the instance must not depend on it: clearing the last
  // reference to an owning wrapper would delete the object.
  variantClear(value);
  if (!instance) {
    value = Variant::null();
    return;
  }
  std::lock_guard lock(GlobalLock());
  ComPtr<IDispatch> d = DispatchOf(instance);
  value = Variant::fromDispatch(d.get());
}

// The address serves only as a search key and is not dereferenced, so a number that belongs to no
// wrapped instance simply gives nil.
ComPtr<IDispatch> existingWrapper(void* address) {
  if (!address) return {};
  std::lock_guard lock(GlobalLock());
  TQzompWrapper* w = state().plain.find(address);
  return w ? ComPtr<IDispatch>(w->dispatch()) : ComPtr<IDispatch>();
}

// --- members --------------------------------------------------------------------------

HRESULT TQzompWrapper::GetTypeInfoCount(uint32_t* count) {
  // No type information is offered; callers find members by name through GetIDsOfNames.
  if (count) *count = 0;
  return S_OK;
}

HRESULT TQzompWrapper::GetTypeInfo(uint32_t, LCID, void** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

// Lets one module wrapper serve several instances of a module class: if it was made for form A and
// an event of form B of the same class is running on this thread, members act on B. The classes
// must be identical, a descendant does not count. Once the wrapper's own instance is gone, the
// current one is taken whatever its class.
void* TQzompWrapper::actingInstance() const noexcept {
  void* inst = instance();
  if (!IsModuleWrapper) return inst;
  vcl::TObject* current = CurrentInstance();
  if (current && (!inst || current->ClassType() == static_cast<vcl::TObject*>(inst)->ClassType())) return current;
  return inst;
}

TSelfRef TQzompWrapper::selfOf(void* acting) const noexcept {
  if (!acting) return {};
  // The stored pointer is a class only when it is the wrapper's own instance; one that came from
  // CurrentInstance is an object even then.
  if (InstanceIsClass && acting == instance()) return TSelfRef::ofClass(static_cast<const vcl::TClass*>(acting));
  return TSelfRef::of(static_cast<vcl::TObject*>(acting));
}

HRESULT TQzompWrapper::GetIDsOfNames(const IID&, const char16_t* const* names, uint32_t count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0 || !names[0]) return E_INVALIDARG;
  std::u16string_view name(names[0]);
  for (uint32_t i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;  // named arguments are not resolved
  {
    // A one-entry cache for repeated use of the same name. The comparison is exact, so another
    // spelling goes through resolve. The lock is released before resolving; threads may then
    // resolve in parallel, and the last one fills the cache.
    std::lock_guard cache(CacheLock);
    if (!LastName.empty() && name == LastName) {
      ids[0] = LastID;
      return S_OK;
    }
  }
  DISPID id = resolve(utf16ToUtf8(name));
  ids[0] = id;
  // Failures are not cached, so a name that is registered or created later can still be found.
  if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  std::lock_guard cache(CacheLock);
  LastName = std::u16string(name);
  LastID = id;
  return S_OK;
}

// The order of the searches is the order of precedence: the first match hides later ones of the
// same name. A runner wrapper ends within its own branch and does not reach the object or library
// searches.
DISPID TQzompWrapper::resolve(const std::string& name) {
  if (IScriptRunnerLink* runner = Runner.load(std::memory_order_acquire)) {
    if (const TMethodInfo* m = FindBuiltin(runner->RunnerClass(), name)) return reinterpret_cast<DISPID>(m);
    int index = runner->GetUserVarIndex(name);
    // Index 0 becomes -2 and index 3 becomes -5; reading -5 back gives -2 - (-5) = 3. Index 64997
    // is the last that fits, and a higher one is treated as not found here.
    if (index >= 0 && kFirstHostVarId - index >= kLastHostVarId) return kFirstHostVarId - index;
    if (const vcl::TClass* moduleClass = runner->ModuleClass();
        moduleClass && rtl::sameName(name, runner->ModuleClassName()))
      return reinterpret_cast<DISPID>(moduleClass);
    return DISPID_UNKNOWN;
  }
  TSelfRef self = selfOf(actingInstance());
  vcl::TObject* object = self.Object;
  if (object && object->InheritsFrom(&vcl::TComponent::staticClass())) {
    auto* component = static_cast<vcl::TComponent*>(object);
    if (vcl::TComponent* owned = component->FindComponent(name)) {
      // Shifted by one because id 0 means the default member: component 0 gets id 1, and
      // ownedComponent subtracts the one again. An index beyond 65534 does not fit the range, and
      // the search goes on with the other members.
      DISPID id = owned->ComponentIndex() + 1;
      if (isComponentId(id)) return id;
    }
  }
  const vcl::TClass* cls = self.Class;
  if (const TMethodInfo* m = FindMethod(cls, name)) return reinterpret_cast<DISPID>(m);
  if (object && !InstanceIsClass)
    if (const vcl::TPropInfo* p = cls->FindProperty(name)) return reinterpret_cast<DISPID>(p);
  if (const TPropertyInfo* p = FindProperty(cls, name)) return reinterpret_cast<DISPID>(p);
  // The class library's public methods, after every registered member of the object.
  if (object && !InstanceIsClass)
    if (const vcl::TPublicMethod* m = cls->FindPublicMethod(name)) return reinterpret_cast<DISPID>(m);
  // Names that belong to no object come last, so a member of the object wins over a class,
  // constant or variable of the same name.
  if (const vcl::TClass* c = FindScriptClass(name)) return reinterpret_cast<DISPID>(c);
  if (const TRegisteredConstInfo* k = FindConst(name)) return reinterpret_cast<DISPID>(k);
  if (const TVarInfo* v = FindVar(name)) return reinterpret_cast<DISPID>(v);
  return DISPID_UNKNOWN;
}

HRESULT TQzompWrapper::Invoke(DISPID member, const IID&, LCID, uint16_t flags, DISPPARAMS* params,
                              Variant* result, EXCEPINFO* excepInfo, uint32_t*) {
  if (member == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  Variant* args = params ? params->rgvarg : nullptr;
  int32_t argCount = params ? static_cast<int32_t>(params->cArgs) : 0;
  if (argCount > 0 && !args) return E_INVALIDARG;
  // The flags are bits: 1 method, 2 get, 4 put, 8 put by reference. Calls and reads share one path
  // since a script may not tell them apart; a put may carry the method bit too, as in 5. Other
  // mixtures, such as 6 for get and put, are refused.
  bool get = flags == 1 || flags == 2 || flags == 3;
  bool put = flags == 4 || flags == 5 || flags == 8 || flags == 9 || flags == 12 || flags == 13;
  if (!get && !put) return DISP_E_MEMBERNOTFOUND;
  try {
    if (put) return PutMember(member, args, argCount);
    // A caller that discards the value passes no result, yet GetMember needs somewhere to write;
    // the holder releases whatever lands there.
    VariantHolder scratch;
    return GetMember(member, args, argCount, result ? *result : scratch.get());
  } catch (const rtl::Exception& e) {
    fillExcepInfo(excepInfo, e);
    return DISP_E_EXCEPTION;
  }
}

namespace {

// Reads the default property of an object (or class) that takes exactly argCount indexes.
HRESULT readDefault(TSelfRef target, Variant* args, int32_t argCount, Variant& result) {
  // The property is chosen by its number of indexes, so a class may have several defaults. Result
  // is cleared only once the call is certain to go ahead, so a refusal leaves it as it was.
  const TPropertyInfo* p = FindDefaultProperty(target.Class, argCount);
  if (!target.Class || !p || !p->ReadProc) return DISP_E_BADPARAMCOUNT;
  variantClear(result);
  p->ReadProc(target.Object, args, result);
  return S_OK;
}

HRESULT writeDefault(TSelfRef target, Variant* args, int32_t argCount) {
  if (argCount < 1) return DISP_E_BADPARAMCOUNT;
  // Arguments arrive in reverse order with the new value at args[0], so one fewer is an index: for
  // Items[3] := v, argCount is 2 and a default property with one index is sought.
  const TPropertyInfo* p = FindDefaultProperty(target.Class, argCount - 1);
  if (!target.Class || !p) return DISP_E_BADPARAMCOUNT;
  if (!p->WriteProc) return DISP_E_MEMBERNOTFOUND;
  p->WriteProc(target.Object, args, *p);
  return S_OK;
}

// With arguments the target's default property, otherwise the target itself.
HRESULT targetValue(TSelfRef target, Variant* args, int32_t argCount, Variant& result) {
  if (argCount > 0) return readDefault(target, args, argCount, result);
  variantClear(result);
  ComPtr<IDispatch> d = target.Object ? DispatchOf(target.Object) : DispatchOf(target.Class);
  result = Variant::fromDispatch(d.get());
  return S_OK;
}

HRESULT callMethod(TSelfRef self, const TMethodInfo& m, Variant* args, int32_t argCount, Variant& result) {
  // Raw routines and methods take the arguments as they come, in whatever number; the others need
  // exactly ParamCount.
  const bool raw = m.CallKind == ckRawRoutine || m.CallKind == ckRawMethod;
  if (!raw && argCount != m.ParamCount) return DISP_E_BADPARAMCOUNT;
  CallNative(self, m, argCount, args, result);
  return S_OK;
}

bool isRoutine(const TMethodInfo& m) { return m.CallKind == ckRoutine || m.CallKind == ckRawRoutine; }

vcl::TComponent* ownedComponent(TSelfRef self, DISPID id) {
  if (!self.Object || !self.Object->InheritsFrom(&vcl::TComponent::staticClass())) return nullptr;
  return static_cast<vcl::TComponent*>(self.Object)->Components(static_cast<int>(id - 1));
}

// A published property id is trusted only when the object's class has that property.
const vcl::TPropInfo* publishedOf(TSelfRef self, DISPID id) {
  auto* p = reinterpret_cast<const vcl::TPropInfo*>(id);
  return self.Object && self.Object->ClassType()->OwnsProperty(p) ? p : nullptr;
}

// Likewise a public method id: the membership test of the class-library methods.
const vcl::TPublicMethod* publicMethodOf(TSelfRef self, DISPID id) {
  auto* m = reinterpret_cast<const vcl::TPublicMethod*>(id);
  return self.Object && self.Object->ClassType()->OwnsPublicMethod(m) ? m : nullptr;
}

vcl::TObject* objectOfValue(const Variant& value) {
  return value.vt == varDispatch ? objectBehind(value.pdispVal) : nullptr;
}
// Gives public methods of the class library both conversions between objects and script values, so
// that they can pass objects without knowing about wrappers.
constexpr vcl::TObjectValues kObjectValues{&objectOfValue, &VarFromObject};

HRESULT callPublicMethod(TSelfRef self, const vcl::TPublicMethod& m, Variant* args, int32_t argCount,
                         Variant& result) {
  if (argCount != m.ParamCount) return DISP_E_BADPARAMCOUNT;
  variantClear(result);
  m.Call(self.Object, args, result, kObjectValues);
  return S_OK;
}

}  // namespace

HRESULT TQzompWrapper::GetMember(DISPID id, Variant* args, int32_t argCount, Variant& result) {
  TSelfRef self = selfOf(actingInstance());
  const void* ref = reinterpret_cast<const void*>(id);
  if (id == 0) return targetValue(self, args, argCount, result);
  if (isComponentId(id)) {
    vcl::TComponent* c = ownedComponent(self, id);
    if (!c) return DISP_E_MEMBERNOTFOUND;
    return targetValue(TSelfRef::of(c), args, argCount, result);
  }
  if (isHostVarId(id)) {
    IScriptRunnerLink* runner = Runner.load(std::memory_order_acquire);
    if (!runner) return DISP_E_MEMBERNOTFOUND;
    runner->GetUserVar(static_cast<int>(kFirstHostVarId - id), result);
    return S_OK;
  }
  if (IsScriptClass(ref)) {
    auto* cls = static_cast<const vcl::TClass*>(ref);
    // A class name without arguments gives the class itself, ready for calls such as a
    // constructor.
    if (argCount == 0) return targetValue(TSelfRef::ofClass(cls), nullptr, 0, result);
    // A cast: the object given, or the live object at the integer address given.
    const Variant& arg = variantDeref(args[argCount - 1]);
    // Stays nil for a Null or Empty argument, for a foreign object and for an address without a
    // plain wrapper; VarFromObject then turns the result into Null.
    vcl::TObject* object = nullptr;
    if (arg.vt == varDispatch) {
      object = objectBehind(arg.pdispVal);
    } else if (arg.vt != varNull && arg.vt != varEmpty) {
      ComPtr<IDispatch> known = existingWrapper(reinterpret_cast<void*>(static_cast<intptr_t>(arg.vt == varInt64 ? arg.llVal : varToInt64(arg))));
      object = objectBehind(known.get());
    }
    VarFromObject(result, object);
    return S_OK;
  }
  if (IsMethodInfo(ref)) return callMethod(self, *static_cast<const TMethodInfo*>(ref), args, argCount, result);
  if (IsPropertyInfo(ref)) {
    auto* p = static_cast<const TPropertyInfo*>(ref);
    if (argCount < p->ParamCount) return DISP_E_BADPARAMCOUNT;
    if (!p->ReadProc) return DISP_E_MEMBERNOTFOUND;
    variantClear(result);
    p->ReadProc(self.Object, args, result);
    // Indexes given to a property that takes none are meant for the object it returns: Lines[2]
    // reads Lines first, then asks that object for its default property with one index.
    if (argCount > 0 && p->ParamCount == 0) {
      // Takes over the value so that the object's wrapper stays referenced during the second read.
      // Result is then emptied without a release, since the same reference now belongs to held.
      VariantHolder held = VariantHolder::adopt(result);
      result = Variant::empty();
      vcl::TObject* object = held->vt == varDispatch ? objectBehind(held->pdispVal) : nullptr;
      if (!object) return DISP_E_BADPARAMCOUNT;
      return readDefault(TSelfRef::of(object), args, argCount, result);
    }
    return S_OK;
  }
  if (IsVarInfo(ref)) {
    auto* v = static_cast<const TVarInfo*>(ref);
    if (!v->Getter) return DISP_E_MEMBERNOTFOUND;
    variantClear(result);
    v->Getter(self.Object, args, result);
    return S_OK;
  }
  if (IsConstInfo(ref)) {
    if (argCount > 0) return DISP_E_BADPARAMCOUNT;
    variantCopy(result, static_cast<const TRegisteredConstInfo*>(ref)->Value.get());
    return S_OK;
  }
  if (const vcl::TPublicMethod* m = publicMethodOf(self, id)) return callPublicMethod(self, *m, args, argCount, result);
  // The last possibility: an id that is neither a registered record nor a public method must be a
  // published property of this object's class, or it is refused.
  const vcl::TPropInfo* prop = publishedOf(self, id);
  if (!prop) return DISP_E_MEMBERNOTFOUND;
  if (prop->Access == vcl::TPropAccess::Object && argCount > 0)
    return readDefault(TSelfRef::of(prop->GetObj(self.Object)), args, argCount, result);
  readPublishedProperty(self.Object, *prop, result);
  return S_OK;
}

const TMethodInfo* directRoutineOf(IDispatch* item, DISPID id) noexcept {
  const ComPtr<TQzompWrapper> w = wrapperBehind(item);
  // Such a wrapper calls its members with no Self, as the routine is called here.
  if (!w || w->instance() || w->isModuleWrapper()) return nullptr;
  const void* ref = reinterpret_cast<const void*>(id);
  // Rules out the numeric ranges before the id is looked up as a record, in the same order as
  // GetMember, so both read an id the same way.
  if (id == 0 || isComponentId(id) || isHostVarId(id) || IsScriptClass(ref) || !IsMethodInfo(ref)) return nullptr;
  auto* m = static_cast<const TMethodInfo*>(ref);
  return isRoutine(*m) ? m : nullptr;
}

// The pointer must come from directRoutineOf, as it is cast without a check. An rtl::Exception
// becomes an error code and a filled error record, just as in Invoke.
HRESULT callRoutine(const void* routine, Variant* args, int32_t count, Variant& result, EXCEPINFO& error) {
  try {
    return callMethod(TSelfRef{}, *static_cast<const TMethodInfo*>(routine), args, count, result);
  } catch (const rtl::Exception& e) {
    fillExcepInfo(&error, e);
    return DISP_E_EXCEPTION;
  }
}

HRESULT TQzompWrapper::PutMember(DISPID id, Variant* args, int32_t argCount) {
  TSelfRef self = selfOf(actingInstance());
  const void* ref = reinterpret_cast<const void*>(id);
  if (id == 0) return writeDefault(self, args, argCount);
  if (isComponentId(id)) return DISP_E_MEMBERNOTFOUND;
  if (isHostVarId(id)) {
    IScriptRunnerLink* runner = Runner.load(std::memory_order_acquire);
    if (!runner) return DISP_E_MEMBERNOTFOUND;
    if (argCount < 1) return DISP_E_BADPARAMCOUNT;
    // Here args[0] is the value to assign; it is dereferenced first so that the host gets the
    // value and not a reference to the script's variable.
    return runner->SetUserVar(static_cast<int>(kFirstHostVarId - id), variantDeref(args[0]));
  }
  if (IsScriptClass(ref)) return DISP_E_MEMBERNOTFOUND;
  // A put whose member turns out to be a method is carried out as a call, with the assigned value
  // among its arguments, and what it returns is released.
  if (IsMethodInfo(ref)) {
    VariantHolder dropped;
    return callMethod(self, *static_cast<const TMethodInfo*>(ref), args, argCount, dropped.get());
  }
  if (IsPropertyInfo(ref)) {
    auto* p = static_cast<const TPropertyInfo*>(ref);
    if (!p->WriteProc) return DISP_E_MEMBERNOTFOUND;
    // One value plus the indexes: a property with one parameter needs exactly 2 arguments, a
    // simple one exactly 1.
    if (argCount != p->ParamCount + 1) return DISP_E_BADPARAMCOUNT;
    p->WriteProc(self.Object, args, *p);
    return S_OK;
  }
  if (IsVarInfo(ref)) {
    auto* v = static_cast<const TVarInfo*>(ref);
    if (argCount < 1) return DISP_E_BADPARAMCOUNT;
    if (v->Setter) v->Setter(self.Object, args);
    return S_OK;
  }
  if (IsConstInfo(ref)) return DISP_E_MEMBERNOTFOUND;
  if (const vcl::TPublicMethod* m = publicMethodOf(self, id)) {
    VariantHolder dropped;
    return callPublicMethod(self, *m, args, argCount, dropped.get());
  }
  const vcl::TPropInfo* prop = publishedOf(self, id);
  if (!prop) return DISP_E_MEMBERNOTFOUND;
  if (argCount < 1) return DISP_E_BADPARAMCOUNT;
  // More than the value means indexes: Lines[2] := s arrives with two arguments and writes the
  // default property of the Lines object. With the value alone, the property itself is assigned
  // below.
  if (prop->Access == vcl::TPropAccess::Object && argCount > 1) {
    return writeDefault(TSelfRef::of(prop->GetObj(self.Object)), args, argCount);
  }
  return writePublishedProperty(self.Object, *prop, args[0]);
}

}  // namespace script_component
