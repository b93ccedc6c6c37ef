/*
 * Streams component trees from form text to binary, into live objects and back, and checks the
 * result at each stage. The sketch classes stand for a small component library: published property
 * tables tell reader and writer what to stream, and a parent link separate from ownership decides
 * the nesting. Most tests go through the fixture's helpers, which convert text to binary, read a
 * root from it and write one out again. Classes must be registered before reading, since the
 * reader finds them by name. References to components not yet made are kept aside and set later,
 * so the order of reading, fixing up and telling components they are loaded is checked as well.
 */
#include "platform/vcl/filer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/classes_errors.h"
#include "platform/vcl/collection.h"
#include "platform/vcl/component_resources.h"
#include "platform/vcl/events.h"
#include "platform/vcl/fixups.h"
#include "platform/vcl/form_handler_names.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/generic_component.h"
#include "platform/vcl/parser.h"
#include "platform/vcl/string_list.h"
#include "platform/vcl/string_stream.h"
#include "platform/win32/tests/test_support.h"

namespace vcl {
namespace {

using ::testing::ElementsAre;

// The ordinals double as bit numbers in TEdges: edTop is bit 1 and edLeft bit 3.
enum class TEdge : uint8_t { edNone, edTop, edBottom, edLeft };
using TEdges = TSet<TEdge>;
// Has no enumerators but a fixed underlying type, so it can hold any 32-bit number. Names come
// from kTints: 0xFF00 is streamed as tnGreen, while 77 has no name and is streamed as a number.
enum TTint : int32_t {};
VCL_DECLARE_TYPE_INFO(TEdge);
VCL_DECLARE_TYPE_INFO(TEdges);
VCL_DECLARE_TYPE_INFO(TTint);
// The names are listed in ordinal order, starting at 0, and have to follow the enum if it changes.
VCL_ENUM_TYPE_INFO(TEdge, "edNone", "edTop", "edBottom", "edLeft")
VCL_SET_TYPE_INFO(TEdges)
constexpr TIdentMapEntry kTints[] = {{0xFF, "tnRed"}, {0xFF00, "tnGreen"}};
VCL_IDENT_TYPE_INFO(TTint, kTints)

class TSketchFont : public TPersistent {
  VCL_CLASS
 public:
  std::string Name;
  // Has to equal the default of 8 in the property table. A value equal to the default is not
  // written, so on reading it back the object keeps whatever this initialiser gave it.
  int32_t Size = 8;
};

// There is no factory, because a font is not created from a stream: it is part of its panel and is
// read in place.
const TClass& TSketchFont::staticClass() {
  static const TClass info("TSketchFont", &TPersistent::staticClass(), nullptr,
                           {publishedProperty<&TSketchFont::Name, &TSketchFont::Name>("Name"),
                            publishedProperty<&TSketchFont::Size, &TSketchFont::Size>("Size", 8)});
  return info;
}

class TSketchItem : public TCollectionItem {
  VCL_CLASS
 public:
  std::string Caption;
  // The same pairing with the published default as for the font size: item 'A' in kForm is written
  // without a Width, the second item with its 70.
  int32_t Width = 50;
};

const TClass& TSketchItem::staticClass() {
  static const TClass info("TSketchItem", &TCollectionItem::staticClass(), []() -> TObject* { return new TSketchItem(); },
                           {publishedProperty<&TSketchItem::Caption, &TSketchItem::Caption>("Caption"),
                            publishedProperty<&TSketchItem::Width, &TSketchItem::Width>("Width", 50)});
  return info;
}

// A control of a sketch, which has a parent as a control does; its children are the
// controls it parents.
class TSketchPanel : public TComponent {
  VCL_CLASS
 public:
  explicit TSketchPanel(TComponent* owner) : TComponent(owner) {}
  // Unlinks both ways, so that neither the parent's list nor a child's parent pointer is left
  // pointing at a freed panel. Children are not deleted here, as parenting is not ownership; they
  // belong to their owner.
  ~TSketchPanel() override {
    SetParentComponent(nullptr);
    for (TSketchPanel* child : children) child->parent = nullptr;
  }

  int32_t Width = 0;
  TEdge Align = TEdge::edNone;
  TEdges Anchors{TEdge::edTop, TEdge::edLeft};
  bool Visible = true;
  double Ratio = 0;
  int64_t Big = 0;
  std::string Caption;
  TTint Tint{};
  // Not owned. The stream holds only a name, which may refer to a component that comes later or
  // sits in another root, so this can stay null until the reference is resolved.
  TComponent* Buddy = nullptr;
  TNotifyEvent OnClick;
  TSketchFont* Font() const { return font.get(); }
  TStringList* Lines() const { return lines.get(); }
  TCollection* Columns() const { return columns.get(); }

