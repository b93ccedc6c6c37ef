// TCollection, a list of items of one class that streams as a whole, and TCollectionItem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/object.h"

namespace vcl {

class TCollection;

enum class TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
  VCL_CLASS
 public:
  // Joins Collection when it is not nil.
  explicit TCollectionItem(TCollection* Collection = nullptr);
  ~TCollectionItem() override;

  // "Collection[Index]".
  std::string GetNamePath() const override;
  TPersistent* GetOwner() const override;
  // The class name unless a descendant names its items.
  virtual std::string GetDisplayName() const;
  virtual void SetDisplayName(std::string_view Value);
  // Moves the item within its collection.
  virtual void SetIndex(int32_t Value);

  TCollection* Collection() const noexcept { return FCollection; }
  // Leaves the old collection and joins the new one (nil: none).
  void SetCollection(TCollection* Value);
  int32_t ID() const noexcept { return FID; }
  int32_t Index() const;
  std::string DisplayName() const { return GetDisplayName(); }

 protected:
  // Tells the collection of a change to this item, or to all items.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int32_t FID = 0;
};

class TCollection : public TPersistent {
  VCL_CLASS
 public:
  // Items are made by ItemClass's factory; it must be TCollectionItem or a descendant.
  // Owner, when given, is the object that publishes the collection (its name path).
  explicit TCollection(const TClass& ItemClass, TPersistent* Owner = nullptr);
  ~TCollection() override;

  TCollectionItem* Add();
  // Copies the items of another collection, each by its Assign.
  void Assign(TPersistent* Source) override;
  virtual void BeginUpdate();
  void Clear();
  void Delete(int32_t Index);
  virtual void EndUpdate();
  TCollectionItem* FindItemID(int32_t ID) const;
  TCollectionItem* Insert(int32_t Index);
  // "Owner.Property" when an owner publishes this collection, else the class name.
  std::string GetNamePath() const override;
  TPersistent* GetOwner() const override { return FOwner; }

  // Columns a designer shows for the items: none here.
  virtual int32_t GetAttrCount() const;
  virtual std::string GetAttr(int32_t Index) const;
  virtual std::string GetItemAttr(int32_t Index, int32_t ItemIndex) const;
  // Hooks for descendants: naming a new item, and reacting to a change (nil: all items).
  virtual void SetItemName(TCollectionItem* Item);
  virtual void Update(TCollectionItem* Item);

  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  const TClass& ItemClass() const noexcept { return FItemClass; }
  // EListError for an index outside the collection.
  TCollectionItem* Items(int32_t Index) const;
  void SetItems(int32_t Index, TCollectionItem* Value);
  int32_t UpdateCount() const noexcept { return FUpdateCount; }

 protected:
  void Changed();
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  // The name under which the owner publishes this collection; empty when none.
  std::string PropName() const;

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  const TClass& FItemClass;
  TPersistent* FOwner;
  std::vector<TCollectionItem*> FItems;
  int32_t FUpdateCount = 0;
  int32_t FNextID = 0;
};

}  // namespace vcl
