// The name tables of the class library units and their check: besides the records,
// routines and constants of the Windows units' tables, a class unit's table names its
// classes, each class's routines and methods, its properties with their marks, its event
// types and its variables. The check takes the registry's own entries, so a name registered
// beyond the table fails as surely as one missing from it. Start only the unit checked.
//
//   class TApplication
//   classroutine TCustomForm.CreateNew constructor     (or class, destructor, method)
//   method TApplication.BringToFront
//   property TScreen.Forms indexed ro                  (marks: indexed, default, ro)
//   event TCloseEvent
//   variable Application                               (mark: ro)
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "script_component/registry.h"
#include "script_library/tests/win_units_test_support.h"

namespace script_library::testing {

namespace class_units_detail {

inline std::pair<std::string, std::string> splitMember(const std::string& qualified) {
  size_t dot = qualified.find('.');
  EXPECT_NE(dot, std::string::npos) << qualified;
  return {qualified.substr(0, dot), qualified.substr(dot + 1)};
}

inline bool hasMark(const NameEntry& e, std::string_view mark) {
  return std::find(e.rest.begin(), e.rest.end(), mark) != e.rest.end();
}

inline const char* callKindName(script_component::TCallKind kind) {
  switch (kind) {
    case script_component::ckConstructor: return "constructor";
    case script_component::ckDestructor: return "destructor";
    case script_component::ckClassMethod: return "class";
    case script_component::ckMethod:
    case script_component::ckRawMethod: return "method";
    default: return "routine";
  }
}

}  // namespace class_units_detail

// Checks the unit against its table: records, routines and constants as the Windows units'
// check does them, then classes in order, every class's members exactly, event types and
// variables.
inline void expectClassUnitMatches(const LibraryUnit& unit, const std::vector<NameEntry>& table) {
  namespace sc = script_component;
  using namespace class_units_detail;
  expectRegistrationsMatch(unit, table);

  std::vector<std::string> classes;
  for (const vcl::TClass* c : unit.classList()) classes.push_back(c->ClassName);
  EXPECT_EQ(classes, namesOfKind(table, "class"));

  // Each class's members as the table gives them ("kind:name[:marks]") and as registered.
  std::map<std::string, std::set<std::string>> expected, registered;
  for (const NameEntry& e : table) {
    if (e.kind != "classroutine" && e.kind != "method" && e.kind != "property") continue;
    auto [cls, member] = splitMember(e.name);
    std::string item;
    if (e.kind == "classroutine") {
      EXPECT_EQ(e.rest.size(), 1u) << e.name;
      item = "routine:" + member + ":" + (e.rest.empty() ? "" : e.rest[0]);
    } else if (e.kind == "method") {
      item = "routine:" + member + ":method";
    } else {
      item = "property:" + member + ":" + (hasMark(e, "indexed") ? "indexed" : "simple") +
             (hasMark(e, "default") ? ",default" : "") + (hasMark(e, "ro") ? ",ro" : "");
    }
    expected[cls].insert(item);
  }
  for (const auto& [cls, entry] : sc::registry().ClassRegistry) {
    if (!cls) continue;
    std::set<std::string>& items = registered[cls->ClassName];
    for (const auto& [name, info] : entry->Methods) items.insert("routine:" + name + ":" + callKindName(info->CallKind));
    for (const auto& [name, info] : entry->Properties) {
      items.insert("property:" + name + ":" + (info->ParamCount > 0 ? "indexed" : "simple") +
                   (entry->DefaultProperty == info.get() ? ",default" : "") + (info->WriteProc ? "" : ",ro"));
    }
    if (items.empty()) registered.erase(cls->ClassName);
  }
  EXPECT_EQ(registered, expected);

  std::set<std::string> events, registeredEvents;
  for (const std::string& name : namesOfKind(table, "event")) events.insert(name);
  for (const auto& [type, info] : sc::registry().EventTypes) registeredEvents.insert(type->Name);
  EXPECT_EQ(registeredEvents, events);

  std::vector<std::string> variables;
  for (const NameEntry& e : table) {
    if (e.kind == "variable") variables.push_back(e.name + (hasMark(e, "ro") ? ":ro" : ""));
  }
  std::vector<std::string> registeredVariables;
  for (const auto& [name, entry] : unit.variables()) {
    ASSERT_NE(entry, nullptr) << name;
    registeredVariables.push_back(name + (entry->Setter ? "" : ":ro"));
  }
  EXPECT_EQ(registeredVariables, variables);
}

// How many names of each kind the table has, for the counts the units are known by.
inline std::map<std::string, size_t> kindCounts(const std::vector<NameEntry>& table) {
  std::map<std::string, size_t> counts;
  for (const NameEntry& e : table) ++counts[e.kind];
  return counts;
}

}  // namespace script_library::testing
