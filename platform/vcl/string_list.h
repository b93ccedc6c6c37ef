// TStrings, the abstract list of strings with an object each (text, comma text, name=value
// pairs, files and streams), and TStringList, which keeps them in memory, optionally sorted.
// Strings are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/rtl/rtl_messages.h"
#include "platform/vcl/events.h"
#include "platform/vcl/list.h"

namespace vcl {

class TStream;

// The line break of Text and of saved files, as on the system the scripts are written for.
inline constexpr std::string_view sLineBreak = "\r\n";

class TStrings : public TPersistent {
  VCL_CLASS
 public:
  TStrings() = default;

  // Raises EStringListError with Msg, Data in place of its number.
  [[noreturn]] void Error(rtl::Msg Msg, int64_t Data) const;

  virtual int32_t Add(std::string_view S);
  virtual int32_t AddObject(std::string_view S, TObject* AObject);
  void Append(std::string_view S) { Add(S); }
  virtual void AddStrings(const TStrings& Strings);
  void Assign(TPersistent* Source) override;
  void BeginUpdate();
  void EndUpdate();
  virtual void Clear() = 0;
  virtual void Delete(int32_t Index) = 0;
  // The same strings in the same order (objects are not compared).
  bool Equals(const TStrings& Strings) const;
  virtual void Exchange(int32_t Index1, int32_t Index2);
  virtual std::string Get(int32_t Index) const = 0;
  virtual int32_t GetCapacity() const;
  virtual int32_t GetCount() const = 0;
  virtual TObject* GetObject(int32_t Index) const;
  std::string GetText() const { return GetTextStr(); }
  virtual std::string GetTextStr() const;
  virtual int32_t IndexOf(std::string_view S) const;
  virtual int32_t IndexOfName(std::string_view Name) const;
  virtual int32_t IndexOfObject(const TObject* AObject) const;
  virtual void Insert(int32_t Index, std::string_view S) = 0;
  virtual void InsertObject(int32_t Index, std::string_view S, TObject* AObject);
  // The text of a UTF-8 file or of the rest of a stream (a byte-order mark is skipped).
  virtual void LoadFromFile(const std::string& FileName);
  virtual void LoadFromStream(TStream& Stream);
  virtual void Move(int32_t CurIndex, int32_t NewIndex);
  virtual void Put(int32_t Index, std::string_view S);
  virtual void PutObject(int32_t Index, TObject* AObject);
  // Text, written at the stream's position or to a new file.
  virtual void SaveToFile(const std::string& FileName) const;
  virtual void SaveToStream(TStream& Stream) const;
  virtual void SetCapacity(int32_t NewCapacity);
  void SetText(std::string_view Text) { SetTextStr(Text); }
  // Lines end at CR LF, LF or CR; a final line break adds no empty line.
  virtual void SetTextStr(std::string_view Value);
  // Told when the first BeginUpdate starts (true) and the last EndUpdate ends (false).
  virtual void SetUpdateState(bool Updating);
  // The strings travel in a form file as the property Strings, a list of strings.
  void DefineProperties(TFiler& Filer) override;

  int32_t Capacity() const { return GetCapacity(); }
  int32_t Count() const { return GetCount(); }
  std::string Strings(int32_t Index) const { return Get(Index); }
  TObject* Objects(int32_t Index) const { return GetObject(Index); }
  std::string Text() const { return GetTextStr(); }
  // The part before the first NameValueSeparator, or empty when there is none.
  std::string Names(int32_t Index) const;
  // The part after the separator of the first string whose name is Name.
  std::string Values(std::string_view Name) const;
  // Sets the value of Name, adding the pair when it is new; an empty value deletes it.
  void SetValues(std::string_view Name, std::string_view Value);

  // The strings separated by Delimiter; those with blanks, quotes or delimiters are quoted.
  std::string DelimitedText() const;
  // Clears and fills from a delimited text: items end at a delimiter or a blank unless quoted.
  void SetDelimitedText(std::string_view Value);
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);

  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';

  const automation::ComPtr<automation::IUnknown>& StringsAdapter() const noexcept { return FAdapter; }
  void SetStringsAdapter(automation::ComPtr<automation::IUnknown> Value) { FAdapter = std::move(Value); }

  // Negative, zero or positive: the order of strings for IndexOf, names and sorting;
  // here without regard to case.
  virtual int CompareStrings(std::string_view S1, std::string_view S2) const;

 protected:
  int32_t UpdateCount() const noexcept { return FUpdateCount; }

 private:
  int32_t FUpdateCount = 0;
  automation::ComPtr<automation::IUnknown> FAdapter;
};

// BeginUpdate for the life of the scope, EndUpdate at its end.
class TStringsUpdate {
 public:
  explicit TStringsUpdate(TStrings& strings) : strings_(strings) { strings_.BeginUpdate(); }
  ~TStringsUpdate() { strings_.EndUpdate(); }
  TStringsUpdate(const TStringsUpdate&) = delete;
  TStringsUpdate& operator=(const TStringsUpdate&) = delete;

 private:
  TStrings& strings_;
};

struct TStringItem {
  std::string FString;
  TObject* FObject = nullptr;
};

class TStringList;
// Negative when the item at Index1 sorts before the one at Index2.
using TStringListSortCompare = int (*)(TStringList* List, int32_t Index1, int32_t Index2);

class TStringList : public TStrings {
  VCL_CLASS
 public:
  TStringList() = default;

  // In a sorted list, adds at the sorted place, as Duplicates says for a string already there.
  int32_t Add(std::string_view S) override;
  void Clear() override;
  void Delete(int32_t Index) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  // Binary search of a sorted list: whether S is there, and its index or where it belongs.
  // EListError on an unsorted list.
  virtual bool Find(std::string_view S, int32_t& Index) const;
  std::string Get(int32_t Index) const override;
  int32_t GetCapacity() const override { return FCapacity; }
  int32_t GetCount() const override { return static_cast<int32_t>(FList.size()); }
  TObject* GetObject(int32_t Index) const override;
  int32_t IndexOf(std::string_view S) const override;
  void Insert(int32_t Index, std::string_view S) override;
  void InsertObject(int32_t Index, std::string_view S, TObject* AObject) override;
  void Move(int32_t CurIndex, int32_t NewIndex) override;
  void Put(int32_t Index, std::string_view S) override;
  void PutObject(int32_t Index, TObject* AObject) override;
  void SetCapacity(int32_t NewCapacity) override;
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const noexcept { return FSorted; }
  void SetSorted(bool Value);
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  TDuplicates Duplicates = TDuplicates::dupIgnore;

  // Around every change, unless an update is under way: OnChanging before, OnChange after.
  virtual void Changed();
  virtual void Changing();
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  int CompareStrings(std::string_view S1, std::string_view S2) const override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  void checkIndex(int32_t Index) const;
  void grow();
  void insertItem(int32_t Index, std::string_view S, TObject* AObject);
  template <class Compare>
  void sortWith(Compare compare);

  std::vector<TStringItem> FList;
  int32_t FCapacity = 0;
  bool FSorted = false;
  bool FCaseSensitive = false;
};

}  // namespace vcl
