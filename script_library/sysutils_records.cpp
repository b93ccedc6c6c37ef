#include "script_library/sysutils_records.h"

namespace script_library::sysutils {

using script_component::recordField;
using script_component::TQzRecordWrapper;

#define FIELD(Wrapper, Name) recordField<Wrapper, &decltype(Wrapper::Record)::Name>(#Name)
#define WRAPPER_CLASS(Record, ScriptName, ...)                                                     \
  const vcl::TClass& Record##Wrapper::staticClass() {                                              \
    static const vcl::TClass info("__" ScriptName "__Wrapper", &TQzRecordWrapper::staticClass(), \
                                  nullptr, {__VA_ARGS__});                                         \
    return info;                                                                                   \
  }

WRAPPER_CLASS(LongRec, "LongRec", FIELD(LongRecWrapper, Lo), FIELD(LongRecWrapper, Hi))
WRAPPER_CLASS(WordRec, "WordRec", FIELD(WordRecWrapper, Lo), FIELD(WordRecWrapper, Hi))
WRAPPER_CLASS(TFileRec, "TFileRec", FIELD(TFileRecWrapper, Handle), FIELD(TFileRecWrapper, Mode),
              FIELD(TFileRecWrapper, RecSize))
WRAPPER_CLASS(TTextRec, "TTextRec", FIELD(TTextRecWrapper, Handle), FIELD(TTextRecWrapper, Mode),
              FIELD(TTextRecWrapper, BufSize), FIELD(TTextRecWrapper, BufPos), FIELD(TTextRecWrapper, BufEnd))
WRAPPER_CLASS(TFloatRec, "TFloatRec", FIELD(TFloatRecWrapper, Exponent), FIELD(TFloatRecWrapper, Negative))
WRAPPER_CLASS(TMethodRec, "TMethod")
WRAPPER_CLASS(TSearchRec, "TSearchRec", FIELD(TSearchRecWrapper, Time), FIELD(TSearchRecWrapper, Size),
              FIELD(TSearchRecWrapper, Attr), FIELD(TSearchRecWrapper, Name), FIELD(TSearchRecWrapper, ExcludeAttr),
              FIELD(TSearchRecWrapper, FindHandle))
WRAPPER_CLASS(TSysLocale, "TSysLocale", FIELD(TSysLocaleWrapper, DefaultLCID), FIELD(TSysLocaleWrapper, PriLangID),
              FIELD(TSysLocaleWrapper, SubLangID), FIELD(TSysLocaleWrapper, FarEast))
WRAPPER_CLASS(TTimeStamp, "TTimeStamp", FIELD(TTimeStampWrapper, Time), FIELD(TTimeStampWrapper, Date))
WRAPPER_CLASS(TSystemTime, "TSystemTime", FIELD(TSystemTimeWrapper, wYear), FIELD(TSystemTimeWrapper, wMonth),
              FIELD(TSystemTimeWrapper, wDayOfWeek), FIELD(TSystemTimeWrapper, wDay), FIELD(TSystemTimeWrapper, wHour),
              FIELD(TSystemTimeWrapper, wMinute), FIELD(TSystemTimeWrapper, wSecond),
              FIELD(TSystemTimeWrapper, wMilliseconds))

#undef WRAPPER_CLASS
#undef FIELD

void registerRecordTypes(LibraryUnit& unit) {
  unit.record("LongRec", &TQzRecordWrapper::create<LongRecWrapper>);
  unit.record("WordRec", &TQzRecordWrapper::create<WordRecWrapper>);
  unit.record("TFileRec", &TQzRecordWrapper::create<TFileRecWrapper>);
  unit.record("TTextRec", &TQzRecordWrapper::create<TTextRecWrapper>);
  unit.record("TFloatRec", &TQzRecordWrapper::create<TFloatRecWrapper>);
  unit.record("TMethod", &TQzRecordWrapper::create<TMethodRecWrapper>);
  unit.record("TSearchRec", &TQzRecordWrapper::create<TSearchRecWrapper>);
  unit.record("TSysLocale", &TQzRecordWrapper::create<TSysLocaleWrapper>);
  unit.record("TTimeStamp", &TQzRecordWrapper::create<TTimeStampWrapper>);
}

}  // namespace script_library::sysutils
