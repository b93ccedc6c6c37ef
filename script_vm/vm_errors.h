// The machine's own exception class and message texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace script_vm {

// Compile and reported run-time errors; the compiler raises it too.
class ECompilerError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  const char* className() const noexcept override { return "ECompilerError"; }
  bool inheritsFrom(std::string_view name) const noexcept override {
    return rtl::sameName(name, "ECompilerError") || rtl::Exception::inheritsFrom(name);
  }
};

inline constexpr std::string_view kInvalidOperationCode = "Invalid operation code";
inline constexpr std::string_view kStackIsEmpty = "Stack is empty";
inline constexpr std::string_view kUnknownReaderType = "Unknown reader type";
inline constexpr std::string_view kErrorCreatingArray = "Error creating variant array";
inline constexpr std::string_view kRangeCheckError = "Range check error";
inline constexpr std::string_view kUndeclaredIdentifier = "Undeclared identifier: ";
inline constexpr std::string_view kExceptionMessageName = "ExceptionMessage";
// Our own texts for what the compiler never emits but a damaged image may hold.
inline constexpr std::string_view kInvalidVariableReference = "Invalid variable reference";
inline constexpr std::string_view kTruncatedImage = "Program image is truncated";
inline constexpr std::string_view kInvalidImage = "Invalid program image: ";

// The text of an unhandled compile or run-time error: 0-based line and column, message.
inline constexpr std::string_view kSyntaxError = "Syntax error at Line: %d  Char: %d\r\n%s";
std::string syntaxErrorText(int line, int column, std::string_view message);

[[noreturn]] void raisePlain(std::string_view message);
[[noreturn]] void raiseStackEmpty();
// EStackOverflow with the run-time library's text.
[[noreturn]] void raiseStackOverflow();

}  // namespace script_vm
