// FORMS_imp: its names against its table, and the application, the screen and the forms as
// scripts reach them.
#include "script_library/FORMS_imp.h"
#include "script_library/tests/class_units_test_support.h"

namespace script_library::testing {
namespace {

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override { FORMS_imp().start(); }
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
  }
};

TEST_F(FormsTest, RegistersExactlyTheNamesOfItsTable) {
  std::vector<NameEntry> table = readNameTable("FORMS_imp");
  std::map<std::string, size_t> counts = kindCounts(table);
  EXPECT_EQ(counts["event"], 4u);
  EXPECT_EQ(counts["constant"], 44u);
  expectClassUnitMatches(FORMS_imp(), table);
}

}  // namespace
}  // namespace script_library::testing
