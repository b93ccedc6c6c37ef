/*
 * Answers the machine, the compiler and the expression evaluator out of one TDelphiRunner, mostly
 * by forwarding. Items come from the runner's two lists, natives from the registry, routines and
 * constants from its compiler and program. Services of the scripter go through LiveScripter, which
 * may give null. The name-version methods let callers keep lookup results until a list or a
 * registration changes.
 */
#include "script_component/runner_machine_link.h"

#include "script_component/delphi_runner.h"
#include "script_component/external_proc.h"
#include "script_component/native_lookup.h"
#include "script_component/registry.h"
#include "script_component/wrappers.h"
#include "script_vm/vm_errors.h"

namespace script_component {

// Null means either that the name is absent or that its interface was released. In the second case
// isItemName still answers true, because releasing keeps the name.
automation::IDispatch* RunnerMachineLink::FindItem(std::string_view name) {
  const int32_t index = FRunner.Items.IndexOf(name);
  return index >= 0 ? FRunner.Items[index].Disp.get() : nullptr;
}

int32_t RunnerMachineLink::GlobalItemCount() { return int32_t(FRunner.GlobalItems.size()); }

automation::IDispatch* RunnerMachineLink::GlobalItem(int32_t index) {
  if (index < 0 || index >= GlobalItemCount()) return nullptr;
  return FRunner.GlobalItems[size_t(index)].Disp.get();
}

// Packs both counters into one number so that a change of either shows in a single comparison.
// With item version 2 and generation 5 the result is 0x8000000200000005; bit 63 keeps it from ever
// being 0.
uint64_t RunnerMachineLink::NamesVersion() {
  return 1ull << 63 | uint64_t(FRunner.Items.Version()) << 32 | RegistrationGeneration();
}

bool RunnerMachineLink::StableNames(int32_t index) {
  automation::IDispatch* item = GlobalItem(index);
  if (!item) return true;  // asks nothing
  // The library answers from the registrations; the runner's own wrapper from the built-ins
  // and the module's class name, and from the host's variables when the host has a handler.
  if (item == LibraryWrapper()) return true;
  // The wrapper is cast to IDispatch before comparing, so that both sides are pointers to the same
  // base.
  if (FRunner.SelfWrapper && item == static_cast<automation::IDispatch*>(FRunner.SelfWrapper)) {
    IScripterServices* scripter = FRunner.LiveScripter();
    // Host variables are reached through the scripter, so without a live one no answer of the
    // wrapper can depend on them.
    return !scripter || !scripter->HasUserVars();
  }
  return false;
}

// An empty result tells the caller that the member is no direct native routine and has to be
// called through the item's dispatch interface.
script_vm::TDirectCall RunnerMachineLink::DirectCall(automation::IDispatch* item, automation::DISPID member) {
  if (const TMethodInfo* routine = directRoutineOf(item, member)) return {&callRoutine, routine};
  return {};
}

bool RunnerMachineLink::HasOnError() { return bool(FRunner.OnError); }

// Calls the handler straight away, while HandleError goes through the runner's own error handling.
void RunnerMachineLink::OnError(const automation::EXCEPINFO& info, int32_t col, int32_t line, bool& handled) {
  if (FRunner.OnError) FRunner.OnError(&FRunner, info, col, line, handled);
}

void RunnerMachineLink::HandleError(const automation::EXCEPINFO& info, int32_t col, int32_t line,
                                    bool& handled) {
  FRunner.HandleError(info, col, line, handled);
}

bool RunnerMachineLink::UseExceptions() { return FRunner.UseExceptions(); }

void RunnerMachineLink::Evaluate(std::string_view text, automation::Variant& result) {
  FRunner.Evaluate(text, result);
}

// Without a live scripter the request is dropped silently, and so is UnloadUnit.
void RunnerMachineLink::LoadUnit(std::string_view unitName) {
  if (IScripterServices* scripter = FRunner.LiveScripter()) scripter->LoadUnit(unitName);
}

void RunnerMachineLink::UnloadUnit(std::string_view unitName) {
  if (IScripterServices* scripter = FRunner.LiveScripter()) scripter->UnloadUnit(unitName);
}

void RunnerMachineLink::CallExternal(const automation::Variant& procedure, automation::Variant* args,
                                     int32_t count) {
  callExternal(procedure, args, count);
}

// Variables share the numbering with routines, so a variable's number gives null just as an
// unknown number does.
const script_vm::TIdentListItem* RunnerMachineLink::Routine(int32_t number) {
  const script_vm::TIdentListItem* entry = FRunner.IdentEntry(number);
  return entry && entry->Kind != script_vm::TIdentListItem::kVariable ? entry : nullptr;
}

const void* RunnerMachineLink::NativeObject(automation::IDispatch* object) { return objectBehind(object); }

script_vm::ObjectFreer RunnerMachineLink::RaisedObjectFreer() { return &freeRaisedObject; }

void RunnerMachineLink::handleError(const automation::EXCEPINFO& info, int32_t col, int32_t line,
                                    const compiler::TIncludeBuffer* include, bool& handled) {
  // For an error inside an include, its file name and text go along, since the position counts
  // within that text and not within the main script.
  if (include) {
    FRunner.HandleError(info, col, line, handled, include->FileName, include->Text);
  } else {
    FRunner.HandleError(info, col, line, handled);
  }
}

bool RunnerMachineLink::isItemName(std::string_view name) { return FRunner.Items.IndexOf(name) >= 0; }

// Returns a reference, so a static empty list stands in while the runner has no compiler.
const compiler::TIdentList& RunnerMachineLink::Idents() {
  static const compiler::TIdentList none;
  return FRunner.Compiler() ? FRunner.Compiler()->Idents() : none;
}

const compiler::TDeclConstList& RunnerMachineLink::DeclConsts() {
  static const compiler::TDeclConstList none;
  return FRunner.Compiler() ? FRunner.Compiler()->DeclConsts() : none;
}

script_vm::TBinProg* RunnerMachineLink::Program() { return FRunner.Program(); }

compiler::INativeLookup* RunnerMachineLink::Natives() { return &registryLookup(); }

// The evaluator hands over the compiler's entry, but Run needs the runner's. The name's position
// in Idents() is the number by which IdentEntry finds it.
void RunnerMachineLink::CallFunction(const compiler::TIdentListItem& function, automation::Variant* args,
                                     int32_t count, automation::Variant& result) {
  const script_vm::TIdentListItem* entry = FRunner.IdentEntry(Idents().IndexOf(function.Name));
  if (!entry || !FRunner.Program()) script_vm::raisePlain(compiler::kNotCompiled);
  FRunner.Program()->Run(entry->Value, args, count, entry, &result);
}

int32_t RunnerMachineLink::ItemCount(bool globalMembers) {
  return globalMembers ? GlobalItemCount() : FRunner.Items.Count();
}

// The view points into the runner's list and must not be kept across a change of that list.
std::string_view RunnerMachineLink::ItemName(bool globalMembers, int32_t index) {
  if (index < 0 || index >= ItemCount(globalMembers)) return {};
  return globalMembers ? FRunner.GlobalItems[size_t(index)].Name : FRunner.Items[index].Name;
}

// The pointer is borrowed: the list holds the reference. It is null for a bad index and also for
// an item already released.
automation::IDispatch* RunnerMachineLink::ItemObject(bool globalMembers, int32_t index) {
  if (index < 0 || index >= ItemCount(globalMembers)) return nullptr;
  return globalMembers ? FRunner.GlobalItems[size_t(index)].Disp.get() : FRunner.Items[index].Disp.get();
}

}  // namespace script_component
