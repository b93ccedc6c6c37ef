// Public methods in the class information: found by name along the class chain, and called
// through their adapters with variants in dispatch order.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/automation/variant_ops.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"

namespace vcl {
namespace {

using automation::Variant;
using automation::VariantHolder;

// Objects travel as integers here: the address of the object.
TObject* objectFromInteger(const Variant& value) {
  // A variant of any type other than varInt64 is read as nil.
  return value.vt == automation::varInt64 ? reinterpret_cast<TObject*>(value.llVal) : nullptr;
}
void objectToInteger(Variant& value, TObject* object) { value = Variant::fromInt64(reinterpret_cast<intptr_t>(object)); }
// The pair of conversions handed to each Call, through which objects pass in both directions, as
// arguments and as results.
constexpr TObjectValues kObjects{&objectFromInteger, &objectToInteger};

Variant objectValue(TObject* object) { return Variant::fromInt64(reinterpret_cast<intptr_t>(object)); }

// Calls the public method name of object with args given in declaration order.
VariantHolder call(TObject& object, const char* name, std::vector<Variant> args = {}) {
  // The lookup starts at the object's actual class. An unknown name throws, which fails the
  // calling test.
  const TPublicMethod* method = object.ClassType()->FindPublicMethod(name);
  if (!method) throw std::runtime_error(std::string("no public method ") + name);
  EXPECT_EQ(method->ParamCount, static_cast<int32_t>(args.size())) << name;
  // The adapter expects the last argument first: SetBounds with 1, 2, 30, 40 is passed as 40, 30,
  // 2, 1.
  std::reverse(args.begin(), args.end());  // dispatch order
  VariantHolder result;
  method->Call(&object, args.data(), result.get(), kObjects);
  // The arguments are cleared here once the call is done, so callers can pass fresh variants,
  // strings included, and need not release them.
  for (Variant& a : args) automation::variantClear(a);
  return result;
}

TEST(PublicMethodsTest, AreFoundWithoutRegardToCaseAlongTheClassChainAndBelongOnlyToIt) {
  struct Case {
    const TClass* cls;
    const char* name;
    const TClass* owner;  // whose table holds it; nil: not found
  };
  // The owner is the class whose table holds the method, which can be an ancestor of the class
  // searched: Click of TBitBtn is found in TButton, and SetFocus of TButton in TWinControl.
  const Case cases[] = {
      {&TButton::staticClass(), "click", &TButton::staticClass()},
      {&TBitBtn::staticClass(), "Click", &TButton::staticClass()},
      {&TButton::staticClass(), "SETFOCUS", &TWinControl::staticClass()},
      {&TButton::staticClass(), "BringToFront", &TControl::staticClass()},
      {&TMemo::staticClass(), "SelectAll", &TCustomEdit::staticClass()},
      {&TLabel::staticClass(), "SetFocus", nullptr},  // drawn in its parent: never focused
      {&TLabel::staticClass(), "Click", nullptr},
      {&TMenuItem::staticClass(), "Click", &TMenuItem::staticClass()},
  };
  for (const Case& c : cases) {
    const TPublicMethod* m = c.cls->FindPublicMethod(c.name);
    if (!c.owner) {
      EXPECT_EQ(m, nullptr) << c.cls->ClassName << "." << c.name;
      continue;
    }
    ASSERT_NE(m, nullptr) << c.cls->ClassName << "." << c.name;
    EXPECT_TRUE(c.owner->OwnsPublicMethod(m)) << c.name;
    // Ownership holds along the whole chain, so the class searched must accept the method as well
    // as the ancestor that holds it.
    EXPECT_TRUE(c.cls->OwnsPublicMethod(m)) << c.name;
  }
  // SelectAll comes from TCustomEdit, which is not among the ancestors of TButton.
  const TPublicMethod* selectAll = TEdit::staticClass().FindPublicMethod("SelectAll");
  EXPECT_FALSE(TButton::staticClass().OwnsPublicMethod(selectAll)) << "another branch's method is no member";
}

TEST(PublicMethodsTest, ArgumentsArriveInDeclarationOrderAndResultsComeBackAsVariants) {
  TButton button(nullptr);
  // Four different values, so that swapped arguments would show in the bounds.
  call(button, "SetBounds", {Variant::fromInt(1), Variant::fromInt(2), Variant::fromInt(30), Variant::fromInt(40)});
  EXPECT_EQ(button.BoundsRect(), Bounds(1, 2, 30, 40));

  VariantHolder focusable = call(button, "CanFocus");
  EXPECT_EQ(focusable->vt, automation::varBoolean);
  EXPECT_FALSE(focusable->boolVal) << "no form to be focused on";

  TMenuItem root(nullptr);
  auto* first = new TMenuItem(nullptr);  // the root frees the items it holds
  auto* second = new TMenuItem(nullptr);
  first->SetCaption("First");
  call(root, "Add", {objectValue(first)});
  call(root, "Insert", {Variant::fromInt(0), objectValue(second)});
  EXPECT_EQ(root.Items(0), second);
  // Second was inserted at 0, which pushed first to index 1. An index comes back in lVal, while an
  // object comes back as its address in llVal.
  EXPECT_EQ(call(root, "IndexOf", {objectValue(first)})->lVal, 1);
  EXPECT_EQ(call(root, "Find", {Variant::fromString("First")})->llVal, reinterpret_cast<intptr_t>(first));
  // The address is that of a real object, but a button is no menu item. The method receives nil
  // for it, and the count stays at 2.
  call(root, "Add", {objectValue(&button)});
  EXPECT_EQ(root.Count(), 2) << "an object of another class arrives as nil";
  call(root, "Clear");
  EXPECT_EQ(root.Count(), 0);
}

TEST(PublicMethodsTest, ClickFiresOnClickAndAButtonGivesItsFormItsModalResult) {
  TForm form(nullptr);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->ModalResult = mrOk;
  int clicks = 0;
  // Reaches the test's counter through a pointer, because a local struct cannot use the local
  // variables of the function around it.
  struct Counter : TObject {
    int* count;
    void clicked(TObject*) { ++*count; }
  } counter;
  counter.count = &clicks;
  button->OnClick = MethodHandler<TNotifyEvent, &Counter::clicked>(&counter);
  call(*button, "Click");
  EXPECT_EQ(clicks, 1);
  // The form takes the button's ModalResult even though it was never shown, modally or otherwise.
  EXPECT_EQ(form.ModalResult(), mrOk);

  TEdit edit(nullptr);
  edit.SetText("some text");
  // The edit has no parent and is never shown, so selecting and clearing must work on the
  // control's own text.
  call(edit, "SelectAll");
  EXPECT_EQ(edit.SelText(), "some text");
  call(edit, "Clear");
  EXPECT_EQ(edit.Text(), "");
}

}  // namespace
}  // namespace vcl
