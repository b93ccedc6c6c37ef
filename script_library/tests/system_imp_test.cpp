/*
 * Runs the SYSTEM_imp unit, together with sharemem_imp, through the script registries. The fixture
 * starts both units before a test and stops them and the engine after it. Most tests find a
 * routine or variable by name, pass Variants through the native call path or the registered getter
 * and setter, and compare the text that show makes of the result; object tests go through
 * IDispatch instead. Expected registrations come from name lists in the test data, and
 * Delphi-style exceptions are turned into "Class: message" strings for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/automation/safe_array.h"
#include "platform/rtl/exceptions.h"
#include "script_component/record_wrapper.h"
#include "script_component/tests/test_support.h"
#include "script_library/SYSTEM_imp.h"
#include "script_library/sharemem_imp.h"
#include "script_library/system_imp_classes.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;
using namespace sc::testing;
using automation::IDispatch;
using automation::Variant;
using automation::VariantHolder;

// sharemem_imp starts before SYSTEM_imp, as at load.
class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The array order is the start order. The names both units offer go to the first to register,
    // so swapping the two would move the shared routines from sharemem_imp to SYSTEM_imp.
    LibraryUnit* units[] = {&sharemem_imp(), &SYSTEM_imp()};
    startUnits(units);
  }
  // The framework runs this even when an ASSERT has left the test body early. The units stop first
  // and the engine last.
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
  }
  // Calls a global routine as a script would, with no instance. Arguments are given in written
  // order, and Args keeps them alive until the call returns. An unknown name throws
  // std::logic_error, which errorOf does not catch, so a misspelt routine cannot pass for an
  // expected script error.
  static VariantHolder call(std::string_view name, std::vector<VariantHolder> natural = {}) {
    const sc::TMethodInfo* info = sc::FindMethod(nullptr, name);
    if (!info) throw std::logic_error(std::string(name) + " is not registered");
    Args args(std::move(natural));
    VariantHolder result;
    sc::CallNative({}, *info, args.count(), args.data(), result.get());
    return result;
  }
  // Gives the class and message of the exception a call raises, such as "EAbort: ...", or "no
  // exception". The call's result is dropped, so this suits only tests of failure or of its
  // absence.
  static std::string errorOf(std::string_view name, std::vector<VariantHolder> natural) {
    try {
      call(name, std::move(natural));
    } catch (const rtl::Exception& e) {
      return std::string(e.className()) + ": " + e.message();
    }
    return "no exception";
  }
  // Reads through the registered getter, the way a script does, so conversions made on reading are
  // part of what is tested.
  static VariantHolder readVar(std::string_view name) {
    const sc::TVarInfo* info = sc::FindVar(name);
    if (!info) throw std::logic_error(std::string(name) + " is not registered");
    VariantHolder result;
    info->Getter(nullptr, nullptr, result.get());
    return result;
  }
  // The value is taken by copy, so the address handed to the setter stays valid for the whole
  // call.
  static void writeVar(std::string_view name, VariantHolder value) { sc::FindVar(name)->Setter(nullptr, &value.get()); }
  // Makes the one-dimensional, zero-based array of Variants that VarArrayCreate expects for its
  // bounds. An empty list gives an array of no elements, which is itself one of the refused cases.
  static VariantHolder ints(const std::vector<int32_t>& values) {
    automation::SafeArrayBound bound{static_cast<uint32_t>(values.size()), 0};
    automation::SafeArray* a = automation::safeArrayCreate(automation::varVariant, {&bound, 1});
    uint32_t i = 0;
    for (int32_t v : values) a->pvData[i++] = Variant::fromInt(v);
    // The holder takes over the array here, so it is not freed separately.
    return VariantHolder::adopt(Variant::adoptArray(a));
  }
  // Asks the library wrapper for a class by name, as a script does when it names one. The returned
  // pointer is borrowed from holder, which the caller must keep alive as long as the pointer is
  // used.
  static IDispatch* classOf(std::string_view name, VariantHolder& holder) {
    EXPECT_EQ(invoke(sc::LibraryWrapper(), name, automation::DISPATCH_PROPERTYGET, {}, holder), automation::S_OK);
    return holder->pdispVal;
  }
};

// Reads "kind name" pairs in file order, keeping duplicates. A file that cannot be opened gives an
// empty list and no error, so callers that need entries have to check the counts.
std::vector<std::pair<std::string, std::string>> namesOf(const std::string& unit) {
  std::ifstream in(std::string(SCRIPTEL_LIBRARY_TEST_DATA) + "/" + unit + ".names");
  std::vector<std::pair<std::string, std::string>> names;
  std::string kind, name;
  while (in >> kind) {
    // A first word beginning with # marks a comment; getline then swallows the rest of that line,
    // so its words are not taken as pairs.
    if (kind[0] == '#') std::getline(in, name);
    else if (in >> name) names.emplace_back(kind, name);
  }
  return names;
}

// These are whole errorOf results: the class name, a colon and the localized message. A change in
// either part fails the comparison.
const std::string kNotArray = "EVariantError: Variant - не массив";
const std::string kBounds = "EVariantError: Индекс Variant-массива вне границ";
const std::string kCreate = "EVariantError: Ошибка при создании variant-массива";

TEST_F(SystemTest, RegistersExactlyItsNamesAndLeavesTheSharedFourToSharemem) {
  std::vector<std::string> routines, shared, constants, variables;
  std::map<std::string, std::vector<std::string>> byKind;
  std::vector<std::string> routineList;  // records and plain routines, in order
  // Records, plain routines and shared routines are registered in one sequence, so they go into a
  // single list in file order as well as into their groups by kind.
  for (const auto& [kind, name] : namesOf("SYSTEM_imp")) {
    byKind[kind].push_back(name);
    if (kind == "record" || kind == "routine" || kind == "shared") routineList.push_back(name);
  }
  // The exact counts come first, so a missing or truncated name list stops the test here instead
  // of letting the later loops pass over nothing. Together they make 12 + 44 = 56 entries to
  // match.
  ASSERT_EQ(byKind["record"].size(), 12u);
  ASSERT_EQ(byKind["routine"].size() + byKind["shared"].size(), 44u);
  ASSERT_EQ(byKind["constant"].size(), 55u);
  ASSERT_EQ(byKind["variable"].size(), 32u);

  LibraryUnit& unit = SYSTEM_imp();
  ASSERT_EQ(unit.routines().size(), routineList.size());
  for (size_t i = 0; i < routineList.size(); ++i) {
    const auto& entry = unit.routines()[i];
    EXPECT_EQ(entry.Name, routineList[i]);
    bool isShared = std::count(byKind["shared"].begin(), byKind["shared"].end(), entry.Name) > 0;
    // A shared name keeps its place in the unit's list but has no entry, since sharemem_imp
    // already holds it. For the rest, the global lookup must find this unit's own entry and not
    // merely one of the same name.
    if (isShared) EXPECT_EQ(entry.Entry, nullptr) << entry.Name << " is refused here";
    else EXPECT_EQ(sc::FindMethod(nullptr, entry.Name), entry.Entry) << entry.Name;
  }
  std::vector<std::string> names;
  for (const auto& e : unit.constants()) names.push_back(e.Name);
  EXPECT_EQ(names, byKind["constant"]);
  names.clear();
  for (const auto& e : unit.variables()) names.push_back(e.Name);
  EXPECT_EQ(names, byKind["variable"]);
  names.clear();
  for (const vcl::TClass* c : unit.classList()) names.push_back(c->ClassName);
  EXPECT_EQ(names, byKind["class"]);

  const std::map<std::string, sc::TCallKind> kinds = {
      {"constructor", sc::ckConstructor}, {"destructor", sc::ckDestructor}, {"class", sc::ckClassMethod}};
  for (const std::string& item : byKind["classroutine"]) {
    // Items of this kind read "name:callkind": the part before the colon is looked up on TObject,
    // and the part after it selects the expected call kind. An unlisted kind makes at() throw.
    std::string name = item.substr(0, item.find(':'));
    const sc::TMethodInfo* info = sc::FindMethod(&vcl::TObject::staticClass(), name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->CallKind, kinds.at(item.substr(item.find(':') + 1))) << name;
  }
  for (const std::string& name : byKind["method"]) {
    const sc::TMethodInfo* info = sc::FindMethod(&vcl::TObject::staticClass(), name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->CallKind == sc::ckMethod || info->CallKind == sc::ckRawMethod) << name;
  }
  EXPECT_NE(sc::FindProperty(&system::TInterfacedObject::staticClass(), "RefCount"), nullptr);

  std::vector<std::string> sharemem;
  for (const auto& [kind, name] : namesOf("sharemem_imp")) sharemem.push_back(name);
  ASSERT_EQ(sharemem_imp().routines().size(), sharemem.size());
  // The shared routines must be found under sharemem_imp's own entries, which completes the check
  // made above on the refused ones.
  for (size_t i = 0; i < sharemem.size(); ++i) {
    EXPECT_EQ(sharemem_imp().routines()[i].Name, sharemem[i]);
    EXPECT_EQ(sc::FindMethod(nullptr, sharemem[i]), sharemem_imp().routines()[i].Entry) << sharemem[i];
  }
}

TEST_F(SystemTest, StopHooksLeaveNothingOfEitherUnit) {
  std::vector<std::string> names;
  // Takes the names of all kinds, the shared ones included, so the final loop can look each up in
  // the routine, constant and variable registries alike.
  for (const auto& [kind, name] : namesOf("SYSTEM_imp")) names.push_back(name);

  SYSTEM_imp().stop();  // stops first, as at unload
  EXPECT_NE(sc::FindMethod(nullptr, "SysGetMem"), nullptr) << "sharemem_imp's names stay with it";
  EXPECT_NE(sc::FindMethod(nullptr, "GetHeapStatus"), nullptr);
  EXPECT_EQ(sc::FindMethod(nullptr, "VarArrayCreate"), nullptr);
  EXPECT_EQ(sc::FindScriptClass("TObject"), nullptr);
  // The class record is static and outlives the unit, so what is checked is that no methods stay
  // registered against it.
  EXPECT_EQ(sc::FindMethod(&vcl::TObject::staticClass(), "ClassName"), nullptr);

  sharemem_imp().stop();
  for (const std::string& name : names) {
    EXPECT_EQ(sc::FindMethod(nullptr, name), nullptr) << name;
    EXPECT_EQ(sc::FindConst(name), nullptr) << name;
    EXPECT_EQ(sc::FindVar(name), nullptr) << name;
  }
}

TEST_F(SystemTest, VarTypeGivesThePlatformCodes) {
  // The code of an array is 0x2000 plus its element type: 0x2000 + 3 = 0x2003 for integers here,
  // and 0x2000 + 12 = 0x200C for the Variants of VarArrayOf below.
  VariantHolder created = call("VarArrayCreate", {ints({0, 2}), num(automation::varInteger)});
  VariantHolder date = VariantHolder::adopt(Variant::fromDate(1.5));
  const std::pair<VariantHolder, int32_t> cases[] = {
      {VariantHolder(), 0},
      {VariantHolder::adopt(Variant::null()), 1},
      {VariantHolder::adopt(Variant::fromSmallint(2)), 2},
      {num(5), 3},
      {real(2.5), 5},
      {date, 7},
      {wide(u"w"), 8},
      {boolean(true), 11},
      {VariantHolder::adopt(Variant::fromByte(1)), 17},
      {str("s"), 256},
      {created, 0x2003},
      {call("VarArrayOf", {array({num(1)})}), 0x200C},
  };
  for (const auto& [value, code] : cases) EXPECT_EQ(show(call("VarType", {value}).get()), "int:" + std::to_string(code));
  // Without following the reference, the code would carry the varByRef bit, 0x4000, as well as the
  // 3.
  VariantHolder target = num(1);
  EXPECT_EQ(show(call("VarType", {ref(target)}).get()), "int:3") << "a reference is followed";
}

TEST_F(SystemTest, VarArrayCreateTakesPairsOfBoundsAndAnElementType) {
  // The bounds are read two at a time: 1 to 3, then -2 to 0. Each dimension has three elements, so
  // the array holds 3 * 3 = 9. Dimensions are numbered from 1 in the calls that follow.
  VariantHolder a = call("VarArrayCreate", {ints({1, 3, -2, 0}), num(automation::varVariant)});
  EXPECT_EQ(show(call("VarArrayDimCount", {a}).get()), "int:2");
  EXPECT_EQ(show(call("VarArrayLowBound", {a, num(1)}).get()), "int:1");
  EXPECT_EQ(show(call("VarArrayHighBound", {a, num(1)}).get()), "int:3");
  EXPECT_EQ(show(call("VarArrayLowBound", {a, num(2)}).get()), "int:-2");
  EXPECT_EQ(show(call("VarArrayHighBound", {a, num(2)}).get()), "int:0");
  EXPECT_EQ(a->parray->count, 9u);
  EXPECT_EQ(show(call("VarIsArray", {a}).get()), "bool:true");

  // The size is high - low + 1, so 3 and 2 give 2 - 3 + 1 = 0 elements, which is allowed. The
  // refused pair 3 and 1 would give -1.
  VariantHolder empty = call("VarArrayCreate", {ints({3, 2}), num(automation::varInteger)});
  EXPECT_EQ(show(call("VarArrayHighBound", {empty, num(1)}).get()), "int:2") << "high below low by one is empty";

  const std::pair<std::vector<int32_t>, int32_t> refused[] = {
      {{0}, automation::varInteger},         // not pairs
      {{}, automation::varInteger},          // no dimension
      {{3, 1}, automation::varInteger},      // high below low - 1
      {{0, 2}, automation::varString},       // 8-bit strings are not array elements
      {{0, 2}, 99},                          // no such kind
  };
  for (const auto& [bounds, type] : refused)
    EXPECT_EQ(errorOf("VarArrayCreate", {ints(bounds), num(type)}), kCreate) << bounds.size() << " bounds, kind " << type;
}

TEST_F(SystemTest, VarArrayOfCopiesItsValuesFromZero) {
  VariantHolder inner = num(7);
  VariantHolder a = call("VarArrayOf", {array({num(1), str("a"), ref(inner)})});
  EXPECT_EQ(show(call("VarArrayLowBound", {a, num(1)}).get()), "int:0");
  EXPECT_EQ(show(call("VarArrayHighBound", {a, num(1)}).get()), "int:2");
  EXPECT_EQ(show(a->parray->pvData[1]), "str:a");
  EXPECT_EQ(a->parray->pvData[2].vt, automation::varInteger) << "references are followed, not kept";
  // With no values the low bound is still 0, so the high bound is 0 + 0 - 1 = -1.
  VariantHolder none = call("VarArrayOf", {array({})});
  EXPECT_EQ(show(call("VarArrayHighBound", {none, num(1)}).get()), "int:-1");
}

TEST_F(SystemTest, ArrayRoutinesRefuseWhatIsNoArrayAndDimensionsOutOfRange) {
  VariantHolder a = call("VarArrayOf", {array({num(1)})});
  // The two query routines answer for a value that is no array, while the bound and lock routines
  // raise an error.
  EXPECT_EQ(show(call("VarArrayDimCount", {num(5)}).get()), "int:0");
  EXPECT_EQ(show(call("VarIsArray", {num(5)}).get()), "bool:false");
  for (const char* name : {"VarArrayLowBound", "VarArrayHighBound"}) {
    EXPECT_EQ(errorOf(name, {num(5), num(1)}), kNotArray) << name;
    // The array has one dimension, so 0 and 2 are the nearest numbers on either side of the valid
    // 1.
    EXPECT_EQ(errorOf(name, {a, num(0)}), kBounds) << name;
    EXPECT_EQ(errorOf(name, {a, num(2)}), kBounds) << name;
  }
  EXPECT_EQ(errorOf("VarArrayLock", {str("x")}), kNotArray);
  EXPECT_EQ(errorOf("VarArrayUnlock", {VariantHolder()}), kNotArray);
}

TEST_F(SystemTest, VarArrayLockGivesTheElementsAddressUntilUnlocked) {
  VariantHolder a = call("VarArrayOf", {array({num(1), num(2)})});
  // The argument list holds a copy of a, yet the address and lock count are checked on a's own
  // array. The test therefore also requires that a copied holder reaches the same storage.
  VariantHolder address = call("VarArrayLock", {a});
  ASSERT_EQ(address->vt, automation::varInt64);
  EXPECT_EQ(address->llVal, reinterpret_cast<intptr_t>(a->parray->pvData));
  EXPECT_EQ(a->parray->cLocks, 1);
  call("VarArrayUnlock", {a});
  EXPECT_EQ(a->parray->cLocks, 0);
  // The count is already 0, so a second unlock raises an error and does not take it below zero.
  EXPECT_EQ(errorOf("VarArrayUnlock", {a}), "EVariantError: Неверная variant-операция");
}

TEST_F(SystemTest, VarAsTypeConvertsByTheVariantRules) {
  // 3.5 becoming 4 shows that the conversion rounds and does not cut the fraction. Rounding ties
  // up and rounding them to even both give 4, so this case does not tell those two rules apart.
  const std::tuple<VariantHolder, int32_t, std::string> cases[] = {
      {str("12"), automation::varInteger, "int:12"},
      {real(3.5), automation::varInteger, "int:4"},
      {num(7), automation::varOleStr, "wide:7"},
      {num(1), automation::varBoolean, "bool:true"},
      {str("2.5"), automation::varDouble, "double:2.5"},
  };
  for (const auto& [value, type, expected] : cases) EXPECT_EQ(show(call("VarAsType", {value, num(type)}).get()), expected);
  EXPECT_EQ(errorOf("VarAsType", {str("abc"), num(automation::varInteger)}),
            "EVariantError: Неверное преобразование типа variant");
  // Null does not convert to 0: it fails with the same error as text that is no number.
  EXPECT_EQ(errorOf("VarAsType", {VariantHolder::adopt(Variant::null()), num(automation::varInteger)}),
            "EVariantError: Неверное преобразование типа variant");
}

TEST_F(SystemTest, EmptinessNullAndTextForms) {
  // Null and an unassigned Variant are different states: VarIsEmpty is true for the second and
  // false for the first. VarToStr turns Null into empty text where VarAsType raises an error.
  VariantHolder null = VariantHolder::adopt(Variant::null());
  EXPECT_EQ(show(call("VarIsEmpty", {VariantHolder()}).get()), "bool:true");
  EXPECT_EQ(show(call("VarIsEmpty", {null}).get()), "bool:false");
  EXPECT_EQ(show(call("VarIsNull", {null}).get()), "bool:true");
  EXPECT_EQ(show(call("VarToStr", {null}).get()), "str:");
  EXPECT_EQ(show(call("VarToStr", {num(42)}).get()), "str:42");
  VariantHolder date = call("VarFromDateTime", {real(36526.25)});
  EXPECT_EQ(date->vt, automation::varDate);
  // The text form keeps six significant digits, so 36526.25 is shown as 36526.2; the stored date
  // is not what loses the last digit.
  EXPECT_EQ(show(call("VarToDateTime", {date}).get()), "double:36526.2");
  EXPECT_EQ(show(readVar("Unassigned").get()), "empty");
  EXPECT_EQ(show(readVar("Null").get()), "null");
}

TEST_F(SystemTest, MoveCopiesBetweenVariablesAndNeverPastTheirBytes) {
  // In little-endian order the source's bytes are 01 02 03 04. Moving two of them into a zeroed
  // Integer leaves 01 02 00 00, which reads as 0x0201, or 513.
  VariantHolder source = num(0x04030201), target = num(0);
  call("Move", {source, ref(target), num(2)});
  EXPECT_EQ(show(target.get()), "int:" + std::to_string(0x0201));

  target = num(-1);
  // The length moved is the smallest of the count, the source's size and the target's size: here
  // 1000, 10 and 4, so "ABCD" is moved. Its bytes 41 42 43 44 read back as 0x44434241.
  call("Move", {str("ABCDEFGHIJ"), ref(target), num(1000)});
  EXPECT_EQ(show(target.get()), "int:" + std::to_string(0x44434241)) << "four bytes land in an Integer";

  VariantHolder text = str("xyz");
  call("Move", {str("AB"), ref(text), num(3)});
  EXPECT_EQ(show(text.get()), "str:ABz") << "only the source's two bytes exist to move";

  VariantHolder unassigned;
  call("Move", {num(258), ref(unassigned), num(4)});
  EXPECT_EQ(show(unassigned.get()), "int:258") << "a variable not yet assigned takes the source's kind";

  VariantHolder untouched = num(5);
  // A negative count moves nothing and raises no error.
  call("Move", {num(9), ref(untouched), num(-4)});
  call("Move", {num(9), untouched, num(4)});  // no variable to land in
  EXPECT_EQ(show(untouched.get()), "int:5");
}

TEST_F(SystemTest, WideStringsConvertWithTheSystemCodePage) {
  EXPECT_EQ(show(call("WideCharToString", {wide(u"Жук")}).get()), "str:Жук");
  // The length counts characters and is an upper limit: 3 cuts "abcdef" to "abc", while 100 on a
  // two-character text must not read beyond its end.
  EXPECT_EQ(show(call("WideCharLenToString", {wide(u"abcdef"), num(3)}).get()), "str:abc");
  EXPECT_EQ(show(call("WideCharLenToString", {wide(u"ab"), num(100)}).get()), "str:ab") << "stops at the text's end";
  // A zero in place of the text pointer gives empty text.
  EXPECT_EQ(show(call("WideCharToString", {num(0)}).get()), "str:");
  VariantHolder dest = str("old");
  call("WideCharLenToStrVar", {wide(u"qwerty"), num(2), ref(dest)});
  EXPECT_EQ(show(dest.get()), "str:qw");
  // The size of 3 includes the terminator, which leaves room for 3 - 1 = 2 characters, hence "he".
  // The text is taken from the call's result; the buffer argument is passed by value.
  EXPECT_EQ(show(call("StringToWideChar", {str("hello"), str("buffer"), num(3)}).get()), "wide:he");
  EXPECT_EQ(show(call("StringToOleStr", {str("Жук")}).get()), "wide:Жук");
}

TEST_F(SystemTest, CommandLineIsTheHostProgramsArguments) {
  // Linux lists the process's arguments here, separated by NUL bytes, which gives an expected
  // value independent of the unit. The first is the program name, so ParamCount is one less than
  // the number read.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> arguments;
  for (std::string arg; std::getline(in, arg, '\0');) arguments.push_back(arg);
  EXPECT_EQ(show(call("ParamCount").get()), "int:" + std::to_string(arguments.size() - 1));
  // Argument 0 is the resolved path of the executable, which can differ from the name the program
  // was started under.
  EXPECT_EQ(show(call("ParamStr", {num(0)}).get()), "str:" + std::filesystem::read_symlink("/proc/self/exe").string());
  // The test program may have been started without arguments, so the first is compared only if it
  // exists. Indexes out of range give empty text below.
  if (arguments.size() > 1) {
    EXPECT_EQ(show(call("ParamStr", {num(1)}).get()), "str:" + arguments[1]);
  }
  EXPECT_EQ(show(call("ParamStr", {num(10000)}).get()), "str:");
  EXPECT_EQ(show(call("ParamStr", {num(-1)}).get()), "str:");
  std::string cmdLine = show(readVar("CmdLine").get());
  EXPECT_NE(cmdLine.find(arguments[0]), std::string::npos) << cmdLine;
}

TEST_F(SystemTest, VariablesAreReadAndWrittenInTheirKinds) {
  EXPECT_EQ(show(readVar("ExceptProc").get()), "int64:0");
  // The value needs more than 32 bits, so a variable kept as an Integer would lose its upper half
  // and fail the comparison.
  writeVar("ExceptProc", VariantHolder::adopt(Variant::fromInt64(0x7f0012345678)));
  EXPECT_EQ(show(readVar("ExceptProc").get()), "int64:" + std::to_string(0x7f0012345678)) << "no address is cut to 32 bits";
  // Text is written to an Integer variable; reading "int:3" back shows that the setter converts to
  // the variable's own kind.
  writeVar("ExitCode", str("3"));
  EXPECT_EQ(show(readVar("ExitCode").get()), "int:3");
  EXPECT_EQ(readVar("FileMode")->bVal, 2);
  EXPECT_EQ(readVar("MainInstance")->vt, automation::varInt64);
  EXPECT_NE(readVar("MainInstance")->llVal, 0);
  EXPECT_EQ(show(readVar("IsLibrary").get()), "bool:false") << "the test program holds the unit itself";

  // Null is an ordinary writable variable here, so a script can replace its value, and later reads
  // give what was written.
  writeVar("Null", num(1));
  EXPECT_EQ(show(readVar("Null").get()), "int:1");
  // A null setter is how the registry marks a variable as read-only.
  EXPECT_EQ(sc::FindVar("AllocMemCount")->Setter, nullptr);
  EXPECT_EQ(sc::FindVar("AllocMemSize")->Setter, nullptr);
}

TEST_F(SystemTest, AllocationCountersFollowTheSharedManager) {
  // Other blocks may already be allocated, so the checks compare against these starting values and
  // not against zero.
  int32_t blocks = readVar("AllocMemCount")->lVal, bytes = readVar("AllocMemSize")->lVal;
  VariantHolder block = call("SysGetMem", {num(40)});
  EXPECT_EQ(readVar("AllocMemCount")->lVal, blocks + 1);
  // The size grows by exactly the 40 bytes asked for, without any overhead of the allocator.
  EXPECT_EQ(readVar("AllocMemSize")->lVal, bytes + 40);
  call("SysFreeMem", {block});
  EXPECT_EQ(readVar("AllocMemCount")->lVal, blocks);
}

// Reads the x87 control word straight from the processor, so the test can compare what the unit
// reports with what is in force. It needs an x86 target.
uint16_t fpuControlWord() {
  uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void loadFpuControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

TEST_F(SystemTest, RandSeedSeedsTheGeneratorAndRandomizeChangesIt) {
  // A known seed is set first, so that the change made by Randomize can be told from it.
  writeVar("RandSeed", num(1234));
  EXPECT_EQ(show(readVar("RandSeed").get()), "int:1234");
  call("Randomize");
  EXPECT_NE(readVar("RandSeed")->lVal, 1234);
}

TEST_F(SystemTest, Set8087CWKeepsTheWordAndTheExceptionsMasked) {
  uint16_t original = fpuControlWord();
  EXPECT_EQ(readVar("Default8087CW")->uiVal, original) << "starts as the word the unit runs with";
  // The variable keeps 0x1330 as given, while the processor gets it with the six mask bits set:
  // 0x1330 | 0x3F = 0x133F. Under the mask 0x0F3F that compares as 0x033F.
  call("Set8087CW", {num(0x1330)});  // invalid operation and denormals unmasked
  EXPECT_EQ(readVar("Default8087CW")->uiVal, 0x1330);
  EXPECT_EQ(fpuControlWord() & 0x0F3F, 0x033F) << "rounding and precision taken, exceptions kept masked";
  // volatile keeps the compiler from working out the root in advance, and long double makes the
  // calculation use the x87 unit whose control word was just changed.
  volatile long double negative = -1;
  EXPECT_TRUE(std::isnan(std::sqrt(negative))) << "no signal ends the process";
  // The control word belongs to the thread and not to the units, so it is put back here for the
  // tests that follow.
  loadFpuControlWord(original);
}

TEST_F(SystemTest, MemoryManagerRecordsTakeOnlyTheSharedManager) {
  EXPECT_EQ(show(call("IsMemoryManagerSet").get()), "bool:true") << "sharemem_imp installs it at start-up";
  // The creator gives a zeroed record; GetMemoryManager fills it through the wrapper, and the same
  // contents are then accepted by SetMemoryManager. A fresh record, still zeroed, is refused.
  VariantHolder manager = call("TMemoryManager");
  call("GetMemoryManager", {manager});
  call("SetMemoryManager", {manager});
  EXPECT_EQ(errorOf("SetMemoryManager", {call("TMemoryManager")}), "EInvalidPointer: Неверная операция с указателем");
  // A value that is no record is ignored by both routines instead of raising an error.
  EXPECT_EQ(errorOf("GetMemoryManager", {num(0)}), "no exception");
  EXPECT_EQ(errorOf("SetMemoryManager", {num(0)}), "no exception");
}

TEST_F(SystemTest, RecordCreatorsGiveZeroedWrappersWithTheirFields) {
  VariantHolder data = call("TVarData");
  EXPECT_EQ(get(data->pdispVal, "VType"), "int:0");
  // True is stored as a 16-bit -1, all bits set. VSmallint covers the same bytes, which is why it
  // reads -1 without having been written.
  EXPECT_EQ(put(data->pdispVal, "VBoolean", {boolean(true)}), automation::S_OK);
  EXPECT_EQ(get(data->pdispVal, "VBoolean"), "int:-1") << "truth values read as the registry shows them";
  EXPECT_EQ(get(data->pdispVal, "VSmallint"), "int:-1") << "the alternatives share their storage";
  EXPECT_EQ(put(data->pdispVal, "VCurrency", {real(1.25)}), automation::S_OK);
  EXPECT_EQ(get(data->pdispVal, "VCurrency"), "double:1.25");
  // 80020006 is the automation result for an unknown name, so to a script the field does not
  // exist.
  EXPECT_EQ(get(data->pdispVal, "VOleStr"), "hr:80020006") << "pointer fields are not exposed";

  VariantHolder guid = call("TGUID");
  // 0xBEEF has its top bit set: read as unsigned it is 48879, as signed it would be -16657. The
  // check therefore fixes D2 as an unsigned field.
  EXPECT_EQ(put(guid->pdispVal, "D2", {num(0xBEEF)}), automation::S_OK);
  EXPECT_EQ(get(guid->pdispVal, "D2"), "int:" + std::to_string(0xBEEF));
  EXPECT_EQ(get(call("TLibModule")->pdispVal, "Instance"), "int64:0");
}

TEST_F(SystemTest, ConstantsHaveThePlatformValues) {
  const std::pair<const char*, int32_t> cases[] = {
      {"varString", 256}, {"varArray", 0x2000}, {"varByRef", 0x4000}, {"varTypeMask", 4095},
      {"vtWideString", 15}, {"vmtSelfPtr", -64}, {"vmtCreateObject", 12}, {"vmtQueryInterface", 0}};
  // The values are compared in decimal after the "int:" prefix, so varArray must show as
  // "int:8192", and a constant of any other kind fails even if its number is right.
  for (const auto& [name, value] : cases) EXPECT_EQ(show(sc::FindConst(name)->Value.get()), "int:" + std::to_string(value)) << name;
}

TEST_F(SystemTest, UpCaseModulesAndInternals) {
  // The result is a character code and not text: 81 is Q, given for either case, and 49 is the
  // digit 1, which has no upper case and comes back unchanged.
  EXPECT_EQ(show(call("UpCase", {str("q")}).get()), "int:81");
  EXPECT_EQ(show(call("UpCase", {str("Q")}).get()), "int:81");
  EXPECT_EQ(show(call("UpCase", {str("1")}).get()), "int:49");
  int64_t main = readVar("MainInstance")->llVal;
  // The address of a function in the test program lies inside the main module, so the lookup must
  // give MainInstance. An address in no module gives 0.
  VariantHolder ownCode = VariantHolder::adopt(Variant::fromAddress(reinterpret_cast<void*>(&namesOf)));
  EXPECT_EQ(show(call("FindHInstance", {ownCode}).get()), "int64:" + std::to_string(main));
  EXPECT_EQ(show(call("FindHInstance", {VariantHolder::adopt(Variant::fromInt64(12345))}).get()), "int64:0");
  EXPECT_EQ(show(call("FindResourceHInstance", {VariantHolder::adopt(Variant::fromInt64(main))}).get()),
            "int64:" + std::to_string(main));
  EXPECT_EQ(show(call("LoadResourceModule", {str("x")}).get()), "int64:0");
  EXPECT_EQ(show(call("IOResult").get()), "int:0");
  EXPECT_EQ(show(call("FPower10").get()), "empty");
  // EndThread ends the script's work by raising EAbort and does not return; its argument is left
  // in ExitCode, which the next line reads.
  EXPECT_EQ(errorOf("EndThread", {num(4)}), "EAbort: Операция прервана");
  EXPECT_EQ(show(readVar("ExitCode").get()), "int:4");
}

TEST_F(SystemTest, TObjectAnswersFromItsClassRecord) {
  VariantHolder cls;
  IDispatch* tobject = classOf("TObject", cls);
  ASSERT_NE(tobject, nullptr);
  EXPECT_EQ(get(tobject, "ClassName"), "str:TObject");
  // Class names are compared without regard to case.
  EXPECT_EQ(get(tobject, "ClassNameIs", {str("tOBJECT")}), "bool:true");
  EXPECT_EQ(get(tobject, "ClassNameIs", {str("TPersistent")}), "bool:false");
  EXPECT_EQ(get(tobject, "InstanceSize"), "int:" + std::to_string(sizeof(vcl::TObject)));
  EXPECT_EQ(get(tobject, "ClassInfo"),
            "int64:" + std::to_string(reinterpret_cast<intptr_t>(&vcl::TObject::staticClass().TypeInfo)));
  EXPECT_EQ(get(tobject, "MethodAddress", {str("Nothing")}), "int64:0");
  EXPECT_EQ(get(tobject, "MethodName", {VariantHolder::adopt(Variant::fromInt64(12345))}), "str:");

  VariantHolder made;
  // Create is invoked on the class wrapper and gives back a separate wrapper for the new instance.
  // The calls after it show that class-level questions can be put to the instance as well.
  ASSERT_EQ(invoke(tobject, "Create", automation::DISPATCH_METHOD, {}, made), automation::S_OK);
  ASSERT_EQ(made->vt, automation::varDispatch);
  EXPECT_EQ(get(made->pdispVal, "ClassName"), "str:TObject");
  EXPECT_EQ(get(made->pdispVal, "FieldAddress", {str("Any")}), "int64:0");
  EXPECT_EQ(get(made->pdispVal, "SafeCallException", {VariantHolder::adopt(Variant::null()), num(0)}),
            "int:" + std::to_string(static_cast<int32_t>(0x8000FFFFu)));
  EXPECT_EQ(get(made->pdispVal, "GetInterface", {call("TGUID"), VariantHolder()}), "bool:false");
  EXPECT_EQ(get(made->pdispVal, "InitInstance", {made}), "disp");
  // 80020009 is the automation result for an exception raised during the call, so the error
  // reaches the script as a failed call.
  EXPECT_EQ(get(made->pdispVal, "InitInstance", {VariantHolder::adopt(Variant::fromInt64(4096))}), "hr:80020009")
      << "an address that holds no instance is refused, not written to";
  // The wrapper is still held by made after the object is gone, so it must drop its pointer;
  // otherwise a later call would use freed memory.
  EXPECT_EQ(get(made->pdispVal, "Free"), "empty");
  EXPECT_EQ(sc::objectBehind(made->pdispVal), nullptr) << "the wrapper forgets the freed object";
}

TEST_F(SystemTest, TInterfacedObjectCountsTheReferencesGetInterfaceHandsOut) {
  VariantHolder cls, made;
  IDispatch* interfaced = classOf("TInterfacedObject", cls);
  ASSERT_EQ(invoke(interfaced, "Create", automation::DISPATCH_METHOD, {}, made), automation::S_OK);
  EXPECT_EQ(get(made->pdispVal, "ClassName"), "str:TInterfacedObject");
  EXPECT_EQ(get(made->pdispVal, "InstanceSize"), "int:" + std::to_string(sizeof(system::TInterfacedObject)));
  // The wrapper does not count as a reference: a new object starts at 0, and the count rises when
  // an interface is handed out.
  EXPECT_EQ(get(made->pdispVal, "RefCount"), "int:0");

  VariantHolder guid = call("TGUID");  // all zero but the last bytes: IUnknown
  ASSERT_EQ(put(guid->pdispVal, "D1", {num(0)}), automation::S_OK);
  // The last eight bytes are reached through the raw record. Setting bytes 8 and 15 completes the
  // identifier 00000000-0000-0000-C000-000000000046.
  auto* record = static_cast<uint8_t*>(sc::recordOf(guid->pdispVal));
  record[8] = 0xC0;
  record[15] = 0x46;
  VariantHolder obtained;
  EXPECT_EQ(get(made->pdispVal, "GetInterface", {guid, ref(obtained)}), "bool:true");
  EXPECT_EQ(obtained->vt, automation::varUnknown);
  EXPECT_EQ(get(made->pdispVal, "RefCount"), "int:1");
  auto* object = static_cast<system::TInterfacedObject*>(sc::objectBehind(made->pdispVal));
  // This takes the count from 1 to 2. Clearing obtained brings it back to 1, so the object can
  // still be examined before the final Release brings it to 0 and frees it.
  object->AddRef();  // kept alive past the variable's release
  obtained = VariantHolder();
  EXPECT_EQ(object->RefCount(), 1);
  object->Release();  // the last reference frees it
  EXPECT_EQ(sc::objectBehind(made->pdispVal), nullptr);
}

// A class with one message handler, a dynamic method for message 0x400.
class TMessageTarget : public vcl::TObject {
  VCL_CLASS
 public:
  uint32_t Seen = 0;
  // A static function taking the instance as its first argument has an ordinary address that fits
  // the dynamic method table. The message arrives untyped, so its leading four bytes are copied
  // out with memcpy.
  static void onUser(vcl::TObject* self, void* message) {
    std::memcpy(&static_cast<TMessageTarget*>(self)->Seen, message, sizeof(uint32_t));
  }
};

const vcl::TClass& TMessageTarget::staticClass() {
  // The record is built once, on first use, and keeps the same address from then on. Naming
  // TObject as the parent is what makes methods registered for TObject apply to this class.
  static const vcl::TClass info("TMessageTarget", &vcl::TObject::staticClass(), nullptr, {}, {}, {},
                                {{0x400, reinterpret_cast<void*>(&TMessageTarget::onUser)}});
  return info;
}

TEST_F(SystemTest, DispatchSendsAMessageRecordToItsHandler) {
  TMessageTarget target;
  const sc::TMethodInfo* dispatch = sc::FindMethod(&vcl::TObject::staticClass(), "Dispatch");
  ASSERT_NE(dispatch, nullptr);
  // Calls the registered method directly on target, since this class has no script wrapper of its
  // own. Each send builds fresh arguments, while the message record behind them can be reused.
  auto send = [&](VariantHolder message) {
    Args args({std::move(message)});
    VariantHolder result;
    sc::CallNative(sc::TSelfRef::of(&target), *dispatch, args.count(), args.data(), result.get());
  };
  VariantHolder message = call("TGUID");  // any record: the number opens it
  // D1 is the first field of the record, so it sits where Dispatch reads the message number. 0x401
  // differs by one from the handler's 0x400, and Seen must stay at 0.
  ASSERT_EQ(put(message->pdispVal, "D1", {num(0x401)}), automation::S_OK);
  send(message);
  EXPECT_EQ(target.Seen, 0u) << "no handler: the default handler does nothing";
  ASSERT_EQ(put(message->pdispVal, "D1", {num(0x400)}), automation::S_OK);
  send(message);
  EXPECT_EQ(target.Seen, 0x400u);
  // The check here is that the call returns without an exception.
  send(VariantHolder());  // no record: nothing is sent
}

}  // namespace
}  // namespace script_library::testing
