/*
 * Keeps lists of strings with optional objects, and converts them to and from line text, delimited
 * text, name-value pairs and component properties. TStrings writes these conversions in terms of a
 * few primitives such as Get, Insert, Delete and Clear, with plain but slower defaults for others;
 * TStringList supplies array storage, sorting and change events. Its sorted state governs much of
 * the behaviour: Find needs it, Add picks the position from it, and inserting at a chosen index is
 * refused under it. Updates nest through a counter, so a batch of edits raises one pair of events.
 */
#include "platform/vcl/string_list.h"

#include <utility>

#include "platform/rtl/ansi_case.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/file_stream.h"
#include "platform/vcl/filer.h"

namespace vcl {

const TClass& TStrings::staticClass() {
  static const TClass info("TStrings", &TPersistent::staticClass(), nullptr);
  return info;
}

const TClass& TStringList::staticClass() {
  // The factory makes an empty list on the heap; TStrings passes nullptr in its place.
  static const TClass info("TStringList", &TStrings::staticClass(), []() -> TObject* { return new TStringList(); });
  return info;
}

// TStrings

void TStrings::Error(rtl::Msg Msg, int64_t Data) const { raiseStringListError(Msg, Data); }

int32_t TStrings::Add(std::string_view S) {
  int32_t result = GetCount();
  Insert(result, S);
  return result;
}

int32_t TStrings::AddObject(std::string_view S, TObject* AObject) {
  int32_t result = Add(S);
  // Uses the index Add returned, not the last one, because a sorted list may place the string
  // anywhere. When a duplicate is ignored, that index is the existing item's, and its object is
  // replaced.
  PutObject(result, AObject);
  return result;
}

void TStrings::AddStrings(const TStrings& Strings) {
  TStringsUpdate update(*this);
  // The count is taken once, so a list adds itself once.
  const int32_t count = Strings.GetCount();
  for (int32_t i = 0; i < count; ++i) AddObject(Strings.Get(i), Strings.GetObject(i));
}

void TStrings::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  // A source that is not a string list is left to TPersistent.
  if (!source) return TPersistent::Assign(Source);
  if (source == this) return;  // clearing first would lose the strings
  TStringsUpdate update(*this);
  Clear();
  Delimiter = source->Delimiter;
  QuoteChar = source->QuoteChar;
  NameValueSeparator = source->NameValueSeparator;
  AddStrings(*source);
}

