// Script units: the uses-clause analyser, finding unit files, sharing unit scripters per
// root, their items, and unloading.
#include <gmock/gmock.h>

#include "script_component/scripter_run.h"
#include "script_component/scripter_uses.h"
#include "script_component/tests/scripter_test_support.h"

namespace script_component::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The main block of Shared.pas prints a line, so the output of a test shows whether and how often
// the unit ran.
class ScripterUnitsTest : public ScripterTest {
 protected:
  void SetUp() override {
    ScripterTest::SetUp();
    writeScript("Shared.pas",
                "function Twice(n: Integer): Integer; begin Result := 2 * n; end;\n"
                "begin Writeln('shared loaded'); end.");
  }
};

TEST(PascalUsesList, FindsTheNamesOfEveryUsesClauseOnceSkippingCommentsAndStrings) {
  // Names are compared without case and keep the spelling met first: after A, the list b, a, C
  // adds b and C. A uses clause inside a conditional section that is switched off does not count,
  // and an unfinished one gives the names read so far.
  struct Case {
    const char* source;
    std::vector<std::string> names;
  } cases[] = {
      {"uses A, B; begin end.", {"A", "B"}},
      {"unit U; interface uses A; implementation uses b, a, C; end.", {"A", "b", "C"}},
      {"{ uses X; } // uses Y;\n(* uses Z; *) begin Writeln('uses W;'); end.", {}},
      {"{$IFDEF NOTDEFINED} uses Hidden; {$ENDIF} uses Shown;", {"Shown"}},
      {"uses A, ; begin end.", {"A"}},
      {"uses", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(PascalUsesList(c.source), c.names);
  }
}

TEST_F(ScripterUnitsTest, AUnitBesideTheScriptIsFoundByNameThenWithTheScriptsExtension) {
  writeScript("Exact", "");
  ScripterRef s(new TQzScripter(nullptr));
  // main.pas is never written: only its folder and its extension are needed to look for units.
  s->SetScriptFile(pathOf("main.pas"));
  struct Case {
    const char* unit;
    std::string file;
    bool found;
  } cases[] = {{"Exact", pathOf("Exact"), true},
               {"Shared", pathOf("Shared.pas"), true},
               {"Missing", pathOf("Missing.pas"), false}};
  for (const Case& c : cases) {
    std::string filer, file;
    EXPECT_EQ(s->GetUnitFileName(c.unit, filer, file), c.found) << c.unit;
    // file is filled on failure too. For Missing it holds the path with the script's extension,
    // although nothing is there.
    EXPECT_EQ(file, c.file);
  }
}

TEST_F(ScripterUnitsTest, TheHostsHandlerAndTheProjectListComeFirst) {
  ScripterRef s(new TQzScripter(nullptr));
  s->ProjectFiles.push_back({"Listed", "", "/elsewhere/listed.pas"});
  // Leaving processed false passes the search on, here to the project list, which finds Listed
  // under the name listed. The test writes neither file, so both paths are taken as given.
  s->OnGetUnitFileName = [](vcl::TObject*, const std::string& unit, std::string&, std::string& file, bool& processed) {
    processed = unit == "Handled";
    if (processed) file = "/handled.pas";
  };
  std::string filer, file;
  EXPECT_TRUE(s->GetUnitFileName("Handled", filer, file));
  EXPECT_EQ(file, "/handled.pas");
  EXPECT_TRUE(s->GetUnitFileName("listed", filer, file));
  EXPECT_EQ(file, "/elsewhere/listed.pas");
}

TEST_F(ScripterUnitsTest, AUnitUsedByTwoScriptsOfOneRootRunsOnceAndUnloadsPerUser) {
  TQzScripter* main =
      RunScriptFile(writeScript("main.pas", "uses Shared;\nbegin Writeln(Twice(4)); Writeln(Shared.Twice(5)); end."));
  ASSERT_NE(main, nullptr);
  ScripterRef second(new TQzScripter(nullptr));
  // The shared root is what lets second find the unit main already runs. Twice(4), Shared.Twice(5)
  // and Twice(6) give 8, 10 and 12, with a single "shared loaded" before them.
  second->SetRoot(main);
  second->SetScriptFile(writeScript("second.pas", "uses Shared;\nbegin Writeln(Twice(6)); end."));
  VariantHolder result;
  second->Run(result.get());
  EXPECT_EQ(output(), "shared loaded\n8\n10\n12\n");
  ASSERT_EQ(main->Units().size(), 1u);
  EXPECT_EQ(main->Units()[0], second->Units()[0]);
  EXPECT_THAT(main->UsesList(), ElementsAre("Shared"));

  TScriptRunner& mainRunner = *main->Runner();
  // A used unit puts two items into its user's runner, under its name and under its name with
  // underscores added. UnloadUnit must remove both, from main alone: second keeps its unit.
  EXPECT_GE(mainRunner.Items.IndexOf("Shared"), 0);
  EXPECT_GE(mainRunner.Items.IndexOf("Shared_____"), 0);
  main->UnloadUnit("Shared");
  EXPECT_LT(mainRunner.Items.IndexOf("Shared"), 0);
  EXPECT_LT(mainRunner.Items.IndexOf("Shared_____"), 0);
  EXPECT_THAT(main->Units(), IsEmpty());
  EXPECT_GE(second->Runner()->Items.IndexOf("Shared"), 0);
  ASSERT_EQ(second->Units().size(), 1u);
}

TEST_F(ScripterUnitsTest, AUnitDestroyedWhileInUseLeavesItsUsersUnitsAndItems) {
  TQzScripter* main = RunScriptFile(writeScript("main.pas", "uses Shared;\nbegin end."));
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->Units().size(), 1u);
  // A direct delete passes by the reference count, so the destruction itself must take the unit
  // out of its user's list and runner; otherwise main would keep a dangling pointer.
  delete main->Units()[0];
  EXPECT_THAT(main->Units(), IsEmpty());
  EXPECT_LT(main->Runner()->Items.IndexOf("Shared"), 0);
  EXPECT_LT(main->Runner()->Items.IndexOf("Shared_____"), 0);
  EXPECT_EQ(ScripterList(), std::vector<TQzScripter*>{main});
}

