// The tokenizer's messages, byte for byte.
#pragma once

#include <string_view>

namespace compiler {

// The tokenizer's own errors (raised with the position appended).
inline constexpr std::string_view kNestedDirectives =
    "Only %d nested levels of compiler directives are allowed";
inline constexpr std::string_view kInvalidDirective = "Invalid compiler directive: \"%s\"";
inline constexpr std::string_view kFileNotFound = "File %S not found";
inline constexpr std::string_view kTokenListEmpty = "Token list is empty";
// Our own text: a file that includes itself must stop somewhere.
inline constexpr std::string_view kNestedIncludes =
    "Only %d nested levels of include files are allowed";
// Our own text: a file may not end inside a conditional it opened.
inline constexpr std::string_view kUnterminatedConditional =
    "Unterminated conditional directive: {$ENDIF} expected";

// Found by the compiler's token fetch and reported through the compiler's error report.
inline constexpr std::string_view kUnterminatedString = "Unterminated string";
inline constexpr std::string_view kInvalidConstant = "Invalid constant";

}  // namespace compiler
