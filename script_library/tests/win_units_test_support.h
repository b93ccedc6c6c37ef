// Shared ground of the Windows interface units' tests: their checked-in name tables (kind,
// name, then a record's fields or a constant's value), checked against what a unit
// registered, and record wrappers made and read as scripts make and read them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/engine_context.h"
#include "script_component/record_wrapper.h"
#include "script_component/tests/test_support.h"
#include "script_library/library_unit.h"

namespace script_library::testing {

using namespace script_component::testing;
using automation::Variant;
using automation::VariantHolder;

struct NameEntry {
  std::string kind;  // record, routine, constant (an integer) or text (a string constant)
  std::string name;
  std::vector<std::string> rest;  // a record's fields, a constant's value
};

inline std::vector<NameEntry> readNameTable(const std::string& unit) {
  std::ifstream in(std::string(SCRIPTEL_LIBRARY_TEST_DATA) + "/" + unit + ".names");
  EXPECT_TRUE(in) << unit;
  std::vector<NameEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    NameEntry entry;
    words >> entry.kind >> entry.name;
    for (std::string word; words >> word;) entry.rest.push_back(word);
    entries.push_back(std::move(entry));
  }
  return entries;
}

inline std::vector<std::string> namesOfKind(const std::vector<NameEntry>& table, std::string_view kind) {
  std::vector<std::string> names;
  for (const NameEntry& e : table)
    if (e.kind == kind) names.push_back(e.name);
  return names;
}

// A new wrapper from a registered record type's creator, as a script gets it by naming the type.
inline VariantHolder newRecord(std::string_view type) {
  const script_component::TMethodInfo* info = script_component::FindMethod(nullptr, type);
  VariantHolder result;
  if (info) script_component::CallNative({}, *info, 0, nullptr, result.get());
  return result;
}

// Calls the global routine name as the machine calls it; its result as it is.
inline VariantHolder callValue(std::string_view name, std::vector<VariantHolder> natural) {
  const script_component::TMethodInfo* info = script_component::FindMethod(nullptr, name);
  if (!info) throw std::logic_error(std::string(name) + " is not registered");
  Args args(std::move(natural));
  VariantHolder result;
  script_component::CallNative({}, *info, args.count(), args.data(), result.get());
  return result;
}

// The record behind a wrapper made by newRecord, for the fields scripts cannot reach.
template <class R>
R& recordBehind(VariantHolder& wrapper) {
  R* record = script_component::recordOf<R>(wrapper.get());
  if (!record) throw std::logic_error("not a record wrapper");
  return *record;
}

// Checks that the unit registered the table's records, routines and constants, in order,
// none refused, each constant with its value and kind, and each record's wrapper with
// exactly the table's fields, all zero in a new record.
inline void expectRegistrationsMatch(const LibraryUnit& unit, const std::vector<NameEntry>& table) {
  namespace sc = script_component;
  std::vector<std::string> routines = namesOfKind(table, "record");
  for (const std::string& name : namesOfKind(table, "routine")) routines.push_back(name);
  ASSERT_EQ(unit.routines().size(), routines.size());
  for (size_t i = 0; i < routines.size(); ++i) {
    EXPECT_EQ(unit.routines()[i].Name, routines[i]);
    EXPECT_NE(unit.routines()[i].Entry, nullptr) << routines[i];
  }

  std::vector<const NameEntry*> constants;
  for (const NameEntry& e : table)
    if (e.kind == "constant" || e.kind == "text") constants.push_back(&e);
  ASSERT_EQ(unit.constants().size(), constants.size());
  for (size_t i = 0; i < constants.size(); ++i) {
    const NameEntry& expected = *constants[i];
    EXPECT_EQ(unit.constants()[i].Name, expected.name);
    const sc::TRegisteredConstInfo* info = sc::FindConst(expected.name);
    ASSERT_NE(info, nullptr) << expected.name;
    ASSERT_EQ(expected.rest.size(), 1u) << expected.name;
    std::string value = expected.kind == "text"
                            ? "str:" + expected.rest[0]
                            : "int:" + std::to_string(static_cast<int32_t>(std::stoll(expected.rest[0], nullptr, 0)));
    EXPECT_EQ(show(info->Value.get()), value) << expected.name;
  }

  for (const NameEntry& e : table) {
    if (e.kind != "record") continue;
    VariantHolder record = newRecord(e.name);
    ASSERT_EQ(record->vt, automation::varDispatch) << e.name;
    vcl::TObject* wrapper = sc::objectBehind(record->pdispVal);
    ASSERT_NE(wrapper, nullptr) << e.name;
    EXPECT_EQ(std::string(wrapper->ClassName()), "__" + e.name + "__Wrapper");
    std::vector<std::string> fields;
    for (const vcl::TPropInfo& p : wrapper->ClassType()->Properties) {
      fields.push_back(p.Name);
      std::string shown = get(record->pdispVal, p.Name);
      // An object field of a zeroed record is nil.
      EXPECT_TRUE(shown == "int:0" || shown == "bool:false" || shown == "str:" || shown == "null")
          << e.name << "." << p.Name << " " << shown;
    }
    EXPECT_EQ(fields, e.rest) << e.name;
  }
}

}  // namespace script_library::testing
