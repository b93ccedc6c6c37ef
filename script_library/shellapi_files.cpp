// The file routines of shellapi_imp: the shell's file operation with its questions asked
// through the message boxes, file information from the file's metadata, and the
// application bars, of which there are none here.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <type_traits>

#include "platform/automation/bstr.h"
#include "platform/ui/prompter.h"
#include "platform/win32/shell_file_operation.h"
#include "script_library/file_attributes.h"
#include "script_library/shellapi_imp_groups.h"

namespace script_library::shellapi {

namespace {

namespace fs = std::filesystem;

// --- file operations ----------------------------------------------------------------

win32::FileOpPrompter messageBoxPrompter() {
  return {[](std::string_view text, std::string_view caption, bool canCancel) {
            ui::DialogResult answer = ui::messageBox(text, caption, canCancel ? ui::Buttons::YesNoCancel : ui::Buttons::YesNo,
                                                     ui::Icon::Question);
            return answer == ui::IDYES ? win32::Reply::Yes : answer == ui::IDNO ? win32::Reply::No : win32::Reply::Cancel;
          },
          [](std::string_view text, std::string_view caption) {
            ui::messageBox(text, caption, ui::Buttons::OK, ui::Icon::Error);
          }};
}

// A missing or foreign record describes no operation: that is a failure, never the
// success that 0 would report.
int32_t SHFileOperation(const automation::Variant& value) {
  TSHFileOpStruct* op = fileOpIn(value);
  if (!op) return win32::kInvalidParameter;
  win32::FileOpOutcome outcome =
      win32::runFileOperation({op->wFunc, op->pFrom, op->pTo, op->fFlags}, messageBoxPrompter());
  op->fAnyOperationsAborted = wideBool<LongBool>(outcome.aborted);
  return outcome.result;
}

// Name mappings are not kept, so there is none to release.
void SHFreeNameMappings(int32_t) {}

// --- file information ---------------------------------------------------------------

enum : uint32_t {
  SHGFI_ICON = 0x100, SHGFI_DISPLAYNAME = 0x200, SHGFI_TYPENAME = 0x400, SHGFI_ATTRIBUTES = 0x800,
  SHGFI_ICONLOCATION = 0x1000, SHGFI_EXETYPE = 0x2000, SHGFI_SYSICONINDEX = 0x4000, SHGFI_PIDL = 0x8,
  SHGFI_USEFILEATTRIBUTES = 0x10,
};
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
// The shell's item attributes.
constexpr uint32_t SFGAO_CANCOPY = 0x1, SFGAO_CANMOVE = 0x2, SFGAO_CANLINK = 0x4, SFGAO_CANRENAME = 0x10,
                   SFGAO_CANDELETE = 0x20, SFGAO_HASPROPSHEET = 0x40, SFGAO_LINK = 0x10000,
                   SFGAO_READONLY = 0x40000, SFGAO_HIDDEN = 0x80000, SFGAO_STREAM = 0x400000,
                   SFGAO_FILESYSANCESTOR = 0x10000000, SFGAO_FOLDER = 0x20000000, SFGAO_FILESYSTEM = 0x40000000,
                   SFGAO_HASSUBFOLDER = 0x80000000;
// A console program, as the platform reports an executable's type.
constexpr uint32_t kConsoleProgram = 0x00004550;

bool hasSubfolder(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) return true;
  return false;
}

uint32_t shellAttributes(const std::string& path, const struct stat& st, bool isLink) {
  uint32_t attributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE |
                        SFGAO_HASPROPSHEET | SFGAO_FILESYSTEM;
  int32_t fileAttributes = attributesOf(path, st);
  if (fileAttributes & faReadOnly) attributes |= SFGAO_READONLY;
  if (fileAttributes & faHidden) attributes |= SFGAO_HIDDEN;
  if (isLink) attributes |= SFGAO_LINK;
  if (S_ISDIR(st.st_mode)) {
    attributes |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    if (hasSubfolder(path)) attributes |= SFGAO_HASSUBFOLDER;
  } else {
    attributes |= SFGAO_STREAM;
  }
  return attributes;
}

// The type name the shell shows where no program has registered one.
std::string typeName(const fs::path& path, bool folder) {
  if (folder) return "File Folder";
  std::string extension = path.extension().string();
  if (extension.size() <= 1) return "File";
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension.substr(1) + " File";
}

template <class C>
uint32_t shGetFileInfo(const C* pathText, uint32_t fileAttributes, const automation::Variant& value, uint32_t size,
                       uint32_t flags) {
  constexpr uint32_t kRecordSize = std::is_same_v<C, char> ? kSHFileInfoSize : kSHFileInfoWSize;
  TSHFileInfo* info = fileInfoIn(value);
  if (!info) return 0;
  std::string path;
  if constexpr (std::is_same_v<C, char>) path = pathText ? pathText : "";
  else path = automation::utf16ToUtf8(pathText ? std::u16string_view(pathText) : std::u16string_view());
  // An item identifier list is a pointer no script can make.
  if (path.empty() || (flags & SHGFI_PIDL)) return 0;

  struct stat st {};
  bool isLink = false;
  if (flags & SHGFI_USEFILEATTRIBUTES) {
    st.st_mode = fileAttributes & FILE_ATTRIBUTE_DIRECTORY ? S_IFDIR | 0755 : S_IFREG | 0644;
  } else {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return 0;
    isLink = S_ISLNK(link.st_mode);
    if (::stat(path.c_str(), &st) != 0) st = link;
  }
  if (flags & SHGFI_EXETYPE) {
    bool program = !(flags & SHGFI_USEFILEATTRIBUTES) && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
    return program ? kConsoleProgram : 0;
  }
  // The record is filled only when the caller says it is whole.
  if (size < kRecordSize) return 0;
  fs::path name = fs::path(path).lexically_normal();
  if (name.filename().empty() && name.has_parent_path()) name = name.parent_path();
  // No icons exist here, so none is given.
  if (flags & (SHGFI_ICON | SHGFI_ICONLOCATION | SHGFI_SYSICONINDEX)) {
    info->HICON = 0;
    info->iIcon = 0;
  }
  if (flags & SHGFI_ICONLOCATION) info->szDisplayName.clear();
  if (flags & SHGFI_DISPLAYNAME) info->szDisplayName = name.filename().empty() ? name.string() : name.filename().string();
  if (flags & SHGFI_TYPENAME) info->szTypeName = typeName(name, S_ISDIR(st.st_mode));
  if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = static_cast<int32_t>(shellAttributes(path, st, isLink));
  // With the system icon list the result is the list's handle; there is no such list.
  return flags & SHGFI_SYSICONINDEX ? 0 : 1;
}

// --- application bars ---------------------------------------------------------------

// No taskbar or application bar answers here: every message is refused, as the platform
// refuses one it cannot carry out.
uint32_t SHAppBarMessage(uint32_t, const automation::Variant&) { return 0; }

}  // namespace

void registerFileRoutines(LibraryUnit& unit) {
  unit.routine("SHFileOperation", &SHFileOperation);
  unit.routine("SHFileOperationA", &SHFileOperation);
  unit.routine("SHFileOperationW", &SHFileOperation);
  unit.routine("SHFreeNameMappings", &SHFreeNameMappings);
  unit.routine("SHGetFileInfo", &shGetFileInfo<char>);
  unit.routine("SHGetFileInfoA", &shGetFileInfo<char>);
  unit.routine("SHGetFileInfoW", &shGetFileInfo<char16_t>);
  unit.routine("SHAppBarMessage", &SHAppBarMessage);
}

}  // namespace script_library::shellapi
