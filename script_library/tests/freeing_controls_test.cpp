// Freeing a form's controls from its script: a freed control leaves its owner and parent, a
// wrapper kept of it acts on nil, and a button may free itself in its own click handler.
#include <gmock/gmock.h>

#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "script_component/scripter_list.h"
#include "script_component/scripter_run.h"
#include "script_component/tests/form_scripter_test_support.h"
#include "script_library/Classes_imp.h"
#include "script_library/SYSTEM_imp.h"
#include "script_library/sysutils_imp.h"
#include "script_library/tests/class_units_script_support.h"

namespace script_library::testing {
namespace {

constexpr const char* kForm =
    "object Form1: TForm1\n"
    "  object Button1: TButton\n  end\n"
    "  object Button2: TButton\n    OnClick = Button2Click\n  end\n"
    "  object Edit1: TEdit\n  end\n"
    "end\n";

class FreeingControlsTest : public LibraryScriptTest {
 protected:
  FreeingControlsTest() : LibraryScriptTest({&sysutils_imp(), &Classes_imp(), &SYSTEM_imp()}) {}
  void SetUp() override {
    LibraryScriptTest::SetUp();
    gui::application();
    vcl::RegisterVisualClasses();
  }
  void TearDown() override {
    vcl::Application()->ProcessMessages();
    LibraryScriptTest::TearDown();
  }
};

TEST_F(FreeingControlsTest, AFreedControlLeavesItsFormAndItsKeptWrapperActsOnNil) {
  writeScript("form.dfm", kForm);
  script_component::TQzScripter* s = script_component::RunScriptFile(writeScript(
      "form.pas",
      "procedure TForm1.Button2Click(Sender: TObject);\n"
      "begin Writeln('freeing ', Sender.Name); Button2.Free; Writeln('freed'); end;\n"
      "var Kept: Variant;\n"
      "begin\n"
      "  Kept := Button1;\n"
      "  Button1.Free;\n"
      "  Writeln(Form1.ComponentCount);\n"
      "  try Kept.Click; except Writeln(ExceptionMessage); end;\n"
      "  Button2.Click;\n"
      "  Writeln(Form1.ComponentCount, ' ', Form1.Components[0].Name);\n"
      "end."));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(output(), "2\nUndeclared identifier: Click\nfreeing Button2\nfreed\n1 Edit1\n");
  vcl::TCustomForm* form = s->ModuleForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible()) << "the form is shown after the run, without its freed controls";
  EXPECT_EQ(form->ControlCount(), 1);
  EXPECT_EQ(form->FindComponent("Button1"), nullptr);
}

constexpr const char* kFreesItsForm =
    "procedure TForm1.Button2Click(Sender: TObject);\n"
    "begin Form1.Free; Writeln('freed, still running'); end;\n";

TEST_F(FreeingControlsTest, AHandlerThatFreesItsFormFinishesAndTheScripterGoesAfterIt) {
  // From the main block: the run ends with no form to show, and the scripter goes with it.
  writeScript("form.dfm", kForm);
  EXPECT_EQ(script_component::RunScriptFile(writeScript(
                "form.pas", std::string(kFreesItsForm) + "begin\n  Button2.Click;\n  Writeln('after');\nend.")),
            nullptr);
  EXPECT_EQ(output(), "freed, still running\nafter\n");
  EXPECT_TRUE(script_component::ScripterList().empty());

  // From the form's event, once it is shown: the user's click.
  script_component::TQzScripter* s =
      script_component::RunScriptFile(writeScript("form.pas", std::string(kFreesItsForm) + "begin end."));
  ASSERT_NE(s, nullptr);
  static_cast<vcl::TButton*>(s->ModuleForm()->FindComponent("Button2"))->Click();
  EXPECT_EQ(output(), "freed, still running\n");
  EXPECT_TRUE(script_component::ScripterList().empty());
  EXPECT_EQ(vcl::Screen()->FormCount(), 0);
}

}  // namespace
}  // namespace script_library::testing
