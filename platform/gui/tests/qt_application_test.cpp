/*
 * Checks that a display that cannot be opened is recognised and explained instead of starting Qt
 * on it. platformProblem() is asked in this process under environment variables set for the length
 * of a scope, and gives either nothing or a reason. ensureApplication() is tried in a child
 * process, where it must return null and hand out the reason.
 */
#include "platform/gui/qt/qt_application.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/tests/test_support.h"

namespace gui::qt {
namespace {

using win32::testing::ScopedEnv;

TEST(PlatformProblem, TellsWhyTheConfiguredPlatformCannotBeOpened) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    const char* problem;  // a part of the reason, or nil when the platform opens
  };
  // A platform may carry options after a colon, and several may be listed with semicolons.
  // "xcb;offscreen" opens because offscreen needs no display, while "xcb;nosuch" reports the
  // problem of its first entry.
  const Case cases[] = {
      {"offscreen", "", "", nullptr},
      {"offscreen:fontengine=freetype", "", "", nullptr},
      {"minimal", "", "", nullptr},
      {"", "", "", "no display is available"},
      {"xcb", "", "", "DISPLAY is empty"},
      {"xcb", ":4242", "", "the X display \":4242\" cannot be opened"},
      {"", ":4242", "", "the X display \":4242\" cannot be opened"},
      {"xcb;offscreen", "", "", nullptr},  // a later entry of the list opens
      {"xcb;nosuch", "", "", "DISPLAY is empty"},
      {"nosuch", ":0", "", "the window platform \"nosuch\" is not installed"},
  };
  // Cleared so that the desktop session running the tests cannot influence the platform chosen.
  ScopedEnv session("XDG_SESSION_TYPE", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " / " + c.display);
    ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    std::optional<std::string> problem = platformProblem();
    if (!c.problem) {
      EXPECT_EQ(problem, std::nullopt);
    } else {
      // ASSERT leaves the test here, so an empty optional is not dereferenced below.
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
  }
}

TEST(PlatformProblem, AWaylandDisplayThatIsNotThereIsAProblem) {
  ScopedEnv platform("QT_QPA_PLATFORM", "wayland");
  ScopedEnv wayland("WAYLAND_DISPLAY", "no-such-wayland-display");
  // Only the presence of a reason is checked, not its wording.
  EXPECT_TRUE(platformProblem().has_value());
}

TEST(Application, IsNotMadeWhenThePlatformCannotBeOpened) {
  // Only this process's first application counts, so the refusal is checked in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child hands its result over in two ways: the exit code tells whether the pointer was null,
  // and the reason goes to stderr, where the pattern is matched.
  EXPECT_EXIT(
      {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", ":4242", 1);
        std::string problem;
        bool made = ensureApplication(&problem) != nullptr;
        std::fprintf(stderr, "%s", problem.c_str());
        std::exit(made ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "cannot be opened");
}

}  // namespace
}  // namespace gui::qt
