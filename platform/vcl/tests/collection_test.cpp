/*
 * Checks how collections create, order, copy and name their items, and how a bit set grows and
 * shrinks. TNotes makes TNote items and writes each Notify and Update it receives into told, so a
 * test can compare the calls and their order. TBoard owns a TNotes and publishes it as a property,
 * from which the name paths are built. The bit set is tested by itself at the end.
 */
#include "platform/vcl/collection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/bits.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/component.h"
#include "platform/vcl/filer.h"

namespace vcl {
namespace {

using ::testing::ElementsAre;

class TNote : public TCollectionItem {
  VCL_CLASS
 public:
  std::string Text;
  // Copies the text of another TNote; any other source goes to the base class, which raises
  // EConvertError when it cannot copy it.
  void Assign(TPersistent* source) override {
    if (auto* note = dynamic_cast<TNote*>(source)) {
      Text = note->Text;
      return;
    }
    TCollectionItem::Assign(source);
  }
  std::string GetDisplayName() const override { return Text.empty() ? TCollectionItem::GetDisplayName() : Text; }
};

const TClass& TNote::staticClass() {
  static const TClass info("TNote", &TCollectionItem::staticClass(), []() -> TObject* { return new TNote(); },
                           {publishedProperty<&TNote::Text, &TNote::Text>("Text")});
  return info;
}

// A collection that notes what it is told.
class TNotes : public TCollection {
 public:
  // Passing TNote's class makes Add and Insert create TNote items, which the static_casts in add
  // and texts depend on.
  explicit TNotes(TPersistent* owner = nullptr) : TCollection(TNote::staticClass(), owner) {}
  std::vector<std::string> told;
  void Update(TCollectionItem* item) override { told.push_back(item ? "update " + item->DisplayName() : "update all"); }

 protected:
  void Notify(TCollectionItem* item, TCollectionNotification action) override {
    // Indexed by the value of action, so the names must stay in the order of
    // TCollectionNotification.
    static const char* kNames[] = {"added", "extracting", "deleting"};
    told.push_back(std::string(kNames[static_cast<int>(action)]) + " " + std::to_string(item->ID()));
  }
};

TNote* add(TCollection& c, const char* text) {
  auto* note = static_cast<TNote*>(c.Add());
  note->Text = text;
  return note;
}

std::vector<std::string> texts(const TCollection& c) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < c.Count(); ++i) out.push_back(static_cast<TNote*>(c.Items(i))->Text);
  return out;
}

TEST(TCollection, ItemsJoinLeaveMoveAndAreToldAbout) {
  TNotes notes;
  add(notes, "a");
  TNote* b = add(notes, "b");
  add(notes, "c");
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(b->Index(), 1);
  b->SetIndex(2);
  EXPECT_THAT(texts(notes), ElementsAre("a", "c", "b"));
  notes.Insert(0)->SetDisplayName("x");
  EXPECT_EQ(notes.Count(), 4);
  // IDs follow creation, not position: a, b and c have 0, 1 and 2, so the item inserted in front
  // has 3.
  EXPECT_EQ(notes.FindItemID(3), notes.Items(0));
  EXPECT_EQ(notes.FindItemID(9), nullptr);
  notes.told.clear();
  notes.Delete(1);  // "a"
  delete b;
  // Delete tells of "deleting" and then "extracting"; destroying the item b directly tells only of
  // "extracting".
  EXPECT_THAT(notes.told, ElementsAre("deleting 0", "extracting 0", "update all", "extracting 1", "update all"));
  // The item inserted in front has an empty Text, as SetDisplayName did not change it.
  EXPECT_THAT(texts(notes), ElementsAre("", "c"));

  notes.told.clear();
  notes.BeginUpdate();
  notes.Items(1)->SetDisplayName("y");  // a change inside an update is told at its end
  notes.Clear();
  notes.EndUpdate();
  // Clear goes from the last item to the first: c with ID 2, then the front item with ID 3. Both
  // changes share one "update all".
  EXPECT_THAT(notes.told, ElementsAre("extracting 2", "extracting 3", "update all"));
  EXPECT_THROW(notes.Items(0), EListError);
  EXPECT_THROW(notes.Delete(0), EListError);
}

