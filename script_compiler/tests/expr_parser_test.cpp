/*
 * Evaluates expression texts against a small script that has been compiled and run, and compares
 * the printed value or the error message. ScriptRunner owns the compiler, the machine program and
 * the fake host, and opens them to evaluateExpression through IExprRunner. TestObject plays the
 * host's automation objects, with lambdas as members. The script must be compiled before its
 * program can be built, and must have run before its variables hold the values the tests expect;
 * the last test instead evaluates from inside the running script.
 */
#include "script_compiler/expr_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/automation/variant_ops.h"
#include "script_compiler/hal_compiler.h"
#include "script_compiler/tests/compile_test_support.h"
#include "script_compiler/tests/program_services.h"
#include "script_vm/bin_prog.h"

namespace compiler {
namespace {

using automation::ComPtr;
using automation::EXCEPINFO;
using automation::HRESULT;
using automation::IDispatch;
using automation::Variant;
using automation::VariantHolder;

// A dispatch object whose members are test functions (arguments last first).
class TestObject : public automation::DispatchBase {
 public:
  using Member = std::function<HRESULT(Variant* args, uint32_t count, Variant* result,
                                       EXCEPINFO* info)>;
  static ComPtr<TestObject> create() { return ComPtr<TestObject>::adopt(new TestObject); }
  // A member's position in members_ determines its dispatch id, so entries may be appended but not
  // reordered once ids have been handed out. If a name is added twice, lookup finds the first one.
  void add(const std::string& name, Member member) { members_.push_back({name, std::move(member)}); }
  void addValue(const std::string& name, int32_t value) {
    add(name, [value](Variant*, uint32_t, Variant* result, EXCEPINFO*) {
      *result = Variant::fromInt(value);
      return automation::S_OK;
    });
  }

  // Resolves names[0] only, ignoring case. Ids are positions plus one, so the first member gets 1;
  // an unknown name yields DISPID_UNKNOWN together with the error code.
  HRESULT GetIDsOfNames(const automation::IID&, const char16_t* const* names, uint32_t,
                        automation::LCID, automation::DISPID* ids) override {
    const std::string wanted = automation::utf16ToUtf8(names[0]);
    for (size_t i = 0; i < members_.size(); ++i) {
      if (sameIgnoringCase(members_[i].first, wanted)) {
        ids[0] = automation::DISPID(i + 1);
        return automation::S_OK;
      }
    }
    ids[0] = automation::DISPID_UNKNOWN;
    return automation::DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(automation::DISPID member, const automation::IID&, automation::LCID, uint16_t,
                 automation::DISPPARAMS* params, Variant* result, EXCEPINFO* info,
                 uint32_t*) override {
    // Undoes the plus one of GetIDsOfNames, so member must be an id which that method returned.
    // The invoke flags are ignored: reading a property and calling a method reach the same
    // function.
    return members_[size_t(member - 1)].second(params->rgvarg, params->cArgs, result, info);
  }

 private:
  std::vector<std::pair<std::string, Member>> members_;
};

struct NamedItem {
  std::string name;
  ComPtr<IDispatch> object;
};

// The main block leaves x = 10 and s = 'abc', then calls Q(7), where loc becomes 8 before Probe is
// called. The script does not declare Probe, so the host has to supply it. Def has a default
// parameter and P returns nothing because the error cases need both.
const char* const kScript = R"(
var x, s;
const Named = 42;
function Add(a, b): Integer; begin Result := a + b end;
function Three: Integer; begin Result := 3 end;
function Def(a: Integer; b: Integer = 5): Integer; begin Result := a + b end;
procedure P; begin end;
procedure Q(v); var loc; begin loc := v + 1; Probe end;
begin
  x := 10;
  s := 'abc';
  Q(7)
end.
)";

// A compiled and run script, with the runner's items and the host's natives.
class ScriptRunner : public IExprRunner {
 public:
  // The order matters: Compile has to finish before the services can take the identifier table and
  // the program can take the image.
  explicit ScriptRunner(const char* source) : compiler(source, nullptr, &image, &natives) {
    compiler.Compile();
    services = std::make_unique<testing::ProgramServices>(compiler.Idents());
    program = std::make_unique<script_vm::TBinProg>(image, services.get());
  }
  // Runs the main block. The script variables keep their values in program afterwards, which is
  // what later evaluations read.
  void run() { program->Run(0, nullptr, 0, nullptr, nullptr); }

