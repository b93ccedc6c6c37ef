/*
 * Answers questions about classes at run time from TClass records linked by their ClassParent
 * pointers. Lookups by name, code or slot start at the class itself and climb towards the root, so
 * an entry of a descendant hides its ancestor's. Separately, a list held by the engine makes
 * registered classes findable by name, with a mutex around each access. That list stores only
 * pointers, so a record has to be unregistered before its memory goes away.
 */
#include "platform/vcl/class_info.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/object.h"

namespace vcl {

// Only the setter that belongs to Access counts; setters of another kind are ignored.
bool TPropInfo::isReadOnly() const noexcept {
  switch (Access) {
    case TPropAccess::Ordinal: return SetOrd == nullptr;
    case TPropAccess::Float: return SetFloat == nullptr;
    case TPropAccess::String: return SetStr == nullptr;
    case TPropAccess::Object: return SetObj == nullptr;
    case TPropAccess::Method: return SetMethod == nullptr;
    case TPropAccess::Variant: return SetVariant == nullptr;
  }
  return true;
}

// Compares addresses, so it relies on PropType having come from typeInfoOf<bool>() itself.
bool TPropInfo::isBoolean() const noexcept { return PropType == typeInfoOf<bool>(); }

// The name is kept as a pointer and must outlive the record. TypeInfo points back at this object,
// so the record has to stay at its address.
TClass::TClass(const char* name, const TClass* parent, TObject* (*factory)(),
               std::vector<TPropInfo> properties, std::vector<TPublishedMethod> methods,
               std::vector<TMethodSlot> virtualMethods, std::vector<TMethodSlot> dynamicMethods,
               std::vector<TPublicMethod> publicMethods)
    : ClassName(name),
      ClassParent(parent),
      TypeInfo{TTypeKind::tkClass, name, TOrdType::otSLong, TFloatType::ftDouble, this},
      NewInstance(factory),
      Properties(std::move(properties)),
      Methods(std::move(methods)),
      VirtualMethods(std::move(virtualMethods)),
      DynamicMethods(std::move(dynamicMethods)),
      PublicMethods(std::move(publicMethods)) {}

TClass::TClass(const char* name, const TClass* parent, TObject* (*factory)(), std::vector<TPropInfo> properties,
               std::vector<TPublicMethod> publicMethods)
    : TClass(name, parent, factory, std::move(properties), {}, {}, {}, std::move(publicMethods)) {}

TObject* TClass::CreateInstance() const {
  if (NewInstanceOf) return NewInstanceOf(*this);
  return NewInstance ? NewInstance() : nullptr;
}

bool TClass::InheritsFrom(const TClass* ancestor) const noexcept {
  for (const TClass* c = this; c; c = c->ClassParent)
    if (c == ancestor) return true;
  return false;
}

// The result points into the class's own Properties vector, so adding or removing entries there
// later can leave it dangling.
const TPropInfo* TClass::FindProperty(std::string_view name) const noexcept {
  for (const TClass* c = this; c; c = c->ClassParent)
    for (const TPropInfo& p : c->Properties)
      if (rtl::sameName(p.Name, name)) return &p;
  return nullptr;
}

namespace {
// Whether item is an entry of the table of cls or of an ancestor.
template <class T>
bool chainHolds(const TClass* cls, const T* item, std::vector<T> TClass::*table) noexcept {
  for (const TClass* c = cls; c; c = c->ClassParent) {
    const std::vector<T>& list = c->*table;
    // Tests whether the address lies within the vector's storage without reading through item,
    // which may belong to another class. std::less gives a total order even for pointers into
    // unrelated arrays, where the plain operator does not.
    if (!list.empty() && !std::less<const T*>()(item, list.data()) &&
        std::less<const T*>()(item, list.data() + list.size()))
      return true;
  }
  return false;
}
}  // namespace

bool TClass::OwnsProperty(const TPropInfo* info) const noexcept { return chainHolds(this, info, &TClass::Properties); }

void* TClass::MethodAddress(std::string_view name) const noexcept {
  for (const TClass* c = this; c; c = c->ClassParent)
    for (const TPublishedMethod& m : c->Methods)
      if (rtl::sameName(m.Name, name)) return m.Code;
  return nullptr;
}

const TPublicMethod* TClass::FindPublicMethod(std::string_view name) const noexcept {
  for (const TClass* c = this; c; c = c->ClassParent)
    for (const TPublicMethod& m : c->PublicMethods)
      if (rtl::sameName(m.Name, name)) return &m;
  return nullptr;
}

bool TClass::OwnsPublicMethod(const TPublicMethod* method) const noexcept {
  return chainHolds(this, method, &TClass::PublicMethods);
}

const char* TClass::MethodName(const void* code) const noexcept {
  // Without this check, a null code would match an entry published with no code.
  if (!code) return nullptr;
  for (const TClass* c = this; c; c = c->ClassParent)
    for (const TPublishedMethod& m : c->Methods)
      if (m.Code == code) return m.Name;
  return nullptr;
}

namespace {
void* findSlot(const TClass* cls, int32_t slot, std::vector<TMethodSlot> TClass::*table) noexcept {
  // The most derived entry wins, as an override replaces its ancestor's slot.
  for (const TClass* c = cls; c; c = c->ClassParent)
    for (const TMethodSlot& m : c->*table)
      if (m.Slot == slot) return m.Code;
  return nullptr;
}
}  // namespace

void* TClass::VirtualMethod(int32_t offset) const noexcept {
  return findSlot(this, offset, &TClass::VirtualMethods);
}

void* TClass::DynamicMethod(int32_t index) const noexcept {
  return findSlot(this, index, &TClass::DynamicMethods);
}

// Climbing yields the most derived class first, so the chain is collected and then read backwards
// to put the root first. A property redeclared in a descendant appears once for each declaring
// class, unlike in FindProperty.
std::vector<const TPropInfo*> TClass::AllProperties() const {
  std::vector<const TClass*> chain;
  for (const TClass* c = this; c; c = c->ClassParent) chain.push_back(c);
  std::vector<const TPropInfo*> result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const TPropInfo& p : (*it)->Properties) result.push_back(&p);
  return result;
}

