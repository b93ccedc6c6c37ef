// Test helper: the tokens a tokenizer gives for a text, as (kind, text) pairs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "script_compiler/qz_parser.h"

namespace compiler::testing {

struct Tok {
  int kind;
  std::string text;
  bool operator==(const Tok&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Tok& t) {
  return out << "{" << t.kind << ", \"" << t.text << "\"}";
}

// Every token up to the end of text; comments only when asked for.
inline std::vector<Tok> scanAll(TCustomQzParser& parser, bool withComments = false) {
  std::vector<Tok> tokens;
  for (;;) {
    int kind = withComments ? parser.ScanToken() : parser.ReadToken();
    if (kind == tokEndOfText) return tokens;
    tokens.push_back({kind, parser.TokenText()});
  }
}

}  // namespace compiler::testing
