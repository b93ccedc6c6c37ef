// Classes_imp: its names checked against the unit's list name by name and kind by kind, and
// what its stop hook leaves.
#include <gtest/gtest.h>

#include <map>

#include "platform/vcl/events.h"
#include "platform/vcl/thread.h"
#include "script_library/Classes_imp.h"
#include "script_library/sysutils_imp.h"
#include "script_library/tests/win_units_test_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;

// Starts sysutils_imp before Classes_imp. The stop test relies on both being up: it stops only the
// second and then looks for a class of the first.
class ClassesImpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LibraryUnit* units[] = {&sysutils_imp(), &Classes_imp()};
    startUnits(units);
  }
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
  }
};

// "Class.Member:rest" split at the dot and the first colon.
struct Member {
  std::string cls, name, rest;
};
// For "A.B:1:ro" the dot is at 1 and the colon at 3, so the name is the 3 - 1 - 1 = 1 character
// after the dot, "B", and rest is "1:ro". Without a colon, npos serves as the count and the name
// runs to the end, with rest empty.
Member memberOf(const std::string& item) {
  size_t dot = item.find('.');
  size_t colon = item.find(':');
  return {item.substr(0, dot), item.substr(dot + 1, colon == std::string::npos ? colon : colon - dot - 1),
          colon == std::string::npos ? "" : item.substr(colon + 1)};
}

