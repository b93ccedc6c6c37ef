// File names taken apart and built: extensions, directories, drives, absolute and relative
// forms, searches along a directory list, and delimiters.
#include "script_library/sysutils_file_names.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "script_library/sysutils_groups.h"

namespace script_library::sysutils {

namespace {

// The 0-based position of the last delimiter, or npos.
size_t lastOf(std::string_view s, std::string_view delimiters) { return s.find_last_of(delimiters); }

bool isPathDelimiter(char c) { return kPathDelimiters.find(c) != std::string_view::npos; }

// Cuts a directory into its names and skips empty ones, so "/a//b/" gives "a" and "b". The parts
// are views into dir, whose text must outlive them.
std::vector<std::string_view> directoryParts(std::string_view dir) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end, so that a last name without a closing delimiter is also collected.
  for (size_t i = 0; i <= dir.size(); ++i)
    if (i == dir.size() || isPathDelimiter(dir[i])) {
      if (i > start) parts.push_back(dir.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

bool isRegularFile(const std::string& name) {
  struct stat st{};
  // Anything that exists and is not a directory passes, devices and pipes included. stat follows
  // links, so a link counts as what it points to.
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

AnsiString ChangeFileExt(const AnsiString& name, const AnsiString& extension) {
  std::string_view v = name.view();
  // Looks for the last dot or delimiter, whichever comes later, so a dot in a directory name is
  // not taken for an extension. In "a.b/c" the match is the '/', and the new extension is appended
  // to the whole name; in "a/b.c" it is the dot, and ".c" is replaced.
  size_t at = v.find_last_of(".\\/:");
  if (at == std::string_view::npos || v[at] != '.') at = v.size();
  return text(std::string(v.substr(0, at)) + extension.str());
}

AnsiString ExtractFilePath(const AnsiString& name) { return text(fileDirectoryPart(name.view())); }

// Without the closing delimiter, unless it closes a root or a drive.
AnsiString ExtractFileDir(const AnsiString& name) {
  std::string_view v = name.view();
  size_t at = lastOf(v, kNameDelimiters);
  if (at == std::string_view::npos) return AnsiString();
  size_t length = at + 1;
  // Drops the delimiter after an ordinary directory: "/a/b" gives "/a". It stays in "/x" (at is
  // 0), in "C:\x" (a colon stands before it) and after a doubled delimiter. In "C:x" the match is
  // the colon itself, which is no path delimiter, so "C:" comes back.
  if (at > 0 && isPathDelimiter(v[at]) && !isPathDelimiter(v[at - 1]) && v[at - 1] != ':') length = at;
  return text(v.substr(0, length));
}

// "C:" for a drive name, "\\server\share" for a network name, else nothing.
AnsiString ExtractFileDrive(const AnsiString& name) {
  std::string_view v = name.view();
  if (v.size() >= 2 && v[1] == ':') return text(v.substr(0, 2));
  if (v.size() >= 2 && isPathDelimiter(v[0]) && isPathDelimiter(v[1])) {
    // For \\srv\pub\x the server name ends at 5 and the share at 9, so the first 9 characters,
    // \\srv\pub, are returned. A server without a share is not a drive and gives an empty string.
    size_t server = v.find_first_of(kPathDelimiters, 2);
    if (server == std::string_view::npos) return AnsiString();
    size_t share = v.find_first_of(kPathDelimiters, server + 1);
    return text(v.substr(0, share == std::string_view::npos ? v.size() : share));
  }
  return AnsiString();
}

AnsiString ExtractFileName(const AnsiString& name) { return text(fileNamePart(name.view())); }

AnsiString ExtractFileExt(const AnsiString& name) {
  std::string_view v = name.view();
  size_t at = v.find_last_of(".\\/:");
  // The dot belongs to the result. A name ending in a dot gives ".", and a name that starts with
  // its only dot, such as ".profile", is returned whole.
  return at != std::string_view::npos && v[at] == '.' ? text(v.substr(at)) : AnsiString();
}

// The absolute name: relative to the current directory, "." and ".." resolved, each
// delimiter written as '/'; a closing delimiter is kept.
AnsiString ExpandFileName(const AnsiString& name) {
  std::string_view v = name.view();
  if (v.empty()) return AnsiString();
  std::string path;
  // A leading delimiter marks the name as absolute already; otherwise the current directory goes
  // in front. When that directory cannot be determined, the result is empty.
  if (!isPathDelimiter(v[0])) {
    std::error_code error;
    path = std::filesystem::current_path(error).string();
    if (error) return AnsiString();
    path += '/';
  }
  path += v;
  // Holds views into path, which is therefore not changed again from here on.
  std::vector<std::string_view> kept;
  for (std::string_view part : directoryParts(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." above the root has nothing to remove and is dropped, so "/../a" becomes "/a".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (std::string_view part : kept) out.append("/").append(part);
  // With "/w" as the current directory, "a/../b/" becomes "/w/a/../b/", keeps "w" and "b", and
  // ends as "/w/b/". When no part is left, the root "/" is the answer.
  if (out.empty() || isPathDelimiter(v.back())) out += '/';
  return text(out);
}

AnsiString ExtractRelativePath(const AnsiString& baseName, const AnsiString& destName) {
  std::string_view basePath = fileDirectoryPart(baseName.view()), destPath = fileDirectoryPart(destName.view());
  // No relative path leads from one drive or share to another, so the target comes back unchanged.
  // The comparison is exact: "C:" and "c:" count as different drives.
  if (ExtractFileDrive(text(basePath)).view() != ExtractFileDrive(text(destPath)).view()) return destName;
  std::vector<std::string_view> base = directoryParts(basePath), dest = directoryParts(destPath);
  size_t common = 0;
  while (common < base.size() && common < dest.size() && base[common] == dest[common]) ++common;
  std::string out;
  // One step up for each base directory beyond the common ones, then down into the target's own.
  // From "/a/b/c.txt" to "/a/d/e.txt" only "a" is shared, which gives "../", "d/" and "e.txt":
  // "../d/e.txt".
  for (size_t i = common; i < base.size(); ++i) out += "../";
  for (size_t i = common; i < dest.size(); ++i) out.append(dest[i]).append("/");
  out += fileNamePart(destName.view());
  return text(out);
}

// The name itself when it names a file, else the first directory of the list (separated by
// ';' or ':') that holds it; empty when none does.
AnsiString FileSearch(const AnsiString& name, const AnsiString& dirList) {
  if (isRegularFile(name.str())) return name;
  std::string_view list = dirList.view();
  size_t start = 0;
  // The comparison includes the end of the list, so the last directory is searched too; after it,
  // start is one past the size and the loop stops. Empty entries are skipped.
  while (start <= list.size()) {
    size_t end = list.find_first_of(";:", start);
    if (end == std::string_view::npos) end = list.size();
    std::string dir(list.substr(start, end - start));
    if (!dir.empty()) {
      if (!isPathDelimiter(dir.back())) dir += '/';
      std::string candidate = dir + name.str();
      if (isRegularFile(candidate)) return text(candidate);
    }
    start = end + 1;
  }
  return AnsiString();
}

// Index is a character position, as Length counts.
bool IsDelimiter(const AnsiString& delimiters, const AnsiString& s, int32_t index) {
  std::string_view v = s.view();
  // The index is checked against the character count before it is turned into a byte offset;
  // positions start at 1, and one outside the string is answered with false.
  if (index <= 0 || static_cast<size_t>(index) > s.charCount()) return false;
  char c = v[automation::byteOffsetOf(s, index)];
  // Bytes from 0x80 up belong to longer characters, so they are refused even when the same byte
  // occurs in delimiters.
  return static_cast<unsigned char>(c) < 0x80 && delimiters.view().find(c) != std::string_view::npos;
}

bool IsPathDelimiter(const AnsiString& s, int32_t index) { return IsDelimiter(text(kPathDelimiters), s, index); }

// Only single-byte characters count: a byte of a longer character is never a delimiter.
int32_t LastDelimiter(const AnsiString& delimiters, const AnsiString& s) {
  std::string_view v = s.view(), d = delimiters.view();
  // Scans bytes from the end and converts the offset found into a character position. i stays one
  // above the byte examined, which lets the unsigned counter stop at 0.
  for (size_t i = v.size(); i > 0; --i) {
    char c = v[i - 1];
    if (static_cast<unsigned char>(c) < 0x80 && d.find(c) != std::string_view::npos) return automation::charPosOf(s, i - 1);
  }
  return 0;
}

// File names on this system differ by case.
int32_t AnsiCompareFileName(const AnsiString& a, const AnsiString& b) { return ansiCompare(a.view(), b.view(), false); }
AnsiString AnsiLowerCaseFileName(const AnsiString& s) { return text(ansiLower(s.view())); }
AnsiString AnsiUpperCaseFileName(const AnsiString& s) { return text(ansiUpper(s.view())); }

}  // namespace

// Together with fileNamePart this splits a path without loss: the two results joined give the path
// again. "C:x" splits into "C:" and "x", and a path without a delimiter has an empty directory
// part. Both return views into the caller's text.
std::string_view fileDirectoryPart(std::string_view path) {
  size_t at = lastOf(path, kNameDelimiters);
  return at == std::string_view::npos ? std::string_view() : path.substr(0, at + 1);
}

std::string_view fileNamePart(std::string_view path) {
  size_t at = lastOf(path, kNameDelimiters);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

void registerFileNames(LibraryUnit& unit) {
  unit.routine("ChangeFileExt", &ChangeFileExt);
  unit.routine("ExtractFilePath", &ExtractFilePath);
  unit.routine("ExtractFileDir", &ExtractFileDir);
  unit.routine("ExtractFileDrive", &ExtractFileDrive);
  unit.routine("ExtractFileName", &ExtractFileName);
  unit.routine("ExtractFileExt", &ExtractFileExt);
  unit.routine("ExpandFileName", &ExpandFileName);
  // Shares the routine of ExpandFileName, so network names get no separate treatment.
  unit.routine("ExpandUNCFileName", &ExpandFileName);
  unit.routine("ExtractRelativePath", &ExtractRelativePath);
  unit.routine("FileSearch", &FileSearch);
  unit.routine("IsPathDelimiter", &IsPathDelimiter);
  unit.routine("IsDelimiter", &IsDelimiter);
  unit.routine("LastDelimiter", &LastDelimiter);
  unit.routine("AnsiCompareFileName", &AnsiCompareFileName);
  unit.routine("AnsiLowerCaseFileName", &AnsiLowerCaseFileName);
  unit.routine("AnsiUpperCaseFileName", &AnsiUpperCaseFileName);
}

}  // namespace script_library::sysutils
