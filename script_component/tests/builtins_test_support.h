// Shared ground of the built-in routine tests: the built-ins registered for a test runner
// class, calls through the registry as the interpreter makes them, the file object a call
// leaves behind, and a private temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "script_component/builtins.h"
#include "script_component/tests/test_support.h"

namespace script_component::testing {

inline const vcl::TClass& testRunnerClass() {
  static const vcl::TClass info("TTestRunner", &vcl::TObject::staticClass(), nullptr);
  return info;
}

class BuiltinsTest : public RegistryTest {
 protected:
  void SetUp() override { RegisterBuiltins(testRunnerClass()); }

  // Calls a built-in with arguments in natural order; the result is returned.
  static VariantHolder call(std::string_view name, std::vector<VariantHolder> natural = {}) {
    const TMethodInfo* info = FindBuiltin(&testRunnerClass(), name);
    if (!info) throw std::runtime_error("no built-in " + std::string(name));
    Args args(std::move(natural));
    VariantHolder result;
    CallNative(TSelfRef{}, *info, args.count(), args.data(), result.get());
    return result;
  }
  static std::string shown(std::string_view name, std::vector<VariantHolder> natural = {}) {
    return show(call(name, std::move(natural)).get());
  }
  // "EClass: message" of what the call raises, or "no error".
  static std::string raised(std::string_view name, std::vector<VariantHolder> natural = {}) {
    try {
      call(name, std::move(natural));
    } catch (const rtl::Exception& e) {
      return std::string(e.className()) + ": " + e.message();
    }
    return "no error";
  }
};

// A private directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "builtins-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void writeFileText(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace script_component::testing
