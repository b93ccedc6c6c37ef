#include "platform/vcl/type_info.h"

namespace vcl::detail {
namespace {
using enum TTypeKind;
using enum TOrdType;
using enum TFloatType;
}  // namespace

#define VCL_TYPE_INFO(T, ...)                      \
  template <>                                      \
  const TTypeInfo* builtinTypeInfo<T>() {          \
    static const TTypeInfo info{__VA_ARGS__};      \
    return &info;                                  \
  }

VCL_TYPE_INFO(bool, tkEnumeration, "Boolean", otUByte)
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
