/*
 * Scans Pascal source token by token and collects the names that follow each uses keyword. The
 * scanner handles comments and directives, so the loop here sees only the tokens that count.
 */
#include "script_component/scripter_uses.h"

#include <algorithm>
#include <exception>

#include "script_compiler/module_parser.h"
#include "script_compiler/pascal_syntax.h"
#include "script_compiler/text_compare.h"

namespace script_component {
namespace {

// End of text is returned like any other token, so callers must test for it.
int nextToken(compiler::TModuleParser& parser) {
  int kind;
  do kind = parser.ScanToken();
  while (kind == compiler::tokComment || kind == compiler::tokNone);
  return kind;
}

void addOnce(std::vector<std::string>& names, std::string name) {
  auto same = [&](const std::string& n) { return compiler::sameIgnoringCase(n, name); };
  if (std::none_of(names.begin(), names.end(), same)) names.push_back(std::move(name));
}

}  // namespace

std::vector<std::string> PascalUsesList(std::string_view source) {
  std::vector<std::string> names;
  std::string text(source);  // the scanner needs the terminating zero
  compiler::TModuleParser parser;
  parser.SetSource(text.c_str());
  try {
    int kind = nextToken(parser);
    while (kind != compiler::tokEndOfText) {
      // The token that ended a clause is tested here before another is read, so a uses keyword
      // right after a broken clause is not lost.
      if (!parser.IsKeyword(compiler::kwUses)) {
        kind = nextToken(parser);
        continue;
      }
      // uses A, B, C;
      for (;;) {
        kind = nextToken(parser);
        if (kind != compiler::tokIdentifier) break;
        addOnce(names, parser.TokenText());
        kind = nextToken(parser);
        // A token other than a comma ends the clause, be it the semicolon or a mistake.
        if (!parser.IsSymbol(',')) break;
      }
    }
  } catch (const std::exception&) {
    // A directive fault: keep what was found before it.
  }
  return names;
}

}  // namespace script_component
