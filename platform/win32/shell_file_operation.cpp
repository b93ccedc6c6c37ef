/*
 * Carries out a shell move, copy, delete or rename on a list of files, asking and reporting
 * through the caller's prompter. runFileOperation checks the operation code and hands over to a
 * Runner, which expands and checks the source names before it changes anything, then works through
 * them one by one. A failure or a refusal at any depth throws Stop, which runFileOperation alone
 * catches and turns into a result. Nothing is rolled back: sources handled before the stop stay
 * moved, copied or deleted. A skipped file does not stop the work but is remembered in the aborted
 * flag.
 */
#include "platform/win32/shell_file_operation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/win32/trash.h"
#include "platform/win32/unique_fd.h"

namespace win32 {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kNotSameDevice = 17;

// Ends the operation: thrown from wherever the failure or the refusal happens.
struct Stop {
  // The code to return, and whether the user caused the stop.
  FileOpOutcome outcome;
  std::string message;  // for the error box; empty when the user stopped it
};

// Groups errno values under the shell's codes; one that is not listed becomes kUnknownError,
// though the message still carries the system's own text.
int32_t codeOf(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EEXIST:
    case ENOTEMPTY: return kAlreadyExists;
    case ENAMETOOLONG: return DE_FILENAMETOOLONG;
    case EXDEV: return kNotSameDevice;
    default: return kUnknownError;
  }
}

const char* verbOf(FileOp op) {
  switch (op) {
    case FileOp::Move: return "move";
    case FileOp::Copy: return "copy";
    case FileOp::Delete: return "delete";
    case FileOp::Rename: return "rename";
  }
  return "";
}

[[noreturn]] void failWith(int32_t code, FileOp op, const fs::path& path, std::string_view why) {
  throw Stop{{code, false}, "Cannot " + std::string(verbOf(op)) + " " + path.string() + ": " + std::string(why)};
}
[[noreturn]] void failWithErrno(int error, FileOp op, const fs::path& path) {
  failWith(codeOf(error), op, path, std::strerror(error));
}
// The empty message keeps runFileOperation from showing an error box for the user's own decision.
[[noreturn]] void cancelled() { throw Stop{{DE_OPCANCELLED, true}, {}}; }

// The shell's patterns: * for any run of characters, ? for one, nothing else special.
bool matches(std::string_view pattern, std::string_view name) {
  // By the platform's custom "*.*" means every name, including those without a dot.
  if (pattern == "*.*") pattern = "*";
  // starP and starN remember the last star and where its run began, so a mismatch lets that star
  // take one more character and tries again. With "a*bc" and "abbc" the star first takes nothing,
  // "b" fits, "c" fails against the second "b"; the star then takes the first "b" and "bc" fits
  // the rest.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Only stars may be left over once the name is used up, since they can stand for nothing.
  return p == pattern.size();
}

bool present(const fs::path& path) {
  std::error_code ec;
  // Looks at the link itself, so a link whose target is gone still counts as present.
  return fs::exists(fs::symlink_status(path, ec));
}
bool isRealDirectory(const fs::path& path) {
  std::error_code ec;
  // False for a link to a folder, which is therefore copied or moved as a link and not walked
  // into.
  return fs::is_directory(fs::symlink_status(path, ec));
}

fs::path absolute(const std::string& name) {
  std::error_code ec;
  fs::path path = fs::absolute(name, ec).lexically_normal();
  // Drops a trailing separator: "/a/b/" becomes "/a/b", so that filename() gives "b" and not an
  // empty name. The root stays as it is.
  if (path.filename().empty() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path;
}

// The sources the names stand for, every one checked before anything is done.
std::vector<fs::path> expandSources(const FileOperation& op) {
  if (op.from.empty()) throw Stop{{DE_INVALIDFILES, false}, {}};
  std::vector<fs::path> sources;
  for (const std::string& name : op.from) {
    if (name.empty()) throw Stop{{DE_INVALIDFILES, false}, {}};
    fs::path path = absolute(name);
    std::string pattern = path.filename().string();
    // Wildcards count only in the last component; in the folder part they are ordinary characters.
    if (pattern.find_first_of("*?") == std::string::npos) {
      if (!present(path)) {
        throw Stop{{isRealDirectory(path.parent_path()) ? kFileNotFound : kPathNotFound, false},
                   "Cannot find " + path.string()};
      }
      sources.push_back(path);
      continue;
    }
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
      if (!matches(pattern, it->path().filename().string())) continue;
      // The flag filters only what a pattern finds; a folder given by name is still taken.
      if ((op.flags & FOF_FILESONLY) && isRealDirectory(it->path())) continue;
      found.push_back(it->path());
    }
    if (found.empty()) throw Stop{{kFileNotFound, false}, "Cannot find " + path.string()};
    // Directory order is unspecified, so sorting makes the order of work, and of the questions
    // asked, repeatable.
    std::sort(found.begin(), found.end());
    sources.insert(sources.end(), found.begin(), found.end());
  }
  return sources;
}

