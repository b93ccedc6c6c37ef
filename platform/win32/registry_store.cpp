#include "platform/win32/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/scope_guard.h"
#include "platform/win32/unique_fd.h"

namespace win32 {
namespace {

// The registry unit's resource strings.
constexpr std::string_view SRegGetDataFailed = "Сбой при получении даты для '%s'";
constexpr std::string_view SInvalidRegType = "Неверный тип данных для '%s'";

std::string formatWithName(std::string_view pattern, std::string_view name) {
  std::string text(pattern);
  text.replace(text.find("%s"), 2, name);
  return text;
}

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return foldCase(x) == foldCase(y);
         });
}

[[noreturn]] void raiseFileError(const std::filesystem::path& file, const std::string& why) {
  throw rtl::EInOutError(file.string() + ": " + why);
}

// "a\\b\" becomes "a\b": empty segments are dropped, as the registry does with doubled or
// surrounding separators.
std::string normalizeKeyPath(std::string_view key) {
  std::string result;
  size_t pos = 0;
  while (pos <= key.size()) {
    size_t end = std::min(key.find('\\', pos), key.size());
    std::string_view segment = key.substr(pos, end - pos);
    if (!segment.empty()) {
      if (!result.empty()) result += '\\';
      result += segment;
    }
    pos = end + 1;
  }
  if (result.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos)
    throw rtl::EInOutError("Invalid registry key name");
  return result;
}

struct NamedValue {
  std::string name;
  RegValue value;
};

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = foldCase(c);
  return out;
}

// The segments of a normalized path ("" has none).
std::vector<std::string_view> segmentsOf(std::string_view path) {
  std::vector<std::string_view> segments;
  for (size_t pos = 0; pos < path.size();) {
    size_t end = std::min(path.find('\\', pos), path.size());
    segments.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return segments;
}

struct Key {
  std::string name;  // this key's own segment, as first created; "" for the root
  size_t parent = 0;
  size_t children = 0;
  std::vector<NamedValue> values;
  std::unordered_map<std::string, size_t> valueIndex;  // by folded name

  NamedValue* find(std::string_view name) {
    auto it = valueIndex.find(folded(name));
    return it == valueIndex.end() ? nullptr : &values[it->second];
  }
  void set(std::string_view name, RegValue value) {
    if (NamedValue* existing = find(name)) {
      existing->value = std::move(value);
      return;
    }
    valueIndex.emplace(folded(name), values.size());
    values.push_back(NamedValue{std::string(name), std::move(value)});
  }
  bool erase(std::string_view name) {
    auto it = valueIndex.find(folded(name));
    if (it == valueIndex.end()) return false;
    size_t at = it->second;
    valueIndex.erase(it);
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [folded, index] : valueIndex)
      if (index > at) --index;
    return true;
  }
};

// One root key's file: a tree of keys kept in the order they were created (a parent before
// its children), found by parent and folded name, so that a key costs its own segment and
// one lookup per level whatever the size of the hive.
class Hive {
 public:
  Hive() : keys_(1) {}

  Key* find(std::string_view path) {
    size_t at = 0;
    for (std::string_view segment : segmentsOf(path)) {
      auto it = children_.find(childKey(at, segment));
      if (it == children_.end()) return nullptr;
      at = it->second;
    }
    return &keys_[at];
  }
  // Creates the key with its missing parents; true when anything was added.
  bool create(std::string_view path, Key** made = nullptr) {
    bool added = false;
    size_t at = 0;
    for (std::string_view segment : segmentsOf(path)) {
      auto [it, isNew] = children_.try_emplace(childKey(at, segment), keys_.size());
      if (isNew) {
        keys_.push_back(Key{std::string(segment), at, 0, {}, {}});
        ++keys_[at].children;
        added = true;
      }
      at = it->second;
    }
    if (made) *made = &keys_[at];
    return added;
  }
  const std::vector<Key>& keys() const noexcept { return keys_; }
  std::string pathOf(size_t index) const {
    std::vector<const std::string*> names;
    for (size_t at = index; at != 0; at = keys_[at].parent) names.push_back(&keys_[at].name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      if (!path.empty()) path += '\\';
      path += **it;
    }
    return path;
  }

