/*
 * Publishes the rx file utilities to scripts under their own names. The unit is created on the
 * first call of Fileutil_imp and keeps a pointer to startFileutil, which enters the routines one
 * by one.
 */
#include "script_library/Fileutil_imp.h"

#include "script_library/rx_files.h"

namespace script_library {

namespace {

// The functions are registered directly, without adapters, so their C++ signatures are what the
// registry gets to see. Changing a parameter in rx therefore changes what a script has to pass.
// Each function needs a single overload, because taking the address of an overloaded name would
// leave its type open.
void startFileutil(LibraryUnit& unit) {
  using namespace rx;
  unit.routine("CopyFile", &CopyFile);
  unit.routine("CopyFileEx", &CopyFileEx);
  unit.routine("MoveFile", &MoveFile);
  unit.routine("MoveFileEx", &MoveFileEx);
  unit.routine("FileDateTime", &FileDateTime);
  unit.routine("HasAttr", &HasAttr);
  unit.routine("DeleteFiles", &DeleteFiles);
  unit.routine("DeleteFilesEx", &DeleteFilesEx);
  unit.routine("ClearDir", &ClearDir);
  unit.routine("NormalDir", &NormalDir);
  unit.routine("RemoveBackSlash", &RemoveBackSlash);
  unit.routine("ValidFileName", &ValidFileName);
  unit.routine("DirExists", &DirExists);
  unit.routine("ForceDirectories", &ForceDirectories);
  unit.routine("FileLock", &FileLock);
  unit.routine("FileUnlock", &FileUnlock);
  unit.routine("GetTempDir", &GetTempDir);
  unit.routine("GetWindowsDir", &GetWindowsDir);
  unit.routine("GetSystemDir", &GetSystemDir);
  unit.routine("BrowseDirectory", &BrowseDirectory);
  unit.routine("BrowseComputer", &BrowseComputer);
  unit.routine("ShortToLongFileName", &ShortToLongFileName);
  unit.routine("ShortToLongPath", &ShortToLongPath);
  unit.routine("LongToShortFileName", &LongToShortFileName);
  unit.routine("LongToShortPath", &LongToShortPath);
  unit.routine("CreateFileLink", &CreateFileLink);
  unit.routine("DeleteFileLink", &DeleteFileLink);
}

}  // namespace

LibraryUnit& Fileutil_imp() {
  static LibraryUnit unit("Fileutil_imp", LibraryUnit::StopKind::FreesLists, &startFileutil);
  return unit;
}

}  // namespace script_library
