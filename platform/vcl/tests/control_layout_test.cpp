// Alignment, anchors, client areas, constraints and inherited fonts and colours, worked out
// by the controls themselves: no window is made.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/application.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"

namespace vcl {
namespace {

using enum TAnchorKind;

TRect boundsOf(const TControl& c) { return c.BoundsRect(); }

// A plain panel: no bevels, so its client area is all of it.
std::unique_ptr<TPanel> plainPanel(int32_t width, int32_t height) {
  auto panel = std::make_unique<TPanel>(nullptr);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetBounds(0, 0, width, height);
  return panel;
}

// Bounds come before the alignment because they supply a band's thickness and its place among
// bands of the same side. The panel has no owner; its parent destroys it.
TPanel* childPanel(TWinControl& parent, TAlign align, TRect bounds) {
  auto* child = new TPanel(nullptr);
  child->SetBoundsRect(bounds);
  child->SetParent(&parent);
  child->SetAlign(align);
  return child;
}

TEST(Align, BandsTakeTheirSidesInOrderAndTheClientTheRest) {
  auto parent = plainPanel(200, 100);
  // The controls are added in the reverse of the order in which they take room: top and bottom get
  // the full width, left and right the height between them, and the client what is left. Of 200 x
  // 100 that is 200 - 30 - 40 = 130 by 100 - 10 - 20 = 70.
  TPanel* client = childPanel(*parent, TAlign::alClient, Bounds(5, 5, 5, 5));
  TPanel* right = childPanel(*parent, TAlign::alRight, Bounds(0, 0, 40, 5));
  TPanel* left = childPanel(*parent, TAlign::alLeft, Bounds(0, 0, 30, 5));
  TPanel* bottom = childPanel(*parent, TAlign::alBottom, Bounds(0, 0, 5, 20));
  TPanel* top = childPanel(*parent, TAlign::alTop, Bounds(0, 0, 5, 10));
  EXPECT_EQ(boundsOf(*top), Bounds(0, 0, 200, 10));
  EXPECT_EQ(boundsOf(*bottom), Bounds(0, 80, 200, 20));
  EXPECT_EQ(boundsOf(*left), Bounds(0, 10, 30, 70));
  EXPECT_EQ(boundsOf(*right), Bounds(160, 10, 40, 70));
  EXPECT_EQ(boundsOf(*client), Bounds(30, 10, 130, 70));

  // Bands keep their thickness and only the rest grows: the client becomes 300 - 70 = 230 by 150 -
  // 30 = 120.
  parent->SetBounds(0, 0, 300, 150);
  EXPECT_EQ(boundsOf(*top), Bounds(0, 0, 300, 10));
  EXPECT_EQ(boundsOf(*bottom), Bounds(0, 130, 300, 20));
  EXPECT_EQ(boundsOf(*left), Bounds(0, 10, 30, 120));
  EXPECT_EQ(boundsOf(*right), Bounds(260, 10, 40, 120));
  EXPECT_EQ(boundsOf(*client), Bounds(30, 10, 230, 120));

  // A band that goes out of sight gives its room to the others.
  top->SetVisible(false);
  // The 10 pixels of the hidden band go to the left band and the client, which now start at 0 and
  // are 120 + 10 high.
  EXPECT_EQ(boundsOf(*left), Bounds(0, 0, 30, 130));
  EXPECT_EQ(boundsOf(*client), Bounds(30, 0, 230, 130));
}

TEST(Align, BandsOfOneSideStackByPositionAndTheMovedOneKeepsItsPlace) {
  auto parent = plainPanel(100, 100);
  TPanel* a = childPanel(*parent, TAlign::alTop, Bounds(0, 0, 10, 10));
  // The 50 only places b after a; the layout then moves it up against a, to 10.
  TPanel* b = childPanel(*parent, TAlign::alTop, Bounds(0, 50, 10, 20));
  EXPECT_EQ(boundsOf(*a), Bounds(0, 0, 100, 10));
  EXPECT_EQ(boundsOf(*b), Bounds(0, 10, 100, 20));
  // Dragging b above a puts it first.
  b->SetTop(0);
  // Both tops are now 0, and the control that was moved wins the tie.
  EXPECT_EQ(boundsOf(*b), Bounds(0, 0, 100, 20));
  EXPECT_EQ(boundsOf(*a), Bounds(0, 20, 100, 10));
  // A top band turned into a left one keeps its thickness as its width.
  b->SetAlign(TAlign::alLeft);
  EXPECT_EQ(boundsOf(*a), Bounds(0, 0, 100, 10));
  // The top band a is laid out first and takes 10 of the height, so b is 90 high; its old height
  // of 20 is now its width.
  EXPECT_EQ(boundsOf(*b), Bounds(0, 10, 20, 90));
  // Setting the alignment also sets the anchors, to the sides the band touches.
  EXPECT_EQ(b->Anchors(), (TAnchors{akLeft, akTop, akBottom}));
}

TEST(Align, ThePanelsBordersAndBevelsAreOutsideItsClientArea) {
  auto parent = std::make_unique<TPanel>(nullptr);
  parent->SetBounds(0, 0, 100, 60);
  parent->SetBevelOuter(TBevelCut::bvRaised);
  parent->SetBevelInner(TBevelCut::bvLowered);
  parent->SetBevelWidth(2);
  parent->SetBorderWidth(3);
  TPanel* client = childPanel(*parent, TAlign::alClient, Bounds(0, 0, 1, 1));
  // Two bevels of 2 and a border of 3 take 7 from each side: 100 - 7 = 93 and 60 - 7 = 53. TRect
  // holds edges, whereas Bounds takes a width and a height.
  EXPECT_EQ(boundsOf(*client), (TRect{7, 7, 93, 53}));
  auto group = std::make_unique<TGroupBox>(nullptr);
  group->SetBounds(0, 0, 100, 60);
  TPanel* inGroup = childPanel(*group, TAlign::alClient, Bounds(0, 0, 1, 1));
  // A group box leaves 15 pixels at the top and 2 on each other side.
  EXPECT_EQ(boundsOf(*inGroup), (TRect{2, 15, 98, 58}));
}

TEST(Anchors, KeepTheDistancesTheyHoldWhenTheParentResizes) {
  struct Case {
    const char* name;
    TAnchors anchors;
    TRect after;
  };
  // The parent grows from 200 x 100 to 300 x 160; the child starts at 10, 20, 50 x 30.
  const Case cases[] = {
      {"left top", {akLeft, akTop}, Bounds(10, 20, 50, 30)},
      {"right top", {akRight, akTop}, Bounds(110, 20, 50, 30)},
      {"left right", {akLeft, akRight, akTop}, Bounds(10, 20, 150, 30)},
      {"all four", {akLeft, akTop, akRight, akBottom}, Bounds(10, 20, 150, 90)},
      {"bottom", {akLeft, akBottom}, Bounds(10, 80, 50, 30)},
      {"none: the middle keeps its proportion", {}, Bounds(27, 41, 50, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = plainPanel(200, 100);
    auto* child = new TPanel(nullptr);
    child->SetBounds(10, 20, 50, 30);
    child->SetParent(parent.get());
    // Set while the parent is still 200 x 100, so the distances to be kept are those of the
    // starting layout.
    child->SetAnchors(c.anchors);
    parent->SetBounds(0, 0, 300, 160);
    // Growth is 100 across and 60 down. With both left and right held, the width becomes 50 + 100;
    // with right alone, the child moves from 10 to 110. With no anchors its middle scales: 35 x
    // 300 / 200 = 52.5, less half the width gives 27.5, cut to 27; down, 35 x 160 / 100 - 15 = 41.
    EXPECT_EQ(boundsOf(*child), c.after);
    // Shrinking back restores the start.
    parent->SetBounds(0, 0, 200, 100);
    // Without anchors the position was rounded on the way out, so an exact return is not asked
    // for.
    if (c.anchors != TAnchors{}) {
      EXPECT_EQ(boundsOf(*child), Bounds(10, 20, 50, 30));
    }
  }
}

TEST(FormFrame, TheBorderStyleDecidesHowMuchOfTheWindowIsClientArea) {
  struct Case {
    TFormBorderStyle style;
    int32_t extraWidth, extraHeight;
  };
  // The extra is the frame on both sides, plus a caption in the height: bsSizeable has 4 + 4
  // across and 4 + 4 + 19 down. The two tool window styles are 4 lower than the styles with the
  // same frame width.
  const Case cases[] = {
      {TFormBorderStyle::bsNone, 0, 0},         {TFormBorderStyle::bsSingle, 6, 25},
      {TFormBorderStyle::bsSizeable, 8, 27},    {TFormBorderStyle::bsDialog, 6, 25},
      {TFormBorderStyle::bsToolWindow, 6, 21},  {TFormBorderStyle::bsSizeToolWin, 8, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    TForm form(nullptr);
    // The client size is set before the style, so the test shows that a new style resizes the
    // window and leaves the client area alone.
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    form.SetBorderStyle(c.style);
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(form.Width(), 300 + c.extraWidth);
    EXPECT_EQ(form.Height(), 200 + c.extraHeight);
  }
  // A menu bar comes out of the window's height, not the client area's.
  TForm form(nullptr);
  form.SetClientHeight(200);
  // Declared after form, so it is destroyed first and leaves its owner before the form frees what
  // it owns.
  TMainMenu menu(&form);
  auto* item = new TMenuItem(&form);
  item->SetCaption("&File");
  menu.Items()->Add(item);
  form.SetMenu(&menu);
  EXPECT_EQ(form.ClientHeight(), 200);
  // 27 for the frame and caption, as for bsSizeable above, and 19 for the menu bar.
  EXPECT_EQ(form.Height(), 200 + 27 + 19);
  // The client area starts below the upper frame of 4, the caption of 19 and the menu bar of 19.
  EXPECT_EQ(form.ClientOrigin(), (TPoint{form.Left() + 4, form.Top() + 4 + 19 + 19}));
}

TEST(Constraints, LimitTheSizeWhateverAsksForIt) {
  TPanel panel(nullptr);
  panel.Constraints()->SetMinWidth(50);
  panel.Constraints()->SetMaxHeight(40);
  panel.SetBounds(0, 0, 10, 100);
  // The width of 10 is raised to the minimum and the height of 100 cut to the maximum.
  EXPECT_EQ(boundsOf(panel), Bounds(0, 0, 50, 40));
  panel.SetBounds(0, 0, 60, 30);
  panel.Constraints()->SetMaxWidth(55);  // a new limit applies at once
  EXPECT_EQ(boundsOf(panel), Bounds(0, 0, 55, 30));
}

TEST(ParentFontAndColor, FollowTheParentUntilTheControlSetsItsOwn) {
  TForm form(nullptr);
  auto* inherits = new TLabel(&form);
  inherits->SetParent(&form);
  auto* own = new TLabel(&form);
  own->SetParent(&form);
  // Changing the label's own font is enough to turn ParentFont off.
  own->Font()->SetName("Courier New");
  EXPECT_FALSE(own->ParentFont());

  form.Font()->SetSize(12);
  form.SetColor(clYellow);
  EXPECT_EQ(inherits->Font()->Size(), 12);
  // 12 points at 96 pixels an inch are 12 x 96 / 72 = 16 pixels, held as a negative height.
  EXPECT_EQ(inherits->Font()->Height(), -16);
  EXPECT_TRUE(inherits->ParentFont());
  EXPECT_EQ(inherits->Color(), clYellow);
  EXPECT_EQ(own->Font()->Size(), 8);
  EXPECT_EQ(own->Font()->Name(), "Courier New");

  // An edit keeps its window colour: it does not take its parent's.
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  // The form was already yellow when the edit joined it.
  EXPECT_EQ(edit->Color(), clWindow);
  EXPECT_FALSE(edit->ParentColor());
}

TEST(Fonts, SizeAndHeightAreOneMeasureAtNinetySixPixelsAnInch) {
  // Heights are rounded to the nearest pixel: 8 x 96 / 72 = 10.67 gives 11. Sizes are rounded back
  // likewise: 11 x 72 / 96 = 8.25 gives 8.
  const std::pair<int32_t, int32_t> sizes[] = {{8, -11}, {10, -13}, {12, -16}, {9, -12}};
  for (auto [size, height] : sizes) {
    TFont font;
    font.SetSize(size);
    EXPECT_EQ(font.Height(), height);
    EXPECT_EQ(font.Size(), size);
  }
  TFont font;
  int changes = 0;
  // A local struct cannot use the function's variables, so it counts through a pointer.
  struct Counter : TObject {
    int* count;
    void changed(TObject*) { ++*count; }
  } counter;
  counter.count = &changes;
  font.OnChange = MethodHandler<TNotifyEvent, &Counter::changed>(&counter);
  font.SetStyle({TFontStyle::fsBold});
  font.SetStyle({TFontStyle::fsBold});  // no change, no news
  font.SetName("");                     // a font always has a name
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(font.Name(), "MS Sans Serif");
}

TEST(Parents, AControlFindsItsFormAndRefusesItselfAsParent) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  auto* button = new TButton(&form);
  button->SetParent(panel);
  // The search climbs from the button through the panel to the form.
  EXPECT_EQ(GetParentForm(button), &form);
  TButton loose(nullptr);
  loose.SetName("Loose");
  EXPECT_EQ(GetParentForm(&loose), nullptr);
  try {
    ValidParentForm(&loose);
    ADD_FAILURE() << "no form, no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.message(), "Control 'Loose' has no parent window");
  }
  EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);
  // Moving a control to another parent takes it out of the first.
  button->SetParent(&form);
  EXPECT_EQ(panel->ControlCount(), 0);
  // The panel and the button: the refused SetParent left the panel where it was.
  EXPECT_EQ(form.ControlCount(), 2);
}

TEST(Parents, AParentDestroysTheControlsItHoldsWhoeverOwnsThem) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto panel = std::make_unique<TPanel>(nullptr);
  auto* button = new TButton(owner.get());
  button->SetParent(panel.get());
  panel.reset();
  // The button also left its owner's list, so the owner does not free it a second time.
  EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST(TabOrder, IsThePlaceAmongTheParentsFocusableControls) {
  TForm form(nullptr);
  TEdit* edits[3];
  for (TEdit*& e : edits) {
    e = new TEdit(&form);
    e->SetParent(&form);
  }
  EXPECT_EQ(edits[2]->TabOrder(), 2);
  // Moving the last edit to the front shifts the other two back by one.
  edits[2]->SetTabOrder(0);
  EXPECT_EQ(edits[2]->TabOrder(), 0);
  EXPECT_EQ(edits[0]->TabOrder(), 1);
  EXPECT_EQ(edits[1]->TabOrder(), 2);
  // An order given before the parent is taken when the control gets one.
  auto* late = new TEdit(&form);
  // Joining after three edits would give it place 3; the order asked for earlier puts it at 1.
  late->SetTabOrder(1);
  late->SetParent(&form);
  EXPECT_EQ(late->TabOrder(), 1);
}

TEST(TabOrder, AControlThatIsDestroyedLeavesItsParentsOrder) {
  TForm form(nullptr);
  auto* first = new TEdit(&form);
  first->SetParent(&form);
  auto* second = new TEdit(&form);
  second->SetParent(&form);
  delete first;
  // The second edit moves up from 1, and the form drops the first both as its owner and as its
  // parent.
  EXPECT_EQ(second->TabOrder(), 0);
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.ControlCount(), 1);
}

}  // namespace
}  // namespace vcl
