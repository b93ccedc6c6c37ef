#include "platform/win32/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/win32/unique_fd.h"

namespace win32 {
namespace {

namespace fs = std::filesystem;

struct TrashDir {
  fs::path root;
  fs::path pathBase;  // the info records give paths relative to this ("" for absolute ones)
};

// A folder of the trash, made private when it is made; an existing one must be a real folder.
int ensureDirectory(const fs::path& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0) return 0;
  if (errno != EEXIST) return errno;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int prepare(const fs::path& root) {
  std::error_code ec;
  fs::create_directories(root.parent_path(), ec);
  for (const fs::path& dir : {root, root / "files", root / "info"})
    if (int error = ensureDirectory(dir)) return error;
  return 0;
}

dev_t deviceOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// The top folder of the file system that holds path.
fs::path topOf(const fs::path& path) {
  dev_t device = deviceOf(path);
  fs::path top = path.parent_path();
  while (top.has_relative_path() && deviceOf(top.parent_path()) == device) top = top.parent_path();
  return top;
}

// $topdir/.Trash/$uid when the administrator made .Trash (a sticky folder, not a link),
// else $topdir/.Trash-$uid.
std::optional<TrashDir> topTrash(const fs::path& top) {
  std::string uid = std::to_string(::getuid());
  struct stat st {};
  fs::path shared = top / ".Trash";
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
      prepare(shared / uid) == 0)
    return TrashDir{shared / uid, top};
  fs::path own = top / (".Trash-" + uid);
  if (prepare(own) == 0) return TrashDir{own, top};
  return std::nullopt;
}

// The path as the info record writes it: percent-escaped but for the unreserved characters
// and '/'.
std::string escaped(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string deletionDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Writes the info record under a name no other trashed file has, claimed by creating it;
// the name claimed, or nothing.
std::optional<std::string> claimName(const TrashDir& trash, const fs::path& original, int& error) {
  std::string base = original.filename().string();
  std::string recorded = trash.pathBase.empty() ? original.string() : original.lexically_relative(trash.pathBase).string();
  std::string record = "[Trash Info]\nPath=" + escaped(recorded) + "\nDeletionDate=" + deletionDate() + "\n";
  for (int n = 1; n < 10000; ++n) {
    std::string name = n == 1 ? base : base + "." + std::to_string(n);
    fs::path info = trash.root / "info" / (name + ".trashinfo");
    UniqueFd fd(::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      error = errno;
      return std::nullopt;
    }
    if (::write(fd.get(), record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
      error = errno ? errno : EIO;
      ::unlink(info.c_str());
      return std::nullopt;
    }
    // A name taken in the files folder by an earlier, unfinished trashing is left alone.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(trash.root / "files" / name, ec))) {
      ::unlink(info.c_str());
      continue;
    }
    return name;
  }
  error = EEXIST;
  return std::nullopt;
}

}  // namespace

fs::path homeTrash() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome) return fs::path(dataHome) / "Trash";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/") / ".local/share/Trash";
}

int moveToTrash(const fs::path& given) {
  std::error_code ec;
  fs::path path = fs::absolute(given, ec).lexically_normal();
  if (ec) return ENOENT;
  if (path.filename().empty()) path = path.parent_path();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;

  TrashDir trash{homeTrash(), {}};
  if (int error = prepare(trash.root)) return error;
  if (deviceOf(trash.root) != st.st_dev) {
    std::optional<TrashDir> top = topTrash(topOf(path));
    if (!top) return EXDEV;
    trash = *top;
  }
  int error = 0;
  std::optional<std::string> name = claimName(trash, path, error);
  if (!name) return error;
  if (::rename(path.c_str(), (trash.root / "files" / *name).c_str()) != 0) {
    error = errno;
    ::unlink((trash.root / "info" / (*name + ".trashinfo")).c_str());
    return error;
  }
  return 0;
}

}  // namespace win32
