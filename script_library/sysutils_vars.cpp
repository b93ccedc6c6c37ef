// The variables of sysutils_imp: the empty strings, the system version, the locale settings
// that the formatting and parsing routines read, and SysLocale.
#include <sys/utsname.h>

#include <cstdio>
#include <mutex>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/engine_context.h"
#include "platform/rtl/format_settings.h"
#include "script_library/sysutils_groups.h"
#include "script_library/sysutils_records.h"

namespace script_library::sysutils {

namespace {

using automation::Variant;

// The globals a script may overwrite; the version figures come from the running kernel.
struct Globals {
  std::string emptyStr, nullStr;
  // The script may change this and the three version numbers below; nothing in this unit reads
  // them back except the getters.
  int32_t platform = 2;  // the NT family: the one whose behaviour these routines follow
  // These stay zero when uname fails. A release that parses only in part fills only the leading
  // figures: "6.8-rc1" gives major 6 and minor 8, and the scan stops at the dash, so build remains
  // 0.
  int32_t major = 0, minor = 0, build = 0;
  std::string csdVersion;
  Globals() {
    utsname name{};
    if (uname(&name) == 0) std::sscanf(name.release, "%d.%d.%d", &major, &minor, &build);
  }
};

// Held as a part of the engine rather than as a static, so the values are reached through the
// engine context, side by side with the mutex that guards them.
struct GlobalsPart {
  std::mutex lock;
  Globals values;
};
std::mutex& globalsLock() { return rtl::engine().part<GlobalsPart>().lock; }
// Hands out a bare reference, so the caller must already hold globalsLock() and keep it for as
// long as it uses the reference.
Globals& globals() { return rtl::engine().part<GlobalsPart>().values; }

// The overload is picked by the type of the field, which lets one getter template serve text,
// number and character variables. A new field type needs its own store and load pair.
void store(Variant& result, const std::string& v) { result = Variant::fromString(v); }
void store(Variant& result, int32_t v) { result = Variant::fromInt(v); }
// The explicit length of 1 is needed because a lone char has no terminator after it.
void store(Variant& result, char v) { result = Variant::fromString(std::string_view(&v, 1)); }

void load(const Variant& value, std::string& target) { target = automation::varToAnsiString(value).str(); }
void load(const Variant& value, int32_t& target) { target = automation::varToInt32(value); }
// A character takes the first character of a text, or the code of a number.
void load(const Variant& value, char& target) {
  // The type test must see the value itself and not a reference to it, or a text passed by
  // reference would be taken for a number.
  const Variant& v = automation::variantDeref(value);
  if (v.vt == automation::varString || v.vt == automation::varOleStr) {
    std::string s = automation::varToAnsiString(v).str();
    // An empty text gives #0, and anything after the first char is dropped: ";-" becomes ';'.
    target = s.empty() ? '\0' : s[0];
  } else {
    // Only the low eight bits of the code survive: 44 gives ',' and so does 300, which is 256 +
    // 44.
    target = static_cast<char>(automation::varToInt32(v));
  }
}

// The field is a template argument, so each variable gets a plain function of its own whose
// address can be registered; no table of offsets or captured state is needed.
template <auto Field>
void getGlobal(vcl::TObject*, Variant*, Variant& result) {
  std::lock_guard guard(globalsLock());
  store(result, globals().*Field);
}
template <auto Field>
void setGlobal(vcl::TObject*, Variant* args) {
  std::lock_guard guard(globalsLock());
  // The value is converted before it is assigned, so a conversion that throws leaves the field as
  // it was, and the guard still frees the lock.
  load(automation::variantDeref(args[0]), globals().*Field);
}

// The settings live in the rtl and not in Globals, so a script reads the same values that the
// formatting routines use.
template <auto Field>
void getSetting(vcl::TObject*, Variant*, Variant& result) {
  store(result, rtl::formatSettings().*Field);
}
// Read, change and write back under one lock, so two writers never lose each other's change.
template <auto Field>
void setSetting(vcl::TObject*, Variant* args) {
  std::lock_guard guard(globalsLock());
  // The change is made on a local copy and handed back whole. If the conversion in load throws,
  // setFormatSettings is not reached and the settings in force stay unchanged.
  rtl::FormatSettings settings = rtl::formatSettings();
  load(automation::variantDeref(args[0]), settings.*Field);
  rtl::setFormatSettings(settings);
}

// The system locale: Russian, with a multi-byte (UTF-8) code page.
void getSysLocale(vcl::TObject*, Variant*, Variant& result) {
  // The first figure combines the next two in the Windows language id layout: (0x01 << 10) | 0x19
  // = 0x0419. Change all three together.
  TSysLocale locale{0x0419, 0x19, 0x01, true};
  // A new record is wrapped on each read, so what a script writes into one does not show in the
  // next.
  result = Variant::fromDispatch(wrapRecord<TSysLocaleWrapper>(locale).get());
}

}  // namespace

// Getter and setter of a line must name the same field, since nothing checks that they agree.
// Globals fields go with getGlobal and setGlobal, FormatSettings fields with getSetting and
// setSetting.
void registerVariables(LibraryUnit& unit) {
  using G = Globals;
  using S = rtl::FormatSettings;
  unit.variable("EmptyStr", &getGlobal<&G::emptyStr>, &setGlobal<&G::emptyStr>);
  unit.variable("NullStr", &getGlobal<&G::nullStr>, &setGlobal<&G::nullStr>);
  unit.variable("Win32Platform", &getGlobal<&G::platform>, &setGlobal<&G::platform>);
  unit.variable("Win32MajorVersion", &getGlobal<&G::major>, &setGlobal<&G::major>);
  unit.variable("Win32MinorVersion", &getGlobal<&G::minor>, &setGlobal<&G::minor>);
  unit.variable("Win32BuildNumber", &getGlobal<&G::build>, &setGlobal<&G::build>);
  unit.variable("Win32CSDVersion", &getGlobal<&G::csdVersion>, &setGlobal<&G::csdVersion>);
  unit.variable("CurrencyString", &getSetting<&S::currencyString>, &setSetting<&S::currencyString>);
  unit.variable("CurrencyFormat", &getSetting<&S::currencyFormat>, &setSetting<&S::currencyFormat>);
  unit.variable("NegCurrFormat", &getSetting<&S::negCurrFormat>, &setSetting<&S::negCurrFormat>);
  unit.variable("ThousandSeparator", &getSetting<&S::thousandSeparator>, &setSetting<&S::thousandSeparator>);
  unit.variable("DecimalSeparator", &getSetting<&S::decimalSeparator>, &setSetting<&S::decimalSeparator>);
  unit.variable("CurrencyDecimals", &getSetting<&S::currencyDecimals>, &setSetting<&S::currencyDecimals>);
  unit.variable("DateSeparator", &getSetting<&S::dateSeparator>, &setSetting<&S::dateSeparator>);
  unit.variable("ShortDateFormat", &getSetting<&S::shortDateFormat>, &setSetting<&S::shortDateFormat>);
  unit.variable("LongDateFormat", &getSetting<&S::longDateFormat>, &setSetting<&S::longDateFormat>);
  unit.variable("TimeSeparator", &getSetting<&S::timeSeparator>, &setSetting<&S::timeSeparator>);
  unit.variable("TimeAMString", &getSetting<&S::timeAMString>, &setSetting<&S::timeAMString>);
  unit.variable("TimePMString", &getSetting<&S::timePMString>, &setSetting<&S::timePMString>);
  unit.variable("ShortTimeFormat", &getSetting<&S::shortTimeFormat>, &setSetting<&S::shortTimeFormat>);
  unit.variable("LongTimeFormat", &getSetting<&S::longTimeFormat>, &setSetting<&S::longTimeFormat>);
  // No setter is given, which makes the variable read-only to scripts.
  unit.variable("SysLocale", &getSysLocale, nullptr);
}

}  // namespace script_library::sysutils
