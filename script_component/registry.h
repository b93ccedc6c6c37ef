// The registration registry: every native routine, property, variable, constant, class
// and event type that scripts may reach, by name, first registration winning.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "script_component/registration_records.h"
#include "script_component/type_handlers.h"

namespace script_component {

using TRegisteredClassesList = std::map<const vcl::TClass*, std::unique_ptr<TRegisteredClassInfo>>;
using TEventsList = std::map<const vcl::TTypeInfo*, std::unique_ptr<TEventInfo>>;

struct OpenArrayType {
  TypeId Element;
  const TTypeHandler* Handler;
};

// The registry-wide collections. Registration happens before scripts run; lookups are
// read-only and take no lock.
struct TNativeRegistry {
  TRegisteredClassesList ClassRegistry;    // the entry for nil holds the global routines
  TRegisteredClassesList BuiltinRegistry;  // language built-ins, keyed by runner class
  std::map<std::string, TRegisteredClassInfo*, NameLess> ClassNames;
  NameMap<TRegisteredConstInfo> ConstNames;
  NameMap<TVarInfo> VarNames;
  std::unordered_set<const void*> AllMethods, AllProperties, AllVars, AllConsts;
  TEventsList EventTypes;
  std::vector<OpenArrayType> OpenArrayTypes;
  // The last class looked up for registration.
  const vcl::TClass* LastClass = nullptr;
  TRegisteredClassInfo* LastEntry = nullptr;
  // Counts the changes of what a name may find here (never 0).
  uint32_t Generation = 1;
};

// A part of the engine context: made on first use (library start-up), freed by its stop.
TNativeRegistry& registry();

// Registration. Each returns nil when the name is already registered there.
TMethodInfo* RegisterMethod(const vcl::TClass* classRef, std::string_view name, TCallKind callKind,
                            TCallConv callConv, const TNativeRoutine& code);
TMethodInfo* RegisterRunnerMethod(const vcl::TClass* runnerClass, std::string_view name,
                                  TCallKind callKind, TCallConv callConv, const TNativeRoutine& code);
void UnregisterMethod(const vcl::TClass* classRef, std::string_view name, TMethodInfo* info);
TPropertyInfo* RegisterProperty(const vcl::TClass* classRef, std::string_view name, int32_t paramCount,
                                PropertyReadProc readProc, PropertyWriteProc writeProc, bool isDefault);
TPropertyInfo* RegisterSimpleProperty(const vcl::TClass* classRef, std::string_view name,
                                      PropertyReadProc readProc, PropertyWriteProc writeProc);
TVarInfo* RegisterVar(std::string_view name, VarGetter getter, VarSetter setter);
void UnregisterVar(std::string_view name, TVarInfo* info);
TRegisteredConstInfo* RegisterConst(std::string_view name, const Variant& value);
void UnregisterConst(std::string_view name, TRegisteredConstInfo* info);
void RegisterScriptClass(const vcl::TClass* classRef);
void RegisterScriptClasses(std::span<const vcl::TClass* const> classes);
void UnregisterScriptClass(const vcl::TClass* classRef);
void UnregisterScriptClasses(std::span<const vcl::TClass* const> classes);
TEventInfo* RegisterEventType(const vcl::TTypeInfo* eventType, const TNativeRoutine& signature,
                              void (*stubEntry)());
TypeId RegisterOpenArrayType(TypeId elementType);
// The open-array type of an element type, registered on first request.
TypeId openArrayTypeOf(TypeId elementType);
const TTypeHandler* openArrayTypeHandler(TypeId type) noexcept;

// Lookup.
// Changes with every registration and unregistration (calls by name keep what they found
// while it stays).
uint32_t RegistrationGeneration() noexcept;
const TMethodInfo* FindMethod(const vcl::TClass* classRef, std::string_view name) noexcept;
const TMethodInfo* FindBuiltin(const vcl::TClass* runnerClass, std::string_view name) noexcept;
const TPropertyInfo* FindProperty(const vcl::TClass* classRef, std::string_view name) noexcept;
const TEventInfo* FindEventType(const vcl::TTypeInfo* eventType) noexcept;
const vcl::TClass* FindScriptClass(std::string_view name) noexcept;
const TRegisteredConstInfo* FindConst(std::string_view name) noexcept;
const TVarInfo* FindVar(std::string_view name) noexcept;
// The nearest entry of classRef or an ancestor whose default property takes paramCount indexes.
const TPropertyInfo* FindDefaultProperty(const vcl::TClass* classRef, int32_t paramCount) noexcept;
bool IsScriptClass(const void* reference) noexcept;
bool IsMethodInfo(const void* reference) noexcept;
bool IsPropertyInfo(const void* reference) noexcept;
bool IsVarInfo(const void* reference) noexcept;
bool IsConstInfo(const void* reference) noexcept;

}  // namespace script_component
