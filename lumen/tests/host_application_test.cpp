// OpenL in hosts without a widget application. Each case needs a process of its own, as
// CTest runs them; run alone, the binary skips what an earlier case has made impossible.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>

#include "lumen.h"
#include "lumen/tests/splash_support.h"

namespace lumen::test {
namespace {

#define REQUIRE_FRESH_PROCESS()                                                      \
    if (QCoreApplication::instance()) GTEST_SKIP() << "needs a process of its own"

TEST(HostApplication, OpenLMakesTheApplicationWhenTheHostHasNone) {
    REQUIRE_FRESH_PROCESS();
    OpenL();
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(splashWindows().size(), 1u);
    CloseL();
    EXPECT_TRUE(splashWindows().empty());
}

TEST(HostApplication, NothingWithoutADisplay) {
    REQUIRE_FRESH_PROCESS();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
    OpenL();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    CloseL();
}

TEST(HostApplication, NothingInAHostWithoutWidgets) {
    REQUIRE_FRESH_PROCESS();
    int argc = 1;
    char name[] = "console_host";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    OpenL();
    CloseL();
    EXPECT_EQ(QCoreApplication::instance(), &app);
}

}  // namespace
}  // namespace lumen::test