// One operation in progress. It keeps references to the request and the prompter, so both must
// outlive it.
class Runner {
 public:
  Runner(const FileOperation& op, const FileOpPrompter& prompter)
      : op_(op), kind_(static_cast<FileOp>(op.func)), prompter_(prompter) {}

  FileOpOutcome run() {
    std::vector<fs::path> sources = expandSources(op_);
    // The root of the file system is never moved, renamed or deleted, as the platform never
    // does that to a drive's root.
    if (kind_ != FileOp::Copy) {
      for (const fs::path& source : sources)
        if (source == source.root_path()) failWith(DE_ROOTDIR, kind_, source, "it is the root folder");
    }
    switch (kind_) {
      case FileOp::Delete: removeAll(sources); break;
      case FileOp::Rename: rename(sources); break;
      case FileOp::Copy:
      case FileOp::Move: transfer(sources); break;
    }
    // Success and aborted can go together: the operation ran to its end, but the user kept some
    // existing file.
    return {kFileOpDone, aborted_};
  }
  // Needed after a Stop, when run() has returned nothing but an earlier skip must still be
  // reported.
  bool aborted() const { return aborted_; }

 private:
  bool confirming() const { return !(op_.flags & FOF_NOCONFIRMATION); }

  Reply ask(const std::string& text, const char* caption, bool canCancel) {
    // With no ask callback every question is answered Yes, so the operation goes ahead as if
    // confirmed.
    return prompter_.ask ? prompter_.ask(text, caption, canCancel) : Reply::Yes;
  }

  void removeAll(const std::vector<fs::path>& sources) {
    bool toTrash = op_.flags & FOF_ALLOWUNDO;
    // One question covers the whole list, and any answer but Yes ends the operation before the
    // first item is touched.
    if (confirming()) {
      std::string what = sources.size() == 1 ? "'" + sources[0].filename().string() + "'"
                                             : "these " + std::to_string(sources.size()) + " items";
      std::string text = toTrash ? "Are you sure you want to move " + what + " to the trash?"
                                 : "Are you sure you want to delete " + what + " for good?";
      if (ask(text, "Confirm File Delete", false) != Reply::Yes) cancelled();
    }
    for (const fs::path& source : sources) {
      if (toTrash) {
        if (int error = moveToTrash(source)) failWithErrno(error, kind_, source);
        continue;
      }
      std::error_code ec;
      // Removes a link itself and not what it points to; a folder goes with all its contents.
      fs::remove_all(source, ec);
      if (ec) failWithErrno(ec.value(), kind_, source);
    }
  }

  void rename(const std::vector<fs::path>& sources) {
    // Counts the sources after expansion, so a pattern is accepted when it matched exactly one
    // entry.
    if (sources.size() != 1 || op_.to.size() != 1) throw Stop{{DE_MANYSRC1DEST, false}, {}};
    // A bare new name stays in the file's folder.
    fs::path given(op_.to[0]);
    fs::path target = given.is_absolute() ? absolute(op_.to[0]) : (sources[0].parent_path() / given).lexically_normal();
    // Must precede the next check, which would find the source itself and report that it already
    // exists.
    if (target == sources[0]) return;
    // ::rename would silently replace an existing file, so the target is looked for first.
    if (present(target)) failWith(kAlreadyExists, kind_, sources[0], target.string() + " already exists");
    // No copying stands behind this, unlike in a move: a target on another file system ends in
    // kNotSameDevice.
    if (::rename(sources[0].c_str(), target.c_str()) != 0) failWithErrno(errno, kind_, sources[0]);
  }

  // The folder a transfer goes into, made when it is missing (asked first, unless told not to).
  void ensureFolder(const fs::path& folder) {
    if (isRealDirectory(folder)) return;
    if (present(folder)) failWith(DE_FLDDESTISFILE, kind_, folder, "it is a file, not a folder");
    if (confirming() && !(op_.flags & FOF_NOCONFIRMMKDIR)) {
      std::string text = "The folder '" + folder.string() + "' does not exist.\r\n\r\nDo you want to create it?";
      if (ask(text, "Confirm Folder Create", true) != Reply::Yes) cancelled();
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) failWithErrno(ec.value(), kind_, folder);
  }

