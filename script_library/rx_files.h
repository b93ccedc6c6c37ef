// The file utilities that Fileutil_imp gives scripts, on Linux: copying and moving, masks
// of files to delete, directories, byte-range locks, the special directories and the
// shortcuts of the desktop. The separator is '/'; Windows-only parts answer as Linux can.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/ansi_string.h"
#include "platform/rtl/exceptions.h"
#include "script_component/native_types.h"

namespace vcl {
class TObject;
}

namespace script_library::rx {

using automation::AnsiString;

// The stream errors of the class library, which the copy raises.
template <class Parent, const char* Name>
class NamedError : public Parent {
 public:
  using Parent::Parent;
  const char* className() const noexcept override { return Name; }
  bool inheritsFrom(std::string_view name) const noexcept override {
    return rtl::sameName(name, Name) || Parent::inheritsFrom(name);
  }
};
inline constexpr char kEStreamError[] = "EStreamError";
inline constexpr char kEFCreateError[] = "EFCreateError";
inline constexpr char kEFOpenError[] = "EFOpenError";
inline constexpr char kEFilerError[] = "EFilerError";
inline constexpr char kEReadError[] = "EReadError";
inline constexpr char kEWriteError[] = "EWriteError";
using EStreamError = NamedError<rtl::Exception, kEStreamError>;
using EFCreateError = NamedError<EStreamError, kEFCreateError>;
using EFOpenError = NamedError<EStreamError, kEFOpenError>;
using EFilerError = NamedError<EStreamError, kEFilerError>;
using EReadError = NamedError<EFilerError, kEReadError>;
using EWriteError = NamedError<EFilerError, kEWriteError>;

// Copies contents and modification time; a directory as target receives the file under its
// own name. Raises EFOpenError, EFCreateError (also when source and target are one file),
// EReadError or EWriteError. The progress control is not shown yet; the shell dialog
// does not exist here.
void CopyFile(const AnsiString& from, const AnsiString& to, vcl::TObject* progressControl);
void CopyFileEx(const AnsiString& from, const AnsiString& to, bool overwriteReadOnly, bool shellDialog,
                vcl::TObject* progressControl);
// Renames, or copies and deletes across file systems.
void MoveFile(const AnsiString& from, const AnsiString& to);
void MoveFileEx(const AnsiString& from, const AnsiString& to, bool shellDialog);

// The local modification time, in two-second steps as file dates have it; 0 when the
// file cannot be read or is a directory.
double FileDateTime(const AnsiString& name);
// Whether the file exists and has every attribute bit (faReadOnly, faHidden, ...).
bool HasAttr(const AnsiString& name, int32_t attr);

// Deletes the files (never directories) that match the mask's name part, with * and ?;
// a link is deleted itself, never its target. False when nothing matched or a deletion
// failed, which stops the work.
bool DeleteFiles(const AnsiString& mask);
bool DeleteFilesEx(script_component::OpenArray<AnsiString> masks);
// Deletes every file below path, entering real directories only (a link is deleted as a
// link); with remove, the emptied directories go too, but never a file-system root.
bool ClearDir(const AnsiString& path, bool remove);
// Whether the directory is the root of a file system (/, or a mount point).
bool isFileSystemRoot(const std::string& path);

// A trailing '/' added; a trailing '/' or '\' removed (the root "/" stays).
AnsiString NormalDir(const AnsiString& dir);
AnsiString RemoveBackSlash(const AnsiString& dir);
// False for an empty name, one with < > " [ ] | or NUL, or a '\' in its name part.
bool ValidFileName(const AnsiString& name);
bool DirExists(const AnsiString& name);
// True when the directory exists afterwards.
bool ForceDirectories(const AnsiString& dir);

// Exclusive byte-range locks of the open file description, so that two opens conflict
// even in one process; 0 or the system error code (errno).
int32_t FileLock(int32_t handle, int32_t offset, int32_t size);
int32_t FileUnlock(int32_t handle, int32_t offset, int32_t size);

// The per-user temporary directory with a trailing '/'; the system's configuration
// directory "/etc" and library directory "/usr/lib" in place of the Windows directories.
AnsiString GetTempDir();
AnsiString GetWindowsDir();
AnsiString GetSystemDir();

// The directory chooser of the current prompter, starting at folderName: on a choice the
// variable receives it and the answer is true, else the variable stays and it is false.
bool BrowseDirectory(AnsiString& folderName, const AnsiString& prompt, int32_t helpContext);
// Linux has no network neighbourhood to pick from: false, the variable unchanged.
bool BrowseComputer(AnsiString& computerName, const AnsiString& prompt, int32_t helpContext);

// Linux names have no short form: the names are returned as they are.
AnsiString ShortToLongFileName(const AnsiString& name);
AnsiString ShortToLongPath(const AnsiString& name);
AnsiString LongToShortFileName(const AnsiString& name);
AnsiString LongToShortPath(const AnsiString& name);

// A shortcut is a symbolic link named displayName in the special folder of that number:
// the desktop (0, 16) or the documents (5) of the user's XDG directories. An existing
// link of that name is replaced, anything else there is left and raises EFCreateError.
void CreateFileLink(const AnsiString& fileName, const AnsiString& displayName, int32_t folder);
// Deletes the shortcut only when that name is a symbolic link.
void DeleteFileLink(const AnsiString& displayName, int32_t folder);
// The directory of a special folder number, or empty.
std::string specialFolderPath(int32_t folder);

}  // namespace script_library::rx