 private:
  static std::string childKey(size_t parent, std::string_view segment) {
    return std::to_string(parent) + '\\' + folded(segment);
  }

  std::vector<Key> keys_;  // [0] is the root key itself
  std::unordered_map<std::string, size_t> children_;
};

// --- REGEDIT4 text -------------------------------------------------------------------

constexpr std::string_view kHeader = "REGEDIT4";

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string hexBytes(const std::vector<uint8_t>& data) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

// A REG_SZ is written quoted when the quoted form can carry it: one final NUL and no
// other NUL or line break. Anything else keeps its bytes as hex(1).
bool quotable(const RegValue& v) {
  if (v.type != REG_SZ || v.data.empty() || v.data.back() != 0) return false;
  return std::none_of(v.data.begin(), v.data.end() - 1, [](uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
}

std::string formatData(const RegValue& v) {
  if (quotable(v)) return quote(std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
  if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t n = v.data[0] | v.data[1] << 8 | v.data[2] << 16 | static_cast<uint32_t>(v.data[3]) << 24;
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", n);
    return buf;
  }
  if (v.type == REG_BINARY) return "hex:" + hexBytes(v.data);
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "hex(%x):", v.type);
  return prefix + hexBytes(v.data);
}

// A key gets a section when it has values, or when no child's section implies it; so a deep
// key is one line, not one line for each of its parents.
std::string formatHive(RootKey root, const Hive& hive) {
  std::string out = std::string(kHeader) + "\r\n\r\n";
  const std::vector<Key>& keys = hive.keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& key = keys[i];
    if (key.values.empty() && (i == 0 || key.children > 0)) continue;
    out += "[" + std::string(rootKeyName(root));
    if (i != 0) out += "\\" + hive.pathOf(i);
    out += "]\r\n";
    for (const NamedValue& v : key.values) out += (v.name.empty() ? "@" : quote(v.name)) + "=" + formatData(v.value) + "\r\n";
    out += "\r\n";
  }
  return out;
}

class HiveParser {
 public:
  HiveParser(RootKey root, const std::filesystem::path& file) : root_(root), file_(file) {}

