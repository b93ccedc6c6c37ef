/*
 * Records what each library unit puts into the script registry and which units are started in the
 * current engine. Starting a unit lists it and runs its hook, which calls the registration
 * methods; these check the step order, register the name and keep what a later withdrawal needs.
 * Stopping takes the names back or only drops the lists, depending on the unit's kind. A mutex
 * guards the started list, but not a unit's own lists.
 */
#include "script_library/library_unit.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/rtl/engine_context.h"
#include "script_component/registry.h"

namespace script_library {

namespace sc = script_component;

namespace {

// A unit is started in one engine: the list is a part of its context, so a unit counts as
// stopped again in the next engine even when the last one ended without stopping it.
struct StartedUnits {
  std::mutex lock;
  std::vector<LibraryUnit*> units;
  // Does not lock by itself; the caller must already hold the lock.
  bool contains(const LibraryUnit* unit) const { return std::find(units.begin(), units.end(), unit) != units.end(); }
};

StartedUnits& startedUnits() { return rtl::engine().part<StartedUnits>(); }

}  // namespace

bool LibraryUnit::started() const noexcept {
  StartedUnits& list = startedUnits();
  std::lock_guard guard(list.lock);
  return list.contains(this);
}

// The lock is released before the hook runs. The mutex is not recursive, so a hook that asked
// started() under it would lock twice.
void LibraryUnit::start() {
  {
    StartedUnits& list = startedUnits();
    std::lock_guard guard(list.lock);
    if (list.contains(this)) return;
    list.units.push_back(this);
  }
  // A unit left over from an earlier engine may still hold entries of that engine's registry, and
  // its step may stand at a late one. Clearing both lets the hook begin again with records.
  freeLists();
  step_ = Step::Records;
  // Listed first: when the hook fails half-way, stop still withdraws what it made.
  startHook_(*this);
}

// The unit leaves the list first, so a second stop returns early and withdraws nothing twice.
void LibraryUnit::stop() noexcept {
  {
    StartedUnits& list = startedUnits();
    std::lock_guard guard(list.lock);
    if (!list.contains(this)) return;
    std::erase(list.units, this);
  }
  if (stopKind_ == StopKind::Withdraws) withdraw();
  freeLists();
}

// Repeating a step is allowed, going back is not: constants after constants pass, but constants
// after a property throw. Callers check before they register, so a refused call adds nothing.
void LibraryUnit::enter(Step step) {
  if (step < step_) throw std::logic_error(std::string(name_) + ": registrations out of order");
  step_ = step;
}

void LibraryUnit::keepRoutine(std::string_view name, TMethodInfo* info) { routines_.push_back({std::string(name), info}); }

// The creator's entry joins the routine list, so withdrawing the routines withdraws the records
// too.
void LibraryUnit::record(std::string_view name, automation::ComPtr<automation::IDispatch> (*creator)()) {
  enter(Step::Records);
  keepRoutine(name, sc::RegisterRecord(name, creator));
  recordNames_.emplace_back(name);
}

void LibraryUnit::rawRoutine(std::string_view name, sc::RawRoutine fn) {
  enter(Step::Routines);
  keepRoutine(name, sc::RegisterRawFunction(name, fn));
}

// The list is replaced, not extended, so a unit must pass all its classes in one call for withdraw
// to cover them.
void LibraryUnit::classes(std::span<const vcl::TClass* const> list) {
  enter(Step::Classes);
  classes_.assign(list.begin(), list.end());
  sc::RegisterScriptClasses(list);
}

void LibraryUnit::constant(std::string_view name, const Variant& value) {
  enter(Step::Constants);
  constants_.push_back({std::string(name), sc::RegisterConst(name, value)});
}

void LibraryUnit::constant(std::string_view name, int32_t value) { constant(name, Variant::fromInt(value)); }

// The holder takes over the new string value and keeps it alive until the registration has
// returned.
void LibraryUnit::constant(std::string_view name, std::string_view text) {
  automation::VariantHolder value = automation::VariantHolder::adopt(Variant::fromString(text));
  constant(name, value.get());
}

// Three names, for example, become the constants 0, 1 and 2, so their order matters.
void LibraryUnit::enumeration(std::initializer_list<std::string_view> names) {
  int32_t ordinal = 0;
  for (std::string_view name : names) constant(name, ordinal++);
}

void LibraryUnit::property(const vcl::TClass& cls, std::string_view name, sc::PropertyReadProc read,
                           sc::PropertyWriteProc write) {
  enter(Step::Properties);
  sc::RegisterSimpleProperty(&cls, name, read, write);
}

void LibraryUnit::arrayProperty(const vcl::TClass& cls, std::string_view name, int32_t indexCount,
                                sc::PropertyReadProc read, sc::PropertyWriteProc write, bool isDefault) {
  enter(Step::Properties);
  sc::RegisterProperty(&cls, name, indexCount, read, write, isDefault);
}

void LibraryUnit::variable(std::string_view name, sc::VarGetter getter, sc::VarSetter setter) {
  enter(Step::Variables);
  variables_.push_back({std::string(name), sc::RegisterVar(name, getter, setter)});
}

// Each list is withdrawn by position; the registry skips an empty entry, so a name another
// unit registered first stays with that unit.
void LibraryUnit::withdraw() noexcept {
  // Methods and properties have no loop here because they go with their class. The null class in
  // the last loop marks plain routines.
  sc::UnregisterScriptClasses(classes_);
  for (const auto& [name, entry] : constants_) sc::UnregisterConst(name, entry);
  for (const auto& [name, entry] : variables_) sc::UnregisterVar(name, entry);
  for (const auto& [name, entry] : routines_) sc::UnregisterMethod(nullptr, name, entry);
}

void LibraryUnit::freeLists() noexcept {
  routines_.clear();
  constants_.clear();
  variables_.clear();
  classes_.clear();
  recordNames_.clear();
  eventTypes_.clear();
}

void startUnits(std::span<LibraryUnit* const> units) {
  for (LibraryUnit* unit : units) unit->start();
}

// The result is a copy made under the lock, so the caller can walk it while units start or stop.
std::vector<const LibraryUnit*> startedUnitList() {
  std::lock_guard guard(startedUnits().lock);
  return {startedUnits().units.begin(), startedUnits().units.end()};
}

// The list is emptied in one swap under the lock; the units then drop their entries without
// touching the registry.
void forgetStartedUnits() noexcept {
  std::vector<LibraryUnit*> units;
  {
    std::lock_guard guard(startedUnits().lock);
    units.swap(startedUnits().units);
  }
  for (LibraryUnit* unit : units) unit->freeLists();
}

// The last unit is looked up afresh each round, because stop removes it from the list, which is
// also what ends the loop. Units started as A, B, C stop as C, B, A. The lock is released before
// stop, which takes it again.
void stopStartedUnits() noexcept {
  for (;;) {
    LibraryUnit* last = nullptr;
    {
      std::lock_guard guard(startedUnits().lock);
      if (startedUnits().units.empty()) return;
      last = startedUnits().units.back();
    }
    last->stop();
  }
}

}  // namespace script_library
