// libscriptel.so as a host loads it: only its two exports, and RunPas running a script.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "script_host/tests/host_test_support.h"

namespace script_host {
namespace {

using win32::testing::readFile;
using win32::testing::writeFile;

class ExportsTest : public testing::HostFixture {
 protected:
  // Kept loaded to the end of the process: the window toolkit, which the library loads with
  // its first window, does not free all it allocates when it is unloaded, and the leak
  // checker would blame the test.
  ExportsTest() : library_(dlopen(SCRIPTEL_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
  ~ExportsTest() override {
    if (library_) dlclose(library_);
  }
  void* symbol(const char* name) { return library_ ? dlsym(library_, name) : nullptr; }

  void* library_;
};

TEST_F(ExportsTest, RunPasRunsTheScriptWithItsParameters) {
  ASSERT_NE(library_, nullptr) << dlerror();
  auto runPas = reinterpret_cast<bool (*)(const char*)>(symbol("RunPas"));
  ASSERT_NE(runPas, nullptr);
  std::string target = (root() / "out.txt").string();
  writeFile(script(),
            "var f: TextFile;\n"
            "begin AssignFile(f, GetParamStr); Rewrite(f); Writeln(f, 'ran'); CloseFile(f); end.");
  std::string line = "  " + script().string() + " " + target + "  ";
  EXPECT_TRUE(runPas(line.c_str()));
  EXPECT_EQ(readFile(target), "ran\n");
  EXPECT_FALSE(runPas(nullptr));
  EXPECT_FALSE(runPas((script().string() + "\tx").c_str()));
}

// Whether a library of the window toolkit is mapped into this process.
bool toolkitLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libQt6") != std::string::npos || line.find("libscriptel_gui") != std::string::npos) return true;
  return false;
}

TEST_F(ExportsTest, AScriptWithoutWindowsLoadsNoWindowToolkit) {
  ASSERT_NE(library_, nullptr) << dlerror();
  auto runPas = reinterpret_cast<bool (*)(const char*)>(symbol("RunPas"));
  writeFile(script(), "var s: string; begin s := 'x'; s := s + GetParamStr; end.");
  EXPECT_TRUE(runPas((script().string() + " y").c_str()));
  EXPECT_FALSE(toolkitLoaded());
}

TEST_F(ExportsTest, EditPasIsExportedAndInternalsAreNot) {
  ASSERT_NE(library_, nullptr) << dlerror();
  auto editPas = reinterpret_cast<bool (*)(int32_t, void*)>(symbol("EditPas"));
  ASSERT_NE(editPas, nullptr);
  // Without a display the window cannot open; EditPas says true all the same.
  win32::testing::ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
  win32::testing::ScopedEnv display("DISPLAY", ":65432");
  win32::testing::ScopedEnv wayland("WAYLAND_DISPLAY", "");
  EXPECT_TRUE(editPas(0, nullptr));
  EXPECT_EQ(symbol("_ZN11script_host6RunPasEPKc"), nullptr);
  EXPECT_EQ(symbol("StartScriptel"), nullptr);
}

}  // namespace
}  // namespace script_host