namespace {
// The lock guards the vector only. The group number is atomic and independent of the list, so
// relaxed access without the lock is enough.
struct ClassList {
  std::mutex lock;
  std::vector<const TClass*> classes;
  std::atomic<int32_t> currentGroup{-1};
};
ClassList& classList() { return rtl::engine().part<ClassList>(); }
}  // namespace

void RegisterClass(const TClass& cls) {
  ClassList& list = classList();
  std::lock_guard guard(list.lock);
  // Duplicates are recognised by address, not by name. Two records of the same name can both be
  // listed, and GetClass then returns the one registered first.
  if (std::find(list.classes.begin(), list.classes.end(), &cls) == list.classes.end())
    list.classes.push_back(&cls);
}

void UnRegisterClass(const TClass& cls) {
  ClassList& list = classList();
  std::lock_guard guard(list.lock);
  std::erase(list.classes, &cls);
}

const TClass* GetClass(std::string_view name) noexcept {
  ClassList& list = classList();
  std::lock_guard guard(list.lock);
  for (const TClass* c : list.classes)
    if (rtl::sameName(c->ClassName, name)) return c;
  return nullptr;
}

// Has to run while the module is still loaded, because dladdr can only match addresses in loaded
// modules.
void UnRegisterModuleClasses(uintptr_t Module) {
  ClassList& list = classList();
  std::lock_guard guard(list.lock);
  std::erase_if(list.classes, [&](const TClass* c) {
    Dl_info info{};
    // For an address in no loaded module, such as a record on the heap, dladdr returns 0 and the
    // class stays registered.
    return dladdr(c, &info) != 0 && reinterpret_cast<uintptr_t>(info.dli_fbase) == Module;
  });
}

int32_t CurrentGroup() noexcept { return classList().currentGroup.load(std::memory_order_relaxed); }

void SetCurrentGroup(int32_t Group) noexcept { classList().currentGroup.store(Group, std::memory_order_relaxed); }

const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name) noexcept {
  return instance ? instance->ClassType()->FindProperty(name) : nullptr;
}

}  // namespace vcl