  Hive parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Hive hive;
    Key* current = nullptr;
    bool sawHeader = false;
    std::string line;
    size_t pos = 0;
    while (nextLogicalLine(text, pos, line)) {
      if (line.empty() || line[0] == ';') continue;
      if (!sawHeader) {
        if (line != kHeader) fail("not a REGEDIT4 file");
        sawHeader = true;
      } else if (line.front() == '[') {
        current = &section(hive, line);
      } else {
        if (!current) fail("value outside a key");
        parseValue(*current, line);
      }
    }
    return hive;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    raiseFileError(file_, "line " + std::to_string(lineNumber_) + ": " + why);
  }

  // A line ending in a backslash continues on the next one (long hex data).
  bool nextLogicalLine(std::string_view text, size_t& pos, std::string& line) {
    if (pos >= text.size()) return false;
    line.clear();
    lineNumber_ = nextLineNumber_;
    while (pos < text.size()) {
      size_t end = std::min(text.find('\n', pos), text.size());
      std::string_view part = text.substr(pos, end - pos);
      pos = end + 1;
      ++nextLineNumber_;
      if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
      if (!line.empty()) part.remove_prefix(std::min(part.find_first_not_of(" \t"), part.size()));
      if (part.empty() || part.back() != '\\') {
        line += part;
        break;
      }
      part.remove_suffix(1);
      line += part;
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    return true;
  }

  Key& section(Hive& hive, const std::string& line) {
    if (line.back() != ']') fail("unterminated key name");
    std::string_view name = std::string_view(line).substr(1, line.size() - 2);
    std::string_view rootName = rootKeyName(root_);
    if (!sameText(name.substr(0, rootName.size()), rootName) ||
        (name.size() > rootName.size() && name[rootName.size()] != '\\'))
      fail("key outside " + std::string(rootName));
    Key* key = nullptr;
    hive.create(normalizeKeyPath(name.substr(rootName.size())), &key);
    return *key;
  }

  // Reads a quoted string starting at pos (on the opening quote); pos ends after it.
  std::string quoted(std::string_view line, size_t& pos) const {
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
      char c = line[pos];
      if (c == '"') {
        ++pos;
        return out;
      }
      if (c == '\\') {
        if (++pos >= line.size() || (line[pos] != '\\' && line[pos] != '"')) fail("bad escape in a string");
        c = line[pos];
      }
      out += c;
    }
    fail("unterminated string");
  }

  std::vector<uint8_t> hex(std::string_view text) const {
    std::vector<uint8_t> out;
    if (text.empty()) return out;
    size_t pos = 0;
    while (true) {
      size_t end = std::min(text.find(',', pos), text.size());
      std::string_view byte = text.substr(pos, end - pos);
      unsigned value = 0;
      if (byte.empty() || byte.size() > 2 || !parseHex(byte, value)) fail("bad hex byte");
      out.push_back(static_cast<uint8_t>(value));
      if (end == text.size()) return out;
      pos = end + 1;
    }
  }

  static bool parseHex(std::string_view digits, unsigned& value) {
    value = 0;
    for (char c : digits) {
      int d = c >= '0' && c <= '9' ? c - '0' : foldCase(c) >= 'a' && foldCase(c) <= 'f' ? foldCase(c) - 'a' + 10 : -1;
      if (d < 0) return false;
      value = value * 16 + d;
    }
    return !digits.empty();
  }

  void parseValue(Key& key, std::string_view line) {
    size_t pos = 0;
    std::string name;
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] == '"') {
      name = quoted(line, pos);
    } else {
      fail("expected a value name");
    }
    if (pos >= line.size() || line[pos] != '=') fail("expected '='");
    std::string_view data = line.substr(pos + 1);
    RegValue value;
    unsigned number = 0;
    if (!data.empty() && data[0] == '"') {
      size_t at = 0;
      std::string text = quoted(data, at);
      if (at != data.size()) fail("text after a string");
      value = RegValue::string(text);
    } else if (data.starts_with("dword:")) {
      std::string_view digits = data.substr(6);
      if (digits.size() > 8 || !parseHex(digits, number)) fail("bad dword");
      value = RegValue::dword(number);
    } else if (data.starts_with("hex:")) {
      value = RegValue{REG_BINARY, hex(data.substr(4))};
    } else if (data.starts_with("hex(")) {
      size_t close = data.find("):");
      if (close == std::string_view::npos || close > 12 || !parseHex(data.substr(4, close - 4), number))
        fail("bad value type");
      value = RegValue{number, hex(data.substr(close + 2))};
    } else {
      fail("bad value data");
    }
    key.set(name, std::move(value));
  }

  RootKey root_;
  const std::filesystem::path& file_;
  int lineNumber_ = 0;
  int nextLineNumber_ = 1;
};

// --- Files ---------------------------------------------------------------------------

// Holds the hive's lock file locked for as long as it lives. An existing lock file is used
// where it is, through a link too; a new one is made only as a fresh file, so that a
// dangling link in its place is refused rather than followed to create its target.
class HiveLock {
 public:
  HiveLock(const std::filesystem::path& file, bool exclusive) {
    std::filesystem::path lockPath = file;
    lockPath += ".lock";
    while (!fd_.valid()) {
      fd_.reset(::open(lockPath.c_str(), O_RDWR | O_CLOEXEC));
      if (fd_.valid() || errno != ENOENT) break;
      fd_.reset(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd_.valid() || errno != EEXIST) break;
      struct stat st{};
      if (::lstat(lockPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) raiseFileError(lockPath, "a link to no file");
    }
    if (!fd_.valid()) raiseFileError(lockPath, std::strerror(errno));
    while (::flock(fd_.get(), exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) raiseFileError(lockPath, std::strerror(errno));
    }
  }

 private:
  UniqueFd fd_;
};

// What tells one version of a file from another: a write renames a new file into place.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0, changed = 0;  // nanoseconds
  bool operator==(const FileIdentity&) const = default;