void TStrings::BeginUpdate() {
  // Called before the counter rises, and in EndUpdate after it has fallen to 0. Changing and
  // Changed stay silent while the counter is not 0, so this order lets the outermost pair raise
  // its events.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the counter never drops below 0 here.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

// Compares the exact bytes in order, even where CompareStrings would ignore case, and does not
// look at the objects.
bool TStrings::Equals(const TStrings& Strings) const {
  const int32_t count = GetCount();
  if (count != Strings.GetCount()) return false;
  for (int32_t i = 0; i < count; ++i)
    if (Get(i) != Strings.Get(i)) return false;
  return true;
}

void TStrings::Exchange(int32_t Index1, int32_t Index2) {
  TStringsUpdate update(*this);
  // The first item's text and object are saved because the next two calls overwrite them.
  TObject* object = GetObject(Index1);
  std::string text = Get(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, text);
  PutObject(Index2, object);
}

int32_t TStrings::GetCapacity() const { return GetCount(); }

// By default a list holds no objects: this answers null for any index, and PutObject drops what it
// is given.
TObject* TStrings::GetObject(int32_t) const { return nullptr; }

// Every item is followed by a line break, the last one included, so an empty list gives an empty
// text while a single empty string gives one break.
std::string TStrings::GetTextStr() const {
  const int32_t count = GetCount();
  std::string result;
  for (int32_t i = 0; i < count; ++i) {
    result += Get(i);
    result += sLineBreak;
  }
  return result;
}

int32_t TStrings::IndexOf(std::string_view S) const {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int32_t TStrings::IndexOfName(std::string_view Name) const {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string s = Get(i);
    size_t p = s.find(NameValueSeparator);
    // The name ends at the first separator, so with '=' the item "a=b=c" has the name "a". An item
    // with no separator is passed over.
    if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int32_t TStrings::IndexOfObject(const TObject* AObject) const {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::InsertObject(int32_t Index, std::string_view S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TStrings::LoadFromStream(TStream& Stream) {
  TStringsUpdate update(*this);
  // The stream is read completely before SetTextStr clears the list, so a read that raises leaves
  // the old strings in place.
  std::string text = readRemaining(Stream);
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view view = text;
  // Only a mark at the very start is dropped; it would otherwise become part of the first string.
  if (view.starts_with(kByteOrderMark)) view.remove_prefix(kByteOrderMark.size());
  SetTextStr(view);
}

void TStrings::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  // Both indexes are checked before the string leaves its place, so a bad one loses nothing.
  if (CurIndex < 0 || CurIndex >= GetCount()) Error(rtl::Msg::SListIndexError, CurIndex);
  if (NewIndex < 0 || NewIndex >= GetCount()) Error(rtl::Msg::SListIndexError, NewIndex);
  TStringsUpdate update(*this);
  std::string text = Get(CurIndex);
  TObject* object = GetObject(CurIndex);
  Delete(CurIndex);
  // NewIndex is the place in the finished list. Moving 0 to 2 in a, b, c first leaves b, c, and
  // inserting at 2 then gives b, c, a.
  InsertObject(NewIndex, text, object);
}

void TStrings::Put(int32_t Index, std::string_view S) {
  // Fetched before the delete, which would lose it; the replaced string keeps its object.
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

void TStrings::PutObject(int32_t, TObject*) {}

void TStrings::SaveToFile(const std::string& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(file);
}

void TStrings::SaveToStream(TStream& Stream) const { Stream.WriteBuffer(GetTextStr()); }

void TStrings::SetCapacity(int32_t) {}

void TStrings::SetTextStr(std::string_view Value) {
  TStringsUpdate update(*this);
  Clear();
  size_t p = 0;
  while (p < Value.size()) {
    size_t start = p;
    while (p < Value.size() && Value[p] != '\r' && Value[p] != '\n') ++p;
    Add(Value.substr(start, p - start));
    // A carriage return, a line feed or the two in that order end one line. "a\r\n\nb" gives "a",
    // "" and "b", and a break at the very end adds no empty item, so text from GetTextStr does not
    // grow when loaded back.
    if (p < Value.size() && Value[p] == '\r') ++p;
    if (p < Value.size() && Value[p] == '\n') ++p;
  }
}

void TStrings::SetUpdateState(bool) {}

void TStrings::DefineProperties(TFiler& Filer) {
  // Only what differs from the ancestor's strings is written.
  auto* ancestor = dynamic_cast<TStrings*>(Filer.Ancestor);
  // Without a string list as ancestor, a list is written when it has items. With one, an emptied
  // list still counts as different and is written, so that reading it clears the inherited
  // strings.
  const bool hasData = ancestor ? !Equals(*ancestor) : GetCount() > 0;
  Filer.DefineProperty(
      "Strings",
      [this](TReader& reader) {
        reader.ReadListBegin();
        TStringsUpdate update(*this);
        // The stored strings replace the present ones instead of adding to them. Objects are not
        // part of the stored form.
        Clear();
        while (!reader.EndOfList()) Add(reader.ReadString());
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (int32_t i = 0; i < GetCount(); ++i) writer.WriteString(Get(i));
        writer.WriteListEnd();
      },
      hasData);
}

// The third argument asks for case to be ignored; TStringList makes it depend on FCaseSensitive.
int TStrings::CompareStrings(std::string_view S1, std::string_view S2) const { return rtl::ansiCompare(S1, S2, true); }

std::string TStrings::Names(int32_t Index) const {
  std::string s = Get(Index);
  size_t p = s.find(NameValueSeparator);
  // An item without a separator gives an empty name, the same answer as an item that starts with
  // one.
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::Values(std::string_view Name) const {
  int32_t i = IndexOfName(Name);
  // A missing name and an empty value look the same to the caller.
  if (i < 0) return {};
  // After the separator found, not after Name's length: a name that matches without
  // regard to case may differ from it in length.
  std::string s = Get(i);
  return s.substr(s.find(NameValueSeparator) + 1);
}

void TStrings::SetValues(std::string_view Name, std::string_view Value) {
  int32_t i = IndexOfName(Name);
  // Setting an empty value removes the pair, and does nothing when the name is absent.
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  // A placeholder gives the new pair an index, so both cases end in the same Put. With '=' as
  // separator, setting "a" to "1" in an empty list adds "" at 0 and turns it into "a=1".
  if (i < 0) i = Add("");
  std::string pair(Name);
  pair += NameValueSeparator;
  pair += Value;
  Put(i, pair);
}

namespace {
// Control characters count as blanks too. The cast matters where char is signed: bytes from 0x80
// up, as in UTF-8 text, would be negative and pass for blanks.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Quotes inside are doubled so that splitDelimited can tell them from the closing one: a"b becomes
// "a""b".
std::string quoted(std::string_view s, char quote) {
  std::string result(1, quote);
  for (char c : s) {
    result += c;
    if (c == quote) result += quote;
  }
  result += quote;
  return result;
}
std::string joinDelimited(const TStrings& strings, char delimiter, char quote) {
  const int32_t count = strings.GetCount();
  // A lone empty string is written as two quotes, since an empty result would read back as a list
  // with no items. In a longer list the delimiters already show it: a, "" and b give a,,b.
  if (count == 1 && strings.Get(0).empty()) return std::string(2, quote);
  std::string result;
  for (int32_t i = 0; i < count; ++i) {
    if (i) result += delimiter;
    std::string s = strings.Get(i);
    bool needsQuotes = false;
    // These are the characters at which splitDelimited would end or alter an unquoted item.
    for (char c : s) needsQuotes = needsQuotes || isBlank(c) || c == quote || c == delimiter;
    result += needsQuotes ? quoted(s, quote) : s;
  }
  return result;
}

// Items end at a delimiter or a blank unless quoted; a doubled quote stands for one and an
// unclosed quote runs to the end.
void splitDelimited(TStrings& strings, std::string_view value, char delimiter, char quote) {
  TStringsUpdate update(strings);
  strings.Clear();
  const size_t n = value.size();
  size_t p = 0;
  auto skipBlanks = [&] {
    while (p < n && isBlank(value[p])) ++p;
  };
  // The loop must start on a non-blank character; together with the skips below, this makes each
  // pass consume at least one character.
  skipBlanks();
  while (p < n) {
    std::string item;
    if (value[p] == quote) {
      for (++p; p < n; ++p) {
        if (value[p] != quote) {
          item += value[p];
        } else if (p + 1 < n && value[p + 1] == quote) {
          item += quote;
          ++p;
        } else {
          // Steps past the closing quote. Whatever follows directly starts a new item, even
          // without a delimiter.
          ++p;
          break;
        }
      }
    } else {
      size_t start = p;
      while (p < n && !isBlank(value[p]) && value[p] != delimiter) ++p;
      // May be empty: two delimiters in a row give an empty item between them.
      item = value.substr(start, p - start);
    }
    strings.Add(item);
    // A blank alone separates items, and blanks around a delimiter count with it: a "b c" , d
    // gives a, b c and d.
    skipBlanks();
    if (p < n && value[p] == delimiter) {
      ++p;
      skipBlanks();
      if (p == n) strings.Add("");  // a delimiter at the end leaves an empty last item
    }
  }
}
}  // namespace

std::string TStrings::DelimitedText() const { return joinDelimited(*this, Delimiter, QuoteChar); }

void TStrings::SetDelimitedText(std::string_view Value) { splitDelimited(*this, Value, Delimiter, QuoteChar); }

std::string TStrings::CommaText() const { return joinDelimited(*this, ',', '"'); }

void TStrings::SetCommaText(std::string_view Value) { splitDelimited(*this, Value, ',', '"'); }

// TStringList

void TStringList::checkIndex(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) Error(rtl::Msg::SListIndexError, Index);
}

int32_t TStringList::Add(std::string_view S) {
  int32_t result = GetCount();
  // Find sets result even when it fails, to the place where S belongs, so the insertion below
  // keeps the order. An unsorted list appends.
  if (FSorted && Find(S, result)) {
    if (Duplicates == TDuplicates::dupIgnore) return result;
    if (Duplicates == TDuplicates::dupError) Error(rtl::Msg::SDuplicateString, 0);
  }
  // Goes straight to insertItem because InsertObject refuses a sorted list.
  insertItem(result, S, nullptr);
  return result;
}

void TStringList::Changed() {
  if (UpdateCount() == 0) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Clear() {
  // Clearing an empty list raises no events and leaves its reserved capacity alone.
  if (FList.empty()) return;
  Changing();
  FList.clear();
  // Must follow the clear, as SetCapacity rejects a capacity below the count.
  SetCapacity(0);
  Changed();
}

void TStringList::Delete(int32_t Index) {
  checkIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Exchange(int32_t Index1, int32_t Index2) {
  checkIndex(Index1);
  checkIndex(Index2);
  Changing();
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  Changed();
}

bool TStringList::Find(std::string_view S, int32_t& Index) const {
  // A binary search of unsorted strings would give a meaningless index.
  if (!FSorted) raiseListError(rtl::Msg::SUnsortedListError, 0);
  bool result = false;
  int32_t l = 0, h = GetCount() - 1;
  while (l <= h) {
    int32_t i = (l + h) >> 1;
    int c = CompareStrings(FList[static_cast<size_t>(i)].FString, S);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) {
        result = true;
        // Setting l ends the search at this match. With dupAccept it goes on to the left and ends
        // at the first equal item: in b, b, b the index is 0, otherwise the middle one, 1.
        if (Duplicates != TDuplicates::dupAccept) l = i;
      }
    }
  }
  // Without a match this is the insertion point: looking for d in a, c, e ends with l at 2.
  Index = l;
  return result;
}

std::string TStringList::Get(int32_t Index) const {
  checkIndex(Index);
  return FList[static_cast<size_t>(Index)].FString;
}

TObject* TStringList::GetObject(int32_t Index) const {
  checkIndex(Index);
  return FList[static_cast<size_t>(Index)].FObject;
}

void TStringList::grow() {
  // Starting from 0 the capacity runs 4, 8, 12, 28, 44, 60, 76, 95: small fixed steps first, then
  // a quarter more, so long lists are reallocated less often.
  int32_t delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(FCapacity + delta);
}

int32_t TStringList::IndexOf(std::string_view S) const {
  // Only sorted strings allow the binary search; otherwise the list is scanned from the start.
  if (!FSorted) return TStrings::IndexOf(S);
  int32_t result;
  return Find(S, result) ? result : -1;
}

void TStringList::Insert(int32_t Index, std::string_view S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int32_t Index, std::string_view S, TObject* AObject) {
  if (FSorted) Error(rtl::Msg::SSortedListError, 0);
  // An Index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) Error(rtl::Msg::SListIndexError, Index);
  insertItem(Index, S, AObject);
}

void TStringList::insertItem(int32_t Index, std::string_view S, TObject* AObject) {
  // The shared insertion step, which checks neither the index nor the order; its callers must have
  // settled both. OnChanging thus runs while the list is still in its old state.
  Changing();
  if (GetCount() == FCapacity) grow();
  FList.insert(FList.begin() + Index, TStringItem{std::string(S), AObject});
  Changed();
}

void TStringList::Move(int32_t CurIndex, int32_t NewIndex) {
  // Refused before the string leaves its place; moving it back in would fail.
  if (FSorted && CurIndex != NewIndex) Error(rtl::Msg::SSortedListError, 0);
  TStrings::Move(CurIndex, NewIndex);
}

void TStringList::Put(int32_t Index, std::string_view S) {
  // New text could break the order that Find depends on. PutObject has no such check because
  // objects play no part in the order.
  if (FSorted) Error(rtl::Msg::SSortedListError, 0);
  checkIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].FString = S;
  Changed();
}

void TStringList::PutObject(int32_t Index, TObject* AObject) {
  checkIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].FObject = AObject;
  Changed();
}

void TStringList::SetCapacity(int32_t NewCapacity) {
  if (NewCapacity < GetCount() || NewCapacity > MaxListSize) Error(rtl::Msg::SListCapacityError, NewCapacity);
  FCapacity = NewCapacity;
  // A vector does not give memory back when asked to reserve less, so the excess is released first
  // and the wanted room reserved afterwards.
  if (static_cast<size_t>(NewCapacity) < FList.capacity()) FList.shrink_to_fit();
  FList.reserve(static_cast<size_t>(NewCapacity));
}

// The class library's quicksort, so that strings that compare equal end in the same order
// as there. compare(i, j) compares the items at two indexes.
template <class Compare>
void TStringList::sortWith(Compare compare) {
  // A list marked sorted is left alone, so CustomSort has no effect on it either.
  if (FSorted || GetCount() <= 1) return;
  Changing();
  auto sort = [&](auto& self, int32_t l, int32_t r) -> void {
    int32_t i;
    do {
      i = l;
      int32_t j = r;
      int32_t p = (l + r) >> 1;
      do {
        // The bounds only matter to an inconsistent comparison, which must not run off the list.
        while (i < r && compare(i, p) < 0) ++i;
        while (j > l && compare(j, p) > 0) --j;
        if (i <= j) {
          std::swap(FList[static_cast<size_t>(i)], FList[static_cast<size_t>(j)]);
          // The pivot is known by its index, since compare takes indexes. When a swap moves it, p
          // must follow, or the rest of the pass would compare against another item.
          if (p == i)
            p = j;
          else if (p == j)
            p = i;
          ++i;
          --j;
        }
      } while (i <= j);
      // The left part is sorted by recursion and the right part by another turn of the loop.
      if (l < j) self(self, l, j);
      l = i;
    } while (i < r);
  };
  sort(sort, 0, GetCount() - 1);
  Changed();
}

void TStringList::Sort() {
  sortWith([this](int32_t i, int32_t j) {
    return CompareStrings(FList[static_cast<size_t>(i)].FString, FList[static_cast<size_t>(j)].FString);
  });
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (!Compare) return;
  // Compare receives indexes into the list as it stands at that moment, partly sorted, so it must
  // read the items through them and not change the list.
  sortWith([this, Compare](int32_t i, int32_t j) { return Compare(this, i, j); });
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag is set, because sortWith does nothing once FSorted is true.
  // Turning the flag off leaves the strings in their present order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // Sorted by the old comparison, the list must be sorted again for Find to work.
  if (FSorted) {
    // Cleared first, or SetSorted would see no change and return without sorting.
    FSorted = false;
    SetSorted(true);
  }
}

int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const {
  return rtl::ansiCompare(S1, S2, !FCaseSensitive);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

}  // namespace vcl
