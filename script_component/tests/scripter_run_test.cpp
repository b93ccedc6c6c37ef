// Choosing the runner, running and calling scripts, recompiling after a change, host
// variables, and the run functions' lifetime rules.
#include "script_component/scripter_run.h"

#include <gmock/gmock.h>

#include "platform/rtl/exceptions.h"
#include "script_component/tests/scripter_test_support.h"

namespace script_component::testing {
namespace {

using ::testing::HasSubstr;

class ScripterRunTest : public ScripterTest {};

struct ChoiceCase {
  const char* language;
  const char* fileName;  // written beside the test when not empty
  const char* error;     // empty: the Pascal runner runs the script
};

// With no language set, the file's extension decides, without regard to case: plain.PAS finds the
// Pascal runner. An empty error means the script must run. For noext the extension is empty, which
// is why its message has two spaces in a row.
TEST_F(ScripterRunTest, TheRunnerIsChosenByLanguageOrByFileExtension) {
  const ChoiceCase cases[] = {
      {"delphiscript", "", ""},
      {"", "plain.PAS", ""},
      {"Klingon", "", "No Script Runner registered for Klingon language"},
      {"", "", "Scripting Language is not specified"},
      {"", "notes.txt", "No Script Runner registered for txt file type"},
      {"", "noext", "No Script Runner registered for  file type"},
      {"VBScript", "", "The VBScript script engine is not available on this system"},
      {"", "page.js", "The JavaScript script engine is not available on this system"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.language) + "/" + c.fileName);
    ScripterRef s(new TQzScripter(nullptr));
    s->SetLanguage(c.language);
    if (*c.fileName)
      s->SetScriptFile(writeScript(c.fileName, "begin Writeln('ran'); end."));
    else
      s->SetScriptText("begin Writeln('ran'); end.");
    VariantHolder result;
    if (!*c.error) {
      s->Run(result.get());
      EXPECT_EQ(output(), "ran\n");
      continue;
    }
    try {
      s->Run(result.get());
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.message(), c.error);
    }
    // The scripter still exists here, held by s. A failed choice leaves it without a runner and
    // out of the scripter list, so constructing a scripter is not enough to have it listed.
    EXPECT_EQ(s->Runner(), nullptr);
    EXPECT_FALSE(inScripterList(s.scripter));
  }
}

TEST_F(ScripterRunTest, ARaisedErrorGoesToOnErrorWhichMayTurnItIntoASilentAbort) {
  ScripterRef s(scripterFor("begin end."));
  s->SetLanguage("Klingon");
  std::vector<std::string> seen;
  bool handle = true;
  // handle is captured by reference, so the second Run meets the same handler with another answer.
  // True in handled turns the error into EAbort, false lets it go on to the caller.
  s->OnError = [&](vcl::TObject*, const automation::EXCEPINFO& info, int32_t charNo, int32_t lineNo, bool& handled) {
    seen.push_back(automation::bstrToUtf8(info.bstrDescription) + "@" + std::to_string(lineNo) + ":" +
                   std::to_string(charNo));
    handled = handle;
  };
  VariantHolder result;
  EXPECT_THROW(s->Run(result.get()), rtl::EAbort);
  handle = false;
  EXPECT_THROW(s->Run(result.get()), rtl::Exception);
  EXPECT_THAT(seen, ::testing::ElementsAre("No Script Runner registered for Klingon language@-1:-1",
                                           "No Script Runner registered for Klingon language@-1:-1"));
}

TEST_F(ScripterRunTest, CallFunctionCallsARoutineWithArgumentsLastFirst) {
  ScripterRef s(scripterFor("function Sub(a, b: Integer): Integer; begin Result := a - b; end;\nbegin end."));
  // Args turns the natural order 10, 3 into 3, 10, the order CallFunction expects. Sub then gets a
  // = 10 and b = 3 and gives 7; arguments passed the wrong way round would give -7. No Run comes
  // first: CallFunction gets the script ready by itself.
  Args args({num(10), num(3)});
  VariantHolder result;
  s->CallFunction("Sub", args.count(), args.data(), result.get());
  EXPECT_EQ(show(result.get()), "int:7");
  EXPECT_TRUE(s->Prepare());
}

TEST_F(ScripterRunTest, ChangingTheScriptAfterARunRecompilesOnTheNextCall) {
  ScripterRef s(scripterFor("begin Writeln('one'); end."));
  VariantHolder result;
  s->Run(result.get());
  EXPECT_FALSE(s->Changed());
  // The new text marks the scripter as changed. What was compiled from the first text must not
  // serve the next Run, which compiles again and clears the mark.
  s->SetScriptText("begin Writeln('two'); end.");
  EXPECT_TRUE(s->Changed());
  s->Run(result.get());
  EXPECT_EQ(output(), "one\ntwo\n");
  EXPECT_FALSE(s->Changed());
}

