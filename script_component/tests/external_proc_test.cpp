/*
 * Follows a Delphi-style routine declaration from its text to a call into a shared library. The
 * first tests compare parsed declarations and parse errors with expected strings and check the
 * table of type names. The rest bind an export and a declaration into a launcher object held by a
 * variant, and call it in one of two ways: CallNative hands back the result, while callExternal,
 * the machine's way, drops it. The library is loaded before each of these tests and must stay
 * loaded as long as a launcher into it may be called. A value it remembers between calls serves to
 * observe procedures without a result.
 */
#include "script_component/external_proc.h"

#include <dlfcn.h>
#include <signal.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "script_component/external_declaration.h"
#include "script_component/external_types.h"
#include "script_component/scripter_routines.h"
#include "script_component/tests/test_support.h"

namespace script_component {
namespace {

using namespace testing;
using automation::AnsiString;

// "(Integer/0, PChar/2): Integer cc3 of"; an untyped parameter shows no type name.
std::string describe(const ExternalDeclaration& d) {
  std::string text = "(";
  for (size_t i = 0; i < d.Params.size(); ++i) {
    if (i) text += ", ";
    // The flags print as a number: 0 for a value, 1 for var, 2 for const and 4 for an open array.
    // An out parameter gives 33, which contains the 1 of var, so it is written back as well.
    text += std::string(d.Params[i].Type->Name) + "/" + std::to_string(d.Params[i].Flags);
  }
  text += "): ";
  // The dash stands for no result, whether the text declares a procedure or a function whose
  // result the parser does not take up.
  text += d.Result ? std::string(d.Result->Name) : "-";
  // As the cases show, 0 is the default and register, 1 pascal, 2 cdecl, 3 stdcall and 4 safecall.
  text += " cc" + std::to_string(d.CallConv);
  if (d.IsMember) text += " of";
  return text;
}

// Serves both tables: expected is the rendering of a parsed declaration in one and the error
// message in the other. The name becomes part of the test's name, so it must be unique within its
// table and consist of letters, digits or underscores.
struct DeclarationCase {
  const char* name;
  const char* text;
  const char* expected;
};

class DeclarationTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationTest, Parses) {
  EXPECT_EQ(describe(ParseExternalDeclaration(GetParam().text)), GetParam().expected);
}

// A result type counts only after a parameter list: "function(): Integer;" has one, "function:
// Integer;" has none. A flag covers its group of names and is reset at the semicolon. A default
// value is skipped with its brackets and quoted text, so the ';' in quotes does not end the
// parameter. Of several calling conventions the last one holds.
INSTANTIATE_TEST_SUITE_P(
    Grammar, DeclarationTest,
    ::testing::Values(
        DeclarationCase{"TwoIntegersStdcall", "function(A, B: Integer): Integer; stdcall;",
                        "(Integer/0, Integer/0): Integer cc3"},
        DeclarationCase{"BareProcedure", "procedure;", "(): - cc0"},
        DeclarationCase{"ResultOnlyAfterList", "function: Integer;", "(): - cc0"},
        DeclarationCase{"EmptyListThenResult", "function(): Integer;", "(): Integer cc0"},
        DeclarationCase{"UntypedVarAndConstPChar", "procedure(var P; const S: PChar);", "(/1, PChar/2): - cc0"},
        DeclarationCase{"TypeNamesIgnoreCase", "procedure(X: dword; Y: pchar)", "(DWORD/0, PChar/0): - cc0"},
        DeclarationCase{"OutAndArrays", "procedure(out R: Integer; A: array of Byte; C: array of const)",
                        "(Integer/33, Byte/4, Array of const/4): - cc0"},
        DeclarationCase{"DefaultsSkipped", "procedure(A: Integer = 5; B: Word = 1 + (2); C: Char = ';')",
                        "(Integer/0, Word/0, Char/0): - cc0"},
        DeclarationCase{"LastConventionWins", "procedure(A: Integer); cdecl; safecall; pascal;",
                        "(Integer/0): - cc1"},
        DeclarationCase{"EachConvention", "function(A: Single): Double; register; safecall;",
                        "(Single/0): Double cc4"},
        DeclarationCase{"OfObjectMarksMember", "procedure(Sender: TObject) of object; stdcall",
                        "(TObject/0): - cc3 of"},
        DeclarationCase{"GroupsAndFlagsReset", "procedure(var A, B: Integer; C: String; const D, E, F)",
                        "(Integer/1, Integer/1, String/0, /2, /2, /2): - cc0"},
        DeclarationCase{"ListUntilEndOfText", "procedure(A: Extended", "(Extended/0): - cc0"},
        DeclarationCase{"DefaultUntilEndOfText", "procedure(A: Integer = (((", "(Integer/0): - cc0"},
        DeclarationCase{"CommentsAndLines", "procedure { why } (A: Integer; // note\n B: Boolean) (* c *) cdecl",
                        "(Integer/0, Boolean/0): - cc2"},
        DeclarationCase{"NoResultAfterColonForm", "function: Integer; stdcall;", "(): - cc3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A separate fixture class gives the error cases their own test body, as each parameterized suite
// runs all its tests on all its values.
class DeclarationErrorTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationErrorTest, RaisesTheMessage) {
  try {
    ParseExternalDeclaration(GetParam().text);
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    // Checks for the base class by name, since the catch clause would also accept any class
    // derived from it.
    EXPECT_STREQ(e.className(), "Exception");
    EXPECT_EQ(e.message(), GetParam().expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, DeclarationErrorTest,
    ::testing::Values(
        DeclarationCase{"NotARoutine", "begin", "PROCEDURE or FUNCTION expected but begin found"},
        DeclarationCase{"EmptyText", "", "PROCEDURE or FUNCTION expected but  found"},
        DeclarationCase{"PercentInToken", "'%d'", "PROCEDURE or FUNCTION expected but %d found"},
        DeclarationCase{"NamedRoutine", "procedure X;", "'(', ':' or ';' expected but X found at Line:1, Char:11. "},
        DeclarationCase{"NothingAfterKeyword", "function", "'(', ':' or ';' expected but  found at Line:1, Char:9. "},
        DeclarationCase{"UnknownParameterType", "procedure(A: Foo)", "Unknown type: Foo"},
        DeclarationCase{"UnknownElementType", "procedure(A: array of Foo)", "Unknown type: Foo"},
        DeclarationCase{"ArrayWithoutOf", "procedure(A: array Integer)", "Unknown type: array"},
        DeclarationCase{"ProcedureResult", "procedure(): Integer", "Procedure can't have a result type at Line:1, Char:12. "},
        DeclarationCase{"UnknownResultType", "function(): Foo;", "Unknown type: Foo at Line:1, Char:13. "},
        DeclarationCase{"TypeMissingAtEnd", "procedure(A: array of", "Unknown type: "},
        DeclarationCase{"ResultMissingAtEnd", "function():", "Unknown type:  at Line:1, Char:12. "},
        DeclarationCase{"ResultOnSecondLine", "function(A: Byte)\n  : Bar", "Unknown type: Bar at Line:2, Char:5. "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExternalTypes, TableHoldsEveryNameOnce) {
  auto types = ExternalTypes();
  EXPECT_EQ(types.size(), 98u);
  // Each name must be strictly less than the next, which proves both the sorted order and, for the
  // whole table, that no name occurs twice.
  for (size_t i = 1; i < types.size(); ++i) EXPECT_TRUE(NameLess{}(types[i - 1].Name, types[i].Name)) << types[i].Name;
  for (const ExternalType& t : types) EXPECT_NE(t.Handler, nullptr) << t.Name;
}

TEST(ExternalTypes, NamesMapToTheirTypes) {
  struct Case {
    const char* name;
    TypeId type;
    NativeForm form;
  };
  // Some names have a type one might not expect: LongWord and DWORD are signed 32-bit here while
  // Cardinal is unsigned, and HMODULE has 64 bits but HFILE 32. The odd spellings check that case
  // is ignored, also inside "array of const".
  const Case cases[] = {
      {"dword", typeIdOf(vcl::typeInfoOf<int32_t>()), NativeForm::Int32},
      {"LongWord", typeIdOf(vcl::typeInfoOf<int32_t>()), NativeForm::Int32},
      {"cardinal", typeIdOf(vcl::typeInfoOf<uint32_t>()), NativeForm::UInt32},
      {"HMODULE", typeIdOf(vcl::typeInfoOf<int64_t>()), NativeForm::Int64},
      {"HFILE", typeIdOf(vcl::typeInfoOf<int32_t>()), NativeForm::Int32},
      {"PAnsiChar", kTypePChar, NativeForm::Address},
      {"pointer", kTypePointer, NativeForm::Address},
      {"array OF CONST", kTypeConstArray, NativeForm::ConstArray},
      {"TAtom", typeIdOf(vcl::typeInfoOf<uint16_t>()), NativeForm::UInt16},
      {"OleVariant", typeIdOf(vcl::typeInfoOf<automation::Variant>()), NativeForm::VariantRecord},
      {"string", typeIdOf(vcl::typeInfoOf<AnsiString>()), NativeForm::LongText},
  };
  for (const Case& c : cases) {
    const ExternalType* t = FindExternalType(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->Type, c.type) << c.name;
    EXPECT_EQ(t->Form, c.form) << c.name;
  }
  // Int64 is not a known name; the 64-bit call below declares its parameter as LONGLONG.
  EXPECT_EQ(FindExternalType("Int64"), nullptr);
  EXPECT_EQ(FindExternalType(""), nullptr);
}

// Calls into the test library through handles LoadLibrary gave out.
class ExternalCallTest : public RegistryTest {
 protected:
  void SetUp() override {
    lib_ = loadLibrary(EXTERNAL_TEST_LIB);
    // A fatal failure here makes the framework skip the test body, so no test runs with a null
    // handle.
    ASSERT_NE(lib_, 0);
  }
  void TearDown() override {
    freeLibrary(lib_);
    RegistryTest::TearDown();
  }

  // The holder takes over the variant that LoadExternalProc returns, and with it the reference
  // that keeps the launcher alive.
  VariantHolder bind(const char* name, const char* declaration) {
    return VariantHolder::adopt(LoadExternalProc(lib_, AnsiString(name), AnsiString(declaration)));
  }
  static const TQzExternalProcLauncher* launcherOf(const VariantHolder& value) {
    // The type is checked first because pdispVal has a meaning only for a dispatch variant. The
    // cast then gives null for objects of other classes. The result is borrowed and valid only
    // while the variant holds the object.
    if (value->vt != automation::varDispatch) return nullptr;
    return dynamic_cast<const TQzExternalProcLauncher*>(objectBehind(value->pdispVal));
  }
  // The routine's result, which the machine's own call discards, shown.
  std::string call(const char* name, const char* declaration, std::vector<VariantHolder> natural = {}) {
    // Kept in a local for the whole call, because MethodInfo refers into the launcher.
    VariantHolder launcher = bind(name, declaration);
    Args args(std::move(natural));
    VariantHolder result;
    CallNative(TSelfRef{}, launcherOf(launcher)->MethodInfo(), args.count(), args.data(), result.get());
    return show(result.get());
  }
  // Takes the arguments in declaration order and gives no result, so the tests that use it look at
  // referenced variables or at what the library remembered.
  void callByMachine(const VariantHolder& launcher, std::vector<VariantHolder> natural) {
    Args args(std::move(natural));
    callExternal(launcher.get(), args.data(), args.count());
  }

  int64_t lib_ = 0;
};

TEST_F(ExternalCallTest, LauncherHoldsTheExportAndTheDeclaration) {
  VariantHolder launcher = bind("ext_add", "function(A, B: Integer): Integer; stdcall;");
  const TQzExternalProcLauncher* l = launcherOf(launcher);
  ASSERT_NE(l, nullptr);
  const TMethodInfo& info = l->MethodInfo();
  // Looking the export up independently, on the same handle, shows that loadLibrary's number is
  // the system's own handle and that Code is the plain address of the function.
  void* address = dlsym(reinterpret_cast<void*>(static_cast<intptr_t>(lib_)), "ext_add");
  EXPECT_EQ(info.Code, reinterpret_cast<intptr_t>(address));
  EXPECT_EQ(info.ParamCount, 2);
  EXPECT_EQ(info.CallConv, ccStdcall);
  EXPECT_EQ(info.CallKind, ckRoutine);
  EXPECT_EQ(info.ResultType, typeIdOf(vcl::typeInfoOf<int32_t>()));
  EXPECT_FALSE(info.IsMember || info.IsVirtual || info.IsDynamic);
  EXPECT_STREQ(l->ClassName(), "TQzExternalProcLauncher");
}

TEST_F(ExternalCallTest, ScalarArgumentsAndResults) {
  struct Case {
    const char* name;
    const char* declaration;
    std::vector<VariantHolder> args;
    const char* expected;
  };
  // The values are chosen to come out exact in binary, so their text can be compared. 2 to the
  // 40th times 4 is 4398046511104, which would not survive a cut to 32 bits. The number 0 for a
  // PChar arrives as a null pointer, so ext_length gives -1. The greeting declared without a
  // parameter list has no result type and shows as empty.
  const Case cases[] = {
      {"ext_add", "function(A, B: Integer): Integer; cdecl;", {num(2), num(3)}, "int:5"},
      {"ext_half", "function(X: Double): Double;", {real(5)}, "double:2.5"},
      {"ext_third", "function(X: Extended): Extended;", {num(9)}, "double:3"},
      {"ext_square", "function(X: Single): Single;", {real(1.5)}, "double:2.25"},
      {"ext_wide", "function(X: LONGLONG): LONGLONG;", {VariantHolder::adopt(Variant::fromInt64(int64_t{1} << 40))},
       "int64:4398046511104"},
      {"ext_negate_byte", "function(X: ShortInt): ShortInt;", {num(5)}, "int:-5"},
      {"ext_is_true", "function(X: BOOL): BOOL;", {boolean(true)}, "bool:true"},
      {"ext_length", "function(S: PChar): Integer;", {str("hello")}, "int:5"},
      {"ext_length", "function(S: String): Integer;", {str("hello")}, "int:5"},
      {"ext_length", "function(S: PChar): Integer;", {num(0)}, "int:-1"},
      {"ext_wide_length", "function(S: WideString): Integer;", {str("abc")}, "int:3"},
      {"ext_wide_length", "function(S: PWideChar): Integer;", {wide(u"abc")}, "int:3"},
      {"ext_greeting", "function: PChar;", {}, "empty"},
      {"ext_greeting", "function(): PChar;", {}, "str:hello"},
      {"ext_greeting", "function(): String;", {}, "str:hello"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.name, c.declaration, c.args), c.expected) << c.declaration;
}

TEST_F(ExternalCallTest, OpenArrayTravelsAsAddressAndHighBound) {
  // The routine gets the address of three elements and the high bound 2, so its loop runs over 0
  // to 2 and adds up to 6.
  EXPECT_EQ(call("ext_sum", "function(A: array of Integer): Integer;", {array({num(1), num(2), num(3)})}), "int:6");
  // An empty array has the high bound -1, so the loop does not run and no element is read.
  EXPECT_EQ(call("ext_sum", "function(A: array of Integer): Integer;", {array({})}), "int:0");
}

TEST_F(ExternalCallTest, VarParametersWriteBackIntoReferences) {
  VariantHolder launcher = bind("ext_double_it", "procedure(var V: Integer); stdcall;");
  VariantHolder variable = num(21);
  callByMachine(launcher, {ref(variable)});
  EXPECT_EQ(show(variable.get()), "int:42");

  // A constant argument has no variable to write into.
  VariantHolder constant = num(4);
  // The call still works on temporary storage, where 4 is doubled, but the caller's value stays as
  // it was.
  callByMachine(launcher, {constant});
  EXPECT_EQ(show(constant.get()), "int:4");

  // The 5 has to reach the routine for the result to be 10, so an out parameter is not cleared
  // before the call.
  VariantHolder out = num(5);
  callByMachine(bind("ext_double_it", "procedure(out V: Integer);"), {ref(out)});
  EXPECT_EQ(show(out.get()), "int:10");

  VariantHolder value = real(1.5);
  // The integer 3 is converted to the declared Double, and 1.5 times 3 is written back as 4.5.
  callByMachine(bind("ext_scale", "procedure(F: Double; var X: Double); cdecl;"), {num(3), ref(value)});
  EXPECT_EQ(show(value.get()), "double:4.5");

  // The routine stores 7 in a Boolean: the script sees true.
  VariantHolder flag = boolean(false);
  callByMachine(bind("ext_set_flag", "procedure(var F: Boolean);"), {ref(flag)});
  EXPECT_EQ(show(flag.get()), "bool:true");
}

TEST_F(ExternalCallTest, UntypedParameterGetsScratchArea) {
  VariantHolder variable = num(9);
  callByMachine(bind("ext_fill", "procedure(var Area; B: Integer);"), {ref(variable), num(0xff)});
  // The routine filled four bytes, but of the scratch area: without a type there is nothing to
  // convert back, so the variable keeps its 9.
  EXPECT_EQ(show(variable.get()), "int:9");
}

TEST_F(ExternalCallTest, MachineCallDiscardsTheResultAndIgnoresOtherValues) {
  callByMachine(bind("ext_remember", "procedure(V: Integer);"), {num(42)});
  EXPECT_EQ(call("ext_last", "function(): Integer;"), "int:42");
  callByMachine(bind("ext_add", "function(A, B: Integer): Integer;"), {num(1), num(2)});

  // A number, an empty value, a string that happens to name an export, and an object that is not a
  // launcher. Calling them does nothing and raises nothing; had one reached ext_remember, the
  // library would hold 7 and not 42.
  VariantHolder notLaunchers[] = {num(3), VariantHolder(), str("ext_remember"),
                                  VariantHolder::adopt(Variant::fromDispatch(LibraryWrapper()))};
  for (VariantHolder& value : notLaunchers) callByMachine(value, {num(7)});
  EXPECT_EQ(call("ext_last", "function(): Integer;"), "int:42");
}

TEST_F(ExternalCallTest, MissingExportOrUnknownHandleRaisesTheSystemError) {
  try {
    bind("no_such_export", "procedure;");
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.className(), "EWin32Error");
    // A search from position 0 that must match at 0 tests for a prefix, as the rest of the text
    // comes from the system.
    EXPECT_EQ(e.message().rfind("Ошибка Win32.  Код: 127.\n", 0), 0u) << e.message();
    EXPECT_NE(e.message().find("no_such_export"), std::string::npos) << e.message();
  }
  // The last handle lies just beside a real one. It must be refused by comparison with the handles
  // given out, since following it as a pointer could crash the process.
  for (int64_t handle : {int64_t{0}, int64_t{12345}, lib_ + 8}) {
    try {
      LoadExternalProc(handle, AnsiString("ext_add"), AnsiString("procedure;"));
      FAIL() << "no error for " << handle;
    } catch (const rtl::Exception& e) {
      EXPECT_STREQ(e.className(), "EWin32Error");
      EXPECT_EQ(e.message(), "Ошибка Win32.  Код: 6.\nThe handle is invalid.");
    }
  }
  // The export exists here, so the error comes from the unknown type in the declaration.
  EXPECT_THROW(bind("ext_add", "function(A: Foo): Integer;"), rtl::Exception);
}

// A fault inside the foreign routine is the access-violation exception, for the read or
// write it was, with the library named and the caveat about its state; the process and the
// signal dispositions it had go on as before.
TEST_F(ExternalCallTest, FaultsInTheRoutineBecomeAccessViolations) {
  // The disposition is read before the first call, so that it can be compared with the one left
  // after the faults.
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGSEGV, nullptr, &before), 0);
  const int64_t libc = loadLibrary("libc.so.6");
  ASSERT_NE(libc, 0);
  struct Case {
    int64_t library;
    const char* name;
    const char* declaration;
    std::vector<VariantHolder> args;
    const char* access;
  };
  // The first two go through a null pointer, one reading and one writing. The third uses up the
  // stack: depth rises from 0 and the stack ends long before it could reach -1. A signal handler
  // can deal with that fault only on a stack of its own.
  const Case cases[] = {
      {libc, "strlen", "function(S: Pointer): Integer; cdecl;", {num(0)}, "Read"},
      {lib_, "ext_poke", "procedure(P: Pointer; V: Integer);", {num(0), num(7)}, "Write"},
      {lib_, "ext_recurse", "function(D: Integer): Integer;", {num(0)}, "Write"},
  };
  for (const Case& c : cases) {
    VariantHolder launcher = VariantHolder::adopt(LoadExternalProc(c.library, AnsiString(c.name), AnsiString(c.declaration)));
    // The case is const and Args takes over its list, so it gets a copy.
    Args args(std::vector<VariantHolder>(c.args));
    VariantHolder result;
    try {
      CallNative(TSelfRef{}, launcherOf(launcher)->MethodInfo(), args.count(), args.data(), result.get());
      FAIL() << c.name << ": no error";
    } catch (const rtl::Exception& e) {
      EXPECT_STREQ(e.className(), "EAccessViolation") << c.name;
      EXPECT_EQ(e.message().rfind("Общее нарушение защиты по адресу ", 0), 0u) << e.message();
      EXPECT_NE(e.message().find(std::string(". ") + c.access + " of address "), std::string::npos) << e.message();
      EXPECT_NE(e.message().find("The state of that library may be damaged."), std::string::npos) << e.message();
    }
  }
  // An ordinary call after three faults shows that control came back cleanly and that the library
  // can still be used.
  EXPECT_EQ(call("ext_add", "function(A, B: Integer): Integer;", {num(2), num(3)}), "int:5");
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGSEGV, nullptr, &after), 0);
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
  // The flag is compared as well because it decides whether the handler is called with one
  // argument or three; the same address with another flag would be a different disposition.
  EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
  freeLibrary(libc);
}

TEST_F(ExternalCallTest, BuiltinIsRegisteredForTheRunnerClass) {
  RegisterExternalProcBuiltin(vcl::TObject::staticClass());
  const TMethodInfo* info = FindBuiltin(&vcl::TObject::staticClass(), "loadexternalproc");
  ASSERT_NE(info, nullptr);
  Args args({VariantHolder::adopt(Variant::fromInt64(lib_)), str("ext_add"), str("function(A, B: Integer): Integer;")});
  VariantHolder launcher;
  // The builtin's own result is the launcher, so a script gets the same kind of object that bind
  // makes directly. It is then called with 40 and 2.
  CallNative(TSelfRef{}, *info, args.count(), args.data(), launcher.get());
  ASSERT_NE(launcherOf(launcher), nullptr);
  VariantHolder result;
  Args callArgs({num(40), num(2)});
  CallNative(TSelfRef{}, launcherOf(launcher)->MethodInfo(), callArgs.count(), callArgs.data(), result.get());
  EXPECT_EQ(show(result.get()), "int:42");
}

}  // namespace
}  // namespace script_component
