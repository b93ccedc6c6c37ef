// Files by handle and by name, directory searches, and disks. Handles are those this unit
// opened, so a script can never close or write a descriptor the host owns.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/rtl/engine_context.h"
#include "platform/win32/file_open.h"
#include "script_library/file_attributes.h"
#include "script_library/sysutils_dates.h"
#include "script_library/sysutils_file_names.h"
#include "script_library/sysutils_groups.h"
#include "script_library/sysutils_records.h"

namespace script_library::sysutils {

namespace {

using automation::Variant;

// The Windows codes the search routines answer with.
constexpr int32_t kFileNotFound = 2, kPathNotFound = 3, kInvalidHandle = 6, kNoMoreFiles = 18;

// The set of descriptors that scripts opened in one engine. The handle routines look a number up
// here before they use it, so a guessed number such as 1 for standard output is refused. The mutex
// guards the set itself, not the file operations that follow a lookup.
class OpenFiles {
 public:
  OpenFiles() = default;
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;
  ~OpenFiles() {
    for (int fd : fds_) ::close(fd);  // what scripts never closed goes with the engine
  }
  void add(int fd) {
    std::lock_guard guard(lock_);
    fds_.insert(fd);
  }
  bool has(int fd) {
    std::lock_guard guard(lock_);
    return fds_.contains(fd);
  }
  bool remove(int fd) {
    std::lock_guard guard(lock_);
    // Tells whether the descriptor was in the set, so of several attempts to close one handle just
    // one succeeds.
    return fds_.erase(fd) != 0;
  }

