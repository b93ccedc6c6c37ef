/*
 * Lists what the running engine has registered: the library units, or the names belonging to one
 * of them. A unit's names come from its own registration lists, while the built-in ones come from
 * the global registry, less whatever the units lay claim to. Both paths produce the same list of
 * kind and name, printed by one loop. The engine has to run throughout, since the lists are read
 * from live registrations.
 */
#include "apps/scriptel/names_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "apps/scriptel/script_session.h"
#include "script_compiler/text_compare.h"
#include "script_component/delphi_runner.h"
#include "script_component/registry.h"
#include "script_library/library_unit.h"

namespace scriptel {
namespace {

using script_library::LibraryUnit;

// kind points to a string literal and needs no freeing; name is a copy of its own.
struct Name {
  const char* kind;
  std::string name;
};

// What the unit registered, in its registration order; names another unit had taken
// first are not the unit's.
std::vector<Name> unitNames(const LibraryUnit& unit) {
  std::vector<Name> names;
  // Uses the registry's own name ordering, so a record is found here by the same comparison the
  // registry applies.
  const std::set<std::string, script_component::NameLess> records(unit.recordNames().begin(),
                                                                   unit.recordNames().end());
  // Record names turn up among the routines as well; the lookup gives them their proper kind and
  // keeps them from being listed twice.
  for (const auto& [name, entry] : unit.routines())
    if (entry) names.push_back({records.count(name) ? "record" : "routine", name});
  for (const vcl::TTypeInfo* type : unit.eventTypes()) names.push_back({"event type", type->Name});
  for (const vcl::TClass* cls : unit.classList()) names.push_back({"class", cls->ClassName});
  for (const auto& [name, entry] : unit.constants())
    if (entry) names.push_back({"constant", name});
  for (const auto& [name, entry] : unit.variables())
    if (entry) names.push_back({"variable", name});
  return names;
}

// The language's built-in routines, then the global routines no library unit registered
// (those of the scripter itself).
std::vector<Name> builtinNames(const std::vector<const LibraryUnit*>& units) {
  std::vector<Name> names;
  const script_component::TNativeRegistry& registry = script_component::registry();
  // The table is keyed by the runner class's address. If that class has no entry, the list simply
  // starts empty.
  const auto builtins = registry.BuiltinRegistry.find(&script_component::TDelphiRunner::staticClass());
  if (builtins != registry.BuiltinRegistry.end())
    for (const auto& [name, info] : builtins->second->Methods) names.push_back({"routine", name});
  std::set<std::string, script_component::NameLess> claimed;
  // Names are claimed without checking their entry, unlike in unitNames: one that a unit listed
  // without obtaining it still does not count as the scripter's own.
  for (const LibraryUnit* unit : units)
    for (const auto& entry : unit->routines()) claimed.insert(entry.Name);
  // Global routines belong to no class and are filed under the null key.
  const auto globals = registry.ClassRegistry.find(nullptr);
  if (globals != registry.ClassRegistry.end())
    for (const auto& [name, info] : globals->second->Methods)
      if (!claimed.count(name)) names.push_back({"routine", name});
  return names;
}

}  // namespace

int listNames(const std::string& unitName) {
  // Must be declared before the unit list is fetched, and it stays alive until the last name has
  // been printed.
  EngineScope engine;  // the units register while it runs
  const std::vector<const LibraryUnit*> units = script_library::startedUnitList();
  if (unitName.empty()) {
    std::printf("%s\n", kBuiltinsUnit);
    for (const LibraryUnit* unit : units) std::printf("%s\n", unit->name());
    return 0;
  }
  std::vector<Name> names;
  // Tested before the library units, so this name selects the built-in list even if a unit had the
  // same one.
  if (compiler::sameIgnoringCase(unitName, kBuiltinsUnit)) {
    names = builtinNames(units);
  } else {
    const LibraryUnit* found = nullptr;
    // The loop does not stop at a match: were two units to have names differing only in letter
    // case, the last would be used.
    for (const LibraryUnit* unit : units)
      if (compiler::sameIgnoringCase(unit->name(), unitName)) found = unit;
    if (!found) {
      std::fprintf(stderr, "scriptel: no library unit %s (scriptel names lists them)\n", unitName.c_str());
      return 1;
    }
    names = unitNames(*found);
  }
  // Ten columns fit the longest kind, "event type", so the names line up.
  for (const Name& n : names) std::printf("%-10s %s\n", n.kind, n.name.c_str());
  return 0;
}

SubCommand addNamesCommand(CLI::App& program) {
  auto unit = std::make_shared<std::string>();
  CLI::App* names = program.add_subcommand("names", "List the library units, or the names one of them registered.");
  // Not marked as required: when it is left out, the string stays empty and listNames prints the
  // units.
  names->add_option("unit", *unit, std::string("A unit (any letter case); ") + kBuiltinsUnit +
                                       " holds the language's built-in routines");
  names->footer("Each name is listed as KIND NAME: routine, record, event type, class, constant, variable.");
  return {.command = names, .usage = "scriptel names [UNIT]", .run = [unit] { return listNames(*unit); }};
}

}  // namespace scriptel
