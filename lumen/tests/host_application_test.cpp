// OpenL in hosts without a widget application. Each case needs a process of its own, as
// CTest runs them; run alone, the binary skips what an earlier case has made impossible.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <latch>
#include <thread>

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

// Two first OpenL calls at once start the toolkit once: the call that made the application
// shows the splash on its thread, the other is a call from another thread and does nothing,
// nor does its CloseL.
TEST(HostApplication, TwoFirstOpenLCallsAtOnceMakeOneApplicationAndOneSplash) {
    REQUIRE_FRESH_PROCESS();
    std::latch opened(2), otherClosed(1);
    std::atomic<int> owners{0};
    std::atomic<size_t> windowsSeen{0}, windowsAfterOthersClose{0};
    auto caller = [&] {
        OpenL();
        const bool owner = QCoreApplication::instance()->thread() == QThread::currentThread();
        opened.arrive_and_wait();
        if (!owner) {
            CloseL();
            otherClosed.count_down();
            return;
        }
        ++owners;
        windowsSeen = splashWindows().size();
        otherClosed.wait();
        windowsAfterOthersClose = splashWindows().size();
        CloseL();
    };
    std::thread first(caller), second(caller);
    first.join();
    second.join();
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(owners, 1);
    EXPECT_EQ(windowsSeen, 1u);
    EXPECT_EQ(windowsAfterOthersClose, 1u);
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