  const TIdentList& Idents() override { return compiler.Idents(); }
  const TDeclConstList& DeclConsts() override { return compiler.DeclConsts(); }
  script_vm::TBinProg* Program() override { return program.get(); }
  INativeLookup* Natives() override { return &natives; }
  void CallFunction(const TIdentListItem& function, Variant* args, int32_t count,
                    Variant& result) override {
    // Run receives the address of this local entry, so it must live until the call returns. The
    // function's value goes straight into the caller's result.
    const script_vm::TIdentListItem routine = testing::machineEntry(function);
    program->Run(function.Value, args, count, &routine, &result);
  }
  int32_t ItemCount(bool global) override { return int32_t(list(global).size()); }
  std::string_view ItemName(bool global, int32_t i) override { return list(global)[size_t(i)].name; }
  IDispatch* ItemObject(bool global, int32_t i) override { return list(global)[size_t(i)].object.get(); }

  // Every item accessor goes through this choice, so both lists are indexed in the same way.
  std::vector<NamedItem>& list(bool global) { return global ? globalItems : items; }
  // Returns the value as text, so one table can hold integers, floats, booleans and strings alike:
  // 10 / 4 is compared as "2.5".
  std::string eval(const std::string& text) {
    VariantHolder result;
    evaluateExpression(*this, text, result.get());
    return automation::varToUtf8(result.get());
  }
  // Success returns a marker text instead of failing here, so a missing error shows up in the
  // caller's comparison. Exceptions outside the rtl hierarchy pass through and fail the test.
  std::string error(const std::string& text) {
    try {
      eval(text);
    } catch (const rtl::Exception& e) {
      return e.message();
    }
    return "(no error)";
  }

