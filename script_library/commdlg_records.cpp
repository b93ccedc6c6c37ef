/*
 * Defines what scripts can reach of each common-dialog record and gives the unit its record types.
 * A field-list macro names the published members once, and the class macros take that list for the
 * plain, A and W wrappers declared in the header. Registration then gives the unit a way to create
 * each kind of wrapper. A member missing from its list still exists in the struct for native code,
 * but its wrapper does not publish it.
 */
#include "script_library/commdlg_records.h"

namespace script_library::commdlg {

using script_component::TQzRecordWrapper;

// The three forms of a record publish the same fields; FIELDS_OF_X(W) lists them for the form W.
#define FIELDS_OF_OPENFILENAME(W)                                                                      \
  WIN_FORM_FIELD(W, TOpenFilename, lStructSize), WIN_FORM_FIELD(W, TOpenFilename, hWndOwner),          \
      WIN_FORM_FIELD(W, TOpenFilename, hInstance), WIN_FORM_FIELD(W, TOpenFilename, nMaxCustFilter),   \
      WIN_FORM_FIELD(W, TOpenFilename, nFilterIndex), WIN_FORM_FIELD(W, TOpenFilename, nMaxFile),      \
      WIN_FORM_FIELD(W, TOpenFilename, nMaxFileTitle), WIN_FORM_FIELD(W, TOpenFilename, Flags),        \
      WIN_FORM_FIELD(W, TOpenFilename, nFileOffset), WIN_FORM_FIELD(W, TOpenFilename, nFileExtension), \
      WIN_FORM_FIELD(W, TOpenFilename, lCustData)
// The array lpCustColors is left out because it is not a scalar; native code still reaches it
// through the struct that chooseColorIn returns.
#define FIELDS_OF_CHOOSECOLOR(W)                                                              \
  WIN_FORM_FIELD(W, TChooseColor, lStructSize), WIN_FORM_FIELD(W, TChooseColor, hWndOwner),   \
      WIN_FORM_FIELD(W, TChooseColor, hInstance), WIN_FORM_FIELD(W, TChooseColor, rgbResult), \
      WIN_FORM_FIELD(W, TChooseColor, Flags), WIN_FORM_FIELD(W, TChooseColor, lCustData)
// Leaves out lpLogFont and lpszStyle, so a script sees the point size and colour here but not the
// face name or weight.
#define FIELDS_OF_CHOOSEFONT(W)                                                             \
  WIN_FORM_FIELD(W, TChooseFont, lStructSize), WIN_FORM_FIELD(W, TChooseFont, hWndOwner),   \
      WIN_FORM_FIELD(W, TChooseFont, hDC), WIN_FORM_FIELD(W, TChooseFont, iPointSize),      \
      WIN_FORM_FIELD(W, TChooseFont, Flags), WIN_FORM_FIELD(W, TChooseFont, rgbColors),     \
      WIN_FORM_FIELD(W, TChooseFont, lCustData), WIN_FORM_FIELD(W, TChooseFont, hInstance), \
      WIN_FORM_FIELD(W, TChooseFont, nFontType), WIN_FORM_FIELD(W, TChooseFont, wReserved), \
      WIN_FORM_FIELD(W, TChooseFont, nSizeMin), WIN_FORM_FIELD(W, TChooseFont, nSizeMax)
// Both lengths are 16-bit fields and hold 0 to 65535; the two strings they describe are not
// published.
#define FIELDS_OF_FINDREPLACE(W)                                                                       \
  WIN_FORM_FIELD(W, TFindReplace, lStructSize), WIN_FORM_FIELD(W, TFindReplace, hWndOwner),            \
      WIN_FORM_FIELD(W, TFindReplace, hInstance), WIN_FORM_FIELD(W, TFindReplace, Flags),              \
      WIN_FORM_FIELD(W, TFindReplace, wFindWhatLen), WIN_FORM_FIELD(W, TFindReplace, wReplaceWithLen), \
      WIN_FORM_FIELD(W, TFindReplace, lCustData)
// Every member of this struct is a scalar, so the list covers all 15; a member added to the struct
// needs an entry here as well.
#define FIELDS_OF_PRINTDLG(W)                                                                \
  WIN_FORM_FIELD(W, TPrintDlg, lStructSize), WIN_FORM_FIELD(W, TPrintDlg, hWndOwner),        \
      WIN_FORM_FIELD(W, TPrintDlg, hDevMode), WIN_FORM_FIELD(W, TPrintDlg, hDevNames),       \
      WIN_FORM_FIELD(W, TPrintDlg, hDC), WIN_FORM_FIELD(W, TPrintDlg, Flags),                \
      WIN_FORM_FIELD(W, TPrintDlg, nFromPage), WIN_FORM_FIELD(W, TPrintDlg, nToPage),        \
      WIN_FORM_FIELD(W, TPrintDlg, nMinPage), WIN_FORM_FIELD(W, TPrintDlg, nMaxPage),        \
      WIN_FORM_FIELD(W, TPrintDlg, nCopies), WIN_FORM_FIELD(W, TPrintDlg, hInstance),        \
      WIN_FORM_FIELD(W, TPrintDlg, lCustData), WIN_FORM_FIELD(W, TPrintDlg, hPrintTemplate), \
      WIN_FORM_FIELD(W, TPrintDlg, hSetupTemplate)
// The paper size and the two margin rectangles are nested records and are left out, which leaves
// these eight scalars.
#define FIELDS_OF_PAGESETUPDLG(W)                                                                       \
  WIN_FORM_FIELD(W, TPageSetupDlg, lStructSize), WIN_FORM_FIELD(W, TPageSetupDlg, hWndOwner),           \
      WIN_FORM_FIELD(W, TPageSetupDlg, hDevMode), WIN_FORM_FIELD(W, TPageSetupDlg, hDevNames),          \
      WIN_FORM_FIELD(W, TPageSetupDlg, Flags), WIN_FORM_FIELD(W, TPageSetupDlg, hInstance),             \
      WIN_FORM_FIELD(W, TPageSetupDlg, lCustData), WIN_FORM_FIELD(W, TPageSetupDlg, hPageSetupTemplate)
// TOFNotify holds an array and two raw pointers, so there is no scalar to publish; its wrappers
// exist with an empty list.
#define NO_FIELDS(W)

// The record name given here must be the one used in the header's wrapper declaration, and the
// list must belong to the same record.
WIN_THREE_FORM_CLASSES(TOpenFilename, FIELDS_OF_OPENFILENAME)
WIN_THREE_FORM_CLASSES(TChooseColor, FIELDS_OF_CHOOSECOLOR)
WIN_THREE_FORM_CLASSES(TChooseFont, FIELDS_OF_CHOOSEFONT)
WIN_THREE_FORM_CLASSES(TFindReplace, FIELDS_OF_FINDREPLACE)
WIN_THREE_FORM_CLASSES(TPrintDlg, FIELDS_OF_PRINTDLG)
WIN_THREE_FORM_CLASSES(TPageSetupDlg, FIELDS_OF_PAGESETUPDLG)
LIBRARY_WRAPPER_CLASS(TDevNames, "TDevNames", LIBRARY_FIELD(TDevNames, wDriverOffset),
                      LIBRARY_FIELD(TDevNames, wDeviceOffset), LIBRARY_FIELD(TDevNames, wOutputOffset),
                      LIBRARY_FIELD(TDevNames, wDefault))
WIN_THREE_FORM_CLASSES(TOFNotify, NO_FIELDS)

void registerRecordTypes(LibraryUnit& unit) {
  // Seven records in three forms and TDevNames in one make 7 * 3 + 1 = 22 types.
  WIN_REGISTER_THREE_FORMS(unit, TOpenFilename)
  WIN_REGISTER_THREE_FORMS(unit, TChooseColor)
  WIN_REGISTER_THREE_FORMS(unit, TChooseFont)
  WIN_REGISTER_THREE_FORMS(unit, TFindReplace)
  WIN_REGISTER_THREE_FORMS(unit, TPrintDlg)
  WIN_REGISTER_THREE_FORMS(unit, TPageSetupDlg)
  unit.record("TDevNames", &TQzRecordWrapper::create<TDevNamesWrapper>);
  WIN_REGISTER_THREE_FORMS(unit, TOFNotify)
}

}  // namespace script_library::commdlg