  std::vector<std::string> events;  // what happened while loading

  // Passes on children by parent alone, whoever owns them; the root argument is not used.
  void GetChildren(const TChildProc& proc, TComponent*) override {
    for (TSketchPanel* child : children) proc(child);
  }
  TComponent* GetParentComponent() const override { return parent; }
  bool HasParent() const override { return true; }
  // Leaves the old parent's list before joining the new one, so a panel is in one list at most.
  // Null, or a component that is not a panel, leaves it without a parent. Setting the same parent
  // again moves it to the end of the list, and with that its place in the stream.
  void SetParentComponent(TComponent* value) override {
    if (parent) std::erase(parent->children, this);
    parent = dynamic_cast<TSketchPanel*>(value);
    if (parent) parent->children.push_back(this);
  }
  // Records the buddy as it is at this moment, which lets a test see whether references were set
  // before the call.
  void Loaded() override {
    TComponent::Loaded();
    events.push_back(std::string("loaded, buddy ") + (Buddy ? Buddy->Name() : "nil"));
  }

 private:
  std::unique_ptr<TSketchFont> font = std::make_unique<TSketchFont>();
  std::unique_ptr<TStringList> lines = std::make_unique<TStringList>();
  // Knows the class of its items from the start, which is why TSketchItem need not be registered
  // for reading.
  std::unique_ptr<TCollection> columns = std::make_unique<TCollection>(TSketchItem::staticClass(), this);
  TSketchPanel* parent = nullptr;
  std::vector<TSketchPanel*> children;
};

// The order of the entries is the order in which properties are written, and the expected texts
// below rely on it. The defaults repeat the field initialisers as ordinals: 0b1010 for Anchors is
// bits 1 and 3, edTop and edLeft. Font, Lines and Columns have only a getter, so reading fills the
// object the panel already has and cannot replace it.
const TClass& TSketchPanel::staticClass() {
  static const TClass info(
      "TSketchPanel", &TComponent::staticClass(), []() -> TObject* { return new TSketchPanel(nullptr); },
      {publishedProperty<&TSketchPanel::Width, &TSketchPanel::Width>("Width", 0),
       publishedProperty<&TSketchPanel::Align, &TSketchPanel::Align>("Align", 0),
       publishedProperty<&TSketchPanel::Anchors, &TSketchPanel::Anchors>("Anchors", 0b1010),
       publishedProperty<&TSketchPanel::Visible, &TSketchPanel::Visible>("Visible", 1),
       publishedProperty<&TSketchPanel::Ratio, &TSketchPanel::Ratio>("Ratio"),
       publishedProperty<&TSketchPanel::Big, &TSketchPanel::Big>("Big", 0),
       publishedProperty<&TSketchPanel::Caption, &TSketchPanel::Caption>("Caption"),
       publishedProperty<&TSketchPanel::Tint, &TSketchPanel::Tint>("Tint", 0),
       publishedProperty<&TSketchPanel::Font>("Font"), publishedProperty<&TSketchPanel::Lines>("Lines"),
       publishedProperty<&TSketchPanel::Columns>("Columns"),
       publishedProperty<&TSketchPanel::Buddy, &TSketchPanel::Buddy>("Buddy"),
       publishedProperty<&TSketchPanel::OnClick, &TSketchPanel::OnClick>("OnClick")});
  return info;
}

// Serves as an address to compare with; no test here calls it.
void formClicked(TObject*) {}

// The root of a sketch: streams its controls, then the components it owns that have no parent.
class TSketchForm : public TSketchPanel {
  VCL_CLASS
 public:
  using TSketchPanel::TSketchPanel;
  // Undoes the panel's answer, since a form is a root and is not streamed as somebody's child
  // control.
  bool HasParent() const override { return false; }
  void GetChildren(const TChildProc& proc, TComponent* root) override {
    TSketchPanel::GetChildren(proc, root);
    // Skipping those with a parent keeps nested controls from being written twice: Panel2 is owned
    // by the form but already comes out under Panel1. HasParent of a panel is true even while its
    // parent is null, so an owned panel without a parent is reached by neither pass.
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) proc(Components(i));
  }
};

// Adds no properties of its own, those of the panel being inherited. The last list is the method
// table in which the reader looks up handler names, so FormClick resolves to formClicked.
const TClass& TSketchForm::staticClass() {
  static const TClass info("TSketchForm", &TSketchPanel::staticClass(), []() -> TObject* { return new TSketchForm(nullptr); },
                           {}, {{"FormClick", reinterpret_cast<void*>(&formClicked)}});
  return info;
}

class FilerTest : public ::testing::Test {
 protected:
  // Registers only what is to be made by name. TComponent is needed for Timer1 in kForm; a class
  // that is not registered would be read as a generic component instead.
  FilerTest() {
    RegisterClass(TSketchPanel::staticClass());
    RegisterClass(TSketchForm::staticClass());
    RegisterClass(TComponent::staticClass());
  }
  // The class list is global, so it is cleared again for the next test. One test removes these
  // classes itself, so unregistering has to accept a class that has already left.
  ~FilerTest() override {
    UnRegisterClass(TSketchPanel::staticClass());
    UnRegisterClass(TSketchForm::staticClass());
    UnRegisterClass(TComponent::staticClass());
  }

