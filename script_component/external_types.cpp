/*
 * Maps the type names of external declarations to a type id, a handler and the native form in
 * which the value travels. typeGroups lists the names by the type they share, and buildTable
 * flattens the groups into one entry per name and sorts them for the binary search in
 * FindExternalType. The table is built on first use, and the handlers it takes from the registry
 * are fetched at that moment.
 */
#include "script_component/external_types.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/vcl/object.h"

namespace script_component {

using automation::Variant;

namespace {

// The 32-bit Boolean: any non-zero value is true.
const TTypeHandler kLongBool = [] {
  TTypeHandler h;
  h.Size = sizeof(int32_t);
  // ToNative constructs the value in a raw slot, hence the placement new; StoreNative below
  // assigns to storage that already holds one.
  h.ToNative = [](const TTypeHandler&, const Variant& v, void* slot) { new (slot) int32_t(ordinalOf(v, true)); };
  h.FromNative = [](const TTypeHandler&, const void* slot, Variant& r) {
    r = Variant::fromBool(*static_cast<const int32_t*>(slot) != 0);
  };
  h.StoreNative = [](const TTypeHandler&, const Variant& v, void* storage) {
    *static_cast<int32_t*>(storage) = ordinalOf(v, true);
  };
  return h;
}();

// These four records stand for types that have no C++ type of their own here. Their addresses are
// what typeIdOf receives, so they must exist for the whole program. TDateTime thus keeps an id
// apart from Double's, although both travel as a Double.
const vcl::TTypeInfo kEnumerationInfo{vcl::TTypeKind::tkEnumeration, "enumeration", vcl::TOrdType::otSLong};
const vcl::TTypeInfo kSetInfo{vcl::TTypeKind::tkSet, "set", vcl::TOrdType::otUByte};
const vcl::TTypeInfo kLongBoolInfo{vcl::TTypeKind::tkEnumeration, "BOOL", vcl::TOrdType::otSLong};
const vcl::TTypeInfo kDateTimeInfo{vcl::TTypeKind::tkFloat, "TDateTime", vcl::TOrdType::otSLong,
                                   vcl::TFloatType::ftDouble};

// The id of a type that does have a C++ counterpart, taken from its registered type information.
template <class T>
TypeId idOf() {
  return typeIdOf(vcl::typeInfoOf<T>());
}

// A group of names that stand for one type.
struct TypeGroup {
  std::vector<std::string_view> Names;
  TypeId Type;
  NativeForm Form;
  const TTypeHandler* Handler = nullptr;  // nil: the registry's handler of Type
};

// Type and Form are independent: Currency and LONGLONG both travel as Int64 but have different
// ids, and so are converted differently. A name may appear only once in the whole list, since the
// sort does not preserve the order of equal names and either entry could then be found.
std::vector<TypeGroup> typeGroups() {
  using enum NativeForm;
  return {
      {{"PChar", "PAnsiChar"}, kTypePChar, Address},
      {{"PWideChar"}, kTypePWideChar, Address},
      {{"Array of const"}, kTypeConstArray, ConstArray},
      {{"Pointer"}, kTypePointer, Address},
      {{"Byte", "UCHAR", "LOBYTE"}, idOf<uint8_t>(), UInt8},
      {{"Word", "LANGID", "SECURITY_DESCRIPTOR_CONTROL", "LOWORD", "ATOM", "TAtom"}, idOf<uint16_t>(), UInt16},
      {{"ShortInt"}, idOf<int8_t>(), Int8},
      {{"SHORT"}, idOf<int16_t>(), Int16},
      {{"LongWord", "Integer", "DWORD", "UINT", "ULONG", "LCID", "SID_NAME_USE", "SECURITY_INFORMATION",
        "HFILE", "COLORREF", "TColorRef", "LCSCSTYPE", "LCSGAMUTMATCH", "FXPT16DOT16", "FXPT2DOT30",
        "HELPPOLY", "LCTYPE", "CALTYPE", "CALID", "REGSAM", "ACCESS_MASK"},
       idOf<int32_t>(), Int32},
      // Handles and message parameters hold addresses, which take 64 bits here.
      {{"THandle", "WPARAM", "LPARAM", "LRESULT", "HWND", "HHOOK", "HGLOBAL", "HLOCAL", "HGDIOBJ", "HACCEL",
        "HBITMAP", "HBRUSH", "HCOLORSPACE", "HDC", "HGLRC", "HDESK", "HENHMETAFILE", "HFONT", "HICON", "HMENU",
        "HMETAFILE", "HINST", "HMODULE", "HPALETTE", "HPEN", "HRGN", "HRSRC", "HSTR", "HTASK", "HWINSTA", "HKL",
        "HCURSOR", "HDWP", "HKEY"},
       idOf<int64_t>(), Int64},
      {{"Cardinal"}, idOf<uint32_t>(), UInt32},
      {{"BOOL"}, typeIdOf(&kLongBoolInfo), Int32, &kLongBool},
      {{"SECURITY_CONTEXT_TRACKING_MODE", "Boolean"}, idOf<bool>(), Bool8},
      {{"LONGLONG"}, idOf<int64_t>(), Int64},
      {{"TAclInformationClass", "TTokenType", "TTokenInformationClass", "TComStateFlag", "TGetFileExInfoLevels"},
       typeIdOf(&kEnumerationInfo), Int32},
      {{"TComStateFlags"}, typeIdOf(&kSetInfo), UInt8},
      {{"WCHAR", "WideChar"}, idOf<char16_t>(), UInt16},
      {{"Char"}, idOf<char>(), UInt8},
      {{"ShortString"}, idOf<vcl::ShortString>(), ShortStringRecord},
      {{"String", "AnsiString"}, idOf<automation::AnsiString>(), LongText},
      {{"WideString"}, idOf<std::u16string>(), WideText},
      {{"Single"}, idOf<float>(), Float},
      {{"Double"}, idOf<double>(), Double},
      {{"Extended"}, idOf<long double>(), LongDouble},
      {{"Currency"}, idOf<vcl::Currency>(), Int64},
      {{"TDateTime"}, typeIdOf(&kDateTimeInfo), Double},
      {{"Variant", "OleVariant"}, idOf<automation::Variant>(), VariantRecord},
      {{"TObject"}, typeIdOf(&vcl::TObject::staticClass().TypeInfo), Address},
      {{"IUnknown"}, idOf<automation::ComPtr<automation::IDispatch>>(), Interface},
  };
}

std::vector<ExternalType> buildTable() {
  std::vector<ExternalType> table;
  for (const TypeGroup& group : typeGroups()) {
    // A group's own handler takes precedence over the registry's; BOOL is the one group that
    // brings its own.
    const TTypeHandler* handler = group.Handler ? group.Handler : GetTypeHandler(group.Type);
    // The names are views of string literals, so they stay valid after the temporary groups are
    // gone.
    for (std::string_view name : group.Names) table.push_back({name, group.Type, handler, group.Form});
  }
  // Must be the same ordering that FindExternalType searches with, or the binary search would miss
  // names.
  std::sort(table.begin(), table.end(), [](const ExternalType& a, const ExternalType& b) {
    return NameLess{}(a.Name, b.Name);
  });
  return table;
}

// Never changed once built, so pointers to its entries, such as those kept in an
// ExternalDeclaration, stay valid until the program ends.
const std::vector<ExternalType>& table() {
  static const std::vector<ExternalType> instance = buildTable();
  return instance;
}

}  // namespace

std::span<const ExternalType> ExternalTypes() { return table(); }

const ExternalType* FindExternalType(std::string_view name) {
  const auto& types = table();
  auto it = std::lower_bound(types.begin(), types.end(), name,
                             [](const ExternalType& t, std::string_view n) { return NameLess{}(t.Name, n); });
  // lower_bound stops at the first entry that is not less than name. That entry matches only if
  // name is not less than it either; otherwise the name is unknown and the result is null.
  return it != types.end() && !NameLess{}(name, it->Name) ? &*it : nullptr;
}

// Kept out of the table, so a look-up by name never returns it; the declaration reader takes it
// for parameters without a type. Its form makes them travel by address whatever their flags.
const ExternalType& UntypedExternalType() {
  static const ExternalType untyped{"", kTypeUntyped, GetTypeHandler(kTypeUntyped), NativeForm::Untyped};
  return untyped;
}

}  // namespace script_component
