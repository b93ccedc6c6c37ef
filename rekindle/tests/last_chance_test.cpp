/*
 * Runs the last-chance handler on a normal return, a registry error, a standard exception and a
 * thrown int, checking the exit code and the exact text for each.
 */
#include "rekindle/last_chance.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "platform/win32/registry_store.h"

namespace rekindle {
namespace {

TEST(LastChanceHandler, ShowsTheTitleAndMessageOfAnEscapedErrorAndFails) {
  struct Case {
    std::function<int()> body;
    int code;
    std::string shown;
  };
  const Case cases[] = {
      {[] { return 0; }, 0, ""},
      {[]() -> int { throw win32::ERegistryException("Сбой при получении даты для 'ProcessID'"); }, 1,
       "Ошибка приложения\nСбой при получении даты для 'ProcessID'\n"},
      {[]() -> int { throw std::runtime_error("disk gone"); }, 1, "Ошибка приложения\ndisk gone\n"},
      {[]() -> int { throw 42; }, 1, "Ошибка приложения\nUnknown exception\n"},
  };
  for (const Case& c : cases) {
    // A fresh stream for each case keeps earlier messages out; the body that returns normally must
    // write nothing.
    std::ostringstream out;
    EXPECT_EQ(runWithLastChanceHandler(c.body, out), c.code);
    EXPECT_EQ(out.str(), c.shown);
  }
}

}  // namespace
}  // namespace rekindle
