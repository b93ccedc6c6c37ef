/*
 * Checks how a LibraryUnit puts its names into the script registry on start and what happens to
 * them on stop. The fixture tests run the real sysutils unit, comparing it with a names file while
 * started and looking for leftovers once stopped. The LibraryUnitTest cases need names registered
 * before a unit starts, or units of their own, so they do without the fixture and shut the engine
 * down themselves. Small registration functions serve as unit bodies that start runs, and the
 * checks set the unit's own lists against what the registry lookups return.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

#include "script_library/sysutils_exceptions.h"
#include "script_library/tests/library_test_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;
using automation::AnsiString;
using sysutils::Exception;

// kind -> names, in the order of the data file.
std::map<std::string, std::vector<std::string>> expectedNames(const std::string& unit) {
  // The file is a run of word pairs: "constant faHidden" would become names["constant"] =
  // {"faHidden"}. A word starting with '#' drops the rest of its line. A file that cannot be
  // opened gives an empty map and no error, so callers have to check a count.
  std::ifstream in(std::string(SCRIPTEL_LIBRARY_TEST_DATA) + "/" + unit + ".names");
  std::map<std::string, std::vector<std::string>> names;
  std::string kind, name;
  while (in >> kind) {
    if (kind[0] == '#') {
      std::getline(in, name);
      continue;
    }
    in >> name;
    names[kind].push_back(name);
  }
  return names;
}

template <class Entries>
std::vector<std::string> namesOf(const Entries& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.Name);
  return names;
}

TEST_F(SysutilsTest, RegistersExactlyItsNamesInOrderWithTheirKinds) {
  auto expected = expectedNames("sysutils_imp");
  LibraryUnit& unit = sysutils_imp();
  // Pins the count as well, so a routine dropped from both the data file and the unit is still
  // noticed.
  ASSERT_EQ(expected["routine"].size(), 171u);

  // The routine list: the record creators, then the plain routines, none refused.
  std::vector<std::string> routines = expected["record"];
  routines.insert(routines.end(), expected["routine"].begin(), expected["routine"].end());
  EXPECT_EQ(namesOf(unit.routines()), routines);
  for (const auto& entry : unit.routines()) {
    EXPECT_NE(entry.Entry, nullptr) << entry.Name;
    // Comparing pointers proves that the registry holds this unit's own entry and not one of the
    // same name from elsewhere.
    EXPECT_EQ(sc::FindMethod(nullptr, entry.Name), entry.Entry) << entry.Name;
  }
  EXPECT_EQ(namesOf(unit.constants()), expected["constant"]);
  EXPECT_EQ(namesOf(unit.variables()), expected["variable"]);

  std::vector<std::string> classes;
  for (const vcl::TClass* c : unit.classList()) classes.push_back(c->ClassName);
  EXPECT_EQ(classes, expected["class"]);
  for (const std::string& name : classes) EXPECT_NE(sc::FindScriptClass(name), nullptr) << name;

  for (const std::string& name : expected["constructor"]) {
    const sc::TMethodInfo* info = sc::FindMethod(&sysutils::EConvertError::staticClass(), name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->CallKind, sc::ckConstructor) << name;
  }
  for (const std::string& name : expected["property"])
    EXPECT_NE(sc::FindProperty(&Exception::staticClass(), name), nullptr) << name;
}

TEST_F(SysutilsTest, StopWithdrawsEveryNameOfTheUnit) {
  LibraryUnit& unit = sysutils_imp();
  // The names are copied before stop, because stop empties the unit's lists and the loops below
  // would then check nothing.
  std::vector<std::string> routines = namesOf(unit.routines()), constants = namesOf(unit.constants()),
                           variables = namesOf(unit.variables());
  std::vector<std::string> classes;
  for (const vcl::TClass* c : unit.classList()) classes.push_back(c->ClassName);

  unit.stop();
  EXPECT_FALSE(unit.started());
  for (const std::string& name : routines) EXPECT_EQ(sc::FindMethod(nullptr, name), nullptr) << name;
  for (const std::string& name : constants) EXPECT_EQ(sc::FindConst(name), nullptr) << name;
  for (const std::string& name : variables) EXPECT_EQ(sc::FindVar(name), nullptr) << name;
  for (const std::string& name : classes) EXPECT_EQ(sc::FindScriptClass(name), nullptr) << name;
  EXPECT_EQ(sc::FindMethod(&Exception::staticClass(), "Create"), nullptr);
  EXPECT_EQ(sc::FindProperty(&Exception::staticClass(), "Message"), nullptr);
  EXPECT_TRUE(unit.routines().empty());

  unit.start();  // a later load starts it afresh
  EXPECT_NE(sc::FindMethod(nullptr, "Format"), nullptr);
}

TEST_F(SysutilsTest, ASecondStartRegistersNothingMore) {
  LibraryUnit& unit = sysutils_imp();
  size_t routines = unit.routines().size();
  // SetUp has already started the unit, so this is the second start and must leave the list at its
  // old length.
  unit.start();
  EXPECT_EQ(unit.routines().size(), routines);
  EXPECT_EQ(unit.constants().size(), 141u);
}

// Ignores its argument, so the answer "mine" tells that this function was called and not the
// unit's Trim.
AnsiString ownTrim(const AnsiString&) { return AnsiString("mine"); }

// A name registered first elsewhere is refused: the unit keeps an empty entry, and on stop
// leaves that name to its owner.
TEST(LibraryUnitTest, RefusedNamesStayWithTheirOwner) {
  // Both names have to be in the registry before start, so this case cannot use SysutilsTest,
  // whose SetUp would start the unit first.
  sc::RegisterFunction("Trim", &ownTrim);
  sc::RegisterConst("faHidden", Variant::fromInt(99));
  LibraryUnit& unit = sysutils_imp();
  unit.start();
  auto trim = std::find_if(unit.routines().begin(), unit.routines().end(), [](auto& e) { return e.Name == "Trim"; });
  ASSERT_NE(trim, unit.routines().end());
  EXPECT_EQ(trim->Entry, nullptr);
  EXPECT_EQ(callGlobal("Trim", {str(" a ")}), "str:mine");

  stopStartedUnits();
  EXPECT_EQ(callGlobal("Trim", {str(" a ")}), "str:mine");
  ASSERT_NE(sc::FindConst("faHidden"), nullptr);
  EXPECT_EQ(show(sc::FindConst("faHidden")->Value.get()), "int:99");
  EXPECT_EQ(sc::FindMethod(nullptr, "TrimLeft"), nullptr);
  rtl::stopEngine();
}

int32_t one() { return 1; }

void constantThenRoutine(LibraryUnit& unit) {
  unit.constant("EarlyConstant", 1);
  unit.routine("LateRoutine", &one);
}

TEST(LibraryUnitTest, RegistrationsOutOfOrderAreRefusedAndWhatWasMadeIsWithdrawn) {
  LibraryUnit unit("disordered", LibraryUnit::StopKind::Withdraws, &constantThenRoutine);
  // The constant is accepted, then the routine after it makes start throw. The unit counts as
  // started all the same, and the stop below withdraws EarlyConstant.
  EXPECT_THROW(unit.start(), std::logic_error);
  EXPECT_TRUE(unit.started());
  EXPECT_NE(sc::FindConst("EarlyConstant"), nullptr);
  EXPECT_EQ(sc::FindMethod(nullptr, "LateRoutine"), nullptr);
  unit.stop();
  EXPECT_EQ(sc::FindConst("EarlyConstant"), nullptr);
  rtl::stopEngine();
}

void sharedFirst(LibraryUnit& unit) { unit.routine("Shared", &one); }
void sharedSecond(LibraryUnit& unit) {
  unit.routine("Shared", &one);
  unit.routine("OnlySecond", &one);
  unit.variable("SecondVar", nullptr, nullptr);
}

TEST(LibraryUnitTest, UnitsStartInOrderAndStopInReverseByTheirKind) {
  LibraryUnit first("first", LibraryUnit::StopKind::Withdraws, &sharedFirst);
  LibraryUnit second("second", LibraryUnit::StopKind::FreesLists, &sharedSecond);
  LibraryUnit* units[] = {&first, &second};
  startUnits(units);
  // A refused name keeps its place in the list: "Shared" is entry 0 with a null Entry, and
  // "OnlySecond" is entry 1.
  ASSERT_EQ(second.routines().size(), 2u);
  EXPECT_EQ(second.routines()[0].Entry, nullptr);  // first started first and owns the name
  EXPECT_EQ(sc::FindMethod(nullptr, "Shared"), first.routines()[0].Entry);

  stopStartedUnits();
  EXPECT_FALSE(first.started());
  EXPECT_FALSE(second.started());
  EXPECT_EQ(sc::FindMethod(nullptr, "Shared"), nullptr);  // withdrawn by its owner
  EXPECT_NE(sc::FindMethod(nullptr, "OnlySecond"), nullptr);  // kept until the registry goes
  EXPECT_NE(sc::FindVar("SecondVar"), nullptr);
  EXPECT_TRUE(second.routines().empty());
  rtl::stopEngine();
}

class TCounter : public vcl::TObject {
  VCL_CLASS
 public:
  int32_t Add(int32_t by) { return Value += by; }
  int32_t Value = 0;
};
const vcl::TClass& TCounter::staticClass() {
  // A function-local static is built on first use, so kCounterClasses below can take its address
  // during static initialization.
  static const vcl::TClass info("TCounter", &vcl::TObject::staticClass(), nullptr);
  return info;
}
const vcl::TClass* const kCounterClasses[] = {&TCounter::staticClass()};

void readItem(vcl::TObject* o, Variant* args, Variant& result) {
  // The script's index arrives in args[0]: with Value at 3, Times[2] gives 3 * 2 = 6.
  result = Variant::fromInt(static_cast<TCounter*>(o)->Value * automation::varToInt32(args[0]));
}

void counterUnit(LibraryUnit& unit) {
  unit.objectMethod<&TCounter::Add>(TCounter::staticClass(), "Add");
  unit.classes(kCounterClasses);
  unit.arrayProperty(TCounter::staticClass(), "Times", 1, &readItem, nullptr, true);
}

// Members and properties go with their class when a withdrawing unit stops.
TEST(LibraryUnitTest, InstanceMethodsAndPropertiesGoWithTheirClass) {
  LibraryUnit unit("counter", LibraryUnit::StopKind::Withdraws, &counterUnit);
  unit.start();
  TCounter counter;
  automation::ComPtr<automation::IDispatch> disp = sc::DispatchOf(&counter);
  // Add has to run first, since it leaves Value at the 3 that the Times check relies on.
  EXPECT_EQ(get(disp.get(), "Add", {num(3)}), "int:3");
  EXPECT_EQ(get(disp.get(), "Times", {num(2)}), "int:6");
  EXPECT_NE(sc::FindDefaultProperty(&TCounter::staticClass(), 1), nullptr);
  unit.stop();
  EXPECT_EQ(sc::FindMethod(&TCounter::staticClass(), "Add"), nullptr);
  EXPECT_EQ(sc::FindProperty(&TCounter::staticClass(), "Times"), nullptr);
  // Releases the wrapper before the engine stops; left to the end of the scope, it would outlive
  // stopEngine.
  disp = nullptr;
  rtl::stopEngine();
}

}  // namespace
}  // namespace script_library::testing