  void transfer(const std::vector<fs::path>& sources) {
    bool multiDest = op_.flags & FOF_MULTIDESTFILES;
    // With FOF_MULTIDESTFILES there must be one target for each expanded source: a pattern
    // matching three files needs three.
    if (multiDest ? op_.to.size() != sources.size() : op_.to.size() != 1) throw Stop{{DE_MANYSRC1DEST, false}, {}};
    if (multiDest) {
      for (size_t i = 0; i < sources.size(); ++i) {
        fs::path target = absolute(op_.to[i]);
        ensureFolder(target.parent_path());
        transferOne(sources[i], target);
      }
      return;
    }
    fs::path destination = absolute(op_.to[0]);
    // One named file given a name that is no folder: that is its new name.
    bool renamed = sources.size() == 1 && op_.from.size() == 1 &&
                   op_.from[0].find_first_of("*?") == std::string::npos && !isRealDirectory(destination);
    // A pattern does not count as one named file even if it matched only one: "a.txt" to a missing
    // "/d/new" becomes the file "/d/new", while "*.txt" makes "/d/new" a folder and puts the match
    // inside.
    if (renamed) {
      ensureFolder(destination.parent_path());
      transferOne(sources[0], destination);
      return;
    }
    ensureFolder(destination);
    for (const fs::path& source : sources) transferOne(source, destination / source.filename());
  }

  // "Copy of name", then "Copy (2) of name", ..., the first free one.
  static fs::path freeName(const fs::path& target) {
    std::string name = target.filename().string();
    for (int n = 1;; ++n) {
      fs::path candidate = target.parent_path() / ((n == 1 ? "Copy of " : "Copy (" + std::to_string(n) + ") of ") + name);
      if (!present(candidate)) return candidate;
    }
  }

  void transferOne(const fs::path& source, fs::path target) {
    std::error_code ec;
    // equivalent compares the files and not the spelling of their paths, so a target reached
    // through a linked folder is recognised too.
    if (present(target) && fs::equivalent(source, target, ec)) failWith(DE_SAMEFILE, kind_, source, "source and destination are the same");
    bool sourceIsFolder = isRealDirectory(source);
    // For source "/a/b" the target "/a/b/c" gives "c", which lies inside, and "/a/x" gives "../x",
    // which does not. Without this test a folder copy could descend into its own output.
    std::string within = target.lexically_relative(source).string();
    if (sourceIsFolder && !within.empty() && !within.starts_with("..")) {
      failWith(DE_DESTSUBTREE, kind_, source, "the destination is inside the source folder");
    }
    // Done before the move below, so that the new, free name lets a plain rename do the work.
    if (present(target) && (op_.flags & FOF_RENAMEONCOLLISION)) target = freeName(target);
    // Only a free target is renamed onto. An existing one goes through copyEntry, which asks
    // before replacing files and merges folders.
    if (kind_ == FileOp::Move && !present(target)) {
      if (::rename(source.c_str(), target.c_str()) == 0) return;
      int error = errno;
      // EXDEV means that the target is on another file system, so the move goes on as a copy
      // followed by removal.
      if (error != EXDEV) failWithErrno(error, kind_, source);
    }
    // For a folder, false means that at least one entry within it was skipped. A move then leaves
    // the whole source in place, including the entries already copied.
    if (!copyEntry(source, target)) return;  // skipped at the user's word
    if (kind_ == FileOp::Move) {
      // Only once the copy is whole does the source go.
      fs::remove_all(source, ec);
      if (ec) failWithErrno(ec.value(), kind_, source);
    }
  }

