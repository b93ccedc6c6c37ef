// dialogs_imp: its names against its table, and the message and input boxes as scripts
// call them, answered by the scripted prompter.
#include <memory>

#include "platform/ui/scripted_prompter.h"
#include "script_library/dialogs_imp.h"
#include "script_library/tests/class_units_test_support.h"

namespace script_library::testing {
namespace {

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { dialogs_imp().start(); }
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
  }
  std::shared_ptr<ui::ScriptedPrompter> answers = std::make_shared<ui::ScriptedPrompter>();
  ui::ScopedPrompter scoped{answers};
};

TEST_F(DialogsTest, RegistersExactlyTheNamesOfItsTable) {
  std::vector<NameEntry> table = readNameTable("dialogs_imp");
  std::map<std::string, size_t> counts = kindCounts(table);
  EXPECT_EQ(counts["event"], 1u);
  EXPECT_EQ(counts["constant"], 86u);
  expectClassUnitMatches(dialogs_imp(), table);
}

}  // namespace
}  // namespace script_library::testing