TEST_F(ScripterUnitsTest, AUnitNamedWithADotIsVisibleUnderThePartBeforeIt) {
  writeScript("Tools.v2.pas", "function Three: Integer; begin Result := 3; end;\nbegin end.");
  ScripterRef s(new TQzScripter(nullptr));
  s->SetScriptFile(writeScript("dotted.pas", "begin Writeln(Tools.Three); end."));
  s->OnGetUnitFileName = [&](vcl::TObject*, const std::string&, std::string&, std::string& file, bool& processed) {
    file = pathOf("Tools.v2.pas");
    processed = true;
  };
  ASSERT_TRUE(s->Prepare());
  // The script has no uses clause; the unit comes in here, after Prepare has made the runner that
  // receives its items. The visible name is taken from the file, Tools.v2.pas, and not from
  // AnyName.
  s->LoadUnit("AnyName");
  VariantHolder result;
  s->Run(result.get());
  EXPECT_EQ(output(), "3\n");
}

TEST_F(ScripterUnitsTest, AMissingUnitIsSkipped) {
  ScripterRef s(new TQzScripter(nullptr));
  s->SetScriptFile(writeScript("lonely.pas", "uses Nowhere;\nbegin Writeln('ran'); end."));
  VariantHolder result;
  s->Run(result.get());
  EXPECT_EQ(output(), "ran\n");
  EXPECT_THAT(s->Units(), IsEmpty());
}

TEST_F(ScripterUnitsTest, AUnitThatAbortsAbortsItsUser) {
  writeScript("Failing.pas", "var x: Integer;\nbegin x := 0; Writeln(1 div x); end.");
  prompter->queueAnswer(ui::IDCANCEL);
  EXPECT_EQ(RunScriptFile(writeScript("user.pas", "uses Failing;\nbegin Writeln('user ran'); end.")), nullptr);
  // The cancelled error in the unit ends the whole run: the main block of user.pas is never
  // entered, and both scripters are freed.
  EXPECT_EQ(output(), "");
  EXPECT_TRUE(ScripterList().empty());
}

}  // namespace
}  // namespace script_component::testing
