// The registry: a file-backed store in the REGEDIT4 text format, one file per root key,
// and TRegistry, the reader with the platform's rules and errors.
//
// The store's directory is the setting SCRIPTEL_REGISTRY_DIR; when it is unset or empty,
// $XDG_CONFIG_HOME/scriptel/registry, else ~/.config/scriptel/registry. The root key
// HKEY_LOCAL_MACHINE lives in HKEY_LOCAL_MACHINE.reg there, and so on. Every change
// rewrites the file atomically (a temporary file renamed over it, or over the file a link
// there names) while holding an exclusive flock on HKEY_LOCAL_MACHINE.reg.lock; readers
// hold a shared one. A key's parents are implied by its section, as REGEDIT4 allows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace win32 {

enum class RootKey { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// "HKEY_LOCAL_MACHINE" and so on.
std::string_view rootKeyName(RootKey root);

inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

// A value as the registry holds it: a type and raw bytes (strings with their NUL).
struct RegValue {
  uint32_t type = REG_NONE;
  std::vector<uint8_t> data;

  static RegValue dword(uint32_t value);
  static RegValue string(std::string_view text, uint32_t type = REG_SZ);
  bool operator==(const RegValue&) const = default;
};

// Key paths are backslash-separated and relative to the root ("SOFTWARE\QOR-soft");
// key and value names compare without regard to ASCII case, as the registry's do.
// A file that cannot be read, parsed or written raises rtl::EInOutError naming it.
class RegistryStore {
 public:
  explicit RegistryStore(std::filesystem::path directory = defaultDirectory());

  // The directory the setting names (see the top of this file).
  static std::filesystem::path defaultDirectory();

  const std::filesystem::path& directory() const noexcept { return directory_; }
  std::filesystem::path filePath(RootKey root) const;

  bool keyExists(RootKey root, std::string_view key) const;
  // Creates the key and its missing parents.
  void createKey(RootKey root, std::string_view key);
  std::optional<RegValue> queryValue(RootKey root, std::string_view key, std::string_view name) const;
  // Creates the key when needed. The empty name is the key's default value.
  void setValue(RootKey root, std::string_view key, std::string_view name, const RegValue& value);
  // False when there was no such value.
  bool deleteValue(RootKey root, std::string_view key, std::string_view name);

  // How often a file was parsed: reads are answered from the last parse while the file is
  // the one it came from.
  size_t parses() const;

 private:
  struct Cache;
  template <typename Look>
  auto read(RootKey root, Look look) const;
  template <typename Change>
  void modify(RootKey root, Change change);

  std::filesystem::path directory_;
  std::shared_ptr<Cache> cache_;  // shared by copies, which name the same files
};

// The registry's error class: a value that cannot be read or has the wrong type.
class ERegistryException : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  const char* className() const noexcept override { return "ERegistryException"; }
  bool inheritsFrom(std::string_view name) const noexcept override {
    return rtl::sameName(name, "ERegistryException") || rtl::Exception::inheritsFrom(name);
  }
};

// The platform's registry reader over a store: open a key, read typed values.
class TRegistry {
 public:
  explicit TRegistry(RegistryStore& store, RootKey root = RootKey::CurrentUser)
      : store_(store), root_(root) {}

  RootKey rootKey() const noexcept { return root_; }
  void setRootKey(RootKey root) { CloseKey(); root_ = root; }

  // A key beginning with a backslash is taken from the root, any other from the current
  // key. False when the key does not exist (and may not be created) or the store fails.
  bool OpenKey(std::string_view key, bool canCreate);
  void CloseKey() { keyOpen_ = false; currentPath_.clear(); }

  // A REG_DWORD of exactly four bytes. ERegistryException "Сбой при получении даты для
  // '%s'" when the value is absent, no key is open or the data is longer than four bytes
  // (the platform's read into a four-byte buffer fails); "Неверный тип данных для '%s'"
  // for any other type, and for a shorter REG_DWORD rather than reading past its data.
  int32_t ReadInteger(std::string_view name) const;
  // A REG_SZ or REG_EXPAND_SZ (not expanded), up to its first NUL; an absent or empty
  // value gives the empty string; another type raises "Неверный тип данных для '%s'".
  std::string ReadString(std::string_view name) const;

 private:
  std::optional<RegValue> read(std::string_view name) const;

  RegistryStore& store_;
  RootKey root_;
  bool keyOpen_ = false;
  std::string currentPath_;
};

}  // namespace win32
