/*
 * Holds what native code offers to scripts: routines, properties, variables, constants, classes,
 * event types and open array types. Registration turns each routine's signature into a call
 * description with its parameter slots laid out in advance, and the Find functions later look
 * these records up by name, climbing from a class to its parents for members. The maps own the
 * records, while parallel sets of their addresses let the Is functions recognise a bare pointer. A
 * generation counter tells callers when names may have changed.
 */
#include "script_component/registry.h"

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"

namespace script_component {

TNativeRegistry& registry() { return rtl::engine().part<TNativeRegistry>(); }

namespace {

constexpr uint32_t kSlotAlign = 16;
// Rounds up to a multiple of 16: 4 gives 16, 17 gives 32, and 0 stays 0.
uint32_t alignSlot(uint32_t size) { return (size + kSlotAlign - 1) / kSlotAlign * kSlotAlign; }

// Finds the entry of a class or creates an empty one. The entry is allocated on its own, so its
// address stays the same while the list grows; the class name index and the cached last entry rely
// on that.
TRegisteredClassInfo& entryIn(TRegisteredClassesList& list, const vcl::TClass* classRef) {
  auto& entry = list[classRef];
  if (!entry) {
    entry = std::make_unique<TRegisteredClassInfo>();
    entry->ClassRef = classRef;
  }
  return *entry;
}

TRegisteredClassInfo& classEntry(const vcl::TClass* classRef) {
  TNativeRegistry& r = registry();
  // Repeated registrations for one class skip the map lookup. LastEntry is tested too because nil
  // is a valid class here, standing for the global routines, and would otherwise match an empty
  // cache.
  if (r.LastEntry && r.LastClass == classRef) return *r.LastEntry;
  // This has to be asked before entryIn, which creates the entry and would make each class look
  // known.
  bool isNew = !r.ClassRegistry.contains(classRef);
  TRegisteredClassInfo& entry = entryIn(r.ClassRegistry, classRef);
  if (isNew && classRef) r.ClassNames.emplace(classRef->ClassName, &entry);
  r.LastClass = classRef;
  r.LastEntry = &entry;
  return entry;
}

const TRegisteredClassInfo* findEntry(const TRegisteredClassesList& list, const vcl::TClass* classRef) noexcept {
  auto it = list.find(classRef);
  return it == list.end() ? nullptr : it->second.get();
}

// Builds the call description of a routine from its code value and type list. A nil classRef gives
// a routine without Self. The record is not yet in any map; the caller decides where it belongs.
std::unique_ptr<TMethodInfo> makeMethodInfo(const vcl::TClass* classRef, TCallKind callKind,
                                            TCallConv callConv, const TNativeRoutine& code) {
  auto info = std::make_unique<TMethodInfo>();
  info->CallKind = callKind;
  info->CallConv = callConv;
  info->Invoker = code.Invoker;
  info->MethodType = code.MethodType;
  info->IsMember = classRef != nullptr;
  // Raw routines take their variants unchanged, so they need no slots, handlers or result type,
  // and their code is kept without being read as a table position.
  if (callKind == ckRawRoutine || callKind == ckRawMethod) {
    info->Code = code.Code;
    return info;
  }
  const TMethodTypeData* type = code.MethodType;
  info->ParamCount = type ? static_cast<int32_t>(type->Params.size()) : 0;

  // Small codes are table positions: below -199 a dynamic index, else a virtual offset.
  intptr_t c = code.Code;
  // Values from 65535 up or from -65535 down are taken as addresses. Among the small ones, -200
  // becomes dynamic index 1 and -250 index 51, while 8 or -12 stays a virtual offset.
  if (c >= 65535 || c <= -65535) {
    info->Code = c;
  } else if (c < -199) {
    info->IsDynamic = true;
    info->Code = -c - 199;
  } else {
    info->IsVirtual = true;
    info->Code = c;
  }

  size_t given = code.Types.size();
  // The result type follows the parameters in the list: a function with two parameters has it at
  // index 2. A constructor gets TObject as its result type whatever its class, and a procedure
  // keeps 0, which leaves it without result handler and size.
  if (type && type->MethodKind == TMethodKind::mkFunction && given > static_cast<size_t>(info->ParamCount))
    info->ResultType = code.Types[static_cast<size_t>(info->ParamCount)];
  else if (callKind == ckConstructor)
    info->ResultType = typeIdOf(&vcl::TObject::staticClass().TypeInfo);
  if (info->ResultType) {
    info->ResultHandler = GetTypeHandler(info->ResultType);
    if (info->ResultHandler) info->ResultSize = alignSlot(info->ResultHandler->Size);
  }

  info->Params.resize(static_cast<size_t>(info->ParamCount));
  uint32_t offset = 0;
  // Stops at the shorter of the two lists, so a parameter without a given type keeps its default
  // descriptor. Without a method type ParamCount is 0 and the loop, which reads type, is not
  // entered.
  for (size_t i = 0; i < info->Params.size() && i < given; ++i) {
    TParamDescriptor& p = info->Params[i];
    p.Type = code.Types[i];
    p.Handler = GetTypeHandler(p.Type);
    p.Flags = type->Params[i].Flags;
    p.Size = p.Handler ? p.Handler->Size : 0;
    bool isArray = p.Type == kTypeConstArray || (p.Type >= kOpenArrayFirst && p.Type <= kOpenArrayLast);
    // An array drops its var flag even when declared so.
    if (isArray) p.Flags &= static_cast<uint8_t>(~pfVar);
    // Handlers are compared rather than type ids, so different types served by the same handler
    // are treated alike.
    if (p.Handler == GetTypeHandler(typeIdOf(vcl::typeInfoOf<automation::Variant>())) ||
        p.Handler == GetTypeHandler(typeIdOf(vcl::typeInfoOf<vcl::ShortString>())))
      p.Flags |= pfVar;  // passed by address
    bool isLongString = p.Handler == GetTypeHandler(typeIdOf(vcl::typeInfoOf<automation::AnsiString>()));
    bool isSingle = p.Handler == GetTypeHandler(typeIdOf(vcl::typeInfoOf<float>()));
    // Long strings and arrays qualify whatever their size; others must fit a pointer. A float is
    // left out although it would fit, while an integer of the same four bytes qualifies.
    p.InRegister = isLongString || isArray || (p.Size <= sizeof(void*) && !isSingle);
    p.Offset = offset;
    // Sizes 4, 24 and 8 get the offsets 0, 16 and 48 and a buffer of 64 bytes.
    offset += alignSlot(p.Size);
  }
  info->ArgBufferSize = static_cast<int32_t>(offset);
  return info;
}

// Hands the record to the class entry and notes its address. If the name is taken, the new record
// is destroyed and nil returned, which tells the caller that it has nothing to unregister.
TMethodInfo* addMethod(TRegisteredClassInfo& entry, std::string_view name, std::unique_ptr<TMethodInfo> info) {
  if (entry.Methods.contains(name)) return nullptr;  // the first registration wins
  TMethodInfo* raw = info.get();
  entry.Methods.emplace(std::string(name), std::move(info));
  registry().AllMethods.insert(raw);
  return raw;
}

void dropEntry(TRegisteredClassesList& list, const vcl::TClass* classRef) {
  TNativeRegistry& r = registry();
  auto it = list.find(classRef);
  if (it == list.end()) return;
  // The addresses leave the lookup sets before the entry is erased, since erasing frees the
  // records. One left behind would let IsMethodInfo or IsPropertyInfo accept a dead pointer.
  for (auto& [name, m] : it->second->Methods) r.AllMethods.erase(m.get());
  for (auto& [name, p] : it->second->Properties) r.AllProperties.erase(p.get());
  list.erase(it);
}

}  // namespace

TMethodInfo* RegisterMethod(const vcl::TClass* classRef, std::string_view name, TCallKind callKind,
                            TCallConv callConv, const TNativeRoutine& code) {
  // The generation advances before the outcome is known, so a refused duplicate counts as a change
  // too.
  ++registry().Generation;
  auto info = makeMethodInfo(classRef, callKind, callConv, code);
  return addMethod(classEntry(classRef), name, std::move(info));
}

TMethodInfo* RegisterRunnerMethod(const vcl::TClass* runnerClass, std::string_view name,
                                  TCallKind callKind, TCallConv callConv, const TNativeRoutine& code) {
  ++registry().Generation;
  auto info = makeMethodInfo(runnerClass, callKind, callConv, code);
  // Runner methods live in a separate list that FindBuiltin searches and FindMethod does not, and
  // their class gets no entry among the script class names.
  return addMethod(entryIn(registry().BuiltinRegistry, runnerClass), name, std::move(info));
}

// Removes a method only if info is the very record stored under the name. A caller whose
// registration was refused holds nil and so cannot remove the one that came first.
void UnregisterMethod(const vcl::TClass* classRef, std::string_view name, TMethodInfo* info) {
  ++registry().Generation;
  TNativeRegistry& r = registry();
  auto entry = r.ClassRegistry.find(classRef);
  if (!info || entry == r.ClassRegistry.end()) return;
  auto it = entry->second->Methods.find(name);
  if (it == entry->second->Methods.end() || it->second.get() != info) return;
  r.AllMethods.erase(info);
  entry->second->Methods.erase(it);
}

TPropertyInfo* RegisterProperty(const vcl::TClass* classRef, std::string_view name, int32_t paramCount,
                                PropertyReadProc readProc, PropertyWriteProc writeProc, bool isDefault) {
  ++registry().Generation;
  TRegisteredClassInfo& entry = classEntry(classRef);
  if (entry.Properties.contains(name)) return nullptr;
  auto info = std::make_unique<TPropertyInfo>(TPropertyInfo{paramCount, readProc, writeProc});
  TPropertyInfo* raw = info.get();
  entry.Properties.emplace(std::string(name), std::move(info));
  // A later default property of the same class replaces an earlier one as default; both remain
  // reachable by name.
  if (isDefault) entry.DefaultProperty = raw;
  registry().AllProperties.insert(raw);
  return raw;
}

TPropertyInfo* RegisterSimpleProperty(const vcl::TClass* classRef, std::string_view name,
                                      PropertyReadProc readProc, PropertyWriteProc writeProc) {
  return RegisterProperty(classRef, name, 0, readProc, writeProc, false);
}

TVarInfo* RegisterVar(std::string_view name, VarGetter getter, VarSetter setter) {
  ++registry().Generation;
  TNativeRegistry& r = registry();
  if (r.VarNames.contains(name)) return nullptr;
  auto info = std::make_unique<TVarInfo>(TVarInfo{getter, setter});
  TVarInfo* raw = info.get();
  r.VarNames.emplace(std::string(name), std::move(info));
  r.AllVars.insert(raw);
  return raw;
}

// Follows the rule of UnregisterMethod: the name alone is not enough, the pointer from RegisterVar
// must match as well.
void UnregisterVar(std::string_view name, TVarInfo* info) {
  ++registry().Generation;
  TNativeRegistry& r = registry();
  auto it = r.VarNames.find(name);
  if (!info || it == r.VarNames.end() || it->second.get() != info) return;
  r.AllVars.erase(info);
  r.VarNames.erase(it);
}

TRegisteredConstInfo* RegisterConst(std::string_view name, const Variant& value) {
  ++registry().Generation;
  TNativeRegistry& r = registry();
  if (r.ConstNames.contains(name)) return nullptr;
  auto info = std::make_unique<TRegisteredConstInfo>();
  info->Value = automation::VariantHolder(value);
  TRegisteredConstInfo* raw = info.get();
  r.ConstNames.emplace(std::string(name), std::move(info));
  r.AllConsts.insert(raw);
  return raw;
}

// Needs the pointer that RegisterConst returned, so a refused duplicate leaves the existing
// constant in place.
void UnregisterConst(std::string_view name, TRegisteredConstInfo* info) {
  ++registry().Generation;
  TNativeRegistry& r = registry();
  auto it = r.ConstNames.find(name);
  if (!info || it == r.ConstNames.end() || it->second.get() != info) return;
  r.AllConsts.erase(info);
  r.ConstNames.erase(it);
}

void RegisterScriptClass(const vcl::TClass* classRef) {
  ++registry().Generation;
  // Creating the entry is what makes the class known; for a class already present this changes
  // nothing. Nil is skipped because its entry belongs to the global routines.
  if (classRef) classEntry(classRef);
}

void RegisterScriptClasses(std::span<const vcl::TClass* const> classes) {
  for (const vcl::TClass* c : classes) RegisterScriptClass(c);
}

// Removes a class with its methods and properties. Nil is ignored, so the global routines cannot
// be dropped this way.
void UnregisterScriptClass(const vcl::TClass* classRef) {
  ++registry().Generation;
  TNativeRegistry& r = registry();
  if (!classRef) return;
  auto name = r.ClassNames.find(classRef->ClassName);
  // The name may belong to another class that registered it first, hence the comparison. It reads
  // the entry, so it must come before dropEntry frees it.
  if (name != r.ClassNames.end() && name->second->ClassRef == classRef) r.ClassNames.erase(name);
  // Without this reset, the next classEntry call for the same class would return the freed entry.
  if (r.LastClass == classRef) {
    r.LastClass = nullptr;
    r.LastEntry = nullptr;
  }
  dropEntry(r.ClassRegistry, classRef);
}

void UnregisterScriptClasses(std::span<const vcl::TClass* const> classes) {
  for (const vcl::TClass* c : classes) UnregisterScriptClass(c);
}

// Describes an event type once; a repeated call returns the existing record and ignores the new
// signature and stub, where the other registrations return nil.
TEventInfo* RegisterEventType(const vcl::TTypeInfo* eventType, const TNativeRoutine& signature,
                              void (*stubEntry)()) {
  auto& slot = registry().EventTypes[eventType];
  if (!slot) {
    slot = std::make_unique<TEventInfo>();
    slot->EventType = eventType;
    slot->StubEntry = stubEntry;
    slot->Params = makeMethodInfo(nullptr, ckMethod, ccRegister, signature);
    // makeMethodInfo was given no class and so cleared this flag, but an event handler has a Self.
    slot->Params->IsMember = true;
  }
  return slot.get();
}

TypeId RegisterOpenArrayType(TypeId elementType) {
  TNativeRegistry& r = registry();
  // Ids run from 1000 to 32999, which leaves room for 32000 types; the next one raises.
  if (kOpenArrayFirst + static_cast<TypeId>(r.OpenArrayTypes.size()) > kOpenArrayLast)
    throw rtl::Exception("Too many open array types");
  const TTypeHandler* element = GetTypeHandler(elementType);
  // An element type without handler still takes an id, with a nil handler, so that position and id
  // stay in step.
  r.OpenArrayTypes.push_back({elementType, element ? openArrayHandler(element) : nullptr});
  return kOpenArrayFirst + static_cast<TypeId>(r.OpenArrayTypes.size()) - 1;
}

// Reuses the id of an element type seen before, so equal element types share one: a match at
// position 2 returns 1002. RegisterOpenArrayType itself adds a new id on each call.
TypeId openArrayTypeOf(TypeId elementType) {
  const auto& types = registry().OpenArrayTypes;
  for (size_t i = 0; i < types.size(); ++i)
    if (types[i].Element == elementType) return kOpenArrayFirst + static_cast<TypeId>(i);
  return RegisterOpenArrayType(elementType);
}

const TTypeHandler* openArrayTypeHandler(TypeId type) noexcept {
  const auto& types = registry().OpenArrayTypes;
  // An id below 1000 gives a negative difference that wraps to a huge index, so the single
  // comparison below rejects ids on both sides of the range.
  size_t index = static_cast<size_t>(type - kOpenArrayFirst);
  return index < types.size() ? types[index].Handler : nullptr;
}

// A caller that keeps found records can compare this number with the one it saw earlier; a
// difference means they may be gone or hidden by newer ones.
uint32_t RegistrationGeneration() noexcept { return registry().Generation; }

// The nearest class wins, so a derived class hides its parent's method of the same name. The loop
// tests at its end so that a nil class is looked up once and finds the global routines; a search
// from a real class stops at the root without trying them.
const TMethodInfo* FindMethod(const vcl::TClass* classRef, std::string_view name) noexcept {
  const TNativeRegistry& r = registry();
  const vcl::TClass* c = classRef;
  do {
    if (const TRegisteredClassInfo* entry = findEntry(r.ClassRegistry, c)) {
      auto it = entry->Methods.find(name);
      if (it != entry->Methods.end()) return it->second.get();
    }
    c = c ? c->ClassParent : nullptr;
  } while (c);
  return nullptr;
}

// Unlike FindMethod, a nil class finds nothing here.
const TMethodInfo* FindBuiltin(const vcl::TClass* runnerClass, std::string_view name) noexcept {
  const TNativeRegistry& r = registry();
  for (const vcl::TClass* c = runnerClass; c; c = c->ClassParent)
    if (const TRegisteredClassInfo* entry = findEntry(r.BuiltinRegistry, c)) {
      auto it = entry->Methods.find(name);
      if (it != entry->Methods.end()) return it->second.get();
    }
  return nullptr;
}

// Searches in the same order as FindMethod, including the single pass for nil.
const TPropertyInfo* FindProperty(const vcl::TClass* classRef, std::string_view name) noexcept {
  const TNativeRegistry& r = registry();
  const vcl::TClass* c = classRef;
  do {
    if (const TRegisteredClassInfo* entry = findEntry(r.ClassRegistry, c)) {
      auto it = entry->Properties.find(name);
      if (it != entry->Properties.end()) return it->second.get();
    }
    c = c ? c->ClassParent : nullptr;
  } while (c);
  return nullptr;
}

const TPropertyInfo* FindDefaultProperty(const vcl::TClass* classRef, int32_t paramCount) noexcept {
  const TNativeRegistry& r = registry();
  for (const vcl::TClass* c = classRef; c; c = c->ClassParent)
    if (const TRegisteredClassInfo* entry = findEntry(r.ClassRegistry, c))
      if (entry->DefaultProperty && entry->DefaultProperty->ParamCount == paramCount)
        return entry->DefaultProperty;
  return nullptr;
}

const TEventInfo* FindEventType(const vcl::TTypeInfo* eventType) noexcept {
  const TNativeRegistry& r = registry();
  auto it = r.EventTypes.find(eventType);
  return it == r.EventTypes.end() ? nullptr : it->second.get();
}

const vcl::TClass* FindScriptClass(std::string_view name) noexcept {
  const TNativeRegistry& r = registry();
  auto it = r.ClassNames.find(name);
  return it == r.ClassNames.end() ? nullptr : it->second->ClassRef;
}

const TRegisteredConstInfo* FindConst(std::string_view name) noexcept {
  const TNativeRegistry& r = registry();
  auto it = r.ConstNames.find(name);
  return it == r.ConstNames.end() ? nullptr : it->second.get();
}

const TVarInfo* FindVar(std::string_view name) noexcept {
  const TNativeRegistry& r = registry();
  auto it = r.VarNames.find(name);
  return it == r.VarNames.end() ? nullptr : it->second.get();
}

// The address is only compared, not followed, so it need not point to a class. Nil is excluded
// because the global routines are stored under that key.
bool IsScriptClass(const void* reference) noexcept {
  return reference && registry().ClassRegistry.contains(static_cast<const vcl::TClass*>(reference));
}
// These tests also compare addresses only, so a pointer of unknown kind can be checked before it
// is used as a record.
bool IsMethodInfo(const void* reference) noexcept { return registry().AllMethods.contains(reference); }
bool IsPropertyInfo(const void* reference) noexcept { return registry().AllProperties.contains(reference); }
bool IsVarInfo(const void* reference) noexcept { return registry().AllVars.contains(reference); }
bool IsConstInfo(const void* reference) noexcept { return registry().AllConsts.contains(reference); }

}  // namespace script_component