TEST_F(ScripterRunTest, HostVariablesAreReadAndWrittenThroughTheHandlers) {
  ScripterRef s(scripterFor("begin Writeln(Counter); Counter := Counter + 1; end."));
  int32_t counter = 41;
  std::vector<std::string> asked;
  // id is set for Counter alone; for another name it stays as it came, and the host claims
  // nothing. The 7 comes back as id in the two handlers below.
  s->OnGetUserVarID = [&](const std::string& name, int32_t& id) {
    asked.push_back(name);
    if (name == "Counter") id = 7;
  };
  s->OnGetUserVar = [&](const std::string&, int32_t id, automation::Variant& value) {
    EXPECT_EQ(id, 7);
    value = Variant::fromInt(counter);
  };
  s->OnSetUserVar = [&](const std::string&, int32_t id, const automation::Variant& value) {
    EXPECT_EQ(id, 7);
    counter = value.lVal;
  };
  VariantHolder result;
  s->Run(result.get());
  EXPECT_EQ(output(), "41\n");
  EXPECT_EQ(counter, 42);
  EXPECT_FALSE(asked.empty());
}

TEST_F(ScripterRunTest, WithoutHandlersHostVariablesAreUnknown) {
  ScripterRef s(scripterFor("begin end."));
  EXPECT_EQ(s->GetUserVarIndex("Anything"), -1);
  // The holder starts with 3, so "empty" afterwards proves that GetUserVar overwrites the value
  // even when no handler answers. SetUserVar reports the same lack as a status and does not throw.
  VariantHolder value = num(3);
  s->GetUserVar(0, value.get());
  EXPECT_EQ(show(value.get()), "empty");
  EXPECT_EQ(s->SetUserVar(0, value.get()), automation::DISP_E_MEMBERNOTFOUND);
}

TEST_F(ScripterRunTest, RunScriptFileKeepsAScripterThatRanAndFreesOneThatWasAborted) {
  TQzScripter* kept = RunScriptFile(writeScript("fine.pas", "begin Writeln('fine'); end."));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Root(), kept);
  EXPECT_TRUE(inScripterList(kept));
  // The division by zero brings up a message box, and Cancel is the answer that aborts the run.
  // RunScriptFile frees the aborted scripter itself, so the caller gets null and the list holds
  // only the first one.
  prompter->queueAnswer(ui::IDCANCEL);
  EXPECT_EQ(RunScriptFile(writeScript("bad.pas", "var x: Integer;\nbegin\n  x := 0;\n  Writeln(1 div x);\nend.")),
            nullptr);
  EXPECT_EQ(ScripterList(), std::vector<TQzScripter*>{kept});
  EXPECT_EQ(output(), "fine\n");
}

TEST_F(ScripterRunTest, RunScriptFileFreesTheScripterAndPassesOnWhatItCouldNotHandle) {
  EXPECT_THROW(RunScriptFile(pathOf("none.pas")), rtl::EInOutError);
  std::string broken = writeScript("broken.pas", "begin\n  x := ;\nend.");
  EXPECT_THROW(RunScriptFile(broken), rtl::Exception);
  EXPECT_TRUE(ScripterList().empty());
  EXPECT_EQ(LoadDepth(), 0);
  // One box for two failures: the compile error is shown before it is passed on, the missing file
  // is only thrown.
  ASSERT_EQ(prompter->shown().size(), 1u);
  EXPECT_THAT(prompter->shown()[0].text, HasSubstr("File : " + broken + "\r\n at Line:2, Char:"));
}

// Records what an observer of RunScriptFile is shown, and when.
class RecordingObserver final : public RunObserver {
 public:
  explicit RecordingObserver(std::function<std::string()> output) : output_(std::move(output)) {}
  void Prepared(TQzScripter& scripter) override {
    events.push_back("prepared, runner " + std::string(scripter.Runner() ? "ready" : "missing") + ", output [" +
                     output_() + "]");
  }
  // The runner is still there when this is called, after an aborted run too, so the scripter is
  // freed only afterwards.
  void Finished(TQzScripter& scripter) noexcept override {
    events.push_back("finished, runner " + std::string(scripter.Runner() ? "ready" : "missing"));
  }
  std::vector<std::string> events;

 private:
  std::function<std::string()> output_;
};

