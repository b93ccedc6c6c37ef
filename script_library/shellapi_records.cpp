/*
 * Defines the wrapper classes through which scripts reach the shell's records, and registers them
 * with the unit. Each field list macro names the members a script may see, and the class macros
 * below turn the lists into wrapper classes. Strings, name lists and the point and rectangle
 * coordinates appear in no list, so they stay reachable only from C++.
 */
#include "script_library/shellapi_records.h"

namespace script_library::shellapi {

using script_component::TQzRecordWrapper;

// The three forms of a record publish the same fields; FIELDS_OF_X(W) lists them for the form W.
#define FIELDS_OF_SHELLEXECUTEINFO(W)                                                                  \
  WIN_FORM_FIELD(W, TShellExecuteInfo, cbSize), WIN_FORM_FIELD(W, TShellExecuteInfo, fMask),           \
      WIN_FORM_FIELD(W, TShellExecuteInfo, Wnd), WIN_FORM_FIELD(W, TShellExecuteInfo, nShow),          \
      WIN_FORM_FIELD(W, TShellExecuteInfo, hInstApp), WIN_FORM_FIELD(W, TShellExecuteInfo, hkeyClass), \
      WIN_FORM_FIELD(W, TShellExecuteInfo, dwHotKey), WIN_FORM_FIELD(W, TShellExecuteInfo, HICON),     \
      WIN_FORM_FIELD(W, TShellExecuteInfo, hProcess)
// fAnyOperationsAborted is a LongBool, hence the truth form; SHFileOperation sets it after each
// operation it runs, while wFunc and fFlags are its input.
#define FIELDS_OF_SHFILEOPSTRUCT(W)                                                   \
  WIN_FORM_FIELD(W, TSHFileOpStruct, Wnd), WIN_FORM_FIELD(W, TSHFileOpStruct, wFunc), \
      WIN_FORM_FIELD(W, TSHFileOpStruct, fFlags),                                     \
      WIN_FORM_TRUTH_FIELD(W, TSHFileOpStruct, fAnyOperationsAborted)
// SHGetFileInfo zeroes HICON and iIcon when an icon flag is given and fills dwAttributes only for
// SHGFI_ATTRIBUTES; otherwise they keep their old values.
#define FIELDS_OF_SHFILEINFO(W)                                                 \
  WIN_FORM_FIELD(W, TSHFileInfo, HICON), WIN_FORM_FIELD(W, TSHFileInfo, iIcon), \
      WIN_FORM_FIELD(W, TSHFileInfo, dwAttributes)
#define FIELDS_OF_SHNAMEMAPPING(W)                                                             \
  WIN_FORM_FIELD(W, TSHNameMapping, cchOldPath), WIN_FORM_FIELD(W, TSHNameMapping, cchNewPath)
#define FIELDS_OF_NOTIFYICONDATA(W)                                                                   \
  WIN_FORM_FIELD(W, TNotifyIconData, cbSize), WIN_FORM_FIELD(W, TNotifyIconData, Wnd),                \
      WIN_FORM_FIELD(W, TNotifyIconData, uID), WIN_FORM_FIELD(W, TNotifyIconData, uFlags),            \
      WIN_FORM_FIELD(W, TNotifyIconData, uCallbackMessage), WIN_FORM_FIELD(W, TNotifyIconData, HICON)
// ptX and ptY are left out, so a script sees the drag's key state but not its position.
#define FIELDS_OF_DRAGINFO(W)                                                   \
  WIN_FORM_FIELD(W, TDragInfo, uSize), WIN_FORM_TRUTH_FIELD(W, TDragInfo, fNC), \
      WIN_FORM_FIELD(W, TDragInfo, grfKeyState)

// The list is passed by its bare name: without a parenthesis after it the preprocessor leaves it
// unexpanded, so the class macro can apply it to each form.
WIN_THREE_FORM_CLASSES(TShellExecuteInfo, FIELDS_OF_SHELLEXECUTEINFO)
WIN_THREE_FORM_CLASSES(TSHFileOpStruct, FIELDS_OF_SHFILEOPSTRUCT)
WIN_THREE_FORM_CLASSES(TSHFileInfo, FIELDS_OF_SHFILEINFO)
WIN_THREE_FORM_CLASSES(TSHNameMapping, FIELDS_OF_SHNAMEMAPPING)
WIN_THREE_FORM_CLASSES(TNotifyIconData, FIELDS_OF_NOTIFYICONDATA)
WIN_THREE_FORM_CLASSES(TDragInfo, FIELDS_OF_DRAGINFO)
LIBRARY_WRAPPER_CLASS(TAppBarData, "TAppBarData", LIBRARY_FIELD(TAppBarData, cbSize), LIBRARY_FIELD(TAppBarData, HWND),
                      LIBRARY_FIELD(TAppBarData, uCallbackMessage), LIBRARY_FIELD(TAppBarData, uEdge),
                      LIBRARY_FIELD(TAppBarData, lParam))

void registerRecordTypes(LibraryUnit& unit) {
  // Six records in three forms plus the single TAppBarData make the 19 types.
  WIN_REGISTER_THREE_FORMS(unit, TShellExecuteInfo)
  WIN_REGISTER_THREE_FORMS(unit, TSHFileOpStruct)
  WIN_REGISTER_THREE_FORMS(unit, TSHFileInfo)
  WIN_REGISTER_THREE_FORMS(unit, TSHNameMapping)
  WIN_REGISTER_THREE_FORMS(unit, TNotifyIconData)
  WIN_REGISTER_THREE_FORMS(unit, TDragInfo)
  unit.record("TAppBarData", &TQzRecordWrapper::create<TAppBarDataWrapper>);
}

}  // namespace script_library::shellapi
