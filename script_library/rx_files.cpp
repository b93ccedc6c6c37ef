/*
 * Does the file and directory work of the script library with POSIX calls on paths held as
 * AnsiString. Copying and moving first settle the real target name, then work on it, and report
 * trouble by throwing the named stream errors. Deleting and clearing hold the directory open and
 * address its entries by name relative to that descriptor; they answer with a bool instead of
 * throwing. Shortcuts are links placed directly inside a special folder, so both the folder number
 * and the display name are checked before the file system is touched. Apart from a counter for
 * temporary link names, no state is kept between calls.
 */
#include "script_library/rx_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/rtl/date_calendar.h"
#include "platform/ui/prompter.h"
#include "platform/win32/runtime_dir.h"
#include "platform/win32/unique_fd.h"
#include "script_library/file_attributes.h"
#include "script_library/rx_strings.h"

namespace script_library::rx {

namespace {

namespace fs = std::filesystem;

constexpr size_t kCopyChunk = 64 * 1024;

// Marked as not returning, so the code after a failed check can count on the descriptor or name
// being good.
[[noreturn]] void cannotOpen(const std::string& name) { throw EFOpenError("Cannot open file " + name); }
[[noreturn]] void cannotCreate(const std::string& name) { throw EFCreateError("Cannot create file " + name); }

// The result is a view into path, which must outlive it. "/tmp/a.txt" gives "a.txt"; a path that
// ends in '/' gives an empty name.
std::string_view namePart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Uses stat, which follows links, so a link to a directory counts as a directory here.
bool isDirectory(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory as target stands for the file of the source's name inside it.
std::string targetFor(const std::string& from, const std::string& to) {
  // Links are followed for this test, so with "/data" a directory, or a link to one, the source
  // "/tmp/a.txt" gets the target "/data/a.txt".
  if (!isDirectory(to)) return to;
  return NormalDir(AnsiString(to)).str() + std::string(namePart(from));
}

// Makes one successful read, which may fill only part of the buffer; got is 0 at the end of the
// file. Only a read interrupted by a signal is repeated.
bool readAll(int fd, char* buffer, size_t size, ssize_t& got) {
  do got = ::read(fd, buffer, size);
  while (got < 0 && errno == EINTR);
  return got >= 0;
}

// A write may take only part of the data, so the loop moves on by what was taken until nothing is
// left. A result of 0 counts as failure, since repeating it might never end.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Collects the names in full before the callers unlink anything, because readdir gives no promise
// about entries removed during the walk. Sorting makes the order of the work, and so the point
// where it stops on a failure, repeatable.
std::vector<std::string> entryNames(DIR* dir) {
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The names in the directory open as fd, which stays open.
bool listNames(int fd, std::vector<std::string>& names) {
  // The directory stream takes over its descriptor and closes it, so it gets a duplicate and the
  // caller can go on using fd. Both share one read position: listing the same fd a second time
  // would start at the end.
  int copy = ::dup(fd);
  DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!dir) {
    // When fdopendir fails, the duplicate still belongs to this function.
    if (copy >= 0) ::close(copy);
    return false;
  }
  names = entryNames(dir);
  ::closedir(dir);
  return true;
}

// Clears the directory open as fd (which it takes over); subdirectories are opened
// relative to it without following links, so a link planted below is never entered.
bool clearOpenDirectory(int fd, bool remove) {
  DIR* dir = ::fdopendir(fd);
  // The descriptor is closed on this path as well, so the caller must not close it whatever the
  // result. Otherwise the stream owns it, and it stays usable for the calls below until closedir.
  if (!dir) {
    ::close(fd);
    return false;
  }
  // A failure is remembered but does not stop the loop, so as much as possible is cleared and the
  // answer is still false.
  bool ok = true;
  for (const std::string& name : entryNames(dir)) {
    struct stat st{};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // The entry may have been replaced since fstatat looked at it; the flags make the open
      // itself fail unless it is still a real directory.
      int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      bool cleared = child >= 0 && clearOpenDirectory(child, remove);
      // The child's descriptor is already closed by the recursive call. A child that was not fully
      // cleared is left standing.
      if (cleared && remove) cleared = ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0;
      ok = cleared && ok;
    } else {
      // The unlink stands before "&& ok" so that it still runs after an earlier failure.
      ok = ::unlinkat(fd, name.c_str(), 0) == 0 && ok;
    }
  }
  ::closedir(dir);
  return ok;
}

// Sets or releases a lock without waiting: when another open holds a conflicting lock, the error
// code comes back at once.
int32_t lockRange(int32_t handle, int32_t offset, int32_t size, short type) {
  // The platform reads offset and size as unsigned; a zero size would lock to the end.
  if (size == 0) return EINVAL;
  // The zeroed structure also leaves l_pid at 0, which the kernel requires for locks of the open
  // file description.
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  // Going through uint32_t keeps the upper half of the range usable: an offset of -1 becomes
  // 4294967295 instead of a negative start.
  lock.l_start = static_cast<off_t>(static_cast<uint32_t>(offset));
  lock.l_len = static_cast<off_t>(static_cast<uint32_t>(size));
  return ::fcntl(handle, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// A set and non-empty HOME wins over the password database. The database entry lies in storage
// that later calls may overwrite, so it is copied into the result at once.
std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// A directory of user-dirs.dirs (KEY="$HOME/Name"), else $HOME/fallback.
std::string xdgUserDir(std::string_view key, std::string_view fallback) {
  std::string home = homeDirectory();
  if (home.empty()) return {};
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::string config = configHome && *configHome ? configHome : home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  for (std::string line; std::getline(in, line);) {
    // Skips lines without at least two characters after "KEY=". The size test comes first, since
    // it also keeps the index of '=' inside the line.
    if (line.size() <= key.size() + 2 || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=') continue;
    std::string value = line.substr(key.size() + 1);
    // With home "/home/u", the value "$HOME/Desk" in quotes loses the quotes here and then becomes
    // "/home/u/Desk".
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    // A value that is still not absolute is passed over, and the search goes on with the next
    // line.
    if (value.starts_with("/")) return value;
  }
  return home + "/" + std::string(fallback);
}

// A display name names one entry of the folder, never a path leading elsewhere.
bool isPlainName(std::string_view name) {
  // A NUL is refused too, because c_str() would end the name there and another entry would be
  // addressed.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

void CopyFile(const AnsiString& from, const AnsiString& to, vcl::TObject* progressControl) {
  CopyFileEx(from, to, false, false, progressControl);
}

// The source is opened and checked before the target is touched, so a missing source leaves an
// existing target as it was.
void CopyFileEx(const AnsiString& from, const AnsiString& to, bool overwriteReadOnly, bool, vcl::TObject*) {
  std::string source = from.str(), target = targetFor(source, to.str());
  // Only regular files are copied; not blocking keeps a pipe's open from waiting for a writer.
  win32::UniqueFd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat sourceStat{};
  // The check runs on the open descriptor, so the file that was examined is the one that is read.
  if (!in.valid() || ::fstat(in.get(), &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) cannotOpen(source);
  struct stat targetStat{};
  bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
  // The write permission has to be added before the open below, which would otherwise be refused
  // for an ordinary user. The mask 07777 keeps the permission bits and drops the file type.
  if (overwriteReadOnly && targetExists && S_ISREG(targetStat.st_mode) && (targetStat.st_mode & S_IWUSR) == 0)
    ::chmod(target.c_str(), (targetStat.st_mode & 07777) | S_IWUSR);
  // Not blocking, and truncated only once known to be a regular file: a FIFO's open would
  // wait for a reader for ever, and a device is no file to copy into.
  win32::UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  struct stat outStat{};
  if (!out.valid() || ::fstat(out.get(), &outStat) != 0 || !S_ISREG(outStat.st_mode)) cannotCreate(target);
  // Truncating the target would destroy the very data to copy.
  if (outStat.st_dev == sourceStat.st_dev && outStat.st_ino == sourceStat.st_ino) cannotCreate(target);
  if (::ftruncate(out.get(), 0) != 0) cannotCreate(target);
  std::vector<char> buffer(kCopyChunk);
  for (ssize_t got; ;) {
    if (!readAll(in.get(), buffer.data(), buffer.size(), got)) throw EReadError("Stream read error");
    if (got == 0) break;
    if (!writeAll(out.get(), buffer.data(), static_cast<size_t>(got))) throw EWriteError("Stream write error");
  }
  // The times are set after the last write, since writing would change the modification time
  // again. UTIME_OMIT leaves the access time alone; a failure here does not fail the copy.
  const timespec times[2] = {{0, UTIME_OMIT}, sourceStat.st_mtim};
  ::futimens(out.get(), times);
}

void MoveFile(const AnsiString& from, const AnsiString& to) { MoveFileEx(from, to, false); }

// Tries a rename first, which replaces an existing target file in one step.
void MoveFileEx(const AnsiString& from, const AnsiString& to, bool) {
  std::string source = from.str(), target = targetFor(source, to.str());
  if (::rename(source.c_str(), target.c_str()) == 0) return;
  // A rename cannot cross file systems. CopyFileEx throws when it fails, so the source is unlinked
  // only after a complete copy.
  if (errno == EXDEV) {
    CopyFileEx(from, AnsiString(target), false, false, nullptr);
    ::unlink(source.c_str());
    return;
  }
  // Picks the error to raise: a source that cannot be found is an open error, anything else is
  // blamed on the target. With lstat, a link whose target is gone still counts as a present
  // source.
  struct stat st{};
  if (::lstat(source.c_str(), &st) != 0) cannotOpen(source);
  cannotCreate(target);
}

double FileDateTime(const AnsiString& name) {
  struct stat st{};
  std::tm local{};
  if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !::localtime_r(&st.st_mtime, &local))
    return 0;
  // The tm fields count years from 1900 and months from 0. Clearing the lowest bit of the seconds
  // rounds down to an even number, so 59 becomes 58.
  return rtl::encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         rtl::encodeTime(local.tm_hour, local.tm_min, local.tm_sec & ~1, 0);
}

bool HasAttr(const AnsiString& name, int32_t attr) {
  struct stat st{};
  std::string path = name.str();
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  // All requested bits must be set, not just one; with attr 0 the answer is true for every file
  // that can be read by stat.
  return (attributesOf(path, st) & attr) == attr;
}

bool DeleteFiles(const AnsiString& mask) {
  std::string full = mask.str();
  std::string_view nameMask = namePart(full);
  std::string dir = full.substr(0, full.size() - nameMask.size());
  // Names often have no dot here, so "*.*" is widened to "*" to match them too.
  AnsiString wilds(nameMask == "*.*" ? std::string_view("*") : nameMask);
  if (wilds.empty()) return false;
  win32::UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::vector<std::string> names;
  if (!fd.valid() || !listNames(fd.get(), names)) return false;
  bool found = false;
  for (const std::string& name : names) {
    if (!IsWild(AnsiString(name), wilds, false)) continue;
    // Set before directories are skipped, so a mask that matches only directories deletes nothing
    // and still answers true.
    found = true;
    struct stat st{};
    if (::fstatat(fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(st.st_mode)) continue;
    // Files deleted before the failure stay deleted.
    if (::unlinkat(fd.get(), name.c_str(), 0) != 0) return false;
  }
  return found;
}

// Stops at the first mask that answers false, which includes one that matches nothing; later masks
// are then not tried. An empty list gives true.
bool DeleteFilesEx(script_component::OpenArray<AnsiString> masks) {
  return std::all_of(masks.begin(), masks.end(), [](const AnsiString& mask) { return DeleteFiles(mask); });
}

bool isFileSystemRoot(const std::string& path) {
  struct stat self{}, parent{};
  if (::stat(path.c_str(), &self) != 0 || ::stat((NormalDir(AnsiString(path)).str() + "..").c_str(), &parent) != 0)
    return false;
  // Above a mount point ".." lies on another device. The parent of "/" is "/" itself, so there the
  // device is equal and the inode number decides.
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool ClearDir(const AnsiString& path, bool remove) {
  std::string dir = path.str();
  // A link in the directory's place is not followed, nor made to be by a trailing separator.
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // This check follows links, so a link to a directory passes it; the open below, with O_NOFOLLOW,
  // is what refuses the link.
  if (!isDirectory(dir)) return false;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // clearOpenDirectory closes fd in every case, so it is not closed here.
  if (fd < 0 || !clearOpenDirectory(fd, remove)) return false;
  // A file-system root cannot be removed like an ordinary directory: it is emptied, stays, and the
  // answer is true.
  if (remove && !isFileSystemRoot(dir)) return ::rmdir(dir.c_str()) == 0;
  return true;
}

AnsiString NormalDir(const AnsiString& dir) {
  // An empty name stays empty; with a '/' added it would turn from no directory into the root.
  if (dir.empty() || dir.view().back() == '/') return dir;
  return AnsiString(dir.str() + "/");
}

AnsiString RemoveBackSlash(const AnsiString& dir) {
  std::string_view v = dir.view();
  // Removes one separator only, so "a//" becomes "a/".
  if (v.size() > 1 && (v.back() == '/' || v.back() == '\\')) return AnsiString(v.substr(0, v.size() - 1));
  return dir;
}

bool ValidFileName(const AnsiString& name) {
  std::string_view v = name.view();
  // The length 7 is given because the set ends with a NUL, which a view made from the plain
  // literal would leave out.
  if (v.empty() || v.find_first_of(std::string_view("<>\"[]|\0", 7)) != std::string_view::npos) return false;
  // Only the last part is tested: "a\b/c" passes, "a/b\c" does not.
  return namePart(v).find('\\') == std::string_view::npos;
}

bool DirExists(const AnsiString& name) { return isDirectory(name.str()); }

bool ForceDirectories(const AnsiString& dir) {
  std::string path = RemoveBackSlash(dir).str();
  if (path.empty()) return false;
  std::error_code error;
  // The error is ignored because the check below decides: a directory that already existed, or
  // that another process made meanwhile, is a success as well.
  fs::create_directories(path, error);
  return isDirectory(path);
}

// A write lock needs a handle that is open for writing; otherwise the error code is returned.
int32_t FileLock(int32_t handle, int32_t offset, int32_t size) { return lockRange(handle, offset, size, F_WRLCK); }
int32_t FileUnlock(int32_t handle, int32_t offset, int32_t size) { return lockRange(handle, offset, size, F_UNLCK); }

AnsiString GetTempDir() { return NormalDir(AnsiString(win32::tempPath().string())); }
AnsiString GetWindowsDir() { return AnsiString("/etc"); }
AnsiString GetSystemDir() { return AnsiString("/usr/lib"); }

bool BrowseDirectory(AnsiString& folderName, const AnsiString& prompt, int32_t) {
  std::optional<std::string> chosen = ui::chooseDirectory(prompt.str(), folderName.str());
  if (!chosen) return false;
  folderName = AnsiString(*chosen);
  return true;
}

bool BrowseComputer(AnsiString&, const AnsiString&, int32_t) { return false; }

AnsiString ShortToLongFileName(const AnsiString& name) { return name; }
AnsiString ShortToLongPath(const AnsiString& name) { return name; }
AnsiString LongToShortFileName(const AnsiString& name) { return name; }
AnsiString LongToShortPath(const AnsiString& name) { return name; }

// An unknown number gives an empty path, which CreateFileLink turns into an error and
// DeleteFileLink into doing nothing.
std::string specialFolderPath(int32_t folder) {
  constexpr int32_t kDesktop = 0, kPersonal = 5, kDesktopDirectory = 16;
  switch (folder) {
    case kDesktop:
    case kDesktopDirectory: return xdgUserDir("XDG_DESKTOP_DIR", "Desktop");
    case kPersonal: return xdgUserDir("XDG_DOCUMENTS_DIR", "Documents");
    default: return {};
  }
}

void CreateFileLink(const AnsiString& fileName, const AnsiString& displayName, int32_t folder) {
  std::string dir = specialFolderPath(folder);
  if (dir.empty() || !isPlainName(displayName.view()) || fileName.empty()) cannotCreate(displayName.str());
  std::error_code error;
  fs::create_directories(dir, error);
  std::string link = dir + "/" + displayName.str();
  struct stat st{};
  // lstat looks at the entry itself, so a link whose target is gone can still be replaced.
  if (::lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) cannotCreate(link);
  // The path must be absolute, since a relative one in a link would be resolved from the link's
  // own directory.
  fs::path target = fs::absolute(fileName.str(), error);
  if (error) cannotCreate(link);
  // Made beside it and renamed over it, so an old link is replaced in one step.
  static std::atomic<unsigned> serial{0};
  // The process id and the counter keep the temporary names of parallel processes and threads
  // apart.
  std::string fresh = link + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  if (::symlink(target.c_str(), fresh.c_str()) != 0) cannotCreate(link);
  // If the rename fails, the temporary link is removed before the error is raised, so nothing is
  // left behind in the folder.
  if (::rename(fresh.c_str(), link.c_str()) != 0) {
    ::unlink(fresh.c_str());
    cannotCreate(link);
  }
}

void DeleteFileLink(const AnsiString& displayName, int32_t folder) {
  std::string dir = specialFolderPath(folder);
  if (dir.empty() || !isPlainName(displayName.view())) return;
  std::string link = dir + "/" + displayName.str();
  struct stat st{};
  // The type test protects a real file or directory of the same name; a failed unlink is not
  // reported.
  if (::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(link.c_str());
}

}  // namespace script_library::rx
