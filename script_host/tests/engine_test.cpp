// The engine started as the library starts it: RunPas reaches the scripter, scripts see
// GetParamStr and the built-ins, and the stop releases what the runs left alive.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "platform/ui/scripted_prompter.h"
#include "script_component/builtins_console.h"
#include "script_component/registry.h"
#include "script_component/scripter_list.h"
#include "script_host/library_startup.h"
#include "script_host/tests/host_test_support.h"
#include "script_host/unit_main.h"

namespace script_host {
namespace {

using win32::testing::writeFile;

// The script's standard output, captured for one test.
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()), previous_(script_component::setScriptOutput(file_)) {}
  ~CapturedOutput() {
    script_component::setScriptOutput(previous_);
    std::fclose(file_);
  }
  std::string text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string result;
    for (int c; (c = std::fgetc(file_)) != EOF;) result += char(c);
    return result;
  }

 private:
  std::FILE* file_;
  std::FILE* previous_;
};

class EngineTest : public testing::HostFixture {
 protected:
  EngineTest() { StartScriptel(); }
  ~EngineTest() override { StopScriptel(); }

  std::string runPas(const std::string& source, const std::string& params, bool* result = nullptr) {
    writeFile(script(), source);
    CapturedOutput output;
    std::string line = script().string() + params;
    bool ran = RunPas(line.c_str());
    if (result) *result = ran;
    return output.text();
  }

  std::shared_ptr<ui::ScriptedPrompter> prompter_ = std::make_shared<ui::ScriptedPrompter>();
  ui::ScopedPrompter scopedPrompter_{prompter_};
};

TEST_F(EngineTest, AScriptReadsItsParametersOnceThroughGetParamStr) {
  bool ran = false;
  std::string out =
      runPas("begin Writeln('[' + GetParamStr + ']'); Writeln('[' + GetParamStr + ']'); end.", "   a b", &ran);
  EXPECT_TRUE(ran);
  EXPECT_EQ(out, "[  a b]\n[]\n");
  EXPECT_NE(LastScripter(), nullptr);
}

TEST_F(EngineTest, ARunAbortedAfterAnErrorReturnsTrueAndForgetsTheScripter) {
  bool ran = false;
  runPas("var x: Integer;\nbegin\n  x := 0;\n  Writeln(1 div x);\nend.", "", &ran);
  ASSERT_EQ(prompter_->shown().size(), 1u);
  EXPECT_NE(prompter_->shown()[0].text.find("\r\n\r\nContinue execution?"), std::string::npos);
  EXPECT_TRUE(ran);
  EXPECT_EQ(LastScripter(), nullptr);
}

TEST_F(EngineTest, ACompileErrorMakesRunPasFail) {
  bool ran = true;
  runPas("begin\n  x := ;\nend.", "", &ran);
  EXPECT_FALSE(ran);
}

TEST_F(EngineTest, StopReleasesTheScriptersAndTheRegistrations) {
  runPas("begin end.", "");
  EXPECT_FALSE(script_component::ScripterList().empty());
  StopScriptel();
  EXPECT_TRUE(script_component::ScripterList().empty());
  EXPECT_EQ(LastScripter(), nullptr);
  EXPECT_EQ(script_component::FindMethod(nullptr, "GetParamStr"), nullptr);
  StartScriptel();
  EXPECT_NE(script_component::FindMethod(nullptr, "GetParamStr"), nullptr);
}

}  // namespace
}  // namespace script_host
