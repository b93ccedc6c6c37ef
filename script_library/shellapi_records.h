// The records of shellapi_imp and their wrapper classes. Scripts see the scalar fields; the
// strings and name lists the platform reaches through pointers are kept inside the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script_library/library_unit.h"
#include "script_library/win_record_fields.h"

namespace script_library::shellapi {

// The sizes of the 32-bit platform's records that SHGetFileInfo is told.
inline constexpr uint32_t kSHFileInfoSize = 352;
inline constexpr uint32_t kSHFileInfoWSize = 692;

struct TShellExecuteInfo {
  int32_t cbSize;
  int32_t fMask;
  int32_t Wnd;
  std::string lpVerb, lpFile, lpParameters, lpDirectory;
  int32_t nShow;
  int32_t hInstApp;
  std::string lpClass;
  int32_t hkeyClass;
  int32_t dwHotKey;
  int32_t HICON;
  int32_t hProcess;
};

struct TSHFileOpStruct {
  int32_t Wnd;
  int32_t wFunc;
  std::vector<std::string> pFrom;  // the platform's #0-separated lists, one name each
  std::vector<std::string> pTo;
  uint16_t fFlags;
  LongBool fAnyOperationsAborted;
  std::string lpszProgressTitle;
};

struct TSHFileInfo {
  int32_t HICON;
  int32_t iIcon;
  int32_t dwAttributes;
  std::string szDisplayName;
  std::string szTypeName;
};

struct TSHNameMapping {
  std::string pszOldPath, pszNewPath;
  int32_t cchOldPath, cchNewPath;
};

struct TNotifyIconData {
  int32_t cbSize;
  int32_t Wnd;
  int32_t uID;
  int32_t uFlags;
  int32_t uCallbackMessage;
  int32_t HICON;
  std::string szTip;
};

struct TDragInfo {
  int32_t uSize;
  int32_t ptX, ptY;
  LongBool fNC;
  std::string lpFileList;
  int32_t grfKeyState;
};

struct TAppBarData {
  int32_t cbSize;
  int32_t HWND;
  int32_t uCallbackMessage;
  int32_t uEdge;
  int32_t rcLeft, rcTop, rcRight, rcBottom;
  int32_t lParam;
};

WIN_THREE_FORM_WRAPPERS(TShellExecuteInfo)
WIN_THREE_FORM_WRAPPERS(TSHFileOpStruct)
WIN_THREE_FORM_WRAPPERS(TSHFileInfo)
WIN_THREE_FORM_WRAPPERS(TSHNameMapping)
WIN_THREE_FORM_WRAPPERS(TNotifyIconData)
WIN_THREE_FORM_WRAPPERS(TDragInfo)
WIN_RECORD_WRAPPER(TAppBarData, TAppBarData)

inline TSHFileOpStruct* fileOpIn(const automation::Variant& v) {
  return recordInAny<TSHFileOpStructWrapper, TSHFileOpStructAWrapper, TSHFileOpStructWWrapper>(v);
}
inline TSHFileInfo* fileInfoIn(const automation::Variant& v) {
  return recordInAny<TSHFileInfoWrapper, TSHFileInfoAWrapper, TSHFileInfoWWrapper>(v);
}

// The 19 record types, registered first by the unit.
void registerRecordTypes(LibraryUnit& unit);

}  // namespace script_library::shellapi
