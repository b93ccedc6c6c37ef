/*
 * Exercises exception classes, record wrappers, the SysLocale variable, constants and package
 * routines through the script registry, the way a script reaches them. construct() looks up a
 * constructor and runs it through CallNative; the tests then read the object either directly or
 * through its dispatch interface. Helper results are texts with a type in front, such as "int:7",
 * and errorOf gives the class and message of the error raised. A dispatch refers to an object the
 * test owns, so it has to be let go before that object is deleted.
 */
#include "script_library/sysutils_exceptions.h"
#include "script_library/tests/library_test_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;

// Calls a constructor of cls as the machine does; the new object, owned by the test.
std::unique_ptr<vcl::TObject> construct(const vcl::TClass& cls, std::string_view name, std::vector<VariantHolder> natural) {
  const sc::TMethodInfo* info = sc::FindMethod(&cls, name);
  // An unknown constructor name gives a null pointer, so that the caller can assert on it.
  if (!info) return nullptr;
  // CallNative gets only a count and a pointer into args, so args has to live until the call
  // returns.
  Args args(std::move(natural));
  VariantHolder result;
  // Self is the class and not an instance, because no object exists before a constructor runs.
  sc::CallNative(sc::TSelfRef::ofClass(&cls), *info, args.count(), args.data(), result.get());
  // Passes the object behind the returned dispatch to a unique_ptr, which makes the caller its
  // owner. A result that is no dispatch becomes null.
  return std::unique_ptr<vcl::TObject>(result->isDispatch() ? sc::objectBehind(result->pdispVal) : nullptr);
}

// Runs the eight constructor forms through one table. The four that take a resource number expect
// an empty message, even with format arguments given, and the forms without a help argument expect
// context 0.
TEST_F(SysutilsTest, ExceptionConstructorsFillMessageAndHelpContext) {
  struct Case {
    const char* ctor;
    std::vector<VariantHolder> args;
    const char* message;
    int32_t help;
  };
  std::vector<Case> cases;
  cases.push_back({"Create", {str("plain")}, "plain", 0});
  cases.push_back({"CreateFmt", {str("%d of %s"), array({num(2), str("x")})}, "2 of x", 0});
  cases.push_back({"CreateRes", {num(1)}, "", 0});
  cases.push_back({"CreateResFmt", {num(1), array({num(2)})}, "", 0});
  cases.push_back({"CreateHelp", {str("h"), num(7)}, "h", 7});
  cases.push_back({"CreateFmtHelp", {str("%s!"), array({str("y")}), num(8)}, "y!", 8});
  cases.push_back({"CreateResHelp", {num(1), num(9)}, "", 9});
  cases.push_back({"CreateResFmtHelp", {num(1), array({}), num(10)}, "", 10});
  // The loop variable is not const because the arguments are moved out of the case, which
  // therefore can be used once.
  for (Case& c : cases) {
    // Inherited: called on a descendant, the constructor makes that class.
    std::unique_ptr<vcl::TObject> made = construct(sysutils::EConvertError::staticClass(), c.ctor, std::move(c.args));
    // Stops the test here, since the lines below dereference the object.
    ASSERT_NE(made, nullptr) << c.ctor;
    EXPECT_STREQ(made->ClassName(), "EConvertError");
    // The cast is unchecked and relies on EConvertError being a descendant of Exception.
    auto* e = static_cast<sysutils::Exception*>(made.get());
    EXPECT_EQ(e->FMessage, c.message) << c.ctor;
    EXPECT_EQ(e->FHelpContext, c.help) << c.ctor;
  }
}