  // Declaration order is also construction order: natives and image must come before compiler,
  // whose constructor is given their addresses. Destruction runs backwards, so program goes before
  // the services and image it was built on.
  testing::FakeNatives natives;
  std::vector<uint8_t> image;
  THalCompiler compiler;
  std::unique_ptr<testing::ProgramServices> services;
  std::unique_ptr<script_vm::TBinProg> program;
  // These items are asked by name after those in globalItems.
  std::vector<NamedItem> items;
  std::vector<NamedItem> globalItems;
};

class ExprParserTest : public ::testing::Test {
 protected:
  // Probe must be registered before run, because the script's main block reaches it through Q.
  // Here it does nothing but report success.
  ExprParserTest() : runner(kScript) {
    auto probe = TestObject::create();
    probe->add("Probe", [](Variant*, uint32_t, Variant*, EXCEPINFO*) { return automation::S_OK; });
    runner.services->globals.push_back(ComPtr<IDispatch>(probe.get()));
    runner.run();
  }
  ScriptRunner runner;
};

struct Case {
  const char* text;
  const char* value;
};

TEST_F(ExprParserTest, OperatorsFollowTheMachinesRules) {
  // Integer arithmetic wraps as in the machine (2147483647 + 1), while / gives a fraction even for
  // two integers. A comparison sign may be split by a blank, so "< =" reads as <=. nil prints as
  // 0.
  const Case cases[] = {
      {"1 + 2 * 3", "7"},         {"(1 + 2) * 3", "9"},       {"7 div 2", "3"},
      {"7 mod 3", "1"},           {"1 shl 4", "16"},          {"256 shr 4", "16"},
      {"10 / 4", "2.5"},          {"1.5 * 2", "3"},           {"$FF", "255"},
      {"-5 + 2", "-3"},           {"+4", "4"},                {"not 0", "-1"},
      {"not True", "False"},      {"5 xor 1", "4"},           {"1 or 2", "3"},
      {"6 and 3", "2"},           {"True and False", "False"}, {"2147483647 + 1", "-2147483648"},
      {"1 < 2", "True"},          {"2 <= 2", "True"},         {"1 <> 2", "True"},
      {"3 >= 4", "False"},        {"3 > 2", "True"},          {"2 = 2", "True"},
      {"1 < = 2", "True"},        {"'ab' + 'c'", "abc"},      {"nil", "0"},
      {"true", "True"},           {"FALSE", "False"},         {"pi", "3.14159265358979"},
      {"Named", "42"},            {"Named * 2", "84"},
  };
  for (const Case& c : cases) EXPECT_EQ(runner.eval(c.text), c.value) << c.text;
}

TEST_F(ExprParserTest, TextIsReadAsTheEvaluatorsOwnRulesSay) {
  const Case cases[] = {
      {"'a''b'", "a'b"},   // doubled quotes become one
      {"#65", "#65"},      // character codes are not interpreted
      {"", ""},
      {"  ", ""},          // blanks and comments alone are an empty text
      {"{c} 5", "5"},      // comments are blanks
      {"1 + (* two *) 2 // end", "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(runner.eval(c.text), c.value) << c.text;
}

TEST_F(ExprParserTest, ScriptVariablesAndFunctions) {
  // Names ignore case, and a function without parameters is called by its bare name. Arguments may
  // be calls themselves: add(x, Add(1, 1)) is 10 + 2.
  const Case cases[] = {
      {"x", "10"}, {"x * 2", "20"}, {"s", "abc"}, {"S + 'd'", "abcd"},
      {"Add(1, 2)", "3"}, {"add(x, Add(1, 1))", "12"}, {"Three", "3"}, {"Three + 1", "4"},
      {"Def(1, 2)", "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(runner.eval(c.text), c.value) << c.text;
}

TEST_F(ExprParserTest, ErrorsAndTheirMessages) {
  // Positions in the messages count from 1. A text cut short is reported just past its end: "1 + "
  // has four characters, so the error is at Char:5. An unterminated string is reported at its
  // opening quote instead. Comparisons do not chain, and there is no assignment, so the colon of
  // := is already unexpected.
  const Case cases[] = {
      {"Add()", "Unexpected symbol : )"},
      {"Add(1)", "Bad parameters count"},
      {"Def(1)", "Bad parameters count"},  // defaults are not supplied
      {"P", "Can't evaluate : P at Line:1, Char:1. "},
      {"1 + P", "Can't evaluate : P at Line:1, Char:5. "},
      {"Nope", "Undeclared identifier: Nope"},
      {"loc", "Undeclared identifier: loc"},
      {"(1", "Ожидалось ) at Line:1, Char:3. "},
      {"(1 + 2 3", "Ожидалось ) at Line:1, Char:8. "},
      {"x.Caption", "Object type required at Line:1, Char:3. "},
      {"begin", "Unexpected symbol : begin"},
      {")", "Unexpected symbol : )"},
      {"99999999999", "'99999999999' не является целым числом"},
      {"1 div 0", "Деление на ноль"},
      // Text after a whole expression, and an expression cut short, are mistakes.
      {"x 1 2 3", "Unexpected symbol : 1"},
      {"x := 7", "Unexpected symbol : :"},
      {"1 = 1 = 2", "Unexpected symbol : ="},
      {"Add(1, 2) x", "Unexpected symbol : x"},
      {"1 + ", "Ожидалось Expression at Line:1, Char:5. "},
      {"x * (", "Ожидалось Expression at Line:1, Char:6. "},
      {"not", "Ожидалось Expression at Line:1, Char:4. "},
      {"'abc", "Unterminated string at Line:1, Char:1. "},
      {"s + 'd", "Unterminated string at Line:1, Char:5. "},
  };
  for (const Case& c : cases) EXPECT_EQ(runner.error(c.text), c.value) << c.text;
}

TEST_F(ExprParserTest, DeepNestingIsAnErrorNotACrash) {
  // 300 levels exceed the limit of 256 although the parentheses balance, so depth alone causes the
  // error.
  const std::string nested = std::string(300, '(') + "1" + std::string(300, ')');
  for (const std::string& text :
       {nested, std::string(100000, '('), std::string(5000, '-') + "1", "Add(" + std::string(50000, '('),
        [] {
          // The calls are left unclosed; the depth limit is reached long before the missing
          // parentheses could be noticed.
          std::string calls;
          for (int i = 0; i < 2000; ++i) calls += "Add(1, ";
          return calls;
        }()}) {
    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // column is left out because it differs from text to text.
    EXPECT_EQ(runner.error(text).rfind("Nesting too deep: at most 256 levels are allowed at Line:1", 0), 0u)
        << text.substr(0, 20);
  }
  // 200 levels stay below the limit and must still evaluate.
  EXPECT_EQ(runner.eval(std::string(200, '(') + "1" + std::string(200, ')')), "1");
}

TEST_F(ExprParserTest, RandomTextsEvaluateOrRaiseTheirErrors) {
  // Some pieces are broken on purpose, such as an open quote, a lone brace or a $ without digits,
  // so the scanner's errors are exercised as well as the parser's.
  const char* const pieces[] = {"1", "2.5", "x", "s", "Add", "Three", "P", "(", ")", ",", "+",
                                "-", "*", "/", "div", "not", ".", "'a", "'b'", "$", "$G", "#9",
                                "{", "}", "(*", "<", ">", "=", "nil", "begin", "asm", "\n", " "};
  // The fixed seed gives the same 3000 texts on each run, so a failure can be repeated.
  std::mt19937 random(2024);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Picks between 1 and 12 pieces.
    for (int n = 1 + int(random() % 12); n > 0; --n) text += pieces[random() % std::size(pieces)];
    try {
      runner.eval(text);
    } catch (const rtl::Exception&) {
      // Every failure is one of the evaluator's or the platform's errors.
    }
  }
}

TEST_F(ExprParserTest, ArgumentListsHoldAtMostAHundredValues) {
  auto object = TestObject::create();
  // The result encodes both facts under test: 100 arguments give 100 * 1000, plus the last
  // argument, 100, which must arrive in args[0]. Hence 100100.
  object->add("Count", [](Variant* args, uint32_t count, Variant* result, EXCEPINFO*) {
    // Arguments come last first.
    *result = Variant::fromInt(int32_t(count * 1000) + automation::varToInt32(args[0]));
    return automation::S_OK;
  });
  // A member of a global item can be called without naming the item, so the text needs no "Lib."
  // prefix.
  runner.globalItems.push_back({"Lib", ComPtr<IDispatch>(object.get())});
  // Builds "Count(1, 2, ..., n)".
  auto list = [](int n) {
    std::string text = "Count(";
    for (int i = 1; i <= n; ++i) text += (i > 1 ? ", " : "") + std::to_string(i);
    return text + ")";
  };
  EXPECT_EQ(runner.eval(list(100)), "100100");
  EXPECT_EQ(runner.error(list(101)).rfind("Too many arguments: at most 100 are allowed at Line:1", 0), 0u);
}

TEST_F(ExprParserTest, NamedItemsAndTheirMembers) {
  auto form = TestObject::create();
  form->add("Caption", [](Variant*, uint32_t, Variant* result, EXCEPINFO*) {
    *result = Variant::fromUtf8AsWide("Main window");
    return automation::S_OK;
  });
  form->add("Twice", [](Variant* args, uint32_t count, Variant* result, EXCEPINFO*) {
    // Reading Form1.Twice without an argument ends here, and the evaluator then reports it with
    // the same message as a missing member.
    if (count != 1) return automation::DISP_E_BADPARAMCOUNT;
    *result = Variant::fromInt(2 * automation::varToInt32(args[0]));
    return automation::S_OK;
  });
  // Captures a bare pointer because a ComPtr stored inside the object's own member would keep the
  // object alive for good. The ComPtrs in this test outlive the calls.
  form->add("Self", [form = form.get()](Variant*, uint32_t, Variant* result, EXCEPINFO*) {
    *result = Variant::fromDispatch(form);
    return automation::S_OK;
  });
  form->add("Fails", [](Variant*, uint32_t, Variant*, EXCEPINFO* info) {
    // This description becomes the message of the raised exception.
    info->bstrDescription = automation::bstrFromUtf8("it broke");
    return automation::DISP_E_EXCEPTION;
  });
  // Both objects have a Caption, so the bare name shows which list is asked first: 99 comes from
  // vcl, not "Main window" from Form1.
  auto lib = TestObject::create();
  lib->addValue("Version", 7);
  lib->addValue("Caption", 99);
  runner.items.push_back({"Form1", ComPtr<IDispatch>(form.get())});
  runner.globalItems.push_back({"vcl", ComPtr<IDispatch>(lib.get())});

  const Case cases[] = {
      {"Form1.Caption", "Main window"},
      {"form1.caption + '!'", "Main window!"},
      {"Form1.Twice(21)", "42"},
      {"Form1.Self.Self.Twice(2)", "4"},
      {"Version", "7"},
      {"Caption", "99"},   // global-member items are asked before all items
      {"Twice(3)", "6"},   // then every item's object, by name
  };
  for (const Case& c : cases) EXPECT_EQ(runner.eval(c.text), c.value) << c.text;

  VariantHolder item;
  // An item named alone yields the object itself, not the value of one of its members.
  evaluateExpression(runner, "Form1", item.get());
  EXPECT_EQ(item->vt, automation::varDispatch);
  EXPECT_EQ(item->pdispVal, form.get());

  const Case errors[] = {
      {"Form1.Nope", "Nope : Свойство не существует"},
      {"Form1.Fails", "it broke"},
      {"Fails", "it broke"},
      {"Form1.Twice", "Twice : Свойство не существует"},
  };
  for (const Case& c : errors) EXPECT_EQ(runner.error(c.text), c.value) << c.text;
}

TEST_F(ExprParserTest, NativeConstantsAndCasts) {
  runner.natives.Constants.emplace("clRed", VariantHolder(Variant::fromInt(255)));
  // A registered class name followed by parentheses acts as a cast that passes the inner value
  // through, here the boolean of 1 + 1 = 2. Without parentheses the name counts as undeclared.
  runner.natives.Classes.insert("TObject");
  EXPECT_EQ(runner.eval("clRed"), "255");
  EXPECT_EQ(runner.eval("TObject(1 + 1 = 2)"), "True");
  EXPECT_EQ(runner.error("TObject"), "Undeclared identifier: TObject");
}

TEST(ExprParser, EmptyTextNeedsNoProgram) {
  // The base constructor still compiles a script; only the Program override makes the evaluator
  // see none.
  struct NoProgram : ScriptRunner {
    NoProgram() : ScriptRunner("begin end.") {}
    script_vm::TBinProg* Program() override { return nullptr; }
  } runner;
  // Starts with a value so that the check proves the result is reset to empty, not merely left
  // alone.
  VariantHolder result(Variant::fromInt(5));
  evaluateExpression(runner, "", result.get());
  EXPECT_EQ(result->vt, automation::varEmpty);
  EXPECT_EQ(runner.error("1"), "Compile before run");
}

// A debugger that has entered Q names it last in FCallNames: then Q's locals and
// parameters are found, resolved against Q's frame while it runs.
TEST(ExprParser, LocalsAreFoundInTheRoutineADebuggerEntered) {
  ScriptRunner runner(kScript);
  std::vector<std::string> seen;
  auto probe = TestObject::create();
  // Called from Q while its frame is live, so the evaluator runs nested inside the program. v is
  // the argument 7, loc is 7 + 1 = 8 and their product 56; the script variable x remains visible
  // as 10.
  probe->add("Probe", [&](Variant*, uint32_t, Variant*, EXCEPINFO*) {
    for (const char* text : {"loc", "v", "loc * v", "x"}) seen.push_back(runner.eval(text));
    return automation::S_OK;
  });
  runner.services->globals.push_back(ComPtr<IDispatch>(probe.get()));
  // Has to be set before the run, since the evaluations take place during it.
  runner.program->FMainVars->FCallNames = {"Q"};
  runner.run();
  EXPECT_EQ(seen, (std::vector<std::string>{"8", "7", "56", "10"}));
}

}  // namespace
}  // namespace compiler
