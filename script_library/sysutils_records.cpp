/*
 * Connects plain C++ records to the script engine. The wrapper definitions choose which fields a
 * script can reach by name, and registerRecordTypes then gives the unit a create function for each
 * type a script may declare. A new record therefore needs its struct and wrapper declaration in
 * the header, a definition here and, if scripts are to declare it, a registration too.
 */
#include "script_library/sysutils_records.h"

namespace script_library::sysutils {

using script_component::TQzRecordWrapper;

// In each definition the quoted text is the script's name for the type and the list holds the
// visible fields. A field left out still exists in the record: TFloatRec omits Digits, which
// FloatToDecimal fills all the same, and TMethodRec lists nothing because both its fields are
// pointers.
LIBRARY_WRAPPER_CLASS(LongRec, "LongRec", LIBRARY_FIELD(LongRec, Lo), LIBRARY_FIELD(LongRec, Hi))
LIBRARY_WRAPPER_CLASS(WordRec, "WordRec", LIBRARY_FIELD(WordRec, Lo), LIBRARY_FIELD(WordRec, Hi))
LIBRARY_WRAPPER_CLASS(TFileRec, "TFileRec", LIBRARY_FIELD(TFileRec, Handle), LIBRARY_FIELD(TFileRec, Mode),
                      LIBRARY_FIELD(TFileRec, RecSize))
LIBRARY_WRAPPER_CLASS(TTextRec, "TTextRec", LIBRARY_FIELD(TTextRec, Handle), LIBRARY_FIELD(TTextRec, Mode),
                      LIBRARY_FIELD(TTextRec, BufSize), LIBRARY_FIELD(TTextRec, BufPos),
                      LIBRARY_FIELD(TTextRec, BufEnd))
LIBRARY_WRAPPER_CLASS(TFloatRec, "TFloatRec", LIBRARY_FIELD(TFloatRec, Exponent), LIBRARY_FIELD(TFloatRec, Negative))
LIBRARY_WRAPPER_CLASS(TMethodRec, "TMethod")
LIBRARY_WRAPPER_CLASS(TSearchRec, "TSearchRec", LIBRARY_FIELD(TSearchRec, Time), LIBRARY_FIELD(TSearchRec, Size),
                      LIBRARY_FIELD(TSearchRec, Attr), LIBRARY_FIELD(TSearchRec, Name),
                      LIBRARY_FIELD(TSearchRec, ExcludeAttr), LIBRARY_FIELD(TSearchRec, FindHandle))
LIBRARY_WRAPPER_CLASS(TSysLocale, "TSysLocale", LIBRARY_FIELD(TSysLocale, DefaultLCID),
                      LIBRARY_FIELD(TSysLocale, PriLangID), LIBRARY_FIELD(TSysLocale, SubLangID),
                      LIBRARY_FIELD(TSysLocale, FarEast))
LIBRARY_WRAPPER_CLASS(TTimeStamp, "TTimeStamp", LIBRARY_FIELD(TTimeStamp, Time), LIBRARY_FIELD(TTimeStamp, Date))
LIBRARY_WRAPPER_CLASS(TSystemTime, "TSystemTime", LIBRARY_FIELD(TSystemTime, wYear), LIBRARY_FIELD(TSystemTime, wMonth),
                      LIBRARY_FIELD(TSystemTime, wDayOfWeek), LIBRARY_FIELD(TSystemTime, wDay),
                      LIBRARY_FIELD(TSystemTime, wHour), LIBRARY_FIELD(TSystemTime, wMinute),
                      LIBRARY_FIELD(TSystemTime, wSecond), LIBRARY_FIELD(TSystemTime, wMilliseconds))

void registerRecordTypes(LibraryUnit& unit) {
  unit.record("LongRec", &TQzRecordWrapper::create<LongRecWrapper>);
  unit.record("WordRec", &TQzRecordWrapper::create<WordRecWrapper>);
  unit.record("TFileRec", &TQzRecordWrapper::create<TFileRecWrapper>);
  unit.record("TTextRec", &TQzRecordWrapper::create<TTextRecWrapper>);
  unit.record("TFloatRec", &TQzRecordWrapper::create<TFloatRecWrapper>);
  // Scripts know this one as TMethod, the same name its wrapper gives, although the C++ struct is
  // TMethodRec.
  unit.record("TMethod", &TQzRecordWrapper::create<TMethodRecWrapper>);
  unit.record("TSearchRec", &TQzRecordWrapper::create<TSearchRecWrapper>);
  unit.record("TSysLocale", &TQzRecordWrapper::create<TSysLocaleWrapper>);
  unit.record("TTimeStamp", &TQzRecordWrapper::create<TTimeStampWrapper>);
}

}  // namespace script_library::sysutils