TEST_F(SysutilsTest, MessageAndHelpContextAreScriptProperties) {
  std::unique_ptr<vcl::TObject> made = construct(sysutils::Exception::staticClass(), "Create", {str("first")});
  ASSERT_NE(made, nullptr);
  automation::ComPtr<automation::IDispatch> disp = sc::DispatchOf(made.get());
  EXPECT_EQ(get(disp.get(), "Message"), "str:first");
  EXPECT_EQ(put(disp.get(), "Message", {str("second")}), automation::S_OK);
  EXPECT_EQ(put(disp.get(), "HelpContext", {num(12)}), automation::S_OK);
  // Written as "Message" and read as "message": property names ignore case.
  EXPECT_EQ(get(disp.get(), "message"), "str:second");
  EXPECT_EQ(get(disp.get(), "HelpContext"), "int:12");
  // The classes keep the run-time library's hierarchy, intermediate classes included.
  EXPECT_TRUE(sysutils::EZeroDivide::staticClass().InheritsFrom(&sysutils::EMathError::staticClass()));
  // EHeapException takes part in the native hierarchy, yet scripts cannot find it by name, as the
  // next line shows.
  EXPECT_TRUE(sysutils::EOutOfMemory::staticClass().InheritsFrom(&sysutils::EHeapException::staticClass()));
  EXPECT_EQ(sc::FindScriptClass("EHeapException"), nullptr);
  // Releases the dispatch first, so that it does not outlive the object that made deletes.
  disp = nullptr;
  made.reset();
}

TEST_F(SysutilsTest, ExceptionRoutinesRaiseAndDescribe) {
  EXPECT_EQ(errorOf("OutOfMemoryError", {}), "EOutOfMemory: Кончилась память");
  // A true argument passes through without raising anything.
  EXPECT_EQ(errorOf("Win32Check", {boolean(true)}), "no exception");
  EXPECT_EQ(callGlobal("ExceptObject"), "null");
  std::unique_ptr<vcl::TObject> made = construct(sysutils::EInOutError::staticClass(), "Create", {str("disk")});
  VariantHolder object = VariantHolder::adopt(Variant::fromDispatch(sc::DispatchOf(made.get()).get()));
  // The length of this string is the room the routine has, so 200 spaces leave enough for the
  // whole text.
  std::string buffer(200, ' ');
  // "Исключение EInOutError в модуле <program> по адресу <address>.\ndisk." with the stop added.
  std::string written = callGlobal("ExceptionErrorMessage", {object, num(0), str(buffer), num(200)});
  // rfind with position 0 is a prefix test. The number after the four characters of "int:" is the
  // count written; it depends on the program name and address, hence a lower bound only.
  ASSERT_EQ(written.rfind("int:", 0), 0u);
  EXPECT_GT(std::stoi(written.substr(4)), 60);
  // A buffer of 5 characters gets at most 4 and its terminator.
  EXPECT_EQ(callGlobal("ExceptionErrorMessage", {object, num(0), str(buffer), num(5)}), "int:4");
  // The stated size of 200 does not widen the buffer: a string of two characters receives two.
  EXPECT_EQ(callGlobal("ExceptionErrorMessage", {object, num(0), str("ab"), num(200)}), "int:2");
  // The wrapper goes before the object it refers to, as in the test above.
  object = VariantHolder();
  made.reset();
}

TEST_F(SysutilsTest, RecordCreatorsGiveFreshZeroedWrappers) {
  VariantHolder rec = wrapperFrom("TSearchRec");
  ASSERT_TRUE(rec->isDispatch());
  EXPECT_EQ(get(rec->pdispVal, "Name"), "str:");
  EXPECT_EQ(get(rec->pdispVal, "Size"), "int:0");
  EXPECT_EQ(put(rec->pdispVal, "Name", {str("set")}), automation::S_OK);
  // Made after "set" was written to the first wrapper, so an empty name shows that the two share
  // no record.
  EXPECT_EQ(get(wrapperFrom("TSearchRec")->pdispVal, "Name"), "str:");  // another wrapper
  EXPECT_EQ(get(rec->pdispVal, "Name"), "str:set");

  struct Field {
    const char* record;
    const char* field;
  };
  // Reads one integer field per record as a sample of the zeroed contents. TMethod is checked
  // below only for being a dispatch.
  for (Field f : {Field{"LongRec", "Hi"}, Field{"WordRec", "Lo"}, Field{"TFileRec", "RecSize"},
                  Field{"TTextRec", "BufEnd"}, Field{"TFloatRec", "Exponent"}, Field{"TSysLocale", "SubLangID"},
                  Field{"TTimeStamp", "Date"}}) {
    VariantHolder w = wrapperFrom(f.record);
    ASSERT_TRUE(w->isDispatch()) << f.record;
    EXPECT_EQ(get(w->pdispVal, f.field), "int:0") << f.record;
  }
  EXPECT_TRUE(wrapperFrom("TMethod")->isDispatch());
  EXPECT_STREQ(sc::objectBehind(rec->pdispVal)->ClassName(), "__TSearchRec__Wrapper");
}