// Compares the table with the unit in both ways: whole lists for routines, classes, constants and
// variables, where order and duplicates count too, and a lookup by name for members and events.
TEST_F(ClassesImpTest, RegistersExactlyTheNamesOfItsList) {
  std::map<std::string, std::vector<std::string>> byKind;
  std::vector<std::string> routineList;
  for (const NameEntry& e : readNameTable("Classes_imp")) {
    byKind[e.kind].push_back(e.name);
    // Records go in with the routines because unit.routines() holds both in one sequence, and the
    // comparison below depends on their order in the table.
    if (e.kind == "record" || e.kind == "routine") routineList.push_back(e.name);
  }
  // The counts come first so that a table read short or empty fails here; the loops further down
  // would pass over an empty list without checking anything.
  ASSERT_EQ(byKind["record"].size(), 2u);
  ASSERT_EQ(byKind["routine"].size(), 27u);
  ASSERT_EQ(byKind["classroutine"].size(), 25u);
  ASSERT_EQ(byKind["method"].size(), 180u);
  ASSERT_EQ(byKind["event"].size(), 13u);
  ASSERT_EQ(byKind["class"].size(), 40u);
  ASSERT_EQ(byKind["constant"].size(), 61u);
  ASSERT_EQ(byKind["property"].size(), 51u);
  ASSERT_EQ(byKind["variable"].size(), 2u);

  LibraryUnit& unit = Classes_imp();
  std::vector<std::string> names;
  for (const auto& e : unit.routines()) {
    names.push_back(e.Name);
    EXPECT_NE(e.Entry, nullptr) << e.Name;
    // A null class asks for a global routine. The lookup must return the very entry the unit
    // holds, so a routine of the same name from another unit would be noticed.
    EXPECT_EQ(sc::FindMethod(nullptr, e.Name), e.Entry) << e.Name;
  }
  EXPECT_EQ(names, routineList);
  names.clear();
  for (const vcl::TClass* c : unit.classList()) names.push_back(c->ClassName);
  EXPECT_EQ(names, byKind["class"]);
  names.clear();
  for (const auto& e : unit.constants()) names.push_back(e.Name);
  EXPECT_EQ(names, byKind["constant"]);
  names.clear();
  for (const auto& e : unit.variables()) names.push_back(e.Name);
  EXPECT_EQ(names, byKind["variable"]);

  // Only these three words may follow the colon of a classroutine; at() throws on any other and so
  // fails the test.
  const std::map<std::string, sc::TCallKind> kinds = {
      {"constructor", sc::ckConstructor}, {"class", sc::ckClassMethod}, {"method", sc::ckMethod}};
  for (const std::string& item : byKind["classroutine"]) {
    Member m = memberOf(item);
    const sc::TMethodInfo* info = sc::FindMethod(sc::FindScriptClass(m.cls), m.name);
    ASSERT_NE(info, nullptr) << item;
    EXPECT_EQ(info->CallKind, kinds.at(m.rest)) << item;
  }
  for (const std::string& item : byKind["method"]) {
    Member m = memberOf(item);
    const sc::TMethodInfo* info = sc::FindMethod(sc::FindScriptClass(m.cls), m.name);
    ASSERT_NE(info, nullptr) << item;
    EXPECT_EQ(info->CallKind, sc::ckMethod) << item;
  }
  for (const std::string& item : byKind["property"]) {
    Member m = memberOf(item);
    const vcl::TClass* cls = sc::FindScriptClass(m.cls);
    const sc::TPropertyInfo* info = sc::FindProperty(cls, m.name);
    ASSERT_NE(info, nullptr) << item;
    // The rest of a property starts with its parameter count as one digit, then optional marks:
    // "1:default" means one parameter and default.
    EXPECT_EQ(std::to_string(info->ParamCount), m.rest.substr(0, 1)) << item;
    EXPECT_EQ(info->WriteProc == nullptr, m.rest.ends_with(":ro")) << item;
    // A default property is found by its parameter count, so the lookup must return this property
    // exactly when the table marks it, and something else or null when it does not.
    EXPECT_EQ(sc::FindDefaultProperty(cls, info->ParamCount) == info, m.rest.find("default") != std::string::npos) << item;
  }
  // The table has only script names while the lookup needs the type info, and the two sides do not
  // always share a name: TReaderProc is TReaderProcEvent in C++.
  const std::map<std::string, const vcl::TTypeInfo*> events = {
      {"TNotifyEvent", &vcl::TNotifyEvent::typeInfo()},
      {"THelpEvent", &vcl::THelpEvent::typeInfo()},
      {"TGetStrProc", &vcl::TGetStrProc::typeInfo()},
      {"TGetChildProc", &vcl::TGetChildProc::typeInfo()},
      {"TReadComponentsProc", &vcl::TReadComponentsProc::typeInfo()},
      {"TReaderProc", &vcl::TReaderProcEvent::typeInfo()},
      {"TWriterProc", &vcl::TWriterProcEvent::typeInfo()},
      {"TStreamProc", &vcl::TStreamProcEvent::typeInfo()},
      {"TReaderError", &vcl::TReaderError::typeInfo()},
      {"TFindMethodEvent", &vcl::TFindMethodEvent::typeInfo()},
      {"TReferenceNameEvent", &vcl::TReferenceNameEvent::typeInfo()},
      {"TSetNameEvent", &vcl::TSetNameEvent::typeInfo()},
      {"TThreadMethod", &vcl::TThreadMethod::typeInfo()}};
  for (const std::string& name : byKind["event"]) {
    ASSERT_TRUE(events.contains(name)) << name;
    // Confirms that the type info itself carries the script's name, so a wrong pairing in the map
    // above is caught.
    EXPECT_STREQ(events.at(name)->Name, name.c_str());
    EXPECT_NE(sc::FindEventType(events.at(name)), nullptr) << name;
  }
}

TEST_F(ClassesImpTest, StopLeavesNothingOfTheUnit) {
  std::vector<NameEntry> table = readNameTable("Classes_imp");
  Classes_imp().stop();
  for (const auto& [kind, name, rest] : table) {
    // Records were registered among the routines, so they are looked for in the same place.
    if (kind == "routine" || kind == "record") {
      EXPECT_EQ(sc::FindMethod(nullptr, name), nullptr) << name;
    } else if (kind == "constant") {
      EXPECT_EQ(sc::FindConst(name), nullptr) << name;
    } else if (kind == "variable") {
      EXPECT_EQ(sc::FindVar(name), nullptr) << name;
    } else if (kind == "class") {
      EXPECT_EQ(sc::FindScriptClass(name), nullptr) << name;
    }
  }
  // Stopping one unit must withdraw its own names only.
  EXPECT_NE(sc::FindScriptClass("Exception"), nullptr) << "sysutils_imp's classes stay";
}

}  // namespace
}  // namespace script_library::testing
