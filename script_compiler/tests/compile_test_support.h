// Test helpers: compiling a source with doubles for the runner and the native registry,
// and rendering the code compactly.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "script_compiler/compiler_runner.h"
#include "script_compiler/hal_compiler.h"
#include "script_compiler/native_lookup.h"

namespace compiler::testing {

// Records the errors handed to HandleError; marks them handled when asked to.
class FakeRunner : public ICompilerRunner {
 public:
  struct Report {
    std::string Description;
    int32_t Line;
    int32_t Col;
    std::string File;  // the include file, as found; empty in the script's own text
  };
  void handleError(const automation::EXCEPINFO& info, int32_t col, int32_t line, const TIncludeBuffer* include,
                   bool& handled) override;
  bool isItemName(std::string_view name) override;

  std::vector<Report> Reports;
  std::set<std::string> Items;
  bool MarkHandled = false;
};

class FakeNatives : public INativeLookup {
 public:
  bool findConstant(std::string_view name, automation::Variant& value) override;
  bool isClassName(std::string_view name) override;

  std::map<std::string, automation::VariantHolder, CaseInsensitiveLess> Constants;
  std::set<std::string, CaseInsensitiveLess> Classes;
};

// "opName A B" per instruction; references of globals read gN, by-reference parameters rN.
std::string renderCode(const std::vector<TProgItem>& code, size_t from, size_t to);
// The main block's instructions, between its opEnterFrame and its opExitToHost.
std::string mainBlockCode(const THalCompiler& compiler);
// Compiles and renders the main block; compile errors propagate.
std::string compileMain(const std::string& source, FakeNatives* natives = nullptr);
// The text of the exception that compiling raises, or "" when it compiles.
std::string compileError(const std::string& source, FakeRunner* runner = nullptr);

}  // namespace compiler::testing
