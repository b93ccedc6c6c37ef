/*
 * Copies a compiler's identifiers into the routine table that the machine looks up by number, so
 * later changes to the list don't reach it.
 */
#include "script_compiler/tests/program_services.h"

namespace compiler::testing {

script_vm::TIdentListItem machineEntry(const TIdentListItem& item) {
  script_vm::TIdentListItem entry;
  entry.Name = item.Name;
  entry.Kind = item.Kind;
  entry.Value = item.Value;
  for (const auto& param : item.Params) entry.Params.push_back(param.second == pmByReference);
  entry.Defaults = item.Defaults;
  return entry;
}

ProgramServices::ProgramServices(const TIdentList& idents) {
  for (int32_t i = 0; i < idents.Count(); ++i) routines_.push_back(machineEntry(idents.Item(i)));
}

// A number is the identifier's zero-based position in the list; one outside it gives null.
const script_vm::TIdentListItem* ProgramServices::Routine(int32_t number) {
  return number >= 0 && size_t(number) < routines_.size() ? &routines_[size_t(number)] : nullptr;
}

}  // namespace compiler::testing
