// The bookkeeping of one library unit: what it registered, in order, so that its stop hook
// can withdraw exactly that; and the list of started units, stopped in reverse.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script_component/native_adapters.h"

namespace script_library {

using script_component::TMethodInfo;
using script_component::TRegisteredConstInfo;
using script_component::TVarInfo;
using automation::Variant;

// One registration kept by a unit: the script name and the registry's record, nil when the
// registry refused the name (it was there first).
template <class Info>
struct UnitEntry {
  std::string Name;
  Info* Entry = nullptr;
};

class LibraryUnit {
 public:
  enum class StopKind { Withdraws, FreesLists };
  using StartHook = void (*)(LibraryUnit& unit);

  LibraryUnit(const char* name, StopKind stopKind, StartHook startHook) noexcept
      : name_(name), stopKind_(stopKind), startHook_(startHook) {}
  LibraryUnit(const LibraryUnit&) = delete;
  LibraryUnit& operator=(const LibraryUnit&) = delete;

  const char* name() const noexcept { return name_; }
  bool started() const noexcept;

  // Runs the start hook once; a second start does nothing until the unit is stopped.
  void start();
  // Withdraws the unit's names (or only frees its lists) and forgets them.
  void stop() noexcept;

  // Registration, in the fixed order of the steps below; a step after a later one throws.
  // 1. Record types: a creator function that returns a new, zeroed wrapper.
  void record(std::string_view name, automation::ComPtr<automation::IDispatch> (*creator)());
  // 2. Plain routines, kept in the routine list.
  template <class Fn>
  void routine(std::string_view name, Fn* fn) {
    enter(Step::Routines);
    keepRoutine(name, script_component::RegisterFunction(name, fn));
  }
  void rawRoutine(std::string_view name, script_component::RawRoutine fn);
  // 3. Class routines and instance methods: they go with their class, so are not kept.
  template <class Fn>
  void classRoutine(const vcl::TClass& cls, std::string_view name, script_component::TCallKind kind, Fn* fn) {
    enter(Step::ClassRoutines);
    script_component::RegisterClassRoutine(cls, name, kind, fn);
  }
  template <auto Method>
  void objectMethod(const vcl::TClass& cls, std::string_view name) {
    enter(Step::ClassRoutines);
    script_component::RegisterObjectMethod<Method>(cls, name);
  }
  // 4. Event types.
  template <vcl::EventType E>
  void eventType() {
    enter(Step::EventTypes);
    script_component::RegisterEventTypeOf<E>();
    eventTypes_.push_back(vcl::typeInfoOf<E>());
  }
  // 5. Classes, in one list.
  void classes(std::span<const vcl::TClass* const> list);
  // 6. Constants.
  void constant(std::string_view name, const Variant& value);
  void constant(std::string_view name, int32_t value);
  void constant(std::string_view name, std::string_view text);
  // The values of an enumeration, in order: each name stands for its ordinal number.
  void enumeration(std::initializer_list<std::string_view> names);
  // 7. Properties of classes: a nil writer makes a read-only property.
  void property(const vcl::TClass& cls, std::string_view name, script_component::PropertyReadProc read,
                script_component::PropertyWriteProc write);
  void arrayProperty(const vcl::TClass& cls, std::string_view name, int32_t indexCount,
                     script_component::PropertyReadProc read, script_component::PropertyWriteProc write,
                     bool isDefault);
  // 8. Variables: a nil setter makes a read-only variable.
  void variable(std::string_view name, script_component::VarGetter getter, script_component::VarSetter setter);

  // What the unit keeps, in registration order. Record types are kept with the routines
  // (a record's creator is a routine) and named again in recordNames().
  const std::vector<UnitEntry<TMethodInfo>>& routines() const noexcept { return routines_; }
  const std::vector<std::string>& recordNames() const noexcept { return recordNames_; }
  const std::vector<const vcl::TTypeInfo*>& eventTypes() const noexcept { return eventTypes_; }
  const std::vector<UnitEntry<TRegisteredConstInfo>>& constants() const noexcept { return constants_; }
  const std::vector<UnitEntry<TVarInfo>>& variables() const noexcept { return variables_; }
  std::span<const vcl::TClass* const> classList() const noexcept { return classes_; }

 private:
  enum class Step { Records, Routines, ClassRoutines, EventTypes, Classes, Constants, Properties, Variables };
  void enter(Step step);
  void keepRoutine(std::string_view name, TMethodInfo* info);
  friend void forgetStartedUnits() noexcept;
  void withdraw() noexcept;
  void freeLists() noexcept;

  const char* name_;
  StopKind stopKind_;
  StartHook startHook_;
  Step step_ = Step::Records;
  std::vector<UnitEntry<TMethodInfo>> routines_;
  std::vector<UnitEntry<TRegisteredConstInfo>> constants_;
  std::vector<UnitEntry<TVarInfo>> variables_;
  std::vector<const vcl::TClass*> classes_;
  std::vector<std::string> recordNames_;
  std::vector<const vcl::TTypeInfo*> eventTypes_;
};

// Starts the units in the order given (the registration order); each joins the started list.
void startUnits(std::span<LibraryUnit* const> units);
// Stops every started unit, the last started first.
void stopStartedUnits() noexcept;
// The engine is stopping and the registry goes with it: every started unit counts as
// stopped, its names left to go with the registry instead of withdrawn one by one.
void forgetStartedUnits() noexcept;
// The started units, in start order.
std::vector<const LibraryUnit*> startedUnitList();

}  // namespace script_library
