// The constants of shellapi_imp: application bars, file operations, printer operations,
// the results of running programs, execution masks, notification icons and file
// information flags, with the values of the platform's SDK headers.
#include <iterator>

#include "script_library/shellapi_imp_groups.h"

namespace script_library::shellapi {

namespace {

struct IntegerConstant {
  const char* name;
  int32_t value;
};

// Two kinds of number share this table. Messages, edges and operations are plain values to compare
// whole: FO_DELETE is 3, which is not FO_MOVE with FO_COPY. The FOF, NIF and most SEE_MASK values
// are bits to be joined with or: FOF_SILENT with FOF_NOCONFIRMATION gives 0x14. Some masks contain
// others, as SEE_MASK_INVOKEIDLIST (0xC) contains SEE_MASK_IDLIST (0x4), so test them by comparing
// the masked result with the whole mask. SHGFI_LARGEICON is 0 and can't be tested as a bit; it
// means that SHGFI_SMALLICON is absent.
constexpr IntegerConstant kIntegers[] = {
    {"ABM_NEW", 0}, {"ABM_REMOVE", 1}, {"ABM_QUERYPOS", 2}, {"ABM_SETPOS", 3}, {"ABM_GETSTATE", 4},
    {"ABM_GETTASKBARPOS", 5}, {"ABM_ACTIVATE", 6}, {"ABM_GETAUTOHIDEBAR", 7}, {"ABM_SETAUTOHIDEBAR", 8},
    {"ABM_WINDOWPOSCHANGED", 9}, {"ABN_STATECHANGE", 0}, {"ABN_POSCHANGED", 1}, {"ABN_FULLSCREENAPP", 2},
    {"ABN_WINDOWARRANGE", 3}, {"ABS_AUTOHIDE", 0x1}, {"ABS_ALWAYSONTOP", 0x2}, {"ABE_LEFT", 0}, {"ABE_TOP", 1},
    {"ABE_RIGHT", 2}, {"ABE_BOTTOM", 3}, {"FO_MOVE", 0x1}, {"FO_COPY", 0x2}, {"FO_DELETE", 0x3},
    {"FO_RENAME", 0x4}, {"FOF_MULTIDESTFILES", 0x1}, {"FOF_CONFIRMMOUSE", 0x2}, {"FOF_SILENT", 0x4},
    {"FOF_RENAMEONCOLLISION", 0x8}, {"FOF_NOCONFIRMATION", 0x10}, {"FOF_WANTMAPPINGHANDLE", 0x20},
    {"FOF_ALLOWUNDO", 0x40}, {"FOF_FILESONLY", 0x80}, {"FOF_SIMPLEPROGRESS", 0x100},
    {"FOF_NOCONFIRMMKDIR", 0x200}, {"FOF_NOERRORUI", 0x400}, {"PO_DELETE", 0x13}, {"PO_RENAME", 0x14},
    {"PO_PORTCHANGE", 0x20}, {"PO_REN_PORT", 0x34}, {"SE_ERR_FNF", 2}, {"SE_ERR_PNF", 3},
    {"SE_ERR_ACCESSDENIED", 5}, {"SE_ERR_OOM", 8}, {"SE_ERR_DLLNOTFOUND", 32}, {"SE_ERR_SHARE", 26},
    {"SE_ERR_ASSOCINCOMPLETE", 27}, {"SE_ERR_DDETIMEOUT", 28}, {"SE_ERR_DDEFAIL", 29}, {"SE_ERR_DDEBUSY", 30},
    {"SE_ERR_NOASSOC", 31}, {"SEE_MASK_CLASSNAME", 0x1}, {"SEE_MASK_CLASSKEY", 0x3}, {"SEE_MASK_IDLIST", 0x4},
    {"SEE_MASK_INVOKEIDLIST", 0xC}, {"SEE_MASK_ICON", 0x10}, {"SEE_MASK_HOTKEY", 0x20},
    {"SEE_MASK_NOCLOSEPROCESS", 0x40}, {"SEE_MASK_CONNECTNETDRV", 0x80}, {"SEE_MASK_FLAG_DDEWAIT", 0x100},
    {"SEE_MASK_DOENVSUBST", 0x200}, {"SEE_MASK_FLAG_NO_UI", 0x400}, {"SEE_MASK_UNICODE", 0x4000},
    {"SEE_MASK_NO_CONSOLE", 0x8000}, {"SEE_MASK_ASYNCOK", 0x100000}, {"NIM_ADD", 0}, {"NIM_MODIFY", 1},
    {"NIM_DELETE", 2}, {"NIF_MESSAGE", 0x1}, {"NIF_ICON", 0x2}, {"NIF_TIP", 0x4}, {"SHGFI_ICON", 0x100},
    {"SHGFI_DISPLAYNAME", 0x200}, {"SHGFI_TYPENAME", 0x400}, {"SHGFI_ATTRIBUTES", 0x800},
    {"SHGFI_ICONLOCATION", 0x1000}, {"SHGFI_EXETYPE", 0x2000}, {"SHGFI_SYSICONINDEX", 0x4000},
    {"SHGFI_LINKOVERLAY", 0x8000}, {"SHGFI_SELECTED", 0x10000}, {"SHGFI_LARGEICON", 0x0},
    {"SHGFI_SMALLICON", 0x1}, {"SHGFI_OPENICON", 0x2}, {"SHGFI_SHELLICONSIZE", 0x4}, {"SHGFI_PIDL", 0x8},
    {"SHGFI_USEFILEATTRIBUTES", 0x10}, {"SHGNLI_PIDL", 0x1}, {"SHGNLI_PREFIXNAME", 0x2}, {"SHGNLI_NOUNIQUE", 0x4}};

// Stops the build when a row is lost or added by accident; a deliberate change to the table must
// change this number too.
static_assert(std::size(kIntegers) == 88);

}  // namespace

void registerConstants(LibraryUnit& unit) {
  // The names are string literals, so their pointers stay valid for the whole run, whatever the
  // unit does with them.
  for (const IntegerConstant& c : kIntegers) unit.constant(c.name, c.value);
  // This one is text, so it can't be a row of the integer table and is registered by itself.
  unit.constant("shell32", std::string_view("shell32.dll"));
}

}  // namespace script_library::shellapi
