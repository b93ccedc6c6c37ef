// The desktop's trash in the freedesktop.org layout: the home
// trash for files on the home trash's file system, a trash at the top of any other file
// system, each a "files" folder beside an "info" folder of .trashinfo records.
#pragma once

#include <filesystem>

namespace win32 {

// Moves a file, link or folder (with everything in it) into the trash; 0, or the errno of
// the failure, in which case the file is left where it was. Nothing is ever deleted, even
// where no trash can be had.
int moveToTrash(const std::filesystem::path& path);

// The home trash: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
std::filesystem::path homeTrash();

}  // namespace win32
