// Compile errors: every message with its path and position, the handled path, bad input.
#include <gtest/gtest.h>

#include <random>

#include "platform/rtl/exceptions.h"
#include "script_compiler/tests/compile_test_support.h"
#include "script_vm/vm_errors.h"

namespace compiler::testing {
namespace {

// The compiler's report, 0-based position.
std::string syntax(int line, int col, const std::string& message) {
  // The double space before Char and the CR LF before the message are part of the expected text,
  // because the table compares whole strings. syntax(2, 3, m) gives "Syntax error at Line: 2
  // Char: 3", a line break, then m.
  return "Syntax error at Line: " + std::to_string(line) + "  Char: " + std::to_string(col) + "\r\n" + message;
}
// The tokenizer's error, 1-based position.
std::string tokenizer(const std::string& message, int line, int col) {
  // Here the message comes first, the position follows, and the text ends in a full stop and a
  // space. The first character of a script is Line:1, Char:1 in this form, while syntax() counts
  // from 0, so a position can't be moved from one helper to the other unchanged.
  return message + " at Line:" + std::to_string(line) + ", Char:" + std::to_string(col) + ". ";
}

// One row of the table: a script and the exact text its compilation must end with. name becomes
// part of the test's name, so googletest needs it to be unique and made of ASCII letters, digits
// or underscores. error is a std::string because syntax() and tokenizer() build it at run time.
struct ErrorCase {
  const char* name;
  const char* source;
  std::string error;
};

// Holds no state of its own; it only ties the ErrorCase parameter to the test body, so rows can't
// influence each other through the fixture.
class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

// compileError hands back the message as text, so one equality check covers wording, position and
// which of the two formats was used. The source is printed on failure because the row's name alone
// doesn't show what was compiled.
TEST_P(CompileErrors, Reports) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(compileError(c.source), c.error) << c.source;
}

// A syntax() column is often the end of the last token read: "program P begin" is 15 characters
// long, so the missing semicolon is noticed at Char 15, after begin. Checks made on completion
// land late: an unfulfilled forward is reported after the closing end, at 31, not at P. A
// statement that starts with an unusable keyword is reported before that keyword, so asm gives 5,
// the end of begin. tokenizer() columns point at a token's start: in "type 5" the 5 is character
// 6. At the end of the text the found token is empty, which leaves two spaces in "expected but
// found".
const ErrorCase kErrorCases[] = {
    // Declarations.
    {"MissingSemicolonAfterProgramName", "program P begin end.", syntax(0, 15, "Ожидалось ;")},
    {"ProgramWithoutName", "program ;", syntax(0, 9, "Ожидалось Program name")},
    {"StrayKeywordInDeclarations", "var x;\n\n\n\n  if x then;", tokenizer("Error in declaration block", 5, 3)},
    {"TypedConstant", "const A: Integer = 1;", tokenizer("Typed constants aren't supported", 1, 8)},
    {"ConstantWithoutEquals", "const A 1;", syntax(0, 9, "Ожидалось =")},
    {"ConstantNotConstant", "var v; const A = v;", syntax(0, 18, "Constant expression expected")},
    {"LabelTwice", "label L, L;", syntax(0, 10, "Label <L> already defined")},
    {"LabelListEnd", "label L x", syntax(0, 9, "',' or  ';' expected")},
    {"VariableName", "var 5;", syntax(0, 5, "Ожидалось Variable name")},
    {"ArrayWithoutBracket", "var a: array of Integer;", syntax(0, 15, "[ expected but of found")},
    {"ArrayBoundNotOrdinal", "var a: array['x'..2];", syntax(0, 16, "Ordinal type expected")},
    {"ArrayBoundRealIsRounded", "var a: array[1.5];", syntax(0, 17, ".. expected but ] found")},
    {"ArrayBoundsOneDot", "var a: array[1.];", syntax(0, 16, ".. expected but ] found")},
    {"ArrayBoundsHighBelowLow", "var a: array[3..1];", tokenizer("Low bound exceeds high bound", 1, 17)},
    {"ArrayWithoutCloser", "var a: array[1..2;", syntax(0, 18, "] expected but ; found")},
    {"TypeOfSeveralTokens", "var r: record end;", syntax(0, 17, "Ожидалось ;")},
    {"TypeWithoutName", "type 5", tokenizer("Identifier expected but 5 found", 1, 6)},
    {"TypeWithoutEquals", "type T; begin end.", syntax(0, 7, "T declaration  error")},
    {"EnumerationType", "type T = (a, b);", syntax(0, 10, "Only class declarations allowed")},
    {"Property", "type T = class property X: Integer; end;", tokenizer("Properties are not supported", 1, 16)},
    {"StrayKeywordInClass", "type T = class public var X; end;", tokenizer("Error in declaration block", 1, 23)},
    {"ParentWithoutName", "type T = class(5) end;", syntax(0, 16, "Ожидалось Parent name")},
    {"ProcedureResult", "procedure P: Integer; begin end;", syntax(0, 11, "Procedure can't have a result type")},
    {"UnknownDirective", "procedure P; x begin end;", syntax(0, 14, "Unknown directive : x")},
    {"DefaultRequired", "procedure P(a: Integer = 1; b: Integer); begin end;",
     syntax(0, 39, "Default value required for 'b'")},
    {"DefaultByReference", "procedure P(var a: Integer = 1); begin end;",
     tokenizer("Default parameter 'a' must be by value or const", 1, 20)},
    {"DefaultNotConstant", "var v; procedure P(a: Integer = v); begin end;", syntax(0, 33, "Constant expression expected")},
    {"ParameterFollowedByOperator", "procedure P(a + b); begin end;",
     syntax(0, 13, "':', ')' or ',' expected but + found")},
    {"ParameterListNotClosed", "procedure P(var", syntax(0, 15, "Ожидалось )")},
    {"ParameterAtEndOfText", "procedure P(a", syntax(0, 13, "':', ')' or ',' expected but  found")},
    {"CannotAccessOuterLocal",
     "procedure Outer; var v: Integer; procedure Inner; begin v := 1 end; begin end; begin end.",
     syntax(0, 57, "Can't access top level variable")},
    {"ForwardNeverGiven", "procedure P; forward; begin end.",
     syntax(0, 31, "Unsatisfied forward or external declaration: 'P'")},
    {"ClassMethodNeverGiven", "type T = class procedure M; end; begin end.",
     syntax(0, 42, "Unsatisfied forward or external declaration: 'T.M'")},
    {"VariableGivenABody", "var P; procedure P; begin end; begin end.", syntax(0, 19, "Identifier redeclared: 'P'")},
    // Expressions.
    {"MissingSemicolonOnThirdLine", "begin\n  a := 1\n  b := 2;\nend.", syntax(2, 3, "Ожидалось ;")},
    {"FactorExpected", "var x; begin x := * end.", syntax(0, 19, "Expression expected but * found")},
    {"ParenthesisNotClosed", "var x; begin x := (1 end.", syntax(0, 24, "Ожидалось )")},
    {"DivisionByConstantZero", "var x, a; begin x := a / 0 end.", syntax(0, 26, "Division by zero")},
    {"FoldedDivByZero", "var x; begin x := 1 div 0 end.", syntax(0, 25, "Деление на ноль")},
    {"EmptyArrayConstructor", "var x; begin x := [] end.", syntax(0, 19, "Expression expected but ] found")},
    {"ArrayConstructorComma", "var x; begin x := [1 2] end.", syntax(0, 22, "Ожидалось Comma")},
    {"ProcedureAsValue", "var x; procedure P; begin end; begin x := P end.", syntax(0, 43, "Invalid procedure usage")},
    {"BadParametersCount", "var x; function F(a: Integer): Integer; begin end; begin x := F end.",
     syntax(0, 63, "Bad parameters count")},
    {"ScriptCallComma", "var x; function F(a, b): Integer; begin end; begin x := F(1 2) end.",
     syntax(0, 61, "Ожидалось Comma")},
    {"ByNameArgumentEnd", "begin Foo(1 2) end.", syntax(0, 11, ") or  ] expected")},
    {"ByNameMismatchedCloser", "begin Foo(1] end.", syntax(0, 11, "Ожидалось )")},
    {"IndexNotClosed", "var x, a; begin x := a[1; end.", syntax(0, 25, "Ожидалось ]")},
    {"ReferenceArgumentNotVariable", "procedure P(var v); begin end; begin P(5) end.",
     syntax(0, 40, "Ожидалось Variable name")},
    {"ReferenceArgumentUnknown", "procedure P(var v); begin end; begin P(q) end.",
     syntax(0, 40, "Variable <q> not defined")},
    {"UnterminatedString", "var x; begin x := 'abc\nend.", syntax(0, 22, "Unterminated string")},
    {"InvalidConstant", "var x; begin x := 2147483648 end.", syntax(0, 28, "Invalid constant")},
    {"BadRealConstant", "var x; begin x := 1e end.", "'1e' не является числом с плавающей точкой"},
    // Statements.
    {"UnknownStatement", "begin asm end end.", syntax(0, 5, "Unknown identifier: asm")},
    {"ElseOutOfPlace", "begin else end.", syntax(0, 5, "Unknown identifier: else")},
    {"BlockWithoutEnd", "begin", syntax(0, 5, "Ожидалось End")},
    {"IfWithoutThen", "var a; begin if a do end.", syntax(0, 20, "Ожидалось Then")},
    {"IfWithoutElse", "var a, b, c; begin repeat if a then b := 1 until c end.", syntax(0, 48, "Ожидалось Else")},
    {"WhileWithoutDo", "var a; begin while a then end.", syntax(0, 25, "Ожидалось Do")},
    {"RepeatWithoutUntil", "begin repeat", syntax(0, 12, "Ожидалось Until")},
    {"CaseWithoutOf", "var a; begin case a do end.", syntax(0, 22, "Ожидалось OF")},
    {"CaseLabelSeparator", "var a; begin case a of 1 2: end end.", syntax(0, 26, ", or  : expected")},
    {"CaseLabelNotConstant", "var a, b; begin case a of b: ; end end.", syntax(0, 27, "Constant expression expected")},
    {"CaseLabelByNameIsNoAssignment", "var a; begin case a of Foo: ; end end.",
     syntax(0, 26, "Constant expression expected")},
    {"CaseRangeOneDot", "var a; begin case a of 1. 2: end end.", syntax(0, 27, "Ожидалось .")},
    {"CaseRangeBackwards", "var a; begin case a of 3..1: ; end end.", syntax(0, 27, "Low bound exceeds high bound")},
    {"CaseWithoutEnd", "var a; begin case a of 1: ; 2: ; until", syntax(0, 38, "Expression expected but until found")},
    {"TryNeedsSemicolon", "var a, b; begin try a := 1 except b := 2 end end.", syntax(0, 33, "Ожидалось ;")},
    {"TryWithoutHandler", "begin try end.", syntax(0, 13, "Ожидалось EXCEPT or FINALLY")},
    {"ForVariableUnknown", "begin for x := 1 to 2 do ; end.", syntax(0, 11, "Variable <x> not defined")},
    {"ForWithoutColon", "var x; begin for x = 1 to 2 do ; end.", syntax(0, 20, "Ожидалось :")},
    {"ForDirection", "var x; begin for x := 1 upto 2 do ; end.", syntax(0, 28, "TO or  DOWNTO expected")},
    {"BreakOutsideLoop", "begin break end.", syntax(0, 11, "Break outside of loop")},
    {"ContinueOutsideLoop", "begin continue end.", syntax(0, 14, "Continue outside of loop")},
    {"GotoUndeclared", "begin goto M end.", syntax(0, 12, "Label <M> not defined")},
    {"LabelNeverPlaced", "label L; begin goto L end.", syntax(0, 25, "Label declared and referenced, but not set")},
    {"IncOfConstant", "begin Inc(5) end.", syntax(0, 11, "Ожидалось Variable name")},
    {"IncWithoutParenthesis", "var i; begin Inc i end.", syntax(0, 18, "Ожидалось (")},
    {"AssignmentWithoutEquals", "var x; begin x : 1 end.", syntax(0, 18, "Ожидалось =")},
};

// The generator replaces googletest's numeric suffixes with the row's name, giving tests such as
// Compiler/CompileErrors.Reports/LabelTwice. A row can then be selected by name in a filter and
// keeps its name when others are inserted before it.
INSTANTIATE_TEST_SUITE_P(Compiler, CompileErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one error along both of its routes: first the runner gets it as separate fields, then
// Compile throws it as a single formatted message. The runner leaves the report unhandled, which
// is what makes the exception an ECompilerError.
TEST(ErrorPaths, UnhandledReportReachesRunnerThenRaises) {
  FakeRunner runner;
  std::vector<uint8_t> image;
  // The compiler is given the addresses of runner and image, so both are declared before it and
  // are destroyed after it.
  THalCompiler compiler("begin\n  a := 1\n  b := 2;\nend.", &runner, &image);
  try {
    compiler.Compile();
    // Without this line a Compile that returned normally would skip the handler and its check. An
    // exception of another type isn't caught here and fails the test through googletest.
    FAIL() << "compiled";
  } catch (const script_vm::ECompilerError& error) {
    // The line break after 1 is no separator, so the missing semicolon shows only when b is read:
    // third line, two spaces and one letter, hence 2 and 3 counted from 0.
    EXPECT_EQ(error.message(), syntax(2, 3, "Ожидалось ;"));
  }
  // ASSERT rather than EXPECT, since the next lines index Reports[0] and must not run on an empty
  // vector.
  ASSERT_EQ(runner.Reports.size(), 1u);
  // The runner gets the bare description; the "Syntax error at Line" prefix exists only in the
  // exception's message.
  EXPECT_EQ(runner.Reports[0].Description, "Ожидалось ;");
  // Line and Col use the same 0-based count as the exception's text, so a host can use them
  // without parsing the message.
  EXPECT_EQ(runner.Reports[0].Line, 2);
  EXPECT_EQ(runner.Reports[0].Col, 3);
}

// A runner that marks the report as handled changes the exception type: Compile still doesn't
// return normally, but it leaves with EAbort, the RTL's conventional silent exception, so the user
// isn't told twice.
TEST(ErrorPaths, HandledReportAbortsSilently) {
  FakeRunner runner;
  // Has to be set before Compile, because the runner is consulted while compilation is under way.
  runner.MarkHandled = true;
  std::vector<uint8_t> image;
  THalCompiler compiler("begin break end.", &runner, &image);
  try {
    compiler.Compile();
    FAIL() << "compiled";
  } catch (const script_vm::ECompilerError&) {
    // This handler exists to give the wrong exception type a clear failure text. The empty EAbort
    // handler after it is the passing path.
    FAIL() << "raised ECompilerError although handled";
  } catch (const rtl::EAbort&) {
  }
  // Handling silences the exception, not the report: the runner must still have received it
  // exactly once.
  ASSERT_EQ(runner.Reports.size(), 1u);
  EXPECT_EQ(runner.Reports[0].Description, "Break outside of loop");
}

// Errors in the tokenizer's format take a shorter route: they reach the caller as an exception
// without being offered to the runner. A host that shows errors only from its runner therefore
// needs to catch these as well.
TEST(ErrorPaths, TokenizerErrorsBypassTheRunner) {
  FakeRunner runner;
  // The colon after A is the eighth character counted from 1, and it is what announces a typed
  // constant.
  EXPECT_EQ(compileError("const A: Integer = 1;", &runner), tokenizer("Typed constants aren't supported", 1, 8));
  EXPECT_TRUE(runner.Reports.empty());
}

// Covers an error that belongs to no piece of syntax: the script is well formed, but the value
// behind a name has a type the program image has no form for.
TEST(ErrorPaths, ConstantTheImageCannotHold) {
  FakeNatives natives;
  // Money isn't declared in the script, so the compiler can only find it through the natives
  // passed to its constructor. The currency type is what matters here, not the amount.
  natives.Constants.emplace("Money", automation::VariantHolder::adopt(automation::Variant::fromCurrency(10000)));
  std::vector<uint8_t> image;
  THalCompiler compiler("var x; begin x := Money end.", nullptr, &image, &natives);
  try {
    compiler.Compile();
    FAIL() << "compiled";
  } catch (const script_vm::ECompilerError& error) {
    // Char 27 is the end of the closing end, whereas Money ends at 23. The name is accepted as an
    // expression, and the type is refused only when the program is written out.
    EXPECT_EQ(error.message(), syntax(0, 27, "Unknown variable type during writing program"));
  }
}

// Nested source makes the compiler go deeper for each level, so depth has to be limited before the
// stack runs out. Parentheses, begin blocks and nested routines are tried separately, since a
// limit on one of them would not prove the others.
TEST(Limits, DeepNestingIsAnErrorNotACrash) {
  // Derived from the constant, so the sources stay too deep if the limit is raised; the 256 in the
  // expected text below would have to be changed by hand.
  const int depth = THalCompiler::kMaxNestingDepth + 10;
  // The parentheses are balanced, so depth is the only thing wrong with this expression.
  const std::string parens = "var x; begin x := " + std::string(depth, '(') + "1" + std::string(depth, ')') + " end.";
  EXPECT_NE(compileError(parens).find("Nesting too deep: at most 256 levels are allowed"), std::string::npos);
  std::string blocks = "begin ";
  // The blocks are never closed. The depth error must come first, otherwise the result would be
  // the message about a missing End.
  for (int i = 0; i < depth; ++i) blocks += "begin ";
  EXPECT_NE(compileError(blocks).find("Nesting too deep"), std::string::npos);
  std::string routines;
  // No body and no forward follows a heading, so each procedure is read as a local declaration of
  // the one before it: P1 lies inside P0, P2 inside P1.
  for (int i = 0; i < depth; ++i) routines += "procedure P" + std::to_string(i) + "; ";
  EXPECT_NE(compileError(routines).find("Nesting too deep"), std::string::npos);
  // Just below the limit still compiles.
  const int fine = 40;
  // An empty string from compileError means that the script compiled.
  EXPECT_EQ(compileError("var x; begin x := " + std::string(fine, '(') + "1" + std::string(fine, ')') + " end."), "");
}

// Checks both sides of the boundary: exactly the maximum compiles, and one element more is
// refused.
TEST(Limits, ArrayConstructorElementLimit) {
  auto constructor = [](int n) {
    std::string s = "var x; begin x := [0";
    // The opening text already holds the first 0, so counting starts at 1: n = 3 gives [0,0,0].
    for (int i = 1; i < n; ++i) s += ",0";
    return s + "] end.";
  };
  EXPECT_EQ(compileError(constructor(THalCompiler::kMaxArrayElements)), "");
  EXPECT_NE(compileError(constructor(THalCompiler::kMaxArrayElements + 1))
                .find("Too many elements in array constructor: at most 201 are allowed"),
            std::string::npos);
}

TEST(Limits, FrameSlotLimit) {
  // Each argument takes a temporary; past the frame's reach a reference would change meaning.
  std::string call = "begin f(";
  // 0x100000 is 1048576, and the closing "1)" adds one more argument, so the call needs 1048577
  // temporaries, one above the limit in the message. f is undeclared and is called by name, so
  // there is no parameter count to object to first.
  for (int i = 0; i < 0x100000; ++i) call += "1,";
  EXPECT_NE(compileError(call + "1) end.").find("Too many variables: a frame holds at most 1048576 slots"),
            std::string::npos);
}

// Any text gets a program or an error: random token soup and random bytes.
TEST(BadInput, RandomTextNeverCrashesOrHangs) {
  // Openers such as "{", "(*" and "'s'" neighbours like "#" and "$" are included on purpose: they
  // can swallow the rest of the text or stand without the digits they need.
  const char* pieces[] = {"begin", "end", "var", "x", "y", ":=", ";", "(", ")", "[", "]", ",", ".",
                          "if", "then", "else", "for", "to", "do", "while", "case", "of", ":",
                          "try", "except", "finally", "procedure", "function", "P", "type", "class",
                          "record", "=", "<", ">", "+", "-", "*", "/", "1", "'s'", "1.5", "label",
                          "goto", "with", "repeat", "until", "or", "and", "not", "array", "..",
                          "const", "out", "{", "}", "(*", "//", "\n", "#", "$", "raise", "exit",
                          "break", "Inc", "forward", "uses", "private", "property", "nil"};
  // The fixed seed makes mt19937 produce the same 3000 scripts on every run, so a failing round
  // can be repeated. Adding or removing a piece changes them all.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string source;
    // Lengths run from 0 to 39, so the empty script is tried too.
    const int length = int(random() % 40);
    for (int i = 0; i < length; ++i) {
      // About one piece in ten is a raw byte from 0 to 255, including NUL and bytes outside ASCII,
      // which std::string carries without ending the text.
      if (random() % 10 == 0) source += char(random() % 256);
      else source += pieces[random() % std::size(pieces)];
      source += ' ';
    }
    // A new image and compiler for each round keep a failed compilation from affecting the next
    // one.
    std::vector<uint8_t> image;
    THalCompiler compiler(source, nullptr, &image);
    try {
      // There is nothing to assert: a round passes if Compile returns or throws an rtl::Exception.
      // An exception of another family escapes and fails the test, and a hang shows as a test that
      // doesn't finish.
      compiler.Compile();
    } catch (const rtl::Exception&) {
    }
  }
}

}  // namespace
}  // namespace compiler::testing
