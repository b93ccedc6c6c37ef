// The visual classes read from and written to form files: the properties they stream
// themselves (designed sizes, explicit bounds, pictures) and their collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/vcl/buttons.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/string_stream.h"
#include "platform/vcl/visual_classes.h"

namespace vcl {
namespace {

// Turns form text into the binary form and builds the component from that, so a test goes through
// the parser and the reader together. The classes are registered first because the reader finds
// them by the names in the text. A root of another type fails the expectation, is freed and gives
// null, so callers check the result before using it.
template <class T>
std::unique_ptr<T> readForm(const std::string& text) {
  RegisterVisualClasses();
  TStringStream source(text);
  TMemoryStream binary;
  ObjectTextToBinary(source, binary);
  // The conversion leaves the position behind the data, and the reader starts from the position.
  binary.SetPosition(0);
  std::unique_ptr<TComponent> root(binary.ReadComponent(nullptr));
  auto* typed = dynamic_cast<T*>(root.get());
  EXPECT_NE(typed, nullptr);
  // Ownership passes to the typed pointer only if the cast succeeded; otherwise root still frees
  // the component.
  if (typed) root.release();
  return std::unique_ptr<T>(typed);
}

// The way back, from component through binary to text. Carriage returns are dropped, so that
// expected texts can be written with plain line feeds.
std::string writeForm(TComponent* root) {
  TMemoryStream binary;
  binary.WriteComponent(root);
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(binary, text);
  std::string lines = text.DataString();
  std::erase(lines, '\r');
  return lines;
}

// The text without its layout (indents, line breaks), to find a value however it is wrapped.
std::string compact(std::string text) {
  // Blanks inside quoted strings go as well, so text to be found must be compacted too or contain
  // none.
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return text;
}

// Looks in the root even for controls nested in a panel, because the root owns what is read from
// its form. A missing name and a wrong type both give null.
template <class T>
T* child(TComponent& root, const char* name) {
  auto* found = dynamic_cast<T*>(root.FindComponent(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Distances to the right and bottom must be measured against DesignSize, not against the panel's
// size at that moment. Button1 ends at 175, which is 6 above the designed 181. Measured while the
// panel still fills the form's 200, the distance would be 25, and the button would end up at 131
// instead of 150.
TEST(VisualStreaming, AnchorsKeepTheirDesignedDistancesWhenTheParentSettlesAfterwards) {
  // The client panel is read before the status bar that takes its bottom: while its
  // children are read it is taller than it ends up.
  const std::string text =
      "object Form1: TForm\n"
      "  ClientHeight = 200\n  ClientWidth = 300\n"
      "  object Panel1: TPanel\n"
      "    Left = 0\n    Top = 0\n    Width = 300\n    Height = 181\n"
      "    Align = alClient\n    BevelOuter = bvNone\n"
      "    DesignSize = (\n      300\n      181)\n"
      "    object Button1: TButton\n"
      "      Left = 200\n      Top = 150\n      Width = 75\n      Height = 25\n"
      "      Anchors = [akRight, akBottom]\n"
      "    end\n"
      "    object Memo1: TMemo\n"
      "      Left = 8\n      Top = 8\n      Width = 284\n      Height = 130\n"
      "      Anchors = [akLeft, akTop, akRight, akBottom]\n"
      "    end\n"
      "  end\n"
      "  object StatusBar1: TStatusBar\n"
      "    Top = 181\n    Width = 300\n    Height = 19\n"
      "  end\n"
      "end\n";
  auto form = readForm<TForm>(text);
  ASSERT_TRUE(form);
  // The form's 200 less the status bar's 19 leave 181, the height the panel was designed with.
  EXPECT_EQ(child<TPanel>(*form, "Panel1")->BoundsRect(), Bounds(0, 0, 300, 181));
  EXPECT_EQ(child<TButton>(*form, "Button1")->BoundsRect(), Bounds(200, 150, 75, 25));
  EXPECT_EQ(child<TMemo>(*form, "Memo1")->BoundsRect(), Bounds(8, 8, 284, 130));

  // The rules hold for later resizes, and the size is written for the next reading.
  form->SetClientWidth(400);
  // The panel grows by 100 with the form; a control anchored right but not left moves by that much
  // and keeps its width.
  EXPECT_EQ(child<TButton>(*form, "Button1")->BoundsRect(), Bounds(300, 150, 75, 25));
  const std::string written = writeForm(form.get());
  // The size written is the present one, 400 by 181, because the distances now hold against it.
  EXPECT_NE(compact(written).find("DesignSize=(400181)"), std::string::npos) << written;
  // A parent whose children keep the default anchors has none.
  EXPECT_EQ(written.find("DesignSize", written.find("DesignSize") + 1), std::string::npos) << written;
}

// The names of the properties a component's block sets in a written form's text.
std::set<std::string> propertiesOf(const std::string& text, const std::string& component) {
  // Collects the names in front of " = " within one component's block, dotted ones such as
  // "Font.Name" as a whole. The further lines of a wrapped value contain no such sign and add
  // nothing.
  std::set<std::string> names;
  std::istringstream lines(text);
  std::string line;
  bool inside = false;
  while (std::getline(lines, line)) {
    // Takes off the indent, so a nested block is recognised at any depth; a line of blanks becomes
    // empty.
    line.erase(0, line.find_first_not_of(' '));
    // The colon ends the name, so "CheckBox1" does not match "CheckBox10".
    if (line.starts_with("object " + component + ":")) {
      inside = true;
    } else if (inside) {
      // A component's own properties stand before its children, so the first nested object ends
      // the block as its "end" does.
      if (line.starts_with("object ") || line == "end") break;
      if (size_t eq = line.find(" = "); eq != std::string::npos) names.insert(line.substr(0, eq));
    }
  }
  return names;
}

// A value taken from the parent is left out, since reading takes it from the parent again. Setting
// the value cuts the tie, and so does setting the Parent property to False; then both the value
// and the broken tie must be written, or the next reading would take the parent's value.
TEST(VisualStreaming, WhatAControlTakesFromItsParentOrItsAlignmentIsNotWritten) {
  struct Case {
    const char* settings;  // of the check box inside the panel
    std::set<std::string> written;
    std::set<std::string> notWritten;
  };
  // Anchors follow the alignment and are left out while they match it. With alRight the control
  // would also be anchored to the bottom, so akTop and akRight alone differ and are written.
  const Case cases[] = {
      {"", {}, {"Font.Name", "Font.Height", "Color", "ParentColor", "ShowHint", "ParentShowHint", "Ctl3D", "ParentCtl3D",
                "ParentFont", "Anchors"}},
      {"Font.Name = 'Arial'", {"Font.Name", "ParentFont"}, {"Color", "ShowHint", "Ctl3D"}},
      {"ParentFont = False", {"Font.Name", "Font.Height", "ParentFont"}, {}},
      {"Color = clBlue", {"Color", "ParentColor"}, {"Font.Name"}},
      {"ParentColor = False", {"Color", "ParentColor"}, {}},
      {"ShowHint = False", {"ShowHint", "ParentShowHint"}, {"Color"}},
      {"ParentShowHint = False", {"ShowHint", "ParentShowHint"}, {}},
      {"Ctl3D = True", {"Ctl3D", "ParentCtl3D"}, {}},
      {"ParentCtl3D = False", {"Ctl3D", "ParentCtl3D"}, {}},
      {"Align = alTop", {"Align"}, {"Anchors"}},
      {"Align = alClient", {"Align"}, {"Anchors"}},
      {"Align = alRight\n Anchors = [akTop, akRight]", {"Align", "Anchors"}, {}},
      {"Anchors = [akRight, akBottom]", {"Anchors"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // The panel's colour, font, hint and 3D settings differ from the usual ones, so a value that
    // leaks from the panel into the check box's block is noticed.
    std::unique_ptr<TForm> form = readForm<TForm>(
        "object Form1: TForm\n"
        "  object Panel1: TPanel\n"
        "    Width = 200\n    Height = 100\n"
        "    Color = clRed\n    Ctl3D = False\n    ShowHint = True\n"
        "    Font.Name = 'Courier New'\n    Font.Height = -16\n"
        "    object CheckBox1: TCheckBox\n"
        "      Width = 80\n      Height = 20\n" +
        std::string(c.settings) +
        "\n    end\n"
        "  end\n"
        "end\n");
    ASSERT_NE(form, nullptr);
    // Reads the check box's block alone; the panel writes the same property names for itself.
    const std::set<std::string> names = propertiesOf(writeForm(form.get()), "CheckBox1");
    for (const std::string& name : c.written) EXPECT_TRUE(names.contains(name)) << name << " is not written";
    for (const std::string& name : c.notWritten) EXPECT_FALSE(names.contains(name)) << name << " is written";
  }
}

// Margins not named in the text are 3. The top and bottom controls take their strips across the
// whole width first, left and right share the height between them, and the client gets the rest.
// Each strip includes the control's margins, so neighbours lie apart by the sum of both.
TEST(VisualStreaming, ControlsAlignedWithMarginsKeepTheirMarginsFreeAroundThem) {
  std::unique_ptr<TForm> form = readForm<TForm>(
      "object Form1: TForm\n"
      "  object Panel1: TPanel\n"
      "    Width = 200\n    Height = 150\n    BevelOuter = bvNone\n"
      "    object Top1: TPanel\n"
      "      AlignWithMargins = True\n      Top = 8\n      Height = 20\n      Margins.Left = 8\n      Margins.Top = 8\n"
      "      Align = alTop\n"
      "    end\n"
      "    object Top2: TEdit\n"
      "      AlignWithMargins = True\n      Top = 34\n      Height = 22\n      Align = alTop\n"
      "    end\n"
      "    object Top3: TPanel\n"
      "      Top = 59\n      Height = 10\n      Align = alTop\n"
      "    end\n"
      "    object Bottom1: TPanel\n"
      "      AlignWithMargins = True\n      Height = 20\n      Margins.Bottom = 5\n      Align = alBottom\n"
      "    end\n"
      "    object Left1: TPanel\n"
      "      AlignWithMargins = True\n      Width = 30\n      Margins.Left = 0\n      Align = alLeft\n"
      "    end\n"
      "    object Right1: TPanel\n"
      "      AlignWithMargins = True\n      Left = 160\n      Width = 30\n      Margins.Right = 10\n      Align = alRight\n"
      "    end\n"
      "    object Client1: TPanel\n"
      "      AlignWithMargins = True\n      Align = alClient\n"
      "    end\n"
      "  end\n"
      "end\n");
  ASSERT_NE(form, nullptr);
  struct Place {
    const char* name;
    TRect bounds;
  };
  // The client shows the whole sum. Left1 and its margin end at 33, Right1's margin begins at 157,
  // and 3 more on each side leave 36 to 154, a width of 118. From top to bottom, 69 to 122 less 3
  // at each end is 72 to 119, a height of 47.
  const Place places[] = {
      {"Top1", Bounds(8, 8, 200 - 8 - 3, 20)},      // top 8 + 20 + 3 below: 31
      {"Top2", Bounds(3, 34, 200 - 6, 22)},         // 31 + 3 above, 22, 3 below: 59
      {"Top3", Bounds(0, 59, 200, 10)},             // no margins: 59 to 69
      {"Bottom1", Bounds(3, 150 - 5 - 20, 194, 20)},  // 3 above it: the rest ends at 122
      {"Left1", Bounds(0, 72, 30, 122 - 69 - 6)},   // 69 + 3 to 122 - 3; 3 right of it: 33
      {"Right1", Bounds(200 - 10 - 30, 72, 30, 47)},  // 3 left of it: the rest ends at 157
      {"Client1", Bounds(36, 72, 157 - 33 - 6, 47)},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    auto* control = child<TControl>(*form, p.name);
    // Stops the test, because the next line uses the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->BoundsRect(), p.bounds) << control->Left() << ", " << control->Top() << ", "
                                                 << control->Width() << ", " << control->Height();
  }
  // The margins read survive writing.
  const std::string written = compact(writeForm(form.get()));
  // One unbroken run checks the order of the properties as well as their values.
  EXPECT_NE(written.find("Align=alTopAlignWithMargins=TrueMargins.Left=8Margins.Top=8"), std::string::npos) << written;
}

// The alignment puts the panel at left 0 with a width of 300, yet the explicit 8 and 120 must come
// back unchanged. They are remembered beside the real bounds and are not recomputed from them.
TEST(VisualStreaming, ExplicitBoundsAreKeptWhileAlignmentMovesTheControl) {
  const std::string text =
      "object Form1: TForm\n"
      "  ClientHeight = 200\n  ClientWidth = 300\n"
      "  object Panel1: TPanel\n"
      "    Left = 0\n    Top = 0\n    Width = 300\n    Height = 41\n"
      "    Align = alTop\n"
      "    ExplicitLeft = 8\n    ExplicitWidth = 120\n"
      "  end\n"
      "end\n";
  auto form = readForm<TForm>(text);
  ASSERT_TRUE(form);
  const std::string written = writeForm(form.get());
  EXPECT_NE(compact(written).find("ExplicitLeft=8ExplicitWidth=120"), std::string::npos) << written;
  // Neither of these two was in the text read, so neither may appear in the text written.
  EXPECT_EQ(written.find("ExplicitTop"), std::string::npos) << written;
  EXPECT_EQ(written.find("ExplicitHeight"), std::string::npos) << written;
}

TEST(VisualStreaming, ADataModuleKeepsItsDesignedPlaceAndSize) {
  const std::string text =
      "object DataModule1: TDataModule\n"
      "  OldCreateOrder = False\n"
      "  Left = 192\n  Top = 107\n"
      "  Height = 150\n  HorizontalOffset = 10\n  VerticalOffset = 20\n  Width = 215\n"
      "end\n";
  auto module = readForm<TDataModule>(text);
  ASSERT_TRUE(module);
  // The x is the Width and the y is the Height, although the text names Height first.
  EXPECT_EQ(module->DesignSize, (TPoint{215, 150}));
  EXPECT_EQ(module->DesignOffset, (TPoint{10, 20}));
  // Compares the full text without compacting, so the order and indents of the properties count
  // too.
  EXPECT_EQ(writeForm(module.get()), text);
}

TEST(VisualStreaming, StatusPanelsStreamAsACollectionAndReachTheBar) {
  const std::string text =
      "object StatusBar1: TStatusBar\n"
      "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 19\n"
      "  Panels = <\n"
      "    item\n      Text = 'Ready.'\n      Width = 120\n    end\n"
      "    item\n      Alignment = taCenter\n      Bevel = pbRaised\n      Width = 50\n    end>\n"
      "end\n";
  auto bar = readForm<TStatusBar>(text);
  ASSERT_TRUE(bar);
  // Stops the test before the items are used by index.
  ASSERT_EQ(bar->Panels()->Count(), 2);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Ready.");
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), 120);
  EXPECT_EQ(bar->Panels()->Items(1)->Alignment(), TAlignment::taCenter);
  EXPECT_EQ(bar->Panels()->Items(1)->Bevel(), TStatusPanelBevel::pbRaised);
  // The path is the owner's name followed by the property that holds the collection.
  EXPECT_EQ(bar->Panels()->GetNamePath(), "StatusBar1.Panels");
  // Runs from the collection to the end of the text, including the "end>" that closes the last
  // item.
  const std::string panels = text.substr(text.find("  Panels"));
  // The items must come back exactly as read, so properties they left out, such as the first one's
  // Alignment, are not written.
  EXPECT_NE(writeForm(bar.get()).find(panels), std::string::npos) << writeForm(bar.get());

  TStatusBar copy(nullptr);
  copy.SetPanels(bar->Panels());
  // An item is shown by its text, or by its class name when the text is empty, as in the second
  // panel.
  EXPECT_EQ(copy.Panels()->Items(0)->DisplayName(), "Ready.");
  EXPECT_EQ(copy.Panels()->Items(1)->DisplayName(), "TStatusPanel");
}

// A graphic's data in a form file's hexadecimal text.
std::string hex(std::string_view bytes) {
  // Bytes are taken as unsigned: 0x89 gives the digits 8 and 9, while a negative char would index
  // in front of the table.
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// One length byte and then the characters, so "TIcon" starts with 5. The byte can state at most
// 255.
std::string shortString(std::string_view s) { return std::string(1, static_cast<char>(s.size())) + std::string(s); }

TEST(VisualStreaming, PicturesKeepTheirGraphicsClassAndData) {
  // The explicit length of 8 keeps the zeros in the literal; with "xy" there are 10 bytes, the
  // 0x0A in the third.
  const std::string bmp = std::string("BM\x0A\0\0\0\0\0", 8) + "xy";
  const std::string png = "\x89PNG\r\n\x1A\nIHDR";
  // The size as four bytes, lowest first, in front of the 10 bytes it counts.
  const std::string sized = std::string("\x0A\0\0\0", 4) + bmp;
  // Bitmaps and icons carry their size in front, and the picture holds the data without it. For
  // the other two, everything after the class name is the data, and a class nobody knows keeps its
  // name and bytes so that writing loses nothing.
  struct Case {
    const char* what;
    std::string data;     // the Data value after the class name
    std::string graphic;  // what the picture holds
  } cases[] = {
      {"TBitmap", sized, bmp},
      {"TIcon", std::string("\x04\0\0\0", 4) + std::string("\0\0\1\0", 4), std::string("\0\0\1\0", 4)},
      {"TPngImage", png, png},
      {"TSomeoneElsesImage", "anything at all", "anything at all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = "object Image1: TImage\n  Left = 0\n  Top = 0\n  Width = 105\n  Height = 105\n"
                             "  Picture.Data = {\n    " + hex(shortString(c.what) + c.data) + "}\nend\n";
    auto image = readForm<TImage>(text);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Picture()->GraphicClass(), c.what);
    EXPECT_EQ(image->Picture()->Data(), c.graphic);
    // Written data may be wrapped differently from the input, so both sides are compacted before
    // they are compared.
    EXPECT_NE(compact(writeForm(image.get())).find(compact(text.substr(text.find("Picture.Data")))), std::string::npos)
        << writeForm(image.get());
  }

  // A glyph is a bitmap without a class name.
  const std::string glyph = "object SpeedButton1: TSpeedButton\n  Left = 0\n  Top = 0\n  Width = 23\n  Height = 22\n"
                            "  Glyph.Data = {\n    " + hex(sized) + "}\nend\n";
  // The property's type already says what the data is, so it begins directly with the size.
  auto button = readForm<TSpeedButton>(glyph);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Glyph()->Data(), bmp);
  EXPECT_NE(compact(writeForm(button.get())).find(compact(glyph.substr(glyph.find("Glyph.Data")))), std::string::npos)
      << writeForm(button.get());
}

TEST(VisualStreaming, APictureWhoseSizeSaysMoreThanThereIsIsAReadError) {
  // A size of 0x40, or 64, with 2 bytes behind it, then half of a four-byte size, then no size at
  // all. The lengths are explicit because the literals contain zeros.
  for (std::string data : {std::string("\x40\0\0\0BM", 6), std::string("\x01\0", 2), std::string()}) {
    const std::string text = "object Image1: TImage\n  Picture.Data = {\n    " + hex(shortString("TBitmap") + data) +
                             "}\nend\n";
    EXPECT_THROW(readForm<TImage>(text), EReadError) << hex(data);
  }
  // Here the class name itself is cut short: the length byte says 9 and three characters follow.
  EXPECT_THROW(readForm<TImage>("object Image1: TImage\n  Picture.Data = {\n    09414243}\nend\n"), EReadError);
}

}  // namespace
}  // namespace vcl