  static FileIdentity of(const struct stat& st) {
    auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
    return {st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
  }
};

std::string readAll(int fd, const std::filesystem::path& file) {
  std::string text;
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raiseFileError(file, std::strerror(errno));
    if (n == 0) return text;
    text.append(buffer, static_cast<size_t>(n));
  }
}

void writeAll(int fd, std::string_view text, const std::filesystem::path& file) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) raiseFileError(file, std::strerror(errno));
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// The file a write replaces: the store file, or the file its link names, so that a linked
// store file is written through instead of being replaced by a copy of its own.
std::filesystem::path writeTarget(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
  std::filesystem::path target = std::filesystem::canonical(file, ec);
  if (ec) raiseFileError(file, "a link to no file");
  return target;
}

// Writes beside the file and renames over it, so a reader sees the old or the new
// contents and a crash midway leaves the old file whole. The new file keeps the old one's
// permissions; returns its identity.
FileIdentity saveHive(RootKey root, const std::filesystem::path& file, const Hive& hive) {
  const std::filesystem::path target = writeTarget(file);
  std::string pattern = target.string() + ".XXXXXX";
  UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) raiseFileError(file, std::strerror(errno));
  rtl::ScopeGuard removeTemporary([&] { ::unlink(pattern.c_str()); });
  struct stat old{};
  if (::stat(target.c_str(), &old) == 0) (void)::fchmod(fd.get(), old.st_mode & 07777);
  writeAll(fd.get(), formatHive(root, hive), pattern);
  if (::fsync(fd.get()) != 0) raiseFileError(pattern, std::strerror(errno));
  if (::rename(pattern.c_str(), target.c_str()) != 0) raiseFileError(file, std::strerror(errno));
  removeTemporary.dismiss();
  struct stat made{};
  if (::fstat(fd.get(), &made) != 0) return {};
  return FileIdentity::of(made);
}

void ensureDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) raiseFileError(dir, ec.message());
}

}  // namespace

std::string_view rootKeyName(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RootKey::CurrentUser: return "HKEY_CURRENT_USER";
    case RootKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RootKey::Users: return "HKEY_USERS";
    case RootKey::CurrentConfig: return "HKEY_CURRENT_CONFIG";
  }
  return "HKEY_CURRENT_USER";
}

RegValue RegValue::dword(uint32_t value) {
  return RegValue{REG_DWORD, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)}};
}

RegValue RegValue::string(std::string_view text, uint32_t type) {
  RegValue v{type, std::vector<uint8_t>(text.begin(), text.end())};
  v.data.push_back(0);
  return v;
}

// The hives last read or written, each with the identity of the file it came from: a read
// parses a file only when it is not the one the hive came from.
struct RegistryStore::Cache {
  struct Entry {
    FileIdentity file;
    Hive hive;
  };
  std::mutex lock;
  std::map<RootKey, Entry> hives;
  size_t parses = 0;

  // The hive in the file, under the caller's lock on it; a missing file is an empty hive.
  Entry& load(RootKey root, const std::filesystem::path& file) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
      if (errno != ENOENT) raiseFileError(file, std::strerror(errno));
      return hives[root] = Entry{};
    }
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) raiseFileError(file, std::strerror(errno));
    FileIdentity identity = FileIdentity::of(st);
    auto found = hives.find(root);
    if (found != hives.end() && found->second.file == identity) return found->second;
    hives.erase(root);
    ++parses;
    Hive hive = HiveParser(root, file).parse(readAll(fd.get(), file));
    return hives.insert_or_assign(root, Entry{identity, std::move(hive)}).first->second;
  }
};

RegistryStore::RegistryStore(std::filesystem::path directory)
    : directory_(std::move(directory)), cache_(std::make_shared<Cache>()) {}

std::filesystem::path RegistryStore::defaultDirectory() {
  auto env = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
  };
  if (const char* dir = env("SCRIPTEL_REGISTRY_DIR")) return dir;
  if (const char* config = env("XDG_CONFIG_HOME")) return std::filesystem::path(config) / "scriptel" / "registry";
  const char* home = env("HOME");
  return std::filesystem::path(home ? home : "/") / ".config" / "scriptel" / "registry";
}

std::filesystem::path RegistryStore::filePath(RootKey root) const {
  return directory_ / (std::string(rootKeyName(root)) + ".reg");
}

