// The event types the class library units register for event linking, with the parameter
// modes their stubs convert by.
#include "platform/vcl/events.h"
#include "script_library/Classes_imp.h"
#include "script_library/FORMS_imp.h"
#include "script_library/dialogs_imp.h"
#include "script_library/tests/rx_unit_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;

class ClassUnitsEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs_imp().start();
    FORMS_imp().start();
    Classes_imp().start();
  }
  void TearDown() override {
    // The units are stopped while the engine still runs; the engine goes last.
    stopStartedUnits();
    rtl::stopEngine();
  }
};

// A row lists the flags from the first parameter to the last, with 0 for a plain value parameter,
// so an event without parameters has an empty list.
TEST_F(ClassUnitsEventsTest, EachUnitRegistersItsEventTypesWithTheirParameterModes) {
  const struct {
    const vcl::TTypeInfo* type;
    std::vector<uint8_t> flags;  // per parameter
    bool function;
  } cases[] = {
      {&vcl::TNotifyEvent::typeInfo(), {0}, false},
      {&vcl::THelpEvent::typeInfo(), {0, 0, sc::pfVar}, true},
      {&vcl::TGetStrProc::typeInfo(), {sc::pfConst}, false},
      {&vcl::TGetChildProc::typeInfo(), {0}, false},
      {&vcl::TThreadMethod::typeInfo(), {}, false},
      {&vcl::TCloseEvent::typeInfo(), {0, sc::pfVar}, false},
      {&vcl::TCloseQueryEvent::typeInfo(), {0, sc::pfVar}, false},
      {&vcl::TExceptionEvent::typeInfo(), {0, 0}, false},
      {&vcl::TIdleEvent::typeInfo(), {0, sc::pfVar}, false},
      {&vcl::TFDApplyEvent::typeInfo(), {0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type->Name);
    // The lookup goes by the address of the type info; the name only labels the trace.
    const sc::TEventInfo* info = sc::FindEventType(c.type);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->StubEntry, nullptr);
    const sc::TMethodInfo& params = *info->Params;
    // This has to be an ASSERT: the loop below indexes both lists by the same i and would run past
    // the shorter one.
    ASSERT_EQ(params.Params.size(), c.flags.size());
    for (size_t i = 0; i < c.flags.size(); ++i) {
      EXPECT_EQ(params.Params[i].Flags, c.flags[i]) << i;
      EXPECT_NE(params.Params[i].Handler, nullptr) << i;
    }
    // A result type of 0 marks a procedure. THelpEvent is the one function here, so it alone must
    // have a non-zero type.
    EXPECT_EQ(params.ResultType != 0, c.function);
  }
}

}  // namespace
}  // namespace script_library::testing