  static std::string binaryOf(std::string_view text) {
    TStringStream in(text), out;
    ObjectTextToBinary(in, out);
    return out.DataString();
  }
  static std::string textOf(std::string_view binary) {
    TStringStream in(binary), out;
    ObjectBinaryToText(in, out);
    return out.DataString();
  }
  // The setUp callback runs before anything is read, in time to attach error or name handling to
  // the reader. With a null root the reader makes the root itself, and the caller owns it.
  static std::unique_ptr<TComponent> read(std::string_view text, const std::function<void(TReader&)>& setUp = {}) {
    TStringStream in(binaryOf(text));
    TReader reader(in);
    if (setUp) setUp(reader);
    return std::unique_ptr<TComponent>(reader.ReadRootComponent(nullptr));
  }
  static std::string written(TComponent* root, const std::function<void(TWriter&)>& setUp = {}) {
    TStringStream out;
    TWriter writer(out);
    if (setUp) setUp(writer);
    writer.WriteRootComponent(root);
    // The writer buffers, so without this the string could be taken before the last bytes reached
    // the stream; the writer's destructor would run too late for that.
    writer.FlushBuffer();
    return out.DataString();
  }
};

// Covers the property kinds in one form. Panel1 names Panel2 as its buddy before Panel2 has been
// read, Big does not fit in 32 bits, the caption is not ASCII, and Timer1 has a position although
// its class publishes no Left or Top.
const char kForm[] =
    "object Form1: TSketchForm\n"
    "  Caption = 'Жук'\n"
    "  OnClick = FormClick\n"
    "  object Panel1: TSketchPanel\n"
    "    Width = 120\n    Align = edBottom\n    Anchors = [edTop, edBottom]\n    Visible = False\n"
    "    Ratio = 0.25\n    Big = 5000000000\n    Tint = tnGreen\n    Buddy = Panel2\n"
    "    Font.Name = 'Mono'\n    Font.Size = 12\n"
    "    Lines.Strings = (\n      'one'\n      'two')\n"
    "    Columns = <\n      item\n        Caption = 'A'\n      end\n      item\n        Width = 70\n      end>\n"
    "    object Panel2: TSketchPanel\n      Tint = 77\n    end\n"
    "  end\n"
    "  object Timer1: TComponent\n    Left = 16\n    Top = -8\n  end\n"
    "end\n";

TEST_F(FilerTest, ReadsEveryKindOfPropertyChildrenAndReferencesIntoComponents) {
  std::unique_ptr<TComponent> root = read(kForm);
  auto* form = dynamic_cast<TSketchForm*>(root.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Name(), "Form1");
  EXPECT_EQ(form->Caption, "Жук");
  EXPECT_EQ(form->OnClick.Code, reinterpret_cast<void*>(&formClicked));
  // A handler found in the root's method table is bound to the root.
  EXPECT_EQ(form->OnClick.Data, static_cast<TObject*>(form));

  auto* panel = dynamic_cast<TSketchPanel*>(form->FindComponent("Panel1"));
  // Found on the form although it is nested in Panel1: what is read is owned by the root, and only
  // the parent follows the nesting.
  auto* inner = dynamic_cast<TSketchPanel*>(form->FindComponent("Panel2"));
  ASSERT_TRUE(panel && inner);
  EXPECT_EQ(panel->Width, 120);
  EXPECT_EQ(panel->Align, TEdge::edBottom);
  EXPECT_EQ(panel->Anchors, (TEdges{TEdge::edTop, TEdge::edBottom}));
  EXPECT_FALSE(panel->Visible);
  EXPECT_EQ(panel->Ratio, 0.25);
  EXPECT_EQ(panel->Big, 5000000000);
  EXPECT_EQ(panel->Tint, 0xFF00);
  EXPECT_EQ(panel->Font()->Name, "Mono");
  EXPECT_EQ(panel->Font()->Size, 12);
  EXPECT_EQ(panel->Lines()->CommaText(), "one,two");
  ASSERT_EQ(panel->Columns()->Count(), 2);
  EXPECT_EQ(static_cast<TSketchItem*>(panel->Columns()->Items(0))->Caption, "A");
  EXPECT_EQ(static_cast<TSketchItem*>(panel->Columns()->Items(1))->Width, 70);
  EXPECT_EQ(inner->Tint, 77);
  // The forward reference is resolved before anyone is told it is loaded.
  EXPECT_EQ(panel->Buddy, inner);
  EXPECT_THAT(panel->events, ElementsAre("loaded, buddy Panel2"));
  EXPECT_EQ(inner->GetParentComponent(), panel);
  EXPECT_EQ(inner->Owner(), form);
  EXPECT_FALSE(panel->ComponentState() & (csLoading | csReading));

  TComponent* timer = form->FindComponent("Timer1");
  ASSERT_NE(timer, nullptr);
  // Both coordinates are packed into one number, Left in the low 16 bits and Top in the high 16:
  // 16 is 0x0010 and -8 is 0xFFF8.
  EXPECT_EQ(timer->DesignInfo, static_cast<int32_t>(0xFFF80010));  // Left 16, Top -8
}

TEST_F(FilerTest, WritesWhatDiffersFromDefaultsAndReadsBackTheSame) {
  std::unique_ptr<TComponent> root = read(kForm);
  std::string binary = written(root.get());
  // Properties equal to their defaults are missing, such as the form's Width and Anchors. An empty
  // collection is still written as <>, letters outside ASCII become character codes, and lines end
  // in CR LF although the source used LF.
  EXPECT_EQ(textOf(binary),
            "object Form1: TSketchForm\r\n"
            "  Caption = #1046#1091#1082\r\n"
            "  Columns = <>\r\n"
            "  OnClick = FormClick\r\n"
            "  object Panel1: TSketchPanel\r\n"
            "    Width = 120\r\n    Align = edBottom\r\n    Anchors = [edTop, edBottom]\r\n    Visible = False\r\n"
            "    Ratio = 0.25\r\n    Big = 5000000000\r\n    Tint = tnGreen\r\n"
            "    Font.Name = 'Mono'\r\n    Font.Size = 12\r\n"
            "    Lines.Strings = (\r\n      'one'\r\n      'two')\r\n"
            "    Columns = <\r\n      item\r\n        Caption = 'A'\r\n      end\r\n      item\r\n        Width = 70\r\n"
            "      end>\r\n"
            "    Buddy = Panel2\r\n"
            "    object Panel2: TSketchPanel\r\n      Tint = 77\r\n      Columns = <>\r\n    end\r\n"
            "  end\r\n"
            "  object Timer1: TComponent\r\n    Left = 16\r\n    Top = -8\r\n  end\r\n"
            "end\r\n");
  // Goes once more through text, so the bytes match only if neither conversion lost anything.
  std::unique_ptr<TComponent> again = read(textOf(binary));
  EXPECT_EQ(written(again.get()), binary);
}

TEST_F(FilerTest, BadPropertiesAreReadErrorsNamingComponentAndProperty) {
  struct Case {
    const char* property;
    const char* message;
    // Differs for the collection only. Unhandled, the item's error passes out through Columns and
    // is wrapped in a second message; handled, it ends at the item and the outer one never arises.
    const char* handled = nullptr;  // the message OnError sees, when not the same
  };
  // The cases range from unknown names and a path through a string, which has no properties, to
  // values of the wrong kind. Width = 5000000000 is a number, but too large for 32 bits, and Font
  // cannot take a reference to a component.
  const Case cases[] = {
      {"Bogus = 1", "Error reading Panel1.Bogus: Property Bogus does not exist"},
      {"Font.Bogus = 1", "Error reading Panel1.Font.Bogus: Property Bogus does not exist"},
      {"Caption.X = 1", "Error reading Panel1.Caption.X: Invalid property path"},
      {"Align = edMiddle", "Error reading Panel1.Align: Invalid property value"},
      {"Anchors = [edTop, edUp]", "Error reading Panel1.Anchors: Invalid property value"},
      {"Visible = 1", "Error reading Panel1.Visible: Invalid property value"},
      {"Width = 'wide'", "Error reading Panel1.Width: Invalid property value"},
      {"Width = 5000000000", "Error reading Panel1.Width: Invalid property value"},
      {"Tint = tnBlue", "Error reading Panel1.Tint: Invalid property value"},
      {"Font = Panel1", "Error reading Panel1.Font: Invalid property value"},
      {"OnClick = NoSuchHandler", "Error reading Panel1.OnClick: Invalid property value"},
      {"Lines.Strings = 5", "Error reading Panel1.Lines.Strings: Invalid property value"},
      {"Columns = <\n item\n Bogus = 1\n end>",
       "Error reading Panel1.Columns: Error reading TSketchItem.Bogus: Property Bogus does not exist",
       "Error reading TSketchItem.Bogus: Property Bogus does not exist"},
  };
  for (const Case& c : cases) {
    // The Caption after the bad property shows whether exactly the bad value was skipped: stopping
    // short or going too far would lose it.
    std::string text = std::string("object Form1: TSketchForm\n  object Panel1: TSketchPanel\n    ") + c.property +
                       "\n    Caption = 'after'\n  end\nend\n";
    try {
      read(text);
      ADD_FAILURE() << "no error for " << c.property;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    // Handled, the error skips the value and reading goes on with the next property.
    std::vector<std::string> errors;
    std::unique_ptr<TComponent> root = read(text, [&](TReader& reader) {
      reader.OnError = [&](TReader&, std::string_view message, bool& handled) {
        errors.emplace_back(message);
        handled = true;
      };
    });
    EXPECT_THAT(errors, ElementsAre(c.handled ? c.handled : c.message));
    EXPECT_EQ(static_cast<TSketchPanel*>(root->FindComponent("Panel1"))->Caption, "after") << c.property;
  }
}

TEST_F(FilerTest, NamesMustBeIdentifiersAndUniqueAmongTheirOwnersComponents) {
  EXPECT_THROW(read("object F: TSketchForm\n object A: TComponent\n end\n object A: TComponent\n end\nend"),
               EComponentError);
  TComponent owner(nullptr);
  // Declared after its owner on the stack, so it is destroyed first and leaves the owner's list
  // before the owner would free what it owns. The same holds for other below.
  TComponent child(&owner);
  try {
    child.SetName("Not valid");
    ADD_FAILURE();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.message(), "'Not valid' is not a valid component name");
  }
  child.SetName("Fine_1");
  TComponent other(&owner);
  try {
    // Differs from Fine_1 only in case, which makes it the same name; the message quotes the
    // spelling that was asked for.
    other.SetName("FINE_1");
    ADD_FAILURE();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.message(), "A component named FINE_1 already exists");
  }
}

