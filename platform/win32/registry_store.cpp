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

struct Key {
  std::string path;  // as first created; "" is the root itself
  std::vector<NamedValue> values;

  NamedValue* find(std::string_view name) {
    auto it = std::find_if(values.begin(), values.end(), [&](const NamedValue& v) { return sameText(v.name, name); });
    return it == values.end() ? nullptr : &*it;
  }
};

// One root key's file: its keys in the order they were created.
struct Hive {
  std::vector<Key> keys;

  Key* find(std::string_view path) {
    auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return sameText(k.path, path); });
    return it == keys.end() ? nullptr : &*it;
  }
  // Creates the key with its parents; true when anything was added.
  bool create(const std::string& path) {
    bool added = false;
    for (size_t end = 0; end != std::string::npos;) {
      end = path.find('\\', end + 1);
      std::string prefix = path.substr(0, end);
      if (!prefix.empty() && !find(prefix)) {
        keys.push_back(Key{prefix, {}});
        added = true;
      }
    }
    return added;
  }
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

std::string formatHive(RootKey root, const Hive& hive) {
  std::string out = std::string(kHeader) + "\r\n\r\n";
  for (const Key& key : hive.keys) {
    out += "[" + std::string(rootKeyName(root));
    if (!key.path.empty()) out += "\\" + key.path;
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
    std::string path = normalizeKeyPath(name.substr(rootName.size()));
    if (path.empty()) {
      if (!hive.find("")) hive.keys.insert(hive.keys.begin(), Key{"", {}});
    } else {
      hive.create(path);
    }
    return *hive.find(path);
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
    if (NamedValue* existing = key.find(name)) {
      existing->value = std::move(value);
    } else {
      key.values.push_back(NamedValue{std::move(name), std::move(value)});
    }
  }

  RootKey root_;
  const std::filesystem::path& file_;
  int lineNumber_ = 0;
  int nextLineNumber_ = 1;
};

// --- Files ---------------------------------------------------------------------------

// Holds the hive's lock file locked for as long as it lives.
class HiveLock {
 public:
  HiveLock(const std::filesystem::path& file, bool exclusive) {
    std::filesystem::path lockPath = file;
    lockPath += ".lock";
    fd_.reset(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd_.valid()) raiseFileError(lockPath, std::strerror(errno));
    while (::flock(fd_.get(), exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) raiseFileError(lockPath, std::strerror(errno));
    }
  }

 private:
  UniqueFd fd_;
};

Hive loadHive(RootKey root, const std::filesystem::path& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) return Hive{};
    raiseFileError(file, std::strerror(errno));
  }
  std::string text;
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raiseFileError(file, std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return HiveParser(root, file).parse(text);
}

void writeAll(int fd, std::string_view text, const std::filesystem::path& file) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) raiseFileError(file, std::strerror(errno));
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// Writes beside the file and renames over it, so a reader sees the old or the new
// contents and a crash midway leaves the old file whole.
void saveHive(RootKey root, const std::filesystem::path& file, const Hive& hive) {
  std::string pattern = file.string() + ".XXXXXX";
  UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) raiseFileError(file, std::strerror(errno));
  rtl::ScopeGuard removeTemporary([&] { ::unlink(pattern.c_str()); });
  writeAll(fd.get(), formatHive(root, hive), pattern);
  if (::fsync(fd.get()) != 0) raiseFileError(pattern, std::strerror(errno));
  if (::rename(pattern.c_str(), file.c_str()) != 0) raiseFileError(file, std::strerror(errno));
  removeTemporary.dismiss();
}

void ensureDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) raiseFileError(dir, ec.message());
}

template <typename Change>
void modifyHive(RootKey root, const std::filesystem::path& file, Change change) {
  ensureDirectory(file.parent_path());
  HiveLock lock(file, true);
  Hive hive = loadHive(root, file);
  if (change(hive)) saveHive(root, file, hive);
}

template <typename Look>
auto readHive(RootKey root, const std::filesystem::path& file, Look look) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Hive empty;
    return look(empty);
  }
  HiveLock lock(file, false);
  Hive hive = loadHive(root, file);
  return look(hive);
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

RegistryStore::RegistryStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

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

bool RegistryStore::keyExists(RootKey root, std::string_view key) const {
  std::string path = normalizeKeyPath(key);
  return readHive(root, filePath(root), [&](Hive& hive) { return path.empty() || hive.find(path) != nullptr; });
}

void RegistryStore::createKey(RootKey root, std::string_view key) {
  std::string path = normalizeKeyPath(key);
  modifyHive(root, filePath(root), [&](Hive& hive) { return hive.create(path); });
}

std::optional<RegValue> RegistryStore::queryValue(RootKey root, std::string_view key, std::string_view name) const {
  std::string path = normalizeKeyPath(key);
  return readHive(root, filePath(root), [&](Hive& hive) -> std::optional<RegValue> {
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
  modifyHive(root, filePath(root), [&](Hive& hive) {
    if (path.empty() && !hive.find("")) hive.keys.insert(hive.keys.begin(), Key{"", {}});
    hive.create(path);
    Key& k = *hive.find(path);
    if (NamedValue* existing = k.find(name)) {
      existing->value = value;
    } else {
      k.values.push_back(NamedValue{std::string(name), value});
    }
    return true;
  });
}

bool RegistryStore::deleteValue(RootKey root, std::string_view key, std::string_view name) {
  std::string path = normalizeKeyPath(key);
  bool found = false;
  modifyHive(root, filePath(root), [&](Hive& hive) {
    Key* k = hive.find(path);
    if (!k) return false;
    auto it = std::find_if(k->values.begin(), k->values.end(), [&](const NamedValue& v) { return sameText(v.name, name); });
    found = it != k->values.end();
    if (found) k->values.erase(it);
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