TEST_F(SysutilsTest, SysLocaleGivesANewReadOnlyWrapperEachTime) {
  automation::IDispatch* library = sc::LibraryWrapper();
  VariantHolder first, second;
  ASSERT_EQ(invoke(library, "SysLocale", automation::DISPATCH_PROPERTYGET, {}, first), automation::S_OK);
  ASSERT_EQ(invoke(library, "SysLocale", automation::DISPATCH_PROPERTYGET, {}, second), automation::S_OK);
  ASSERT_TRUE(first->isDispatch() && second->isDispatch());
  // Both wrappers are held at the same time, so different pointers really mean different objects
  // and not one address used again.
  EXPECT_NE(first->pdispVal, second->pdispVal);
  EXPECT_EQ(get(first->pdispVal, "DefaultLCID"), "int:1049");
  EXPECT_NE(get(first->pdispVal, "FarEast"), "int:0");  // the UTF-8 code page is multi-byte

  // Changing a copy leaves the next reading alone; the variable itself takes no writes.
  EXPECT_EQ(put(first->pdispVal, "DefaultLCID", {num(7)}), automation::S_OK);
  // The status of this write is not looked at; the missing Setter and the third reading show that
  // the variable kept its value.
  put(library, "SysLocale", {num(1)});
  EXPECT_EQ(sc::FindVar("SysLocale")->Setter, nullptr);
  VariantHolder third;
  invoke(library, "SysLocale", automation::DISPATCH_PROPERTYGET, {}, third);
  EXPECT_EQ(get(third->pdispVal, "DefaultLCID"), "int:1049");
}

TEST_F(SysutilsTest, ConstantsHoldTheirValuesAndTexts) {
  struct Case {
    const char* name;
    std::string expected;
  };
  // Integers are shown as signed 32-bit values: pfModuleTypeMask is 0xC0000000, which reads as
  // 3221225472 - 4294967296 = -1073741824, while fmClosed, 0xD7B0, stays positive as 55216. Texts
  // are compared with their placeholders unfilled and their exact line breaks, "\n" in some and
  // "\r\n" in another.
  for (const Case& c : {Case{"faAnyFile", "int:63"}, Case{"fmClosed", "int:55216"},
                        Case{"pfModuleTypeMask", "int:-1073741824"}, Case{"DateDelta", "int:693594"},
                        Case{"SShortMonthNameJan", "str:Jan"}, Case{"SLongDayNameSat", "str:Saturday"},
                        Case{"SInvalidFloat", "str:'%s' не является числом с плавающей точкой"},
                        Case{"SException", "str:Исключение %s в модуле %s по адресу %p.\n%s%s"},
                        Case{"SWin32Error", "str:Ошибка Win32.  Код: %d.\n%s"},
                        Case{"sErrorLoadingPackage", "str:Не могу загрузить package %s.\r\n%s"}}) {
    const sc::TRegisteredConstInfo* k = sc::FindConst(c.name);
    // Ends the test at the first constant that is not registered, before its value is read.
    ASSERT_NE(k, nullptr) << c.name;
    EXPECT_EQ(show(k->Value.get()), c.expected) << c.name;
  }
}

// Handles that LoadPackage never returned, here 12345 and 1, must raise EPackageError instead of
// being used as they are.
TEST_F(SysutilsTest, PackagesAreSharedLibrariesWithCheckedHandles) {
  EXPECT_EQ(errorOf("UnloadPackage", {VariantHolder::adopt(Variant::fromInt64(12345))}),
            "EPackageError: Неверный идентификатор package");
  EXPECT_EQ(errorOf("InitializePackage", {VariantHolder::adopt(Variant::fromInt64(1))}),
            "EPackageError: Неверный идентификатор package");
  std::string missing = errorOf("LoadPackage", {str("/no/such/package.so")});
  // Compares only the beginning, up to the line break: what follows fills the second placeholder
  // of sErrorLoadingPackage and varies with the system. The whole text is printed if the check
  // fails.
  EXPECT_EQ(missing.rfind("EPackageError: Не могу загрузить package /no/such/package.so.\r\n", 0), 0u) << missing;
  EXPECT_EQ(callGlobal("CallTerminateProcs"), "bool:true");
}

}  // namespace
}  // namespace script_library::testing