TEST_F(FilerTest, RootNamesTakenByAnotherRootGetANumber) {
  // Static so that the finder can use it without a capture.
  static TComponent* existing = nullptr;
  TComponent taken(nullptr);
  taken.SetName("Form1");
  existing = &taken;
  auto finder = [](std::string_view name) -> TComponent* {
    return existing && rtl::sameName(existing->Name(), name) ? existing : nullptr;
  };
  RegisterFindGlobalComponentProc(finder);
  std::unique_ptr<TComponent> second = read("object Form1: TSketchForm\nend");
  // The first number tried is 1, added after an underscore.
  EXPECT_EQ(second->Name(), "Form1_1");
  // Has to go before taken is destroyed, or later lookups could still reach it through the finder.
  UnregisterFindGlobalComponentProc(finder);
  existing = nullptr;
}

TEST_F(FilerTest, HandlerNamesTheRootLacksGetNumbersAndAreWrittenBack) {
  // Declared ahead of the root and used by both the reading and the writing below, since the
  // numbers stored in the events mean something only together with this list.
  TFormHandlerNames names;
  const char text[] =
      "object Form1: TSketchForm\n  OnClick = FormClick\n"
      "  object A: TSketchPanel\n    OnClick = ButtonClick\n  end\n"
      "  object B: TSketchPanel\n    OnClick = OtherClick\n  end\n"
      "  object C: TSketchPanel\n    OnClick = buttonclick\n  end\nend\n";
  std::unique_ptr<TComponent> root = read(text, [&](TReader& r) { names.AttachTo(r); });
  auto onClick = [&](const char* name) { return static_cast<TSketchPanel*>(root->FindComponent(name))->OnClick; };
  // Unresolved names are numbered from 1 in the order they first appear and the number is stored
  // as the code, with the root as data. Names are matched without regard to case, so buttonclick
  // in C shares 1 with ButtonClick in A. FormClick is found in the method table and takes no
  // number.
  EXPECT_EQ(onClick("A").Code, reinterpret_cast<void*>(1));
  EXPECT_EQ(onClick("A").Data, static_cast<TObject*>(root.get()));
  EXPECT_EQ(onClick("B").Code, reinterpret_cast<void*>(2));
  EXPECT_EQ(onClick("C").Code, reinterpret_cast<void*>(1));
  EXPECT_EQ(static_cast<TSketchForm*>(root.get())->OnClick.Code, reinterpret_cast<void*>(&formClicked));
  EXPECT_THAT(names.Names(), ElementsAre("ButtonClick", "OtherClick"));
  EXPECT_EQ(names.NameOf(reinterpret_cast<void*>(2)), "OtherClick");
  EXPECT_EQ(names.NameOf(reinterpret_cast<void*>(3)), "");
  // The table is indexed from 0, so number 2 sits at index 1.
  EXPECT_STREQ(names.MethodTable()[1].Name, "OtherClick");

  std::string binary = written(root.get(), [&](TWriter& w) { names.AttachTo(w); });
  // The two closing ends pin the match to C, the last panel. It was read as buttonclick and is
  // written with the spelling that was met first.
  EXPECT_THAT(textOf(binary), ::testing::HasSubstr("    OnClick = ButtonClick\r\n  end\r\nend\r\n"));
  // Without the names, an unknown code is no handler to write.
  EXPECT_THAT(textOf(written(root.get())), ::testing::Not(::testing::HasSubstr("ButtonClick")));
}

