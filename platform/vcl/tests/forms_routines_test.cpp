/*
 * Checks three groups of routines for forms: accelerator keys in captions, shift states from
 * message flags, and disabling the other windows while one form is active.
 */
#include <gtest/gtest.h>

#include "platform/vcl/application.h"
#include "platform/vcl/forms.h"

namespace vcl {
namespace {

using enum TShiftStateElement;

TEST(FormsRoutines, IsAccelComparesTheCharacterAfterTheAmpersand) {
  struct Case {
    uint16_t key;
    const char* caption;
    bool accel;
  };
  // Two ampersands stand for one literal &, so in A&&&B the third marks B; in Exit& nothing
  // follows to compare.
  const Case cases[] = {
      {'F', "&File", true},  {'f', "&File", true},  {'I', "&File", false}, {'S', "Save &as", false},
      {'A', "Save &as", true}, {'A', "A&&B", false}, {'B', "A&&&B", true}, {'X', "Exit&", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAccel(c.key, c.caption), c.accel) << c.caption << " " << char(c.key);
}

TEST(FormsRoutines, ShiftStatesFromMessageFlags) {
  EXPECT_EQ(KeysToShiftState(0x04 | 0x08 | 0x01), (TShiftState{ssShift, ssCtrl, ssLeft}));
  EXPECT_EQ(KeysToShiftState(0x02 | 0x10), (TShiftState{ssRight, ssMiddle}));
  EXPECT_EQ(KeyDataToShiftState(0x20000000), TShiftState{ssAlt});
  EXPECT_EQ(KeyDataToShiftState(0x00010001), TShiftState{});
}

TEST(FormsRoutines, TaskWindowsAreDisabledAndEnabledAgainFromTheirList) {
  TForm active(nullptr), other(nullptr), hidden(nullptr);
  // Visible without a window: set as a form file would, with no showing.
  other.TControl::SetVisible(true);
  active.TControl::SetVisible(true);
  TTaskWindowList list = DisableTaskWindows(&active);
  // The list holds only what was disabled here: active is exempt and hidden is not visible, so
  // enabling from the list touches no other form.
  EXPECT_EQ(list, (TTaskWindowList{&other}));
  EXPECT_FALSE(other.Enabled());
  EXPECT_TRUE(active.Enabled());
  EXPECT_TRUE(hidden.Enabled());
  EnableTaskWindows(list);
  EXPECT_TRUE(other.Enabled());
}

}  // namespace
}  // namespace vcl
