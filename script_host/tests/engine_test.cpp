// The engine started as the library starts it: RunPas reaches the scripter, scripts see
// GetParamStr and the built-ins, and the stop releases what the runs left alive.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gui_loader.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/vcl/application.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "script_component/builtins_console.h"
#include "script_component/registry.h"
#include "script_component/scripter.h"
#include "script_component/scripter_list.h"
#include "script_host/library_startup.h"
#include "script_host/tests/host_test_support.h"
#include "script_host/unit_main.h"

namespace script_host {
namespace {

using win32::testing::writeFile;

// The toolkit's application that a form made ends with the tests, as the host would end it,
// so that the leak checker sees it go.
class EndApplication : public ::testing::Environment {
 public:
  void TearDown() override { gui::endApplication(); }
};
::testing::Environment* const kEndApplication = ::testing::AddGlobalTestEnvironment(new EndApplication);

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

// As the host sees a script with a form: RunPas returns with the form open and the scripter
// alive, the host's event loop serves the form's events, and closing the form frees both.
TEST_F(EngineTest, RunPasReturnsWithTheFormOpenAndItsScripterServingItsEvents) {
  writeFile(script().replace_extension(".dfm"),
            "object Form1: TForm1\n"
            "  object Edit1: TEdit\n    Text = 'typed'\n  end\n"
            "  object Button1: TButton\n    OnClick = Button1Click\n  end\n"
            "  object Label1: TLabel\n  end\n"
            "end\n");
  bool ran = false;
  runPas("procedure TForm1.Button1Click(Sender: TObject); begin Label1.Caption := Edit1.Text; end;\nbegin end.", "",
         &ran);
  ASSERT_TRUE(ran);
  ASSERT_NE(LastScripter(), nullptr);
  vcl::TCustomForm* form = LastScripter()->ModuleForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  static_cast<vcl::TButton*>(form->FindComponent("Button1"))->Click();
  EXPECT_EQ(static_cast<vcl::TLabel*>(form->FindComponent("Label1"))->Caption(), "typed");
  form->Close();
  vcl::Application()->ProcessMessages();
  EXPECT_TRUE(script_component::ScripterList().empty());
  EXPECT_EQ(vcl::Screen()->FormCount(), 0);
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

size_t openDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

// Everything a script can change belongs to one engine: three engines in one process, each
// started, used and stopped, see the same defaults, give the same output, and each stop takes
// the memory, strings and files the script left behind.
TEST_F(EngineTest, EachEngineStartsFreshAndItsStopTakesWhatTheScriptLeft) {
  const std::string source =
      "var p, s: Pointer; h: Integer;\n"
      "begin\n"
      "  Writeln(FloatToStr(1.5), ' ', Random(1000), ' ', Random(1000), ' [', EmptyStr, ']');\n"
      "  DecimalSeparator := ','; EmptyStr := 'changed'; RandSeed := 7;\n"
      "  GetMem(p, 100); s := NewStr('kept'); h := FileOpen(GetParamStr, 0);\n"
      "  Writeln(FloatToStr(1.5), ' ', Random(1000), ' [', EmptyStr, '] ', h >= 0);\n"
      "end.";
  StopScriptel();
  const size_t descriptors = openDescriptors();
  std::vector<std::string> outputs;
  for (int run = 0; run < 3; ++run) {
    StartScriptel();
    outputs.push_back(runPas(source, " " + script().string()));
    StopScriptel();
    EXPECT_TRUE(script_component::ScripterList().empty());
    EXPECT_EQ(openDescriptors(), descriptors) << "run " << run;
  }
  EXPECT_EQ(outputs[0], "1.5 0 31 []\n1,5 219 [changed] True\n");
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_EQ(outputs[2], outputs[0]);
  StartScriptel();
}

}  // namespace
}  // namespace script_host