TEST_F(FilerTest, ReferencesToAnotherRootWaitUntilThatRootCanBeFound) {
  // Null for now, so that Module1 cannot be found while the form is being read.
  static TComponent* other = nullptr;
  auto finder = [](std::string_view name) -> TComponent* {
    return other && rtl::sameName(other->Name(), name) ? other : nullptr;
  };
  RegisterFindGlobalComponentProc(finder);
  std::unique_ptr<TComponent> root = read("object Form1: TSketchForm\n  Buddy = Module1.Target\n"
                                          "  object P: TSketchPanel\n    Buddy = Module1.Target\n  end\nend");
  auto* form = static_cast<TSketchForm*>(root.get());
  EXPECT_EQ(form->Buddy, nullptr);
  TStringList waiting;
  GetFixupReferenceNames(root.get(), waiting);
  // Two references wait for Module1, yet the name is listed once.
  EXPECT_EQ(waiting.CommaText(), "Module1");
  waiting.Clear();
  GetFixupInstanceNames(root.get(), "module1", waiting);
  EXPECT_EQ(waiting.CommaText(), "Form1,P");

  {
    // The panel goes before its reference can be set: it leaves the list.
    delete root->FindComponent("P");
    TComponent module(nullptr);
    module.SetName("Module1");
    TComponent target(&module);
    target.SetName("Target");
    // Makes the module findable only after the target is in it under its name; the next call then
    // retries the waiting references.
    other = &module;
    GlobalFixupReferences();
    EXPECT_EQ(form->Buddy, &target);
    // The target is destroyed at the end of this block while the form lives on, so the pointer is
    // cleared first. The finder likewise must not hand out the module after that.
    form->Buddy = nullptr;
    other = nullptr;
  }
  waiting.Clear();
  GetFixupReferenceNames(root.get(), waiting);
  EXPECT_EQ(waiting.Count(), 0);
  UnregisterFindGlobalComponentProc(finder);
}

