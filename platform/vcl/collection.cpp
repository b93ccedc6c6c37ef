/*
 * Keeps an owning, ordered list of items of one class, where membership is always changed through
 * the item. SetCollection calls RemoveItem on the old collection and InsertItem on the new one,
 * and those two keep FItems and the item's FCollection in step. Deleting an item makes it leave
 * its collection by the same path. Changes end in the virtual Update, which is held back while
 * FUpdateCount is above zero; BeginUpdate and EndUpdate must therefore be paired.
 */
#include "platform/vcl/collection.h"

#include <algorithm>

#include "platform/vcl/classes_errors.h"
#include "platform/vcl/list.h"

namespace vcl {

const TClass& TCollectionItem::staticClass() {
  static const TClass info("TCollectionItem", &TPersistent::staticClass(),
                           []() -> TObject* { return new TCollectionItem(); });
  return info;
}

const TClass& TCollection::staticClass() {
  static const TClass info("TCollection", &TPersistent::staticClass(), nullptr);
  return info;
}

// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

std::string TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

std::string TCollectionItem::GetDisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(std::string_view) { Changed(false); }

// Does nothing for an item without a collection, whose Index is -1. The rotation shifts the items
// in between by one place and keeps their order: in A B C D, moving B from 1 to 3 gives A C D B,
// and moving D from 3 to 1 gives A D B C.
void TCollectionItem::SetIndex(int32_t Value) {
  int32_t current = Index();
  if (current < 0 || current == Value) return;
  auto& items = FCollection->FItems;
  if (Value < 0 || Value >= static_cast<int32_t>(items.size())) TList::Error(rtl::Msg::SListIndexError, Value);
  auto from = items.begin() + current, to = items.begin() + Value;
  if (from < to)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
  Changed(true);
}

// FCollection is not assigned here: RemoveItem clears it and InsertItem sets it. Joining another
// collection also gives the item a new ID.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int32_t TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  return static_cast<int32_t>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// TCollection

TCollection::TCollection(const TClass& ItemClass, TPersistent* Owner) : FItemClass(ItemClass), FOwner(Owner) {}

// The count goes to 1 here, to 2 inside Clear and back to 1, so it does not reach zero and Update
// is not called during destruction.
TCollection::~TCollection() {
  FUpdateCount = 1;  // no change notices while going
  Clear();
}

TCollectionItem* TCollection::Add() {
  TObject* made = FItemClass.NewInstance ? FItemClass.NewInstance() : nullptr;
  auto* item = dynamic_cast<TCollectionItem*>(made);
  if (!item) {
    delete made;
    TList::Error(rtl::Msg::SInvalidProperty, 0);
  }
  // The item joins after its construction has finished, so virtual calls made on it while joining
  // reach its own class.
  item->SetCollection(this);
  return item;
}

void TCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  if (!source) return TPersistent::Assign(Source);
  if (source == this) return;
  // Clearing and refilling end in a single Update, sent by the guard even when an item's Assign
  // throws.
  BeginUpdate();
  struct EndOnExit {
    TCollection& c;
    ~EndOnExit() { c.EndUpdate(); }
  } end{*this};
  Clear();
  for (int32_t i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

// Each item's destructor takes it out of FItems, which is what ends the loop. Hooks see
// cnExtracting for these items but not cnDeleting, which Delete alone sends.
void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  struct EndOnExit {
    TCollection& c;
    ~EndOnExit() { c.EndUpdate(); }
  } end{*this};
  while (!FItems.empty()) delete FItems.back();
}

void TCollection::Delete(int32_t Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, TCollectionNotification::cnDeleting);
  delete item;
}

void TCollection::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  // Changed tests the count again, so in nested updates only the outermost EndUpdate reports. It
  // reports all items, whichever of them changed.
  Changed();
}

TCollectionItem* TCollection::FindItemID(int32_t ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

TCollectionItem* TCollection::Insert(int32_t Index) {
  TCollectionItem* item = Add();
  // The new item is already counted, so Index may equal the old count: with three items, Insert(3)
  // leaves it at the end and Insert(1) moves it from 3 to 1.
  item->SetIndex(Index);
  return item;
}

std::string TCollection::GetNamePath() const {
  std::string result = ClassName();
  if (!FOwner) return result;
  std::string ownerPath = FOwner->GetNamePath();
  std::string property = PropName();
  if (ownerPath.empty() || property.empty()) return result;
  return ownerPath + "." + property;
}

int32_t TCollection::GetAttrCount() const { return 0; }

std::string TCollection::GetAttr(int32_t) const { return {}; }

std::string TCollection::GetItemAttr(int32_t, int32_t ItemIndex) const { return Items(ItemIndex)->DisplayName(); }

void TCollection::SetItemName(TCollectionItem*) {}

void TCollection::Update(TCollectionItem*) {}

TCollectionItem* TCollection::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) TList::Error(rtl::Msg::SListIndexError, Index);
  return FItems[static_cast<size_t>(Index)];
}

void TCollection::SetItems(int32_t Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

std::string TCollection::PropName() const {
  if (!FOwner) return {};
  // The property is found by comparing object pointers, so an owner that does not publish this
  // very collection gives an empty name, and GetNamePath falls back to the class name.
  for (const TPropInfo* p : FOwner->ClassType()->AllProperties())
    if (p->Access == TPropAccess::Object && p->GetObj(FOwner) == this) return p->Name;
  return {};
}

void TCollection::InsertItem(TCollectionItem* Item) {
  // An item of another class cannot join: its streamed properties would not fit.
  if (!Item->InheritsFrom(&FItemClass)) TList::Error(rtl::Msg::SInvalidProperty, 0);
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs count up and are not reused after a removal, so an ID stays with one item while positions
  // shift.
  Item->FID = FNextID++;
  SetItemName(Item);
  Notify(Item, TCollectionNotification::cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Sent before the erase, so a hook can still read the item's Index and Collection.
  Notify(Item, TCollectionNotification::cnExtracting);
  std::erase(FItems, Item);
  Item->FCollection = nullptr;
  Changed();
}

}  // namespace vcl
