// Module forms: a script's form file read into an instance of a class made for it, its
// handlers bound, its creation event after the preparation, the form left shown by
// RunScriptFile and freed with its scripter when closed; further instances; modal runs.
#include <gmock/gmock.h>

#include "platform/vcl/application.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"
#include "script_component/module_forms.h"
#include "script_component/scripter_run.h"
#include "script_component/tests/form_scripter_test_support.h"

namespace script_component::testing {
namespace {

using ::testing::HasSubstr;

// The handlers reach the controls by bare name, so each instance has to resolve Edit1 and Label1
// among its own components. The text of Edit1 steers FormCloseQuery: 'stay' refuses the closing,
// other text allows it. The two Writeln calls reveal the order of creation event and main block.
constexpr const char* kCopierSource =
    "procedure TForm1.FormCreate(Sender: TObject);\n"
    "begin Writeln('created ', Self.Name); end;\n"
    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "begin Label1.Caption := Edit1.Text; end;\n"
    "procedure TForm1.FormCloseQuery(Sender: TObject; var CanClose: Boolean);\n"
    "begin CanClose := Edit1.Text <> 'stay'; end;\n"
    "begin Writeln('main ', Form1.Caption); end.";

// The names given to the On properties must match the routines in kCopierSource, since the events
// are bound through them. Edit1 starts as 'hello' and Label1 as 'empty', so a click on Button1
// shows as a changed caption.
constexpr const char* kCopierForm =
    "object Form1: TForm1\n"
    "  Caption = 'Copier'\n"
    "  OnCreate = FormCreate\n"
    "  OnCloseQuery = FormCloseQuery\n"
    "  object Edit1: TEdit\n    Text = 'hello'\n  end\n"
    "  object Button1: TButton\n    Caption = 'Copy'\n    OnClick = Button1Click\n  end\n"
    "  object Label1: TLabel\n    Caption = 'empty'\n  end\n"
    "end\n";

class ModuleFormsTest : public FormScripterTest {
 protected:
  // The base fixture registers only TNotifyEvent. The close events have other signatures, so their
  // types are added here for handlers such as FormCloseQuery.
  void SetUp() override {
    FormScripterTest::SetUp();
    RegisterEventTypeOf<vcl::TCloseEvent>();
    RegisterEventTypeOf<vcl::TCloseQueryEvent>();
  }
};

TEST_F(ModuleFormsTest, AScriptWithAFormFileGetsItsFormShownWithItsHandlersBound) {
  TQzScripter* s = RunScriptFile(writeModule("copier", kCopierSource, kCopierForm));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(output(), "created Form1\nmain Copier\n") << "the creation event comes after the preparation";
  vcl::TCustomForm* form = s->ModuleForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(s->OwnsModule());
  EXPECT_STREQ(form->ClassName(), "TForm1");
  EXPECT_TRUE(form->InheritsFrom(&TScriptUnitForm::staticClass()));
  // The cast relies on the class check in the line before.
  EXPECT_EQ(static_cast<TScriptUnitForm*>(form)->GetScripter(), s);
  EXPECT_TRUE(form->Visible()) << "RunScriptFile leaves it shown";

  // Click runs the script handler before it returns, so the caption can be read at once.
  part<vcl::TButton>(form, "Button1")->Click();
  EXPECT_EQ(part<vcl::TLabel>(form, "Label1")->Caption(), "hello");
}

TEST_F(ModuleFormsTest, ACloseQueryHandlerKeepsTheFormAndClosingFreesFormAndScripter) {
  TQzScripter* s = RunScriptFile(writeModule("copier", kCopierSource, kCopierForm));
  ASSERT_NE(s, nullptr);
  vcl::TCustomForm* form = s->ModuleForm();
  part<vcl::TEdit>(form, "Edit1")->SetText("stay");
  form->Close();
  // Released forms are freed only when the event loop runs. Pumping it here shows that the refused
  // close left no release waiting; without this the form could still look alive although it was
  // about to go.
  settle();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(ScripterList(), std::vector<TQzScripter*>{s});

  part<vcl::TEdit>(form, "Edit1")->SetText("go");
  form->Close();
  settle();
  // Closing the form has freed the scripter with it, so neither s nor form may be touched from
  // here on; only the global lists are asked.
  EXPECT_TRUE(ScripterList().empty());
  EXPECT_EQ(vcl::Screen()->FormCount(), 0);
}

TEST_F(ModuleFormsTest, EveryInstanceOfTheModuleClassActsOnItsOwnComponents) {
  TQzScripter* s = RunScriptFile(writeModule("copier", kCopierSource, kCopierForm));
  ASSERT_NE(s, nullptr);
  vcl::TCustomForm* first = s->ModuleForm();
  // Takes away the lines written by the first form, so that the next check sees only what creating
  // the second one writes.
  output();
  // This instance belongs to the caller, not to the scripter: the unique_ptr deletes it, and its
  // end must also take it off LoadedModules.
  std::unique_ptr<vcl::TComponent> second(static_cast<vcl::TComponent*>(s->ModuleClass()->CreateInstance()));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(output(), "created " + second->Name() + "\n");
  // The scripter's own form is not counted here; the list holds just the further instance.
  EXPECT_THAT(s->LoadedModules(), ::testing::ElementsAre(second.get()));
  part<vcl::TEdit>(second.get(), "Edit1")->SetText("two");
  part<vcl::TButton>(second.get(), "Button1")->Click();
  EXPECT_EQ(part<vcl::TLabel>(second.get(), "Label1")->Caption(), "two");
  EXPECT_EQ(part<vcl::TLabel>(first, "Label1")->Caption(), "empty");
  part<vcl::TButton>(first, "Button1")->Click();
  EXPECT_EQ(part<vcl::TLabel>(first, "Label1")->Caption(), "hello");
  second.reset();
  EXPECT_TRUE(s->LoadedModules().empty());
}

TEST_F(ModuleFormsTest, AModalRunShowsTheFormModallyAndGivesItsModalResult) {
  ScripterRef s(new TQzScripter(nullptr));
  s->SetRoot(s.scripter);
  s->SetScriptFile(writeModule("copier", kCopierSource, kCopierForm));
  s->ModalRun = true;
  ASSERT_TRUE(s->Prepare());
  vcl::TCustomForm* form = s->ModuleForm();
  // The user's answer, once the form is up.
  struct Answer : vcl::TObject {
    vcl::TCustomForm* form;
    void give(vcl::TObject*) { form->SetModalResult(7); }
  } answer;
  answer.form = form;
  // Run does not come back until the modal form has a result, so the answer has to come from
  // inside the modal loop. The timer fires there, give sets 7, and Run hands that back as int:7.
  // The form owns the timer and frees it.
  auto* timer = new vcl::TTimer(form);
  timer->SetInterval(1);
  timer->SetOnTimer(vcl::MethodHandler<vcl::TNotifyEvent, &Answer::give>(&answer));
  VariantHolder result;
  s->Run(result.get());
  EXPECT_EQ(show(result.get()), "int:7");
  EXPECT_FALSE(form->Visible());
}

TEST_F(ModuleFormsTest, AnErrorTheUserRefusesToContinueAfterClosesTheFormAndFreesIt) {
  // The prompt comes up in the middle of RunScriptFile, when 1 div 0 raises its error, so the
  // answer must be waiting beforehand. Cancel refuses to go on, and the run then returns null
  // instead of a scripter.
  prompter->queueAnswer(ui::IDCANCEL);
  std::string script = writeModule("failing", "var x: Integer;\nbegin\n  x := 0;\n  Writeln(1 div x);\nend.",
                                   "object Form1: TForm1\n  Caption = 'Doomed'\nend\n");
  EXPECT_EQ(RunScriptFile(script), nullptr);
  // The form's release may still be pending in the event loop, so it is pumped before counting.
  settle();
  EXPECT_EQ(vcl::Screen()->FormCount(), 0);
  EXPECT_TRUE(ScripterList().empty());
}

TEST_F(ModuleFormsTest, TheHostMayRefuseTheFormAndIsToldOfTheModulesItLoads) {
  const std::string script = writeModule("quiet", "begin Writeln('ran'); end.", "object Form1: TForm1\nend\n");
  const struct {
    bool autoCreate;
    std::vector<std::string> seen;
  } cases[] = {{false, {"ask TForm1"}}, {true, {"ask TForm1", "loaded Form1 TForm1"}}};
  // With false the host is asked but nothing is loaded, so one entry is seen; with true the load
  // report follows the question. The script itself runs in both cases, as the output shows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autoCreate);
    ScripterRef s(new TQzScripter(nullptr));
    s->SetScriptFile(script);
    std::vector<std::string> seen;
    s->OnAutoCreateForm = [&](vcl::TObject*, const std::string& file, const std::string& cls, bool& autoCreate) {
      EXPECT_EQ(file, pathOf("quiet.dfm"));
      seen.push_back("ask " + cls);
      // The host answers through the reference parameter, not through a return value.
      autoCreate = c.autoCreate;
    };
    s->OnModuleLoaded = [&](vcl::TObject*, vcl::TComponent* module, const std::string& cls) {
      seen.push_back("loaded " + module->Name() + " " + cls);
    };
    VariantHolder result;
    s->Run(result.get());
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(s->Module() != nullptr, c.autoCreate);
    EXPECT_EQ(output(), "ran\n");
  }
}

TEST_F(ModuleFormsTest, AFormFileWithoutControlsOrFormPropertiesMakesADataModule) {
  // Neither the non-visual Timer1 nor OldCreateOrder makes this a form, so the class derives from
  // the data module base and ModuleForm stays null, while GetModule gives the instance. The
  // creation event is bound as it is for a form.
  const std::string source =
      "procedure TDataModule1.DataModuleCreate(Sender: TObject); begin Writeln('made ', Self.Name); end;\n"
      "begin end.";
  TQzScripter* s = RunScriptFile(writeModule(
      "data", source,
      "object DataModule1: TDataModule1\n  OldCreateOrder = False\n  OnCreate = DataModuleCreate\n"
      "  object Timer1: TTimer\n    Enabled = False\n  end\nend\n"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(output(), "made DataModule1\n");
  EXPECT_TRUE(s->GetModule()->InheritsFrom(&TScriptUnitDataModule::staticClass()));
  EXPECT_EQ(s->ModuleForm(), nullptr);
  // There is no form whose closing would free the scripter, so the test releases it itself.
  s->Release();
}

TEST_F(ModuleFormsTest, AFormRefersToTheDataModuleOfAUnitByName) {
  // The returned path is not needed: the uses clause of the main script finds the unit by its
  // name, so its files must exist before the run.
  writeModule("Data", "begin end.", "object DataModule1: TDataModule1\n  object Menu1: TPopupMenu\n  end\nend\n");
  TQzScripter* s = RunScriptFile(writeModule(
      "main", "uses Data;\nbegin end.",
      "object Form1: TForm1\n  object Edit1: TEdit\n    PopupMenu = DataModule1.Menu1\n  end\nend\n"));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Units().size(), 1u);
  vcl::TComponent* dataModule = s->Units()[0]->GetModule();
  ASSERT_NE(dataModule, nullptr);
  // Compares pointers: DataModule1.Menu1 in the form file must lead to the very component inside
  // the unit's module, not to a copy of it.
  EXPECT_EQ(part<vcl::TEdit>(s->ModuleForm(), "Edit1")->PopupMenu(), dataModule->FindComponent("Menu1"));
}

TEST_F(ModuleFormsTest, ABadFormFileFailsTheRunWithTheStreamError) {
  const struct {
    const char* name;
    std::string form;
    const char* error;
  } cases[] = {
      {"truncated", "object Form1: TForm1\n  Caption = 'x'\n", "on line"},
      {"signature", "TPF1\x00\x00", "Invalid stream format"},
      {"property", "object Form1: TForm1\n  NoSuchThing = 1\nend\n", "NoSuchThing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script = writeModule(c.name, "begin end.", c.form);
    try {
      // The error has to leave RunScriptFile as an exception, so reaching the next line already
      // counts as a failure.
      RunScriptFile(script);
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_THAT(e.message(), HasSubstr(c.error));
    }
    // No settle comes before these checks: scripter and form must already be gone when the
    // exception arrives.
    EXPECT_TRUE(ScripterList().empty());
    EXPECT_EQ(vcl::Screen()->FormCount(), 0);
  }
}

}  // namespace
}  // namespace script_component::testing
