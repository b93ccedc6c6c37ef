/*
 * Looks up names and values in type descriptions, and defines the descriptions of the built-in
 * types, which typeInfoOf reaches through builtinTypeInfo. Apart from GetEnumName, which indexes,
 * the lookups scan in order; a miss gives an empty name, -1 or false.
 */
#include "platform/vcl/type_info.h"

#include "platform/rtl/exceptions.h"

namespace vcl {

std::string_view GetEnumName(const TTypeInfo& info, int64_t value) noexcept {
  // Names are indexed by ordinal: with Boolean's two, 1 gives True, while 2 and -1 give an empty
  // view.
  if (value < 0 || static_cast<uint64_t>(value) >= info.EnumNames.size()) return {};
  return info.EnumNames[static_cast<size_t>(value)];
}

int32_t GetEnumValue(const TTypeInfo& info, std::string_view name) noexcept {
  for (size_t i = 0; i < info.EnumNames.size(); ++i)
    if (rtl::sameName(info.EnumNames[i], name)) return static_cast<int32_t>(i);
  return -1;
}

bool IdentToInt(std::string_view ident, int32_t& value, std::span<const TIdentMapEntry> map) noexcept {
  // The first match wins; on a miss value keeps what the caller had in it.
  for (const TIdentMapEntry& entry : map)
    if (rtl::sameName(entry.Name, ident)) {
      value = entry.Value;
      return true;
    }
  return false;
}

bool IntToIdent(int32_t value, std::string& ident, std::span<const TIdentMapEntry> map) {
  // When several identifiers share a value, the earliest in the map is given.
  for (const TIdentMapEntry& entry : map)
    if (entry.Value == value) {
      ident = entry.Name;
      return true;
    }
  return false;
}

}  // namespace vcl

namespace vcl::detail {
namespace {
using enum TTypeKind;
using enum TOrdType;
using enum TFloatType;
}  // namespace

// The arguments fill TTypeInfo's members in order and those left out keep their defaults: Int64
// carries otSLong, so Kind has to be looked at before OrdType. The local static gives each type
// one lasting description.
#define VCL_TYPE_INFO(T, ...)                      \
  template <>                                      \
  const TTypeInfo* builtinTypeInfo<T>() {          \
    static const TTypeInfo info{__VA_ARGS__};      \
    return &info;                                  \
  }

constexpr const char* kBooleanNames[] = {"False", "True"};
// EnumNames is the sixth member, so the float type and class are spelled out to reach it.
VCL_TYPE_INFO(bool, tkEnumeration, "Boolean", otUByte, ftDouble, nullptr, kBooleanNames)
VCL_TYPE_INFO(char, tkChar, "Char", otUByte)
VCL_TYPE_INFO(int8_t, tkInteger, "ShortInt", otSByte)
VCL_TYPE_INFO(uint8_t, tkInteger, "Byte", otUByte)
VCL_TYPE_INFO(int16_t, tkInteger, "SmallInt", otSWord)
VCL_TYPE_INFO(uint16_t, tkInteger, "Word", otUWord)
VCL_TYPE_INFO(int32_t, tkInteger, "Integer", otSLong)
VCL_TYPE_INFO(uint32_t, tkInteger, "Cardinal", otULong)
VCL_TYPE_INFO(int64_t, tkInt64, "Int64")
VCL_TYPE_INFO(float, tkFloat, "Single", otSLong, ftSingle)
VCL_TYPE_INFO(double, tkFloat, "Double", otSLong, ftDouble)
VCL_TYPE_INFO(long double, tkFloat, "Extended", otSLong, ftExtended)
VCL_TYPE_INFO(Currency, tkFloat, "Currency", otSLong, ftCurr)
VCL_TYPE_INFO(Comp, tkFloat, "Comp", otSLong, ftComp)
VCL_TYPE_INFO(ShortString, tkString, "ShortString")
VCL_TYPE_INFO(automation::AnsiString, tkLString, "string")
VCL_TYPE_INFO(std::u16string, tkWString, "WideString")
VCL_TYPE_INFO(char16_t, tkWChar, "WideChar", otUWord)
VCL_TYPE_INFO(automation::Variant, tkVariant, "Variant")
VCL_TYPE_INFO(automation::ComPtr<automation::IDispatch>, tkInterface, "IDispatch")
VCL_TYPE_INFO(TMethod, tkMethod, "TMethod")

}  // namespace vcl::detail
