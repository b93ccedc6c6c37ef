// Include files read as script files are: bytes that are not valid UTF-8 are converted from
// the legacy code page, and each converted file is told of once, however often a look-ahead
// or a second directive opens it again.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "script_compiler/include_parser.h"

namespace script_component {

class IncludeDecoder {
 public:
  using Note = void (*)(std::string_view fileName, std::string_view codePage);
  explicit IncludeDecoder(Note note) : note_(note) {}
  IncludeDecoder(const IncludeDecoder&) = delete;
  IncludeDecoder& operator=(const IncludeDecoder&) = delete;

  // The hook for a compiler; it refers to this object, which must outlive the compilation.
  compiler::TDecodeSourceEvent Event() { return {&IncludeDecoder::decode, this}; }

 private:
  static void decode(void* data, const std::string& fileName, std::string& text);

  Note note_;
  std::set<std::string> noted_;
};

}  // namespace script_component