TEST_F(ScripterRunTest, AnObserverSeesThePreparedRunnerBeforeTheMainBlockAndItsEndOnEveryWayOut) {
  struct Case {
    const char* name;
    const char* source;
    bool kept;
    std::vector<std::string> events;
  };
  // The compile error never gets as far as a prepared runner, so the observer hears nothing:
  // Finished comes only after a Prepared.
  const Case cases[] = {
      {"a run", "begin Writeln('ran'); end.", true, {"prepared, runner ready, output []", "finished, runner ready"}},
      {"an aborted run", "var x: Integer;\nbegin x := 0; Writeln(1 div x); end.", false,
       {"prepared, runner ready, output []", "finished, runner ready"}},
      {"a compile error", "begin\n  x := ;\nend.", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter->queueAnswer(ui::IDCANCEL);
    RecordingObserver observer([this] { return output(); });
    TQzScripter* scripter = nullptr;
    try {
      scripter = RunScriptFile(writeScript("observed.pas", c.source), &observer);
    } catch (const rtl::Exception&) {
    }
    EXPECT_EQ(scripter != nullptr, c.kept);
    EXPECT_EQ(observer.events, c.events);
    if (scripter) scripter->Release();
    EXPECT_TRUE(ScripterList().empty());
    // Drops the "ran" of the first case. Left unread, it would turn up in the output that the next
    // observer records in Prepared.
    output();
  }
}

TEST_F(ScripterRunTest, AScripterFreesItselfWhenTheLastReferenceGoes) {
  // A plain pointer, as ScripterRef would release once more at the end. The scripter starts with
  // one reference: AddRef makes two, the first Release leaves one, the second destroys it. After
  // that s serves only as an address to compare.
  auto* s = scripterFor("begin end.");
  VariantHolder result;
  s->Run(result.get());
  s->AddRef();
  s->Release();
  EXPECT_TRUE(inScripterList(s));
  s->Release();
  EXPECT_FALSE(inScripterList(s));
}

TEST_F(ScripterRunTest, TheModuleIsSeenUnderItsNameAndAsSelfUntilItIsDestroyed) {
  auto* module = new vcl::TComponent(nullptr);
  module->SetName("Panel");
  module->Tag = 5;
  ScripterRef s(scripterFor("begin Writeln(Panel.Tag, ' ', self.Name); Panel.Tag := 6; end."));
  s->SetModule(module);
  VariantHolder result;
  s->Run(result.get());
  EXPECT_EQ(output(), "5 Panel\n");
  EXPECT_EQ(module->Tag, 6);
  s->UseModule = false;
  EXPECT_EQ(s->GetModule(), nullptr);
  s->UseModule = true;
  delete module;
  EXPECT_EQ(s->Module(), nullptr);
  EXPECT_EQ(s->Runner(), nullptr) << "a scripter without root resets itself";
}

// A root scripter lives as long as its module, and no shorter than a reference still held.
TEST_F(ScripterRunTest, ARootScripterGoesWithItsModuleOrWithTheLastReferenceAfterIt) {
  for (bool held : {false, true}) {
    auto* module = new vcl::TComponent(nullptr);
    module->SetName("Panel");
    auto* s = scripterFor("begin end.");
    // Being its own root is what ties the scripter's life to the module; in the test above,
    // without a root, it outlived the module and only reset itself.
    s->SetRoot(s);
    s->SetModule(module);
    VariantHolder result;
    s->Run(result.get());
    if (held) s->AddRef();
    // The deletion takes one reference. Not held, the count goes from 1 to 0 and the scripter is
    // gone; held, it goes from 2 to 1, and the release below ends it.
    delete module;
    EXPECT_EQ(inScripterList(s), held);
    if (held) {
      EXPECT_EQ(s->Module(), nullptr);
      s->Release();
      EXPECT_FALSE(inScripterList(s));
    }
  }
}

TEST_F(ScripterRunTest, ThePublishedPropertiesAreListedInOrderAndReachTheScripter) {
  std::vector<std::string> names;
  for (const vcl::TPropInfo& p : TQzScripter::staticClass().Properties) names.emplace_back(p.Name);
  EXPECT_THAT(names, ::testing::ElementsAre("Events", "Language", "LinkEvents", "ModalRun", "Module", "ScriptFile", "ScriptName",
                                            "UseModule", "UseExceptions", "Version"));
  ScripterRef s(new TQzScripter(nullptr));
  EXPECT_TRUE(s->LinkEvents());
  EXPECT_TRUE(s->UseModule);
  vcl::GetPropInfo(s.scripter, "UseExceptions")->SetOrd(s.scripter, 1);
  // The lower-case name must find the property published as ScriptFile.
  vcl::GetPropInfo(s.scripter, "scriptfile")->SetStr(s.scripter, "a.pas");
  EXPECT_TRUE(s->UseExceptions());
  EXPECT_EQ(s->ScriptFile(), "a.pas");
  EXPECT_TRUE(s->Changed());
}

}  // namespace
}  // namespace script_component::testing
