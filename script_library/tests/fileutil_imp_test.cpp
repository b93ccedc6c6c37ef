/*
 * Calls the file routines by name, as a script would, and checks both the returned value and what
 * happened on disk. Disk tests work inside a temporary directory owned by the fixture, whose names
 * are turned into script strings before each call. Registration is checked against the expected
 * table, and stopping the unit must not take its names away from the script engine. Directory
 * choices are answered by a scripted prompter, and a native error must arrive as a library
 * exception.
 */
#include "script_library/Fileutil_imp.h"

#include <filesystem>
#include <memory>

#include "platform/ui/scripted_prompter.h"
#include "platform/win32/tests/test_support.h"
#include "script_library/tests/rx_unit_support.h"

namespace script_library::testing {
namespace {

namespace fs = std::filesystem;
namespace sc = script_component;
using win32::testing::readFile;
using win32::testing::TempDir;
using win32::testing::writeFile;

class FileutilTest : public UnitTest<&Fileutil_imp> {
 protected:
  TempDir dir;
  // Turns a name inside the temporary directory into a full path, so no call depends on the
  // current directory.
  VariantHolder path(const std::string& name) const { return str((dir / name).string()); }
};

TEST_F(FileutilTest, RegistersItsRoutinesInOrder) {
  expectRoutinesAsListed();
  EXPECT_EQ(Fileutil_imp().routines().size(), 27u);
  EXPECT_TRUE(Fileutil_imp().constants().empty());

  const std::string text = sc::adapter::typeNameFor<automation::AnsiString>();
  const std::string control = sc::adapter::typeNameFor<vcl::TObject*>();
  // The type names are asked of the adapter, so these rows check the order of parameters and their
  // const or var marks, not the spelling of a type. GetTempDir has no parameters and an empty
  // signature.
  const std::pair<const char*, std::string> cases[] = {
      {"CopyFile", "const " + text + ", const " + text + ", " + control},
      {"FileDateTime", "const " + text},
      {"DeleteFilesEx", "open array"},
      {"GetTempDir", ""},
      {"BrowseDirectory", "var " + text + ", const " + text + ", " + sc::adapter::typeNameFor<int32_t>()},
  };
  for (const auto& [routine, signature] : cases) EXPECT_EQ(signatureOf(routine), signature) << routine;
  EXPECT_EQ(sc::FindMethod(nullptr, "CopyFile")->MethodType->MethodKind, sc::TMethodKind::mkProcedure);
  EXPECT_EQ(sc::FindMethod(nullptr, "FileDateTime")->ResultType, sc::adapter::typeIdFor<double>());
}

TEST_F(FileutilTest, StopFreesTheListsAndLeavesTheNames) {
  Fileutil_imp().stop();
  EXPECT_TRUE(Fileutil_imp().routines().empty());
  // The names come from the table because the unit's own list is empty by now and would make this
  // loop check nothing.
  for (const std::string& name : expectedNames("Fileutil_imp", "routine"))
    EXPECT_NE(sc::FindMethod(nullptr, name), nullptr) << name;
}

TEST_F(FileutilTest, ScriptsCopyCheckAndDeleteFiles) {
  writeFile(dir / "a.txt", "alpha");
  // CopyFile is a procedure, so its result reads as "empty". The empty variant fills the control
  // parameter.
  EXPECT_EQ(callGlobal("CopyFile", {path("a.txt"), path("b.txt"), VariantHolder()}), "empty");
  EXPECT_EQ(readFile(dir / "b.txt"), "alpha");

  struct CallCase {
    const char* routine;
    std::vector<VariantHolder> args;
    const char* expected;
  };
  std::vector<CallCase> cases;
  cases.push_back({"ValidFileName", {}, "bool:false"});
  cases.back().args.push_back(str("a<b.txt"));
  cases.push_back({"ValidFileName", {}, "bool:true"});
  cases.back().args.push_back(str("/home/u/a b.txt"));
  // A pattern that matches no file gives False and no exception.
  cases.push_back({"DeleteFiles", {}, "bool:false"});
  cases.back().args.push_back(path("*.none"));
  cases.push_back({"DirExists", {}, "bool:true"});
  cases.back().args.push_back(str(dir.path().string()));
  cases.push_back({"NormalDir", {}, "str:/x/"});
  cases.back().args.push_back(str("/x"));
  cases.push_back({"HasAttr", {}, "bool:false"});
  cases.back().args.push_back(path("missing"));
  cases.back().args.push_back(num(0));
  // The arguments are moved out, so a case can be called only once; its routine and expected texts
  // are left untouched for the comparison and the message.
  for (CallCase& c : cases) EXPECT_EQ(callGlobal(c.routine, std::move(c.args)), c.expected) << c.routine;

  EXPECT_EQ(callGlobal("DeleteFilesEx", {array({path("a.txt"), path("b.txt")})}), "bool:true");
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_FALSE(fs::exists(dir / "b.txt"));
}

TEST_F(FileutilTest, ScriptsClearDirectoriesAndGetTheChosenDirectoryInTheirVariable) {
  fs::create_directories(dir / "t" / "sub");
  writeFile(dir / "t" / "sub" / "f", "x");
  // With True the nested directory, its file and the directory t itself all go.
  EXPECT_EQ(callGlobal("ClearDir", {path("t"), boolean(true)}), "bool:true");
  EXPECT_FALSE(fs::exists(dir / "t"));

  auto prompter = std::make_shared<ui::ScriptedPrompter>();
  ui::ScopedPrompter scoped(prompter);
  VariantHolder folder = str("/start");
  // Nothing is queued yet, so the choice counts as cancelled and the variable passed by reference
  // must keep "/start".
  EXPECT_EQ(callGlobal("BrowseDirectory", {ref(folder), str("Choose"), num(0)}), "bool:false");
  EXPECT_EQ(show(folder.get()), "str:/start");
  prompter->queueDirectory(dir.path().string());
  EXPECT_EQ(callGlobal("BrowseDirectory", {ref(folder), str("Choose"), num(0)}), "bool:true");
  EXPECT_EQ(show(folder.get()), "str:" + dir.path().string());
}

TEST_F(FileutilTest, CopyFailuresReachScriptsAsExceptions) {
  try {
    callGlobal("CopyFile", {path("missing"), path("x"), VariantHolder()});
    // Reached only if the call returns normally. An exception of a type not derived from
    // rtl::Exception would pass the handler below and fail the test by itself.
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.className(), "EFOpenError");
  }
}

}  // namespace
}  // namespace script_library::testing