TEST_F(FilerTest, GlobalLoadingTellsTheComponentsTheyAreLoadedOnlyWhenAskedTo) {
  // Until EndGlobalLoading, a finished read keeps its components in the loading state instead of
  // calling Loaded.
  BeginGlobalLoading();
  std::unique_ptr<TComponent> root = read("object Form1: TSketchForm\n  object P: TSketchPanel\n  end\nend");
  auto* panel = static_cast<TSketchPanel*>(root->FindComponent("P"));
  EXPECT_TRUE(panel->events.empty());
  EXPECT_TRUE(panel->ComponentState() & csLoading);
  // Makes the calls that were held back, and has to come before the bracket is closed.
  NotifyGlobalLoading();
  EndGlobalLoading();
  EXPECT_THAT(panel->events, ElementsAre("loaded, buddy nil"));
}

TEST_F(FilerTest, AnInheritedComponentIsReadIntoTheOneTheRootAlreadyHas) {
  TSketchForm form(nullptr);
  // Owned by the form, so the plain pointer is good as long as the form is.
  auto* existing = new TSketchPanel(&form);
  existing->SetName("Panel1");
  existing->Width = 5;
  TStringStream in(binaryOf("inherited Form1: TSketchForm\n  inherited Panel1: TSketchPanel\n    Caption = 'x'\n  end\n"
                            "  inherited Panel2: TSketchPanel\n  end\nend"));
  // Reads into the root it is given and returns that same root.
  EXPECT_EQ(in.ReadComponent(&form), &form);
  EXPECT_EQ(existing->Caption, "x");
  // The stream does not mention Width, so the value from before the read stays.
  EXPECT_EQ(existing->Width, 5);
  EXPECT_NE(form.FindComponent("Panel2"), nullptr);  // the ancestor's part is not at hand: made anew
  // Panel1 was matched by name and not made a second time; Panel2 is the only addition.
  EXPECT_EQ(form.ComponentCount(), 2);
}