  // Copies a file, link or folder onto target; false when the user chose to skip it.
  bool copyEntry(const fs::path& source, const fs::path& target) {
    struct stat st {};
    // lstat, so that a link is copied as a link and not as the file it points to.
    if (::lstat(source.c_str(), &st) != 0) failWithErrno(errno, kind_, source);
    bool targetExists = present(target);
    if (S_ISDIR(st.st_mode)) {
      if (targetExists && !isRealDirectory(target)) failWith(DE_FLDDESTISFILE, kind_, source, target.string() + " is a file");
      // An existing folder is merged into and keeps its own mode; a new one takes the source's,
      // less what the umask removes.
      if (!targetExists && ::mkdir(target.c_str(), st.st_mode & 07777) != 0) failWithErrno(errno, kind_, target);
      // The list is complete before the first child is copied, so a folder that cannot be read to
      // its end fails with none of its contents copied.
      std::vector<fs::path> children;
      std::error_code ec;
      for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) children.push_back(it->path());
      if (ec) failWithErrno(ec.value(), kind_, source);
      std::sort(children.begin(), children.end());
      bool whole = true;
      // The call stands left of && on purpose: the other way round, one skipped child would keep
      // all later ones from being copied.
      for (const fs::path& child : children) whole = copyEntry(child, target / child.filename()) && whole;
      return whole;
    }
    if (targetExists && isRealDirectory(target)) failWith(DE_FILEDESTISFLD, kind_, source, target.string() + " is a folder");
    // With FOF_NOCONFIRMATION an existing file is replaced without a question.
    if (targetExists && confirming()) {
      std::string text = "'" + target.string() + "' already exists.\r\n\r\nDo you want to replace it?";
      Reply reply = ask(text, "Confirm File Replace", true);
      if (reply == Reply::Cancel) cancelled();
      // No passes over this one entry and the work continues, whereas Cancel ends the whole
      // operation.
      if (reply == Reply::No) {
        aborted_ = true;
        return false;
      }
    }
    if (S_ISLNK(st.st_mode)) copyLink(source, target);
    else copyFile(source, target, st);
    return true;
  }

  void copyLink(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    fs::path pointee = fs::read_symlink(source, ec);
    if (ec) failWithErrno(ec.value(), kind_, source);
    // symlink cannot replace an existing name, so the link is made under a temporary one and
    // renamed over the target.
    fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".partial");
    // Clears a leftover of the same name, which would make symlink fail with EEXIST; having
    // nothing to remove is no error.
    fs::remove(temporary, ec);
    if (::symlink(pointee.c_str(), temporary.c_str()) != 0) failWithErrno(errno, kind_, target);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      // Saved first, because unlink may change errno.
      int error = errno;
      ::unlink(temporary.c_str());
      failWithErrno(error, kind_, target);
    }
  }

  // The copy is written beside the target and renamed onto it when complete, so a failure
  // leaves the target as it was.
  void copyFile(const fs::path& source, const fs::path& target, const struct stat& st) {
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) failWithErrno(errno, kind_, source);
    // In the target's own folder, so that the final rename stays within one file system. mkostemp
    // writes the real name over the X's, and the later unlink and rename use it.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    UniqueFd out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.valid()) failWithErrno(errno, kind_, target);
    // Takes the error by value, since unlink may change errno. It never returns, as failWithErrno
    // throws, and the loop below relies on that.
    auto discard = [&](int error, const fs::path& culprit) {
      ::unlink(temporary.c_str());
      failWithErrno(error, kind_, culprit);
    };
    char buffer[1 << 16];
    for (;;) {
      ssize_t n = ::read(in.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) discard(errno, source);
      if (n == 0) break;
      // write may take less than it was given: if 4096 of 65536 bytes go out, the next round
      // starts at offset 4096 with 61440 left.
      for (ssize_t done = 0; done < n;) {
        ssize_t w = ::write(out.get(), buffer + done, static_cast<size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) discard(errno, target);
        done += w;
      }
    }
    ::fchmod(out.get(), st.st_mode & 07777);
    // Times are set after the last write, which would change the modification time again. The mode
    // needs setting because mkostemp creates the file for its owner only. A failure of either does
    // not fail the copy.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    // Closed by hand before the rename because some file systems report a failed write only here;
    // the target is then still untouched.
    if (::close(out.release()) != 0) discard(errno, target);
    if (::rename(temporary.c_str(), target.c_str()) != 0) discard(errno, target);
  }

  const FileOperation& op_;
  FileOp kind_;
  const FileOpPrompter& prompter_;
  // Set when the user declines to replace a file, and never cleared.
  bool aborted_ = false;
};

const char* errorCaption(FileOp op) {
  switch (op) {
    case FileOp::Move: return "Error Moving File or Folder";
    case FileOp::Copy: return "Error Copying File or Folder";
    case FileOp::Delete: return "Error Deleting File or Folder";
    case FileOp::Rename: return "Error Renaming File or Folder";
  }
  return "";
}

}  // namespace

FileOpOutcome runFileOperation(const FileOperation& operation, const FileOpPrompter& prompter) {
  // Checked before the number is cast to FileOp, since the switches on it have no case for other
  // values.
  if (operation.func < static_cast<int32_t>(FileOp::Move) || operation.func > static_cast<int32_t>(FileOp::Rename))
    return {kInvalidParameter, false};
  Runner runner(operation, prompter);
  try {
    return runner.run();
  } catch (const Stop& stop) {
    if (!stop.message.empty() && !(operation.flags & FOF_NOERRORUI) && prompter.report)
      prompter.report(stop.message, errorCaption(static_cast<FileOp>(operation.func)));
    // A failure after an earlier skip still reports aborted, although the Stop itself does not say
    // so.
    return {stop.outcome.result, stop.outcome.aborted || runner.aborted()};
  }
}

}  // namespace win32
