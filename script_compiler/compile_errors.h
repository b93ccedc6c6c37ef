// The compiler's messages, byte for byte; reporting them is in compile_errors.cpp.
#pragma once

#include <string_view>

namespace compiler {

// Compiler path: through the runner's HandleError, then ECompilerError or a silent abort.
inline constexpr std::string_view kExpected = "Ожидалось %s";
// FoundError fills this in order: first what was expected, then what was found.
inline constexpr std::string_view kExpectedButFound = "%s expected but %s found";
// The two blanks before the second placeholder are part of the text.
inline constexpr std::string_view kEitherExpected = "%s or  %s expected";
// Has no placeholder, so it suits the ReportError overload that takes only a message; that one
// does not expand patterns itself.
inline constexpr std::string_view kDivisionByZero = "Division by zero";
inline constexpr std::string_view kConstantExpected = "Constant expression expected";
inline constexpr std::string_view kOrdinalExpected = "Ordinal type expected";
inline constexpr std::string_view kLowExceedsHigh = "Low bound exceeds high bound";
inline constexpr std::string_view kCantAccessTopLevel = "Can't access top level variable";
inline constexpr std::string_view kInvalidProcedureUsage = "Invalid procedure usage";
inline constexpr std::string_view kBadParamCount = "Bad parameters count";
// The angle brackets are literal and surround the inserted name.
inline constexpr std::string_view kVariableNotDefined = "Variable <%s> not defined";
inline constexpr std::string_view kLabelNotDefined = "Label <%s> not defined";
inline constexpr std::string_view kLabelAlreadyDefined = "Label <%s> already defined";
// Unlike the two label messages above, this one has no place for the label's name.
inline constexpr std::string_view kLabelNotSet = "Label declared and referenced, but not set";
inline constexpr std::string_view kUnknownIdentifier = "Unknown identifier: %s";
inline constexpr std::string_view kBreakOutside = "Break outside of loop";
inline constexpr std::string_view kContinueOutside = "Continue outside of loop";
inline constexpr std::string_view kDefaultRequired = "Default value required for '%s'";
inline constexpr std::string_view kProcedureResult = "Procedure can't have a result type";
// Has no placeholder and ends in a blank, so a directive's name can only be appended, not filled
// in.
inline constexpr std::string_view kUnknownDirective = "Unknown directive : ";
// The placeholder comes first, and the double blank belongs to the text.
inline constexpr std::string_view kDeclarationError = "%s declaration  error";
inline constexpr std::string_view kOnlyClasses = "Only class declarations allowed";
inline constexpr std::string_view kUnknownVariableType = "Unknown variable type during writing program";

// Tokenizer path: a plain exception with the 1-based position appended.
inline constexpr std::string_view kDeclarationBlock = "Error in declaration block";
inline constexpr std::string_view kTypedConstants = "Typed constants aren't supported";
// Needs one argument, the parameter's name, which appears between the quotes.
inline constexpr std::string_view kDefaultByValue = "Default parameter '%s' must be by value or const";
inline constexpr std::string_view kNoProperties = "Properties are not supported";

// Our own texts, for what the language above leaves without a message.
inline constexpr std::string_view kListIndexError = "List index out of bounds (%d)";
// The number filled in is the limit, not the depth that was reached.
inline constexpr std::string_view kNestingTooDeep = "Nesting too deep: at most %d levels are allowed";
inline constexpr std::string_view kTooManyElements =
    "Too many elements in array constructor: at most %d are allowed";
// The name goes between the quotes; one text serves both forward and external declarations.
inline constexpr std::string_view kUnsatisfiedDeclaration =
    "Unsatisfied forward or external declaration: '%s'";
// Here too the number is the permitted maximum, not the count that was asked for.
inline constexpr std::string_view kTooManySlots = "Too many variables: a frame holds at most %d slots";
inline constexpr std::string_view kRedeclared = "Identifier redeclared: '%s'";

}  // namespace compiler