TEST_F(FilerTest, ClassesTheLibraryLacksBecomeGenericComponentsThatWriteBackUnchanged) {
  // Empty Columns are spelled out for the known panels because the writer puts them in, and the
  // comparison below would fail without them. The inner known panel sits inside an unknown class,
  // and Frame1 is an inline part with a position.
  const std::string text =
      "object Form1: TSketchForm\n"
      "  Columns = <>\n"
      "  object Panel1: TSketchPanel\n"
      "    Caption = 'p'\n    Columns = <>\n"
      "    object Inner: TSketchPanel\n      Columns = <>\n    end\n"
      "    object Grid1: TFancyGrid\n"
      "      Tag = 3\n      Options = [goEditing]\n      Cells = (\n        'a'\n        1)\n      OnDraw = GridDraw\n"
      "      object Known: TSketchPanel\n        Width = 4\n        Columns = <>\n      end\n"
      "    end\n"
      "  end\n"
      "  inline Frame1: TFrame1 [1]\n    object Label1: TLabelX\n    end\n  end\n"
      "end\n";
  const std::string binary = binaryOf(text);
  std::unique_ptr<TComponent> root = read(text);
  TComponent* grid = root->FindComponent("Grid1");
  ASSERT_NE(grid, nullptr);
  EXPECT_STREQ(grid->ClassName(), "TFancyGrid");
  EXPECT_TRUE(grid->InheritsFrom(&TGenericComponent::staticClass()));
  EXPECT_EQ(grid->Tag, 0);  // kept as streamed, not applied
  auto* generic = static_cast<TGenericComponent*>(grid);
  std::vector<std::string> names;
  for (const TStreamedProperty& p : generic->StreamedProperties()) names.push_back(p.Name);
  // The streamed properties keep the order of the stream, which writing them back unchanged
  // depends on.
  EXPECT_THAT(names, ElementsAre("Tag", "Options", "Cells", "OnDraw"));
  // A known class inside an unknown one is still made as its own class, and the root owns it.
  EXPECT_EQ(static_cast<TSketchPanel*>(root->FindComponent("Known"))->Width, 4);
  // A frame owns what it holds.
  TComponent* frame = root->FindComponent("Frame1");
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame->FindComponent("Label1"), nullptr);
  EXPECT_EQ(root->FindComponent("Label1"), nullptr);

  // Compared with the text made from the binary and not with the source text, whose line ends are
  // LF.
  EXPECT_EQ(textOf(written(root.get())), textOf(binary));
  // A freed child is no longer written.
  delete root->FindComponent("Known");
  EXPECT_THAT(textOf(written(root.get())), ::testing::Not(::testing::HasSubstr("Known")));
}

