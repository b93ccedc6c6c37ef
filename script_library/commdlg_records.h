// The records of commdlg_imp and their wrapper classes. Scripts see the scalar fields; the
// buffers, strings and nested records that the platform reaches through pointers are kept
// inside the record itself, so a record never points outside its wrapper.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "script_library/library_unit.h"
#include "script_library/win_record_fields.h"

namespace script_library::commdlg {

// The record sizes the platform checks in lStructSize: those of its 32-bit records, which
// scripts write as numbers.
inline constexpr int32_t kOpenFilenameSize = 76;
inline constexpr int32_t kOpenFilenameExSize = 88;  // with the reserved tail
inline constexpr int32_t kChooseColorSize = 36;
inline constexpr int32_t kChooseFontSize = 60;
inline constexpr int32_t kFindReplaceSize = 40;
inline constexpr int32_t kPrintDlgSize = 66;
inline constexpr int32_t kPageSetupDlgSize = 84;

struct TOpenFilename {
  int32_t lStructSize;
  int32_t hWndOwner;
  int32_t hInstance;
  // Pairs of a description and its patterns ("Text\0*.txt;*.log\0"), as the platform's list.
  std::string lpstrFilter;
  std::string lpstrCustomFilter;
  int32_t nMaxCustFilter;
  int32_t nFilterIndex;  // 1 for the first pair
  // The chosen file: a full name, or the folder and the names after it, each ended by #0.
  std::string lpstrFile;
  int32_t nMaxFile;  // characters, terminators included
  std::string lpstrFileTitle;
  int32_t nMaxFileTitle;
  std::string lpstrInitialDir;
  std::string lpstrTitle;
  int32_t Flags;
  uint16_t nFileOffset;
  uint16_t nFileExtension;
  std::string lpstrDefExt;
  int32_t lCustData;
};

struct TChooseColor {
  int32_t lStructSize;
  int32_t hWndOwner;
  int32_t hInstance;
  int32_t rgbResult;
  std::array<int32_t, 16> lpCustColors;
  int32_t Flags;
  int32_t lCustData;
};

// The part of the platform's logical font that the font dialog reads and fills.
struct TLogFont {
  int32_t lfHeight;  // negative: the character height in pixels of a 96-dpi screen
  int32_t lfWeight;
  uint8_t lfItalic, lfUnderline, lfStrikeOut;
  std::string lfFaceName;
};

struct TChooseFont {
  int32_t lStructSize;
  int32_t hWndOwner;
  int32_t hDC;
  TLogFont lpLogFont;
  int32_t iPointSize;  // tenths of a point
  int32_t Flags;
  int32_t rgbColors;
  int32_t lCustData;
  int32_t hInstance;
  std::string lpszStyle;
  uint16_t nFontType;
  uint16_t wReserved;
  int32_t nSizeMin;
  int32_t nSizeMax;
};

struct TFindReplace {
  int32_t lStructSize;
  int32_t hWndOwner;
  int32_t hInstance;
  int32_t Flags;
  std::string lpstrFindWhat;
  std::string lpstrReplaceWith;
  uint16_t wFindWhatLen;  // buffer sizes in characters, terminator included
  uint16_t wReplaceWithLen;
  int32_t lCustData;
};

struct TPrintDlg {
  int32_t lStructSize;
  int32_t hWndOwner;
  int32_t hDevMode;
  int32_t hDevNames;
  int32_t hDC;
  int32_t Flags;
  uint16_t nFromPage, nToPage, nMinPage, nMaxPage, nCopies;
  int32_t hInstance;
  int32_t lCustData;
  int32_t hPrintTemplate;
  int32_t hSetupTemplate;
};

struct TPoint32 {
  int32_t x, y;
};
struct TRect32 {
  int32_t left, top, right, bottom;
};

struct TPageSetupDlg {
  int32_t lStructSize;
  int32_t hWndOwner;
  int32_t hDevMode;
  int32_t hDevNames;
  int32_t Flags;
  TPoint32 ptPaperSize;  // in the units the flags name
  TRect32 rtMinMargin;
  TRect32 rtMargin;
  int32_t hInstance;
  int32_t lCustData;
  int32_t hPageSetupTemplate;
};

struct TDevNames {
  uint16_t wDriverOffset, wDeviceOffset, wOutputOffset, wDefault;
};

// A notification a hook procedure receives; there are no hooks here, so it stays empty.
struct TOFNotify {
  int32_t hdr[3];
  TOpenFilename* lpOFN;
  char* pszFile;
};

WIN_THREE_FORM_WRAPPERS(TOpenFilename)
WIN_THREE_FORM_WRAPPERS(TChooseColor)
WIN_THREE_FORM_WRAPPERS(TChooseFont)
WIN_THREE_FORM_WRAPPERS(TFindReplace)
WIN_THREE_FORM_WRAPPERS(TPrintDlg)
WIN_THREE_FORM_WRAPPERS(TPageSetupDlg)
WIN_RECORD_WRAPPER(TDevNames, TDevNames)
WIN_THREE_FORM_WRAPPERS(TOFNotify)

// The dialog records behind a script value: a wrapper of any of the record's three forms,
// which share one layout; nil for no wrapper or another record's.
inline TOpenFilename* openFilenameIn(const automation::Variant& v) {
  return recordInAny<TOpenFilenameWrapper, TOpenFilenameAWrapper, TOpenFilenameWWrapper>(v);
}
inline TChooseColor* chooseColorIn(const automation::Variant& v) {
  return recordInAny<TChooseColorWrapper, TChooseColorAWrapper, TChooseColorWWrapper>(v);
}
inline TChooseFont* chooseFontIn(const automation::Variant& v) {
  return recordInAny<TChooseFontWrapper, TChooseFontAWrapper, TChooseFontWWrapper>(v);
}
inline TFindReplace* findReplaceIn(const automation::Variant& v) {
  return recordInAny<TFindReplaceWrapper, TFindReplaceAWrapper, TFindReplaceWWrapper>(v);
}
inline TPrintDlg* printDlgIn(const automation::Variant& v) {
  return recordInAny<TPrintDlgWrapper, TPrintDlgAWrapper, TPrintDlgWWrapper>(v);
}
inline TPageSetupDlg* pageSetupDlgIn(const automation::Variant& v) {
  return recordInAny<TPageSetupDlgWrapper, TPageSetupDlgAWrapper, TPageSetupDlgWWrapper>(v);
}

// The 22 record types, registered first by the unit.
void registerRecordTypes(LibraryUnit& unit);

}  // namespace script_library::commdlg
