/*
 * Checks where the window module is looked for, when it is loaded and how failures are told.
 * Broken module files are tried in this process by giving openModule() a directory of the test's
 * own. Tests that call application() run in a child process, because they depend on nothing having
 * been loaded before.
 */
#include "platform/gui/gui_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/win32/tests/test_support.h"

namespace gui {
namespace {

using win32::testing::ScopedEnv;
using win32::testing::TempDir;

// The reason a failed load gives, which must name what is wrong.
std::string openFailure(const std::string& directory) {
  // Only EWin32Error is turned into text; another exception fails the test. A load that succeeds
  // gives "", which the callers' searches then reject.
  try {
    detail::openModule(directory);
  } catch (const rtl::EWin32Error& e) {
    return e.message();
  }
  return "";
}

TEST(GuiLoader, LooksBesideTheProgramThatHoldsTheLoader) {
  EXPECT_EQ(std::filesystem::path(moduleDirectory()),
            std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST(GuiLoader, AMissingOrForeignModuleIsAClearError) {
  TempDir empty;
  std::string missing = openFailure(empty.path().string());
  // Position 0 means that the message starts with this sentence, not merely that it contains it.
  EXPECT_EQ(missing.find("Cannot open a window: the window module could not be loaded"), 0u) << missing;
  EXPECT_NE(missing.find(kModuleFileName), std::string::npos) << missing;

  TempDir foreign;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the load.
  std::ofstream(foreign / kModuleFileName) << "not a library";
  EXPECT_NE(openFailure(foreign.path().string()).find("could not be loaded"), std::string::npos);
}

TEST(GuiLoader, NothingIsLoadedUntilAWindowIsNeeded) {
  // This style starts the test program afresh for the child, so no module loaded by an earlier
  // test is inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool before = loadedModule() == nullptr && !displayConfigured();
        GuiModule& module = application();
        bool after = loadedModule() == &module && module.onGuiThread() && !displayConfigured();
        module.processEvents(false);
        std::exit(before && after ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(GuiLoader, NoDisplayFailsWithTheReasonInsteadOfAborting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("QT_QPA_PLATFORM", "", 1);
        ::setenv("DISPLAY", "", 1);
        ::setenv("WAYLAND_DISPLAY", "", 1);
        try {
          application();
        } catch (const rtl::EWin32Error& e) {
          std::fprintf(stderr, "%s: %s", e.className(), e.message().c_str());
          // Exit code 0 needs a loaded module as well, which shows that the display was refused
          // and not the module file.
          std::exit(loadedModule() ? 0 : 1);
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "EWin32Error: Cannot open a window: no display is available");
}

}  // namespace
}  // namespace gui