size_t RegistryStore::parses() const {
  std::lock_guard guard(cache_->lock);
  return cache_->parses;
}

template <typename Look>
auto RegistryStore::read(RootKey root, Look look) const {
  const std::filesystem::path file = filePath(root);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Hive empty;
    return look(empty);
  }
  HiveLock lock(file, false);
  std::lock_guard guard(cache_->lock);
  return look(cache_->load(root, file).hive);
}

// The change works on a copy: when writing fails, the cache keeps what the file holds.
template <typename Change>
void RegistryStore::modify(RootKey root, Change change) {
  const std::filesystem::path file = filePath(root);
  ensureDirectory(file.parent_path());
  HiveLock lock(file, true);
  std::lock_guard guard(cache_->lock);
  Cache::Entry& entry = cache_->load(root, file);
  Hive hive = entry.hive;
  if (!change(hive)) return;
  FileIdentity written = saveHive(root, file, hive);
  entry = Cache::Entry{written, std::move(hive)};
}

bool RegistryStore::keyExists(RootKey root, std::string_view key) const {
  std::string path = normalizeKeyPath(key);
  return read(root, [&](Hive& hive) { return hive.find(path) != nullptr; });
}

void RegistryStore::createKey(RootKey root, std::string_view key) {
  std::string path = normalizeKeyPath(key);
  modify(root, [&](Hive& hive) { return hive.create(path); });
}

std::optional<RegValue> RegistryStore::queryValue(RootKey root, std::string_view key, std::string_view name) const {
  std::string path = normalizeKeyPath(key);
  return read(root, [&](Hive& hive) -> std::optional<RegValue> {
    Key* k = hive.find(path);
    NamedValue* v = k ? k->find(name) : nullptr;
    if (!v) return std::nullopt;
    return v->value;
  });
}

void RegistryStore::setValue(RootKey root, std::string_view key, std::string_view name, const RegValue& value) {
  if (name.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
    throw rtl::EInOutError("Invalid registry value name");
  std::string path = normalizeKeyPath(key);
  modify(root, [&](Hive& hive) {
    Key* k = nullptr;
    hive.create(path, &k);
    k->set(name, value);
    return true;
  });
}

bool RegistryStore::deleteValue(RootKey root, std::string_view key, std::string_view name) {
  std::string path = normalizeKeyPath(key);
  bool found = false;
  modify(root, [&](Hive& hive) {
    Key* k = hive.find(path);
    found = k && k->erase(name);
    return found;
  });
  return found;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  try {
    std::string path(key);
    if (!key.starts_with('\\') && keyOpen_) path = currentPath_ + "\\" + path;
    path = normalizeKeyPath(path);
    if (canCreate) {
      store_.createKey(root_, path);
    } else if (!store_.keyExists(root_, path)) {
      return false;
    }
    currentPath_ = path;
    keyOpen_ = true;
    return true;
  } catch (const rtl::Exception&) {
    // The store failing is the platform's "the key could not be opened".
    return false;
  }
}

std::optional<RegValue> TRegistry::read(std::string_view name) const {
  if (!keyOpen_) return std::nullopt;
  try {
    return store_.queryValue(root_, currentPath_, name);
  } catch (const rtl::Exception&) {
    return std::nullopt;
  }
}

int32_t TRegistry::ReadInteger(std::string_view name) const {
  std::optional<RegValue> value = read(name);
  if (!value || value->data.size() > 4) throw ERegistryException(formatWithName(SRegGetDataFailed, name));
  if (value->type != REG_DWORD || value->data.size() != 4) throw ERegistryException(formatWithName(SInvalidRegType, name));
  const std::vector<uint8_t>& d = value->data;
  return static_cast<int32_t>(d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24);
}

std::string TRegistry::ReadString(std::string_view name) const {
  std::optional<RegValue> value = read(name);
  if (!value || value->data.empty()) return "";
  if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) throw ERegistryException(formatWithName(SInvalidRegType, name));
  const std::vector<uint8_t>& d = value->data;
  return std::string(d.begin(), std::find(d.begin(), d.end(), uint8_t{0}));
}

}  // namespace win32
