// Shared ground of the StrUtils_imp and Fileutil_imp tests: the unit started for each test
// and the registry emptied after it, and the unit's expected names from its data file.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "script_component/tests/test_support.h"
#include "script_library/library_unit.h"

namespace script_library::testing {

using namespace script_component::testing;

// The names of one kind ("routine", "constant") in the unit's data file, in its order.
inline std::vector<std::string> expectedNames(const std::string& unit, std::string_view kind) {
  std::ifstream in(std::string(SCRIPTEL_LIBRARY_TEST_DATA) + "/" + unit + ".names");
  EXPECT_TRUE(in.good()) << unit;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find(' ');
    if (line.substr(0, space) == kind) names.push_back(line.substr(space + 1));
  }
  return names;
}

template <class Entries>
std::vector<std::string> namesOf(const Entries& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.Name);
  return names;
}

template <LibraryUnit& (*Unit)()>
class UnitTest : public ::testing::Test {
 protected:
  void SetUp() override { Unit().start(); }
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
  }

  // The routines in the data file's order, each registered and findable as a plain routine.
  static void expectRoutinesAsListed() {
    LibraryUnit& unit = Unit();
    EXPECT_EQ(namesOf(unit.routines()), expectedNames(unit.name(), "routine"));
    for (const auto& entry : unit.routines()) {
      ASSERT_NE(entry.Entry, nullptr) << entry.Name;
      EXPECT_EQ(script_component::FindMethod(nullptr, entry.Name), entry.Entry) << entry.Name;
      EXPECT_EQ(entry.Entry->CallKind, script_component::ckRoutine) << entry.Name;
      EXPECT_EQ(entry.Entry->CallConv, script_component::ccRegister) << entry.Name;
    }
  }

  // The parameter flags and type names of a registered routine, as "var String, Char".
  static std::string signatureOf(std::string_view name) {
    const script_component::TMethodInfo* info = script_component::FindMethod(nullptr, name);
    if (!info || !info->MethodType) return "none";
    std::string text;
    for (const auto& p : info->MethodType->Params) {
      if (!text.empty()) text += ", ";
      if (p.Flags & script_component::pfVar) text += "var ";
      if (p.Flags & script_component::pfConst) text += "const ";
      if (p.Flags & script_component::pfArray) text += "open ";
      text += p.TypeName;
    }
    return text;
  }
};

}  // namespace script_library::testing
