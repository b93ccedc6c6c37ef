// TObject's class routines and methods and TInterfacedObject's RefCount, with the root
// class's meaning, answered from the class records.
#include "script_library/system_imp_classes.h"

#include <cstring>
#include <string>

#include "platform/rtl/exceptions.h"
#include "script_component/native_adapters.h"
#include "script_component/record_wrapper.h"
#include "script_library/system_imp_groups.h"
#include "script_library/system_imp_records.h"

namespace script_library::system {

using automation::AnsiString;
using automation::Variant;
using vcl::ShortString;
using vcl::TClass;
using vcl::TObject;

automation::HRESULT TInterfacedObject::QueryInterface(const automation::IID& iid, void** object) {
  if (!object) return automation::E_NOINTERFACE;
  *object = nullptr;
  if (!(iid == automation::IID_IUnknown)) return automation::E_NOINTERFACE;
  *object = static_cast<automation::IUnknown*>(this);
  AddRef();
  return automation::S_OK;
}

uint32_t TInterfacedObject::AddRef() { return static_cast<uint32_t>(FRefCount.fetch_add(1, std::memory_order_acq_rel) + 1); }

uint32_t TInterfacedObject::Release() {
  int32_t left = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return static_cast<uint32_t>(left);
}

const TClass& TInterfacedObject::staticClass() {
  static const TClass info("TInterfacedObject", &TObject::staticClass(), []() -> TObject* { return new TInterfacedObject(); });
  return info;
}

namespace {

constexpr automation::HRESULT kUnexpected = static_cast<automation::HRESULT>(0x8000FFFFu);

[[noreturn]] void raiseInvalidPointer() {
  throw rtl::EInvalidPointer(std::string(rtl::messageText(rtl::Msg::SInvalidPointer)));
}

// The instance sizes the class records do not carry: the nearest class listed here answers.
int32_t instanceSize(const TClass* cls) {
  for (const TClass* c = cls; c; c = c->ClassParent) {
    if (c == &TInterfacedObject::staticClass()) return sizeof(TInterfacedObject);
    if (c == &TObject::staticClass()) return sizeof(TObject);
  }
  return 0;
}

TObject* createInstance(const TClass* cls) {
  vcl::TObject* instance = cls->CreateInstance();
  if (!instance) throw rtl::EAbstractError(std::string(rtl::messageText(rtl::Msg::SAbstractError)));
  return instance;
}

// Destroy, Free and FreeInstance: a C++ instance is released by destroying it.
void destroyInstance(TObject* self) { delete self; }

// Instances are made whole by their constructor, so only an existing instance of the class
// counts as initialised; any other address is refused rather than written to.
TObject* initInstance(const TClass* cls, const Variant& instance) {
  const Variant& v = automation::variantDeref(instance);
  TObject* object = v.vt == automation::varDispatch ? script_component::objectBehind(v.pdispVal) : nullptr;
  if (!vcl::objectInheritsFrom(object, cls)) raiseInvalidPointer();
  return object;
}

ShortString className(const TClass* cls) { return ShortString(cls->ClassName); }
bool classNameIs(const TClass* cls, const AnsiString& name) { return rtl::sameName(cls->ClassName, name.view()); }
void* classInfo(const TClass* cls) { return const_cast<vcl::TTypeInfo*>(&cls->TypeInfo); }
int32_t instanceSizeOf(const TClass* cls) { return instanceSize(cls); }
void* methodAddress(const TClass* cls, ShortString name) { return cls->MethodAddress(name.view()); }

ShortString methodName(const TClass* cls, void* address) {
  for (const TClass* c = cls; c && address; c = c->ClassParent)
    for (const vcl::TPublishedMethod& m : c->Methods)
      if (m.Code == address) return ShortString(m.Name);
  return ShortString();
}

void cleanupInstance(TObject*) {}

// Message handlers are the class's dynamic methods, indexed by the message number that
// opens the message record, each taking the object and the record.
void dispatchMessage(TObject* self, const Variant& message) {
  const Variant& v = automation::variantDeref(message);
  void* record = v.vt == automation::varDispatch ? script_component::recordOf(v.pdispVal) : nullptr;
  if (!record) return;
  // Every record wrapper keeps its record at the end of an 8-byte aligned object, so four
  // bytes can be read even from a shorter record.
  uint32_t id = 0;
  std::memcpy(&id, record, sizeof(id));
  void* handler = self->ClassType()->DynamicMethod(static_cast<int32_t>(id));
  if (handler) reinterpret_cast<void (*)(TObject*, void*)>(handler)(self, record);
}

// Published fields are not kept in the class records: no name names one.
void* fieldAddress(TObject*, ShortString) { return nullptr; }

Variant getInterface(script_component::TSelfRef self, int32_t argCount, Variant* args) {
  const TGUID* guid = argCount >= 1 ? recordIn<TGUIDWrapper>(args[argCount - 1]) : nullptr;
  auto* unknown = dynamic_cast<automation::IUnknown*>(self.Object);
  if (!guid || !unknown) return Variant::fromBool(false);
  automation::IID iid{};
  std::memcpy(&iid, guid, sizeof(iid));
  void* found = nullptr;
  if (unknown->QueryInterface(iid, &found) != automation::S_OK || !found) return Variant::fromBool(false);
  auto* answer = static_cast<automation::IUnknown*>(found);
  if (argCount >= 2 && args[argCount - 2].vt == automation::varValueRef) {
    Variant& target = automation::variantDeref(args[argCount - 2]);
    automation::variantClear(target);
    target.vt = automation::varUnknown;
    target.punkVal = answer;  // the reference QueryInterface added now belongs to the variable
  } else {
    answer->Release();
  }
  return Variant::fromBool(true);
}

automation::HRESULT safeCallException(TObject*, TObject*, void*) { return kUnexpected; }

void defaultHandler(TObject*, const Variant&) {}

void readRefCount(TObject* instance, Variant*, Variant& result) {
  automation::variantClear(result);
  if (vcl::objectInheritsFrom(instance, &TInterfacedObject::staticClass()))
    result = Variant::fromInt(static_cast<TInterfacedObject*>(instance)->RefCount());
}

}  // namespace

void registerObjectRoutines(LibraryUnit& unit) {
  const TClass& root = TObject::staticClass();
  unit.classRoutine(root, "Create", script_component::ckConstructor, &createInstance);
  unit.classRoutine(root, "Destroy", script_component::ckDestructor, &destroyInstance);
  unit.classRoutine(root, "InitInstance", script_component::ckClassMethod, &initInstance);
  unit.classRoutine(root, "NewInstance", script_component::ckClassMethod, &createInstance);
  unit.classRoutine(root, "ClassName", script_component::ckClassMethod, &className);
  unit.classRoutine(root, "ClassNameIs", script_component::ckClassMethod, &classNameIs);
  unit.classRoutine(root, "ClassInfo", script_component::ckClassMethod, &classInfo);
  unit.classRoutine(root, "InstanceSize", script_component::ckClassMethod, &instanceSizeOf);
  unit.classRoutine(root, "MethodAddress", script_component::ckClassMethod, &methodAddress);
  unit.classRoutine(root, "MethodName", script_component::ckClassMethod, &methodName);
  // Instance methods go with the class entry, as class routines do.
  unit.classRoutine(root, "Free", script_component::ckMethod, &destroyInstance);
  unit.classRoutine(root, "CleanupInstance", script_component::ckMethod, &cleanupInstance);
  unit.classRoutine(root, "Dispatch", script_component::ckMethod, &dispatchMessage);
  unit.classRoutine(root, "FieldAddress", script_component::ckMethod, &fieldAddress);
  script_component::RegisterRawMethod(root, "GetInterface", &getInterface);
  unit.classRoutine(root, "SafeCallException", script_component::ckMethod, &safeCallException);
  unit.classRoutine(root, "DefaultHandler", script_component::ckMethod, &defaultHandler);
  unit.classRoutine(root, "FreeInstance", script_component::ckMethod, &destroyInstance);
}

void registerClasses(LibraryUnit& unit) {
  static const TClass* const classes[] = {&TObject::staticClass(), &TInterfacedObject::staticClass()};
  unit.classes(classes);
}

void registerObjectProperties(LibraryUnit& unit) {
  unit.property(TInterfacedObject::staticClass(), "RefCount", &readRefCount, nullptr);
}

}  // namespace script_library::system