TEST_F(FilerTest, AFailedReadLeavesNothingBehind) {
  const std::string good = binaryOf(kForm);
  // Cuts the stream at every seventh length, so the break falls within names, values and lists
  // alike. Starting at 4 leaves the signature at the front whole.
  for (size_t length = 4; length < good.size(); length += 7) {
    TStringStream in(good.substr(0, length));
    EXPECT_THROW(in.ReadComponent(nullptr), EReadError) << length;
  }
  // Into an existing root: what was made before the error stays owned by it.
  TSketchForm form(nullptr);
  // Cut close to the end, after Panel1 with its buddy reference has been read. A reference still
  // waiting when the read fails must not remain in the list.
  TStringStream in(good.substr(0, good.size() - 10));
  EXPECT_THROW(in.ReadComponent(&form), EReadError);
  TStringList waiting;
  GetFixupReferenceNames(&form, waiting);
  EXPECT_EQ(waiting.Count(), 0);
}

TEST_F(FilerTest, ComponentResourcesCarryTheFormAfterTheirHeader) {
  std::unique_ptr<TComponent> root = read(kForm);
  TStringStream resource;
  resource.WriteComponentRes("TSketchForm", root.get());
  // The literal contains zero bytes, so its length is given; without it the string would end at
  // the first zero. The 16 bytes are three of type, the class name of 11 letters in upper case,
  // its closing zero and the byte after it.
  EXPECT_EQ(resource.DataString().substr(0, 16), std::string("\xFF\x0A\x00TSKETCHFORM\x00\x30\x10", 16));
  // Writing left the position at the end.
  resource.SetPosition(0);
  std::unique_ptr<TComponent> back(resource.ReadComponentRes(nullptr));
  EXPECT_EQ(written(back.get()), written(root.get()));
}

TEST_F(FilerTest, FormsKeptAsModuleResourcesOrResourceFilesReadBack) {
  std::unique_ptr<TComponent> original = read(kForm);
  // The registration is given a span, which does not own its bytes, so the string is static and
  // outlives the test's locals. It is assigned separately because a static initialiser would run
  // only once.
  static std::string binary;
  binary = written(original.get());
  const HINSTANCE module = ModuleInstance();
  RegisterResource(module, "TSKETCHFORM", RT_RCDATA,
                   std::span(reinterpret_cast<const uint8_t*>(binary.data()), binary.size()));
  TSketchForm form(nullptr);
  // Finds the resource registered as TSKETCHFORM, so names are matched without regard to case.
  EXPECT_TRUE(InitComponentRes("TSketchForm", &form));
  EXPECT_EQ(written(&form), binary);
  // A missing resource is an ordinary answer here, while ReadComponentRes treats it as an error.
  EXPECT_FALSE(InitComponentRes("TOtherForm", &form));
  EXPECT_THROW(ReadComponentRes("TOtherForm", &form), EResNotFound);
  std::unique_ptr<TComponent> made(ReadComponentResEx(module, "TSketchForm"));
  EXPECT_STREQ(made->ClassName(), "TSketchForm");
  // Resources belong to the module and not to the fixture, so this test takes its own away again.
  UnregisterResources(module);

  win32::testing::TempDir dir;
  const std::string file = (dir / "form.res").string();
  WriteComponentResFile(file, original.get());
  std::unique_ptr<TComponent> fromFile(ReadComponentResFile(file, nullptr));
  EXPECT_EQ(written(fromFile.get()), binary);
}

TEST_F(FilerTest, ClassesOfAModuleLeaveTheClassListTogether) {
  EXPECT_EQ(GetClass("TSketchPanel"), &TSketchPanel::staticClass());
  // Drops classes by the module they were registered from, without naming them.
  UnRegisterModuleClasses(ModuleInstance());
  EXPECT_EQ(GetClass("TSketchPanel"), nullptr);
  EXPECT_EQ(GetClass("TSketchForm"), nullptr);
}

TEST(LineStart, IsJustAfterTheLineBreakBeforeThePosition) {
  const char text[] = "first\nsecond\n\nfourth";
  struct Case {
    size_t at, start;
  };
  // A break at the position itself does not count, only one before it. Position 5 is the break
  // that ends "first", so its line still starts at 0; 12 ends "second", which starts at 6.
  // Position 13 is the empty line, its own start, and 14 to 19 are "fourth".
  for (Case c : {Case{0, 0}, Case{3, 0}, Case{5, 0}, Case{6, 6}, Case{9, 6}, Case{12, 6}, Case{13, 13}, Case{14, 14},
                 Case{19, 14}})
    EXPECT_EQ(LineStart(text, text + c.at) - text, static_cast<ptrdiff_t>(c.start)) << c.at;
}

}  // namespace
}  // namespace vcl
