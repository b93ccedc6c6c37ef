// The constants of sysutils_imp: file modes and attributes, date figures, format and
// package flags, the month and day names, and the run-time library's message texts.
#include <iterator>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/rtl_messages.h"
#include "script_library/sysutils_groups.h"

namespace script_library::sysutils {

namespace {

struct IntegerConstant {
  const char* name;
  int32_t value;
};

// The values are written out as numbers because scripts combine and compare them. Flags are single
// bits: faAnyFile is 1+2+4+8+16+32 = 63, and ufWeakPackageUnit is 2+4 = 6. The open modes stay
// below 16, so a share mode can be added: fmOpenReadWrite with fmShareDenyWrite is 34. Values with
// the top bit set need the cast, as braces refuse a narrowing conversion; they reach scripts as
// negative numbers.
constexpr IntegerConstant kIntegers[] = {
    {"fmOpenRead", 0}, {"fmOpenWrite", 1}, {"fmOpenReadWrite", 2}, {"fmShareCompat", 0},
    {"fmShareExclusive", 16}, {"fmShareDenyWrite", 32}, {"fmShareDenyRead", 48}, {"fmShareDenyNone", 64},
    {"faReadOnly", 1}, {"faHidden", 2}, {"faSysFile", 4}, {"faVolumeID", 8}, {"faDirectory", 16},
    {"faArchive", 32}, {"faAnyFile", 63}, {"fmClosed", 0xD7B0}, {"fmInput", 0xD7B1}, {"fmOutput", 0xD7B2},
    {"fmInOut", 0xD7B3}, {"SecsPerDay", 86400}, {"MSecsPerDay", 86400000}, {"DateDelta", 693594},
    {"fvExtended", 0}, {"fvCurrency", 1}, {"ffGeneral", 0}, {"ffExponent", 1}, {"ffFixed", 2}, {"ffNumber", 3},
    {"ffCurrency", 4}, {"mbSingleByte", 0}, {"mbLeadByte", 1}, {"mbTrailByte", 2}, {"pfNeverBuild", 1},
    {"pfDesignOnly", 2}, {"pfRunOnly", 4}, {"pfModuleTypeMask", static_cast<int32_t>(0xC0000000u)},
    {"pfExeModule", 0}, {"pfPackageModule", 0x40000000}, {"pfLibraryModule", static_cast<int32_t>(0x80000000u)},
    {"ufMainUnit", 1}, {"ufPackageUnit", 2}, {"ufWeakUnit", 4}, {"ufOrgWeakUnit", 8}, {"ufImplicitUnit", 16},
    {"ufWeakPackageUnit", 6}, {"ntContainsUnit", 0}, {"ntRequiresPackage", 1}};

// Name endings, January first. The order must match the month names of the format settings, since
// nameConstants pairs the two by index.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first, at index 0, to pair with the day names of the format settings.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The message texts the unit exposes, in its order; the catalogue holds more.
using rtl::Msg;
// The position is part of the contract: stringTableText turns an identifier into an index here. An
// entry inserted or moved gives every identifier after it another text, so new ones belong at the
// end.
constexpr Msg kMessages[] = {
    Msg::SInvalidInteger, Msg::SInvalidFloat, Msg::SInvalidDate, Msg::SInvalidTime, Msg::SInvalidDateTime,
    Msg::STimeEncodeError, Msg::SDateEncodeError, Msg::SOutOfMemory, Msg::SInOutError, Msg::SFileNotFound,
    Msg::SInvalidFilename, Msg::STooManyOpenFiles, Msg::SAccessDenied, Msg::SEndOfFile, Msg::SDiskFull,
    Msg::SInvalidInput, Msg::SDivByZero, Msg::SRangeError, Msg::SIntOverflow, Msg::SInvalidOp,
    Msg::SZeroDivide, Msg::SOverflow, Msg::SUnderflow, Msg::SInvalidPointer, Msg::SInvalidCast,
    Msg::SAccessViolation, Msg::SStackOverflow, Msg::SControlC, Msg::SPrivilege, Msg::SOperationAborted,
    Msg::SException, Msg::SExceptTitle, Msg::SInvalidFormat, Msg::SArgumentMissing, Msg::SInvalidVarCast,
    Msg::SInvalidVarOp, Msg::SDispatchError, Msg::SReadAccess, Msg::SWriteAccess, Msg::SFormatTooLong,
    Msg::SVarArrayCreate, Msg::SVarNotArray, Msg::SVarArrayBounds, Msg::SExternalException,
    Msg::SAssertionFailed, Msg::SIntfCastError, Msg::SAssertError, Msg::SAbstractError,
    Msg::SModuleAccessViolation, Msg::SCannotReadPackageInfo, Msg::sErrorLoadingPackage,
    Msg::SInvalidPackageFile, Msg::SInvalidPackageHandle, Msg::SDuplicatePackageUnit, Msg::SWin32Error,
    Msg::SUnkWin32Error};

}  // namespace

// Finds a message by its number, counted from kStringTableBase: base + 2 gives the text of
// SInvalidDate. A number below the base or past the last entry gives an empty view, not an error.
std::string_view stringTableText(int32_t identifier) {
  // Widened to 64 bits first, so that a very negative identifier cannot overflow the subtraction.
  const int64_t index = int64_t{identifier} - kStringTableBase;
  return index >= 0 && index < static_cast<int64_t>(std::size(kMessages)) ? rtl::messageText(kMessages[index])
                                                                          : std::string_view();
}

namespace {

// The names are loaded as the locale gives them at start-up.
template <size_t N>
void nameConstants(LibraryUnit& unit, const char* prefix, const char* const (&suffixes)[N],
                   const std::array<std::string, N>& names) {
  // Joins prefix and ending, so "SShortDayName" and "Sun" become SShortDayNameSun with names[0] as
  // its value. Both arrays share N, so a list of the wrong length does not compile.
  for (size_t i = 0; i < N; ++i) unit.constant(std::string(prefix) + suffixes[i], std::string_view(names[i]));
}

}  // namespace

void registerConstants(LibraryUnit& unit) {
  for (const IntegerConstant& c : kIntegers) unit.constant(c.name, c.value);
  // Taken once, so that all four name lists come from the same settings.
  const rtl::FormatSettings settings = rtl::formatSettings();
  nameConstants(unit, "SShortMonthName", kMonths, settings.shortMonthNames);
  nameConstants(unit, "SLongMonthName", kMonths, settings.longMonthNames);
  nameConstants(unit, "SShortDayName", kDays, settings.shortDayNames);
  nameConstants(unit, "SLongDayName", kDays, settings.longDayNames);
  // Names come from the catalogue along with the texts, so kMessages is the only list to keep in
  // order here.
  for (Msg id : kMessages) unit.constant(rtl::messageName(id), rtl::messageText(id));
}

}  // namespace script_library::sysutils