TEST(TCollection, AssignCopiesItemByItemAndRefusesOtherItemClasses) {
  TNotes source, target;
  add(source, "one");
  add(source, "two");
  add(target, "old");
  target.Assign(&source);
  EXPECT_THAT(texts(target), ElementsAre("one", "two"));
  // Copies the content into the item already there; source keeps its two items, as the count below
  // shows.
  target.SetItems(0, source.Items(1));
  EXPECT_EQ(static_cast<TNote*>(target.Items(0))->Text, "two");

  TCollection plain(TCollectionItem::staticClass());
  EXPECT_THROW(plain.Add()->Assign(source.Items(0)), rtl::EConvertError);
  TCollectionItem stranger;
  EXPECT_THROW(stranger.SetCollection(&source), EListError);  // not a TNote
  EXPECT_EQ(source.Count(), 2);
  // After SetItems the target holds "two", "two" against "one", "two".
  EXPECT_TRUE(CollectionsEqual(&source, &target) == false);
  target.Assign(&source);
  EXPECT_TRUE(CollectionsEqual(&source, &target));
}

class TBoard : public TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  TNotes* Notes() const { return notes.get(); }

 private:
  std::unique_ptr<TNotes> notes = std::make_unique<TNotes>(this);
};

const TClass& TBoard::staticClass() {
  static const TClass info("TBoard", &TComponent::staticClass(), nullptr, {publishedProperty<&TBoard::Notes>("Notes")});
  return info;
}

TEST(TCollection, NamePathsFollowTheOwnerThatPublishesTheCollection) {
  TBoard board(nullptr);
  board.SetName("Board1");
  add(*board.Notes(), "n");
  EXPECT_EQ(board.Notes()->GetNamePath(), "Board1.Notes");
  EXPECT_EQ(board.Notes()->Items(0)->GetNamePath(), "Board1.Notes[0]");
  TNotes loose;
  // Without an owner the path is the class name, and TNotes has no class record of its own, so its
  // base's name appears.
  EXPECT_EQ(loose.GetNamePath(), "TCollection");
  EXPECT_EQ(board.Notes()->GetItemAttr(0, 0), "n");
}

TEST(TBits, GrowsWhenSetFindsTheFirstOpenBitAndRefusesBadIndexes) {
  TBits bits;
  EXPECT_EQ(bits.OpenBit(), 0);
  bits.SetBits(5, true);
  EXPECT_EQ(bits.Size(), 6);
  EXPECT_EQ(bits.OpenBit(), 0);
  for (int i = 0; i < 5; ++i) bits.SetBits(i, true);
  EXPECT_EQ(bits.OpenBit(), 6);  // all set: the one past the end
  // Even a false bit past the end makes the set grow, here to 70 + 1 bits.
  bits.SetBits(70, false);
  EXPECT_EQ(bits.Size(), 71);
  EXPECT_EQ(bits.OpenBit(), 6);
  bits.SetSize(3);
  bits.SetSize(40);
  EXPECT_FALSE(bits.Bits(5));  // cleared when cut off
  EXPECT_TRUE(bits.Bits(2));
  // Reading at 40, the size, is refused, while SetBits there would grow the set; for SetBits only
  // a negative index is an error.
  for (auto bad : {std::function<void()>([&] { bits.Bits(40); }), std::function<void()>([&] { bits.Bits(-1); }),
                   std::function<void()>([&] { bits.SetBits(-1, true); }),
                   std::function<void()>([&] { bits.SetSize(-5); })}) {
    try {
      bad();
      ADD_FAILURE();
    } catch (const EBitsError& e) {
      EXPECT_EQ(e.message(), "Bits index out of range");
    }
  }
}

}  // namespace
}  // namespace vcl
