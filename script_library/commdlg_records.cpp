#include "script_library/commdlg_records.h"

namespace script_library::commdlg {

using script_component::TQzRecordWrapper;

// A field of the struct Struct that the wrapper class W (one of the three forms) publishes.
#define FORM_FIELD(W, Struct, Name) script_component::recordField<W##Wrapper, &Struct::Name>(#Name)

// The three forms of a record publish the same fields; FIELDS_OF_X(W) lists them for the form W.
#define FIELDS_OF_OPENFILENAME(W)                                                              \
  FORM_FIELD(W, TOpenFilename, lStructSize), FORM_FIELD(W, TOpenFilename, hWndOwner),          \
      FORM_FIELD(W, TOpenFilename, hInstance), FORM_FIELD(W, TOpenFilename, nMaxCustFilter),   \
      FORM_FIELD(W, TOpenFilename, nFilterIndex), FORM_FIELD(W, TOpenFilename, nMaxFile),      \
      FORM_FIELD(W, TOpenFilename, nMaxFileTitle), FORM_FIELD(W, TOpenFilename, Flags),        \
      FORM_FIELD(W, TOpenFilename, nFileOffset), FORM_FIELD(W, TOpenFilename, nFileExtension), \
      FORM_FIELD(W, TOpenFilename, lCustData)
#define FIELDS_OF_CHOOSECOLOR(W)                                                      \
  FORM_FIELD(W, TChooseColor, lStructSize), FORM_FIELD(W, TChooseColor, hWndOwner),   \
      FORM_FIELD(W, TChooseColor, hInstance), FORM_FIELD(W, TChooseColor, rgbResult), \
      FORM_FIELD(W, TChooseColor, Flags), FORM_FIELD(W, TChooseColor, lCustData)
#define FIELDS_OF_CHOOSEFONT(W)                                                     \
  FORM_FIELD(W, TChooseFont, lStructSize), FORM_FIELD(W, TChooseFont, hWndOwner),   \
      FORM_FIELD(W, TChooseFont, hDC), FORM_FIELD(W, TChooseFont, iPointSize),      \
      FORM_FIELD(W, TChooseFont, Flags), FORM_FIELD(W, TChooseFont, rgbColors),     \
      FORM_FIELD(W, TChooseFont, lCustData), FORM_FIELD(W, TChooseFont, hInstance), \
      FORM_FIELD(W, TChooseFont, nFontType), FORM_FIELD(W, TChooseFont, wReserved), \
      FORM_FIELD(W, TChooseFont, nSizeMin), FORM_FIELD(W, TChooseFont, nSizeMax)
#define FIELDS_OF_FINDREPLACE(W)                                                               \
  FORM_FIELD(W, TFindReplace, lStructSize), FORM_FIELD(W, TFindReplace, hWndOwner),            \
      FORM_FIELD(W, TFindReplace, hInstance), FORM_FIELD(W, TFindReplace, Flags),              \
      FORM_FIELD(W, TFindReplace, wFindWhatLen), FORM_FIELD(W, TFindReplace, wReplaceWithLen), \
      FORM_FIELD(W, TFindReplace, lCustData)
#define FIELDS_OF_PRINTDLG(W)                                                                                    \
  FORM_FIELD(W, TPrintDlg, lStructSize), FORM_FIELD(W, TPrintDlg, hWndOwner),                                    \
      FORM_FIELD(W, TPrintDlg, hDevMode), FORM_FIELD(W, TPrintDlg, hDevNames), FORM_FIELD(W, TPrintDlg, hDC),    \
      FORM_FIELD(W, TPrintDlg, Flags), FORM_FIELD(W, TPrintDlg, nFromPage), FORM_FIELD(W, TPrintDlg, nToPage),   \
      FORM_FIELD(W, TPrintDlg, nMinPage), FORM_FIELD(W, TPrintDlg, nMaxPage), FORM_FIELD(W, TPrintDlg, nCopies), \
      FORM_FIELD(W, TPrintDlg, hInstance), FORM_FIELD(W, TPrintDlg, lCustData),                                  \
      FORM_FIELD(W, TPrintDlg, hPrintTemplate), FORM_FIELD(W, TPrintDlg, hSetupTemplate)
#define FIELDS_OF_PAGESETUPDLG(W)                                                               \
  FORM_FIELD(W, TPageSetupDlg, lStructSize), FORM_FIELD(W, TPageSetupDlg, hWndOwner),           \
      FORM_FIELD(W, TPageSetupDlg, hDevMode), FORM_FIELD(W, TPageSetupDlg, hDevNames),          \
      FORM_FIELD(W, TPageSetupDlg, Flags), FORM_FIELD(W, TPageSetupDlg, hInstance),             \
      FORM_FIELD(W, TPageSetupDlg, lCustData), FORM_FIELD(W, TPageSetupDlg, hPageSetupTemplate)
#define NO_FIELDS(W)

#define THREE_FORMS(Name, FIELDS)                            \
  LIBRARY_WRAPPER_CLASS(Name, #Name, FIELDS(Name))           \
  LIBRARY_WRAPPER_CLASS(Name##A, #Name "A", FIELDS(Name##A)) \
  LIBRARY_WRAPPER_CLASS(Name##W, #Name "W", FIELDS(Name##W))

THREE_FORMS(TOpenFilename, FIELDS_OF_OPENFILENAME)
THREE_FORMS(TChooseColor, FIELDS_OF_CHOOSECOLOR)
THREE_FORMS(TChooseFont, FIELDS_OF_CHOOSEFONT)
THREE_FORMS(TFindReplace, FIELDS_OF_FINDREPLACE)
THREE_FORMS(TPrintDlg, FIELDS_OF_PRINTDLG)
THREE_FORMS(TPageSetupDlg, FIELDS_OF_PAGESETUPDLG)
LIBRARY_WRAPPER_CLASS(TDevNames, "TDevNames", LIBRARY_FIELD(TDevNames, wDriverOffset),
                      LIBRARY_FIELD(TDevNames, wDeviceOffset), LIBRARY_FIELD(TDevNames, wOutputOffset),
                      LIBRARY_FIELD(TDevNames, wDefault))
THREE_FORMS(TOFNotify, NO_FIELDS)

void registerRecordTypes(LibraryUnit& unit) {
#define REGISTER_THREE(Name)                                           \
  unit.record(#Name, &TQzRecordWrapper::create<Name##Wrapper>);        \
  unit.record(#Name "A", &TQzRecordWrapper::create<Name##AWrapper>);   \
  unit.record(#Name "W", &TQzRecordWrapper::create<Name##WWrapper>);
  REGISTER_THREE(TOpenFilename)
  REGISTER_THREE(TChooseColor)
  REGISTER_THREE(TChooseFont)
  REGISTER_THREE(TFindReplace)
  REGISTER_THREE(TPrintDlg)
  REGISTER_THREE(TPageSetupDlg)
  unit.record("TDevNames", &TQzRecordWrapper::create<TDevNamesWrapper>);
  REGISTER_THREE(TOFNotify)
#undef REGISTER_THREE
}

}  // namespace script_library::commdlg
