// Shared ground of the scripter tests: the Pascal runner and its built-ins registered, the
// script's output captured, message boxes answered from a queue, and script files in a
// private folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/scripted_prompter.h"
#include "platform/win32/tests/test_support.h"
#include "script_component/builtins.h"
#include "script_component/builtins_console.h"
#include "script_component/delphi_runner.h"
#include "script_component/runner_registry.h"
#include "script_component/scripter.h"
#include "script_component/scripter_list.h"
#include "script_component/scripter_routines.h"
#include "script_component/tests/test_support.h"

namespace script_component::testing {

class ScripterTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegisterSystemScriptRunners();
    registerScripterRoutines();
    RegisterDelphiRunner();
    RegisterBuiltins(TDelphiRunner::staticClass());
    output_ = std::tmpfile();
    previousOutput_ = setScriptOutput(output_);
  }
  void TearDown() override {
    releaseAllScripters();
    setScriptOutput(previousOutput_);
    std::fclose(output_);
    RegistryTest::TearDown();
  }

  // What the scripts wrote since the last call.
  std::string output() {
    std::fflush(output_);
    std::fseek(output_, consumed_, SEEK_SET);
    std::string text;
    for (int c; (c = std::fgetc(output_)) != EOF;) text += char(c);
    consumed_ = std::ftell(output_);
    std::fseek(output_, 0, SEEK_END);  // the stream is written again next
    return text;
  }

  std::string pathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string writeScript(const std::string& name, const std::string& source) {
    win32::testing::writeFile(pathOf(name), source);
    return pathOf(name);
  }

  // A scripter without owner for a source text in the Pascal language.
  TQzScripter* scripterFor(const std::string& source) {
    auto* s = new TQzScripter(nullptr);
    s->SetLanguage("DelphiScript");
    s->SetScriptText(source);
    return s;
  }

  std::shared_ptr<ui::ScriptedPrompter> prompter = std::make_shared<ui::ScriptedPrompter>();

 private:
  win32::testing::TempDir dir_;
  ui::ScopedPrompter scopedPrompter_{prompter};
  std::FILE* output_ = nullptr;
  std::FILE* previousOutput_ = nullptr;
  long consumed_ = 0;
};

// Releases a scripter at the end of a scope.
struct ScripterRef {
  explicit ScripterRef(TQzScripter* s) : scripter(s) {}
  ~ScripterRef() {
    if (scripter) scripter->Release();
  }
  TQzScripter* operator->() const { return scripter; }
  TQzScripter* scripter;
};

}  // namespace script_component::testing
