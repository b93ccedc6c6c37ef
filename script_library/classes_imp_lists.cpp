// Classes_imp's persistent objects, lists, bits, collections and string lists.
#include "platform/vcl/bits.h"
#include "platform/vcl/collection.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/list.h"
#include "platform/vcl/stream.h"
#include "platform/vcl/string_list.h"
#include "script_library/classes_imp_groups.h"
#include "script_library/member_adapters.h"

namespace script_library::classes {

using namespace members;

namespace {

using namespace vcl;
using script_component::ckClassMethod;
using script_component::ckConstructor;

// TList::Error does the work and gets both arguments, the message as a borrowed view. The class
// reference goes unused; it is in the signature because a routine registered with ckClassMethod is
// called on a class and not on an object.
void listError(const TClass*, const AnsiString& msg, int32_t data) { TList::Error(msg.view(), data); }

// The class reference is ignored, so the result is a plain TThreadList whatever class the script
// named. createCollectionItem below makes the named class instead.
TThreadList* createThreadList(const TClass*) { return new TThreadList(); }

// The item is made of the class the script names, a descendant of TCollectionItem.
TCollectionItem* createCollectionItem(const TClass* cls, TCollection* collection) {
  // No class, or a class without a NewInstance function, leaves made null. That then takes the
  // same error path as an object of the wrong type.
  TObject* made = cls && cls->NewInstance ? cls->NewInstance() : nullptr;
  // NewInstance promises only a TObject, so the real type is checked at run time. The cast also
  // gives null for a null made, so one test covers both cases.
  auto* item = dynamic_cast<TCollectionItem*>(made);
  if (!item) {
    // The object had to be made before its type could be tested, so it is deleted before the
    // throw; otherwise each call with a wrong class would leak one object. Deleting null does
    // nothing, which covers the case where none was made.
    delete made;
    throw rtl::EAbstractError(std::string(rtl::messageText(rtl::Msg::SAbstractError)));
  }
  // The item joins the collection only after the type check, so a class that fails the check never
  // touches the collection. The same setter serves the Collection property in
  // registerListProperties.
  item->SetCollection(collection);
  return item;
}

// The setting reaches the script as a plain number, the form in which writeDuplicates takes it
// back and in which registerConstants registers the dup names.
void readDuplicates(TObject* instance, automation::Variant*, automation::Variant& result) {
  result = automation::Variant::fromInt(static_cast<int32_t>(instanceOf<TStringList>(instance).Duplicates));
}
void writeDuplicates(TObject* instance, automation::Variant* args, const script_component::TPropertyInfo&) {
  // A property setter finds the new value in args[0]. It may be a reference to a script variable,
  // so variantDeref follows it before the number is taken.
  int32_t value = script_component::ordinalOf(automation::variantDeref(args[0]), true);
  // A cast does not check its number, so the range is tested first. With dupError at 2, as
  // registerConstants numbers it, 0, 1 and 2 pass, while -1 and 3 raise ERangeError and leave the
  // list's setting as it was.
  if (value < 0 || value > static_cast<int32_t>(TDuplicates::dupError))
    throw rtl::ERangeError(std::string(rtl::messageText(rtl::Msg::SRangeError)));
  instanceOf<TStringList>(instance).Duplicates = static_cast<TDuplicates>(value);
}

// The variant for an interface is built by hand here: the type tag and the pointer are set
// directly, so the reference count has to be kept by hand as well.
void readAdapter(TObject* instance, automation::Variant*, automation::Variant& result) {
  automation::IUnknown* adapter = instanceOf<TStrings>(instance).StringsAdapter().get();
  // The tag and pointer are filled only for an adapter that is not null, so the result is emptied
  // first. A list without an adapter therefore reads as an empty value and not as whatever the
  // result held before.
  result = automation::Variant::empty();
  if (adapter) {
    // The result needs a reference of its own, because clearing an interface variant releases it.
    // Without this AddRef, that release would use up the reference the string list relies on.
    adapter->AddRef();
    result.vt = automation::varUnknown;
    result.punkVal = adapter;
  }
}
// Only the two interface forms of a variant carry a pointer. A value of another type, such as a
// number or an empty variant, gives null, and null is then what SetStringsAdapter receives.
void writeAdapter(TObject* instance, automation::Variant* args, const script_component::TPropertyInfo&) {
  const automation::Variant& v = automation::variantDeref(args[0]);
  // The tag says which field is valid, so it is tested before a pointer is read. IDispatch derives
  // from IUnknown, so a dispatch pointer converts without a query.
  automation::IUnknown* given = v.vt == automation::varUnknown ? v.punkVal
                                : v.vt == automation::varDispatch ? v.pdispVal : nullptr;
  instanceOf<TStrings>(instance).SetStringsAdapter(automation::ComPtr<automation::IUnknown>(given));
}

}  // namespace

// A member that scripts can call as it stands goes through method, with the member as a template
// argument; an overloaded one would first have to be picked out with a cast. C++ constructors have
// no address to pass, so free functions take their place through classRoutine. The string is the
// name scripts use and is not tied to the member's name, so renaming one does not change the
// other.
void registerListMethods(LibraryUnit& unit) {
  const TClass& persistent = TPersistent::staticClass();
  method<&TPersistent::Assign>(unit, persistent, "Assign");
  method<&TPersistent::AssignTo>(unit, persistent, "AssignTo");
  method<&TPersistent::DefineProperties>(unit, persistent, "DefineProperties");
  method<&TPersistent::GetOwner>(unit, persistent, "GetOwner");
  method<&TPersistent::GetNamePath>(unit, persistent, "GetNamePath");

  const TClass& list = TList::staticClass();
  unit.classRoutine(list, "Error", ckClassMethod, &listError);
  method<&TList::Add>(unit, list, "Add");
  method<&TList::Clear>(unit, list, "Clear");
  method<&TList::Delete>(unit, list, "Delete");
  method<&TList::Exchange>(unit, list, "Exchange");
  method<&TList::Expand>(unit, list, "Expand");
  method<&TList::First>(unit, list, "First");
  method<&TList::Grow>(unit, list, "Grow");
  method<&TList::IndexOf>(unit, list, "IndexOf");
  method<&TList::Insert>(unit, list, "Insert");
  method<&TList::Last>(unit, list, "Last");
  method<&TList::Move>(unit, list, "Move");
  method<&TList::Pack>(unit, list, "Pack");
  method<&TList::Remove>(unit, list, "Remove");

  const TClass& threadList = TThreadList::staticClass();
  unit.classRoutine(threadList, "Create", ckConstructor, &createThreadList);
  method<&TThreadList::Add>(unit, threadList, "Add");
  method<&TThreadList::Clear>(unit, threadList, "Clear");
  // A script must pair LockList with UnlockList, or other threads that need the list are left
  // waiting.
  method<&TThreadList::LockList>(unit, threadList, "LockList");
  method<&TThreadList::Remove>(unit, threadList, "Remove");
  method<&TThreadList::UnlockList>(unit, threadList, "UnlockList");

  method<&TBits::OpenBit>(unit, TBits::staticClass(), "OpenBit");

  const TClass& collection = TCollection::staticClass();
  method<&TCollection::Add>(unit, collection, "Add");
  // BeginUpdate and EndUpdate calls nest, so a script has to balance them before change notices
  // resume.
  method<&TCollection::BeginUpdate>(unit, collection, "BeginUpdate");
  method<&TCollection::Clear>(unit, collection, "Clear");
  method<&TCollection::EndUpdate>(unit, collection, "EndUpdate");
  method<&TCollection::FindItemID>(unit, collection, "FindItemID");
  method<&TCollection::GetAttrCount>(unit, collection, "GetAttrCount");
  method<&TCollection::GetAttr>(unit, collection, "GetAttr");
  method<&TCollection::GetItemAttr>(unit, collection, "GetItemAttr");
  method<&TCollection::SetItemName>(unit, collection, "SetItemName");
  method<&TCollection::Update>(unit, collection, "Update");

  const TClass& item = TCollectionItem::staticClass();
  unit.classRoutine(item, "Create", ckConstructor, &createCollectionItem);
  method<&TCollectionItem::GetDisplayName>(unit, item, "GetDisplayName");
  method<&TCollectionItem::SetDisplayName>(unit, item, "SetDisplayName");
  method<&TCollectionItem::SetIndex>(unit, item, "SetIndex");

  const TClass& strings = TStrings::staticClass();
  method<&TStrings::Add>(unit, strings, "Add");
  method<&TStrings::AddObject>(unit, strings, "AddObject");
  method<&TStrings::Append>(unit, strings, "Append");
  method<&TStrings::AddStrings>(unit, strings, "AddStrings");
  method<&TStrings::BeginUpdate>(unit, strings, "BeginUpdate");
  method<&TStrings::EndUpdate>(unit, strings, "EndUpdate");
  method<&TStrings::Clear>(unit, strings, "Clear");
  method<&TStrings::Delete>(unit, strings, "Delete");
  method<&TStrings::Equals>(unit, strings, "Equals");
  method<&TStrings::Exchange>(unit, strings, "Exchange");
  method<&TStrings::Get>(unit, strings, "Get");
  method<&TStrings::GetCapacity>(unit, strings, "GetCapacity");
  method<&TStrings::GetCount>(unit, strings, "GetCount");
  method<&TStrings::GetObject>(unit, strings, "GetObject");
  method<&TStrings::GetText>(unit, strings, "GetText");
  method<&TStrings::GetTextStr>(unit, strings, "GetTextStr");
  method<&TStrings::IndexOf>(unit, strings, "IndexOf");
  method<&TStrings::IndexOfName>(unit, strings, "IndexOfName");
  method<&TStrings::IndexOfObject>(unit, strings, "IndexOfObject");
  method<&TStrings::Insert>(unit, strings, "Insert");
  method<&TStrings::InsertObject>(unit, strings, "InsertObject");
  method<&TStrings::LoadFromFile>(unit, strings, "LoadFromFile");
  method<&TStrings::LoadFromStream>(unit, strings, "LoadFromStream");
  method<&TStrings::Move>(unit, strings, "Move");
  // Put, PutObject, SetCapacity and SetTextStr are also the setters of Strings, Objects, Capacity
  // and Text in registerListProperties. A change to one of them is seen by scripts both ways.
  method<&TStrings::Put>(unit, strings, "Put");
  method<&TStrings::PutObject>(unit, strings, "PutObject");
  method<&TStrings::SaveToFile>(unit, strings, "SaveToFile");
  method<&TStrings::SaveToStream>(unit, strings, "SaveToStream");
  method<&TStrings::SetCapacity>(unit, strings, "SetCapacity");
  method<&TStrings::SetText>(unit, strings, "SetText");
  method<&TStrings::SetTextStr>(unit, strings, "SetTextStr");
  method<&TStrings::SetUpdateState>(unit, strings, "SetUpdateState");

  const TClass& stringList = TStringList::staticClass();
  method<&TStringList::Changed>(unit, stringList, "Changed");
  method<&TStringList::Changing>(unit, stringList, "Changing");
  method<&TStringList::Find>(unit, stringList, "Find");
  method<&TStringList::Sort>(unit, stringList, "Sort");
}

// The first template argument is the getter and the second the setter. A property with a getter
// alone, such as a collection's Count or an item's ID, has no setter to run when a script assigns
// to it.
void registerListProperties(LibraryUnit& unit) {
  const TClass& list = TList::staticClass();
  property<&TList::Capacity, &TList::SetCapacity>(unit, list, "Capacity");
  property<&TList::Count, &TList::SetCount>(unit, list, "Count");
  indexedProperty<&TList::Items, &TList::SetItems>(unit, list, "Items", true);

  const TClass& bits = TBits::staticClass();
  indexedProperty<&TBits::Bits, &TBits::SetBits>(unit, bits, "Bits", true);
  property<&TBits::Size, &TBits::SetSize>(unit, bits, "Size");

  const TClass& collection = TCollection::staticClass();
  property<&TCollection::Count>(unit, collection, "Count");
  indexedProperty<&TCollection::Items, &TCollection::SetItems>(unit, collection, "Items");

  const TClass& item = TCollectionItem::staticClass();
  property<&TCollectionItem::Collection, &TCollectionItem::SetCollection>(unit, item, "Collection");
  property<&TCollectionItem::ID>(unit, item, "ID");
  property<&TCollectionItem::Index, &TCollectionItem::SetIndex>(unit, item, "Index");
  property<&TCollectionItem::DisplayName, &TCollectionItem::SetDisplayName>(unit, item, "DisplayName");

  const TClass& strings = TStrings::staticClass();
  property<&TStrings::Capacity, &TStrings::SetCapacity>(unit, strings, "Capacity");
  property<&TStrings::CommaText, &TStrings::SetCommaText>(unit, strings, "CommaText");
  property<&TStrings::Count>(unit, strings, "Count");
  indexedProperty<&TStrings::Names>(unit, strings, "Names");
  indexedProperty<&TStrings::Objects, &TStrings::PutObject>(unit, strings, "Objects");
  // Values is indexed by a string, and its accessors are written out here with one index argument.
  // The getter has just the index in args[0].
  unit.arrayProperty(
      strings, "Values", 1,
      [](TObject* instance, automation::Variant* args, automation::Variant& result) {
        result = toScript(instanceOf<TStrings>(instance).Values(fromScript<std::string>(args[0])));
      },
      [](TObject* instance, automation::Variant* args, const script_component::TPropertyInfo&) {
        // In the setter the new value comes first and the index after it, so the two are swapped
        // for SetValues. Assigning "blue" to Values["color"] arrives as args[0] "blue" and args[1]
        // "color".
        instanceOf<TStrings>(instance).SetValues(fromScript<std::string>(args[1]), fromScript<std::string>(args[0]));
      },
      false);
  indexedProperty<&TStrings::Strings, &TStrings::Put>(unit, strings, "Strings", true);
  property<&TStrings::Text, &TStrings::SetTextStr>(unit, strings, "Text");
  // These accessors are written by hand because an interface pointer has to be moved in and out of
  // its variant together with its reference.
  unit.property(strings, "StringsAdapter", &readAdapter, &writeAdapter);

  const TClass& stringList = TStringList::staticClass();
  unit.property(stringList, "Duplicates", &readDuplicates, &writeDuplicates);
  property<&TStringList::Sorted, &TStringList::SetSorted>(unit, stringList, "Sorted");
}

}  // namespace script_library::classes