 private:
  std::mutex lock_;
  std::set<int> fds_;
};

// The set belongs to the current engine, so a handle opened in one engine is unknown in another.
OpenFiles& openFiles() { return rtl::engine().part<OpenFiles>(); }

// Records a new descriptor and returns its number as the script's handle. A failed open arrives as
// a negative number and becomes -1 without being recorded.
int32_t adopt(int fd) {
  if (fd < 0) return -1;
  openFiles().add(fd);
  return fd;
}

int32_t FileOpen(const AnsiString& name, uint32_t mode) {
  int error = 0;
  // release gives up the opener's ownership, and from then on the set is responsible for closing
  // the descriptor. The error code is dropped: a script sees only -1.
  return adopt(win32::openFile(name.str(), mode, error).release());
}

int32_t FileCreate(const AnsiString& name) {
  int error = 0;
  return adopt(win32::createFile(name.str(), win32::fmShareCompat, error).release());
}

// The buffer is one integer variable: at most its four bytes travel.
int32_t FileRead(int32_t handle, int32_t& buffer, uint32_t count) {
  if (!openFiles().has(handle)) return -1;
  // A count of 10 is cut to 4 and a count of 2 stays 2, in which case the other two bytes of the
  // variable keep their value. The result is the number of bytes read, 0 at the end of the file.
  ssize_t n = ::read(handle, &buffer, std::min<size_t>(count, sizeof buffer));
  return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t FileWrite(int32_t handle, const int32_t& buffer, uint32_t count) {
  if (!openFiles().has(handle)) return -1;
  ssize_t n = ::write(handle, &buffer, std::min<size_t>(count, sizeof buffer));
  return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t FileSeek(int32_t handle, int32_t offset, int32_t origin) {
  if (!openFiles().has(handle) || origin < 0 || origin > 2) return -1;
  // origin counts 0 from the start, 1 from the current position and 2 from the end; other values
  // were refused above.
  off_t at = ::lseek(handle, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
  // A position beyond 2147483647 does not fit the result type and is reported as -1.
  return at < 0 || at > INT32_MAX ? -1 : static_cast<int32_t>(at);
}

void FileClose(int32_t handle) {
  // The handle leaves the set before it is closed. The other way round, the system could give the
  // freed number to a new file, whose entry would then be the one removed.
  if (openFiles().remove(handle)) ::close(handle);
}

int32_t FileGetDate(int32_t handle) {
  struct stat st{};
  if (!openFiles().has(handle) || fstat(handle, &st) != 0) return -1;
  return fileDateOf(st.st_mtime);
}

// 0, or the system's error code.
int32_t FileSetDate(int32_t handle, int32_t age) {
  if (!openFiles().has(handle)) return EBADF;
  time_t when;
  // The conversion must succeed before the file is touched, because when has no value otherwise.
  if (!timeOfFileDate(age, when)) return EINVAL;
  // The first entry is the access time and the second the modification time; both are set to the
  // same second.
  const timespec times[2] = {{when, 0}, {when, 0}};
  return futimens(handle, times) == 0 ? 0 : errno;
}

// Refuses an empty name before asking the system, and follows links as stat does.
bool statOf(const std::string& name, struct stat& st) { return !name.empty() && ::stat(name.c_str(), &st) == 0; }

int32_t FileAge(const AnsiString& name) {
  struct stat st{};
  // A directory has no age here, which also makes FileExists answer false for directories.
  if (!statOf(name.str(), st) || S_ISDIR(st.st_mode)) return -1;
  return fileDateOf(st.st_mtime);
}

bool FileExists(const AnsiString& name) { return FileAge(name) != -1; }

int32_t FileGetAttr(const AnsiString& name) {
  struct stat st{};
  std::string path = name.str();
  if (!statOf(path, st)) return -1;
  return attributesOf(path, fileNamePart(path), st);
}

int32_t FileSetAttr(const AnsiString& name, int32_t attr) {
  struct stat st{};
  std::string path = name.str();
  if (!statOf(path, st)) return errno;
  mode_t mode = st.st_mode & 07777;
  // Read-only takes the write permission from everyone: 0664 becomes 0444. Clearing it gives write
  // permission back to the owner only: 0444 becomes 0644. The other permission bits stay as they
  // were.
  mode = (attr & faReadOnly) ? mode & ~static_cast<mode_t>(0222) : mode | S_IWUSR;
  return ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

bool DeleteFile(const AnsiString& name) {
  struct stat st{};
  // The directory test comes before unlink, and since stat follows links, a link to a directory is
  // refused as well.
  return statOf(name.str(), st) && !S_ISDIR(st.st_mode) && ::unlink(name.c_str()) == 0;
}

// As on the platform, an existing target is never replaced.
bool RenameFile(const AnsiString& from, const AnsiString& to) {
  if (from.empty() || to.empty()) return false;
  // RENAME_NOREPLACE lets the system check for an existing target and rename in one step.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // ENOSYS means the kernel lacks this call and EINVAL can mean the file system does not support
  // the flag; these two go on to the plain rename below. Other errors, such as an existing target,
  // are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st{};
  return !statOf(to.str(), st) && std::rename(from.c_str(), to.c_str()) == 0;
}

// --- directory searches -------------------------------------------------------------

struct Found {
  std::string name;
  int32_t attr, size, time;
};

// Keeps the results of each open directory search under a handle, so FindNext steps through a list
// gathered by FindFirst and does not see later changes in the directory. The entries stay in
// memory until FindClose or the end of the engine.
class Searches {
 public:
  int32_t open(std::vector<Found> entries) {
    std::lock_guard guard(lock_);
    // Handles start at 1 and count up, so the -1 that FindClose leaves in a record matches no
    // search.
    int32_t handle = ++last_;
    searches_[handle] = {std::move(entries), 0};
    return handle;
  }
  // The next entry of the search, or false when there is none (or no such search).
  bool next(int32_t handle, Found& entry, bool& known) {
    std::lock_guard guard(lock_);
    auto it = searches_.find(handle);
    // Separates an unknown handle from a search that has run out, since both return false;
    // FindNext turns them into different codes.
    known = it != searches_.end();
    if (!known || it->second.next >= it->second.entries.size()) return false;
    entry = it->second.entries[it->second.next++];
    return true;
  }
  void close(int32_t handle) {
    std::lock_guard guard(lock_);
    searches_.erase(handle);
  }

 private:
  struct Search {
    std::vector<Found> entries;
    size_t next;
  };
  std::mutex lock_;
  std::map<int32_t, Search> searches_;
  int32_t last_ = 0;
};

Searches& searches() { return rtl::engine().part<Searches>(); }

// The platform's wildcards: * any run, ? any one character; "*.*" matches every name.
bool wildcardMatch(std::string_view mask, std::string_view name) {
  // "*.*" has to match names without a dot too, so it is replaced by a plain "*".
  if (mask == "*.*") mask = "*";
  size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++m, ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      // Remembers the star and first lets it stand for no characters; starN marks where the rest
      // of the name begins.
      starM = m++, starN = n;
    } else if (starM != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes after it. With
      // "*.c" and "a.b.c" the first dot matches but 'b' is not 'c', so the star grows until it
      // covers "a.b" and the final ".c" fits. Letters must agree in case.
      m = starM + 1, n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

void fill(TSearchRec& rec, const Found& entry) {
  rec.Name = entry.name;
  rec.Attr = entry.attr;
  rec.Size = entry.size;
  rec.Time = entry.time;
}

int32_t FindFirst(const AnsiString& path, int32_t attr, const Variant& target) {
  TSearchRec* rec = recordIn<TSearchRecWrapper>(target);
  if (!rec) return 0;
  std::string full = path.str();
  std::string_view dirPart = fileDirectoryPart(full);
  std::string mask(fileNamePart(full));
  // The directory without its closing delimiter, which may be either one.
  std::string dir(dirPart.size() > 1 ? dirPart.substr(0, dirPart.size() - 1) : dirPart);
  std::error_code error;
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, error);
  if (error) return kPathNotFound;
  // Keeps those of the four special kinds that the caller did not ask for. With attr equal to
  // faDirectory, hidden, system and volume entries are excluded and directories pass. Ordinary
  // files pass whatever attr says.
  rec->ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  std::vector<Found> matches;
  bool anyName = false;
  auto consider = [&](const std::string& name) {
    if (!wildcardMatch(mask, name)) return;
    // Set before the attribute filter, so that the two failure codes below can tell a mask that
    // fits no name from one whose entries were all filtered out.
    anyName = true;
    std::string entryPath = dir.empty() ? name : dir == "/" ? dir + name : dir + "/" + name;
    struct stat st{};
    // An entry that cannot be examined, such as a link whose target is gone, is left out of the
    // results.
    if (::stat(entryPath.c_str(), &st) != 0) return;
    Found f{name, attributesOf(entryPath, name, st), static_cast<int32_t>(st.st_size), fileDateOf(st.st_mtime)};
    if ((f.attr & rec->ExcludeAttr) == 0) matches.push_back(std::move(f));
  };
  // directory_iterator skips "." and "..", so they are offered by hand; the mask and the attribute
  // filter apply to them as well.
  consider(".");
  consider("..");
  // Stepped with an error code: a directory that fails half-way ends the listing, never the call.
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    consider(it->path().filename().string());
    if (error) break;
  }
  if (!anyName) return kFileNotFound;
  if (matches.empty()) return kNoMoreFiles;
  // The directory is read in no particular order; sorting by name makes the sequence of FindFirst
  // and FindNext repeatable.
  std::sort(matches.begin(), matches.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
  rec->FindHandle = searches().open(std::move(matches));
  Found first;
  bool known;
  // The search was stored with at least one entry, so this call succeeds and first is filled. It
  // also moves the position on, and FindNext continues with the second entry.
  searches().next(rec->FindHandle, first, known);
  fill(*rec, first);
  return 0;
}

int32_t FindNext(const Variant& target) {
  TSearchRec* rec = recordIn<TSearchRecWrapper>(target);
  if (!rec) return 0;
  Found entry;
  bool known;
  if (!searches().next(rec->FindHandle, entry, known)) return known ? kNoMoreFiles : kInvalidHandle;
  fill(*rec, entry);
  return 0;
}

void FindClose(const Variant& target) {
  TSearchRec* rec = recordIn<TSearchRecWrapper>(target);
  if (!rec) return;
  searches().close(rec->FindHandle);
  // Makes a later FindNext on this record answer kInvalidHandle, and a second FindClose do
  // nothing.
  rec->FindHandle = -1;
}

// --- disks and directories ----------------------------------------------------------

// Drive 0 is the current directory's file system and drive 3 (C:) the root one; the other
// letters name no drive here (-1).
int64_t diskFigure(uint8_t drive, bool freeSpace) {
  const char* path = drive == 0 ? "." : drive == 3 ? "/" : nullptr;
  struct statvfs fs{};
  if (!path || statvfs(path, &fs) != 0) return -1;
  // f_bavail counts the blocks open to ordinary users, which can be fewer than all free ones.
  auto blocks = static_cast<int64_t>(freeSpace ? fs.f_bavail : fs.f_blocks);
  // f_frsize is the unit of both counts: 1000 blocks of 4096 bytes give 4096000. The count is
  // widened to 64 bits first, so large disks do not overflow.
  return blocks * static_cast<int64_t>(fs.f_frsize);
}
int64_t DiskFree(uint8_t drive) { return diskFigure(drive, true); }
int64_t DiskSize(uint8_t drive) { return diskFigure(drive, false); }

AnsiString GetCurrentDir() {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? AnsiString() : text(current.string());
}
// The current directory belongs to the whole process, so a change here also affects relative names
// used outside this script.
bool SetCurrentDir(const AnsiString& dir) { return !dir.empty() && ::chdir(dir.c_str()) == 0; }
bool CreateDir(const AnsiString& dir) { return !dir.empty() && ::mkdir(dir.c_str(), 0777) == 0; }
// rmdir refuses a directory that still has entries, which gives false.
bool RemoveDir(const AnsiString& dir) { return !dir.empty() && ::rmdir(dir.c_str()) == 0; }

}  // namespace

// Lets code outside this file ask about a handle without reaching the set itself.
bool scriptOwnsHandle(int32_t handle) { return openFiles().has(handle); }

void registerFilesByHandle(LibraryUnit& unit) {
  unit.routine("FileOpen", &FileOpen);
  unit.routine("FileCreate", &FileCreate);
  unit.routine("FileRead", &FileRead);
  unit.routine("FileWrite", &FileWrite);
  unit.routine("FileSeek", &FileSeek);
  unit.routine("FileClose", &FileClose);
  unit.routine("FileGetDate", &FileGetDate);
  unit.routine("FileSetDate", &FileSetDate);
}

void registerFilesByName(LibraryUnit& unit) {
  unit.routine("FileAge", &FileAge);
  unit.routine("FileExists", &FileExists);
  unit.routine("FileGetAttr", &FileGetAttr);
  unit.routine("FileSetAttr", &FileSetAttr);
  unit.routine("DeleteFile", &DeleteFile);
  unit.routine("RenameFile", &RenameFile);
  unit.routine("FindFirst", &FindFirst);
  unit.routine("FindNext", &FindNext);
  unit.routine("FindClose", &FindClose);
}

void registerDisksAndDirectories(LibraryUnit& unit) {
  unit.routine("DiskFree", &DiskFree);
  unit.routine("DiskSize", &DiskSize);
  unit.routine("GetCurrentDir", &GetCurrentDir);
  unit.routine("SetCurrentDir", &SetCurrentDir);
  unit.routine("CreateDir", &CreateDir);
  unit.routine("RemoveDir", &RemoveDir);
}

}  // namespace script_library::sysutils
