// OpenL and CloseL of the shipped library, in a host that has its application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <thread>

#include "lumen.h"
#include "lumen/tests/splash_support.h"

namespace lumen::test {
namespace {

// The cases share one application object, and TearDown removes any splash left over, so each case
// starts without a window.
class Splash : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for as long as it lives, so they must
        // outlast this function.
        static int argc = 1;
        static char name[] = "lumen_splash_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void TearDown() override {
        CloseL();
        // Deferred deletions normally wait for an event loop, which most cases do not run, so they
        // are delivered by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QWidget* openOne() {
        OpenL();
        const std::vector<QWidget*> windows = splashWindows();
        // Null stands for two windows as well as for none, so a non-null result proves there is
        // exactly one.
        return windows.size() == 1 ? windows.front() : nullptr;
    }
};

TEST_F(Splash, OpenLShowsTheShapedLogoCentred) {
    QWidget* window = openOne();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString("VEDuvur"));
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // 80 is half the logo's side: on a screen 1920 wide starting at 0, the window begins at 960 -
    // 80 = 880.
    EXPECT_EQ(window->geometry(),
              QRect(screen.x() + screen.width() / 2 - 80, screen.y() + screen.height() / 2 - 80, 160, 160));

    const QImage logo = shippedLogo();
    const QRegion mask = window->mask();
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(mask.contains(QPoint(x, y)), !isCutAway(logo, x, y)) << x << "," << y;
}

TEST_F(Splash, PaintsTheLogoAtTheOrigin) {
    QWidget* window = openOne();
    ASSERT_NE(window, nullptr);
    // The widget is rendered into an image of its own, so nothing on the screen around it can
    // affect the pixels. Those that the mask cuts away are not compared.
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(painted.size(), QSize(160, 160));
    const QImage logo = shippedLogo();
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x)
            if (!isCutAway(logo, x, y)) {
                ASSERT_EQ(painted.pixel(x, y), logo.pixel(x, y)) << x << "," << y;
            }
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false lets the window handle the event as usual; the filter only counts.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(Splash, RepaintsFiveTimesASecond) {
    QWidget* window = openOne();
    ASSERT_NE(window, nullptr);
    // Lets the paints caused by showing the window pass before counting starts.
    runEventsFor(100);
    PaintCounter counter;
    window->installEventFilter(&counter);
    runEventsFor(1000);
    window->removeEventFilter(&counter);
    // Loose bounds: a busy machine may merge or delay repaints.
    EXPECT_GE(counter.paints, 3);
    EXPECT_LE(counter.paints, 7);
}

TEST_F(Splash, ClosesItselfAfterFourSeconds) {
    QElapsedTimer clock;
    clock.start();
    // The pointer turns null when the window is destroyed, which a plain pointer could not show.
    QPointer<QWidget> window = openOne();
    ASSERT_TRUE(window);
    ASSERT_TRUE(runEventsUntil([&] { return window.isNull(); }, 8000));
    // The clock started before OpenL; the bound is 100 ms short of four seconds to allow for timer
    // inaccuracy.
    EXPECT_GE(clock.elapsed(), 3900);
    EXPECT_TRUE(splashWindows().empty());
    CloseL();  // harmless once the window has gone
    EXPECT_TRUE(splashWindows().empty());
}

TEST_F(Splash, CloseLDestroysTheWindowAtOnce) {
    QPointer<QWidget> window = openOne();
    ASSERT_TRUE(window);
    CloseL();
    // No events are run between the call and this check, so the window must be destroyed inside
    // CloseL, not by a deferred deletion.
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(splashWindows().empty());
    CloseL();
}

// The splash belongs to OpenL's thread: OpenL and CloseL from another thread do nothing.
TEST_F(Splash, CallsFromAnotherThreadAreIgnored) {
    QPointer<QWidget> window = openOne();
    ASSERT_TRUE(window);
    std::thread other([] {
        CloseL();
        OpenL();
        CloseL();
    });
    // This thread is blocked here and runs no events, so a call in the other thread that waited
    // for it would hang the test.
    other.join();
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(splashWindows().size(), 1u);
    CloseL();
    EXPECT_TRUE(window.isNull());
}

TEST_F(Splash, CloseLWithoutASplashDoesNothing) {
    CloseL();
    EXPECT_TRUE(splashWindows().empty());
}

TEST_F(Splash, SecondOpenLReplacesTheFirstWindow) {
    QPointer<QWidget> first = openOne();
    ASSERT_TRUE(first);
    // openOne accepts only a single window, so the first must already be gone when the second
    // OpenL returns.
    QPointer<QWidget> second = openOne();
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.isNull());
    CloseL();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(splashWindows().empty());
}

TEST_F(Splash, ClosingTheSplashKeepsTheHostRunning) {
    // A host that shows nothing but the splash must not see its event loop end.
    QElapsedTimer clock;
    clock.start();
    // The quit at 6 seconds comes after the splash has closed itself at about 4. If that close
    // ended the loop, exec would return before the 5000 ms checked below.
    QTimer::singleShot(6000, qApp, &QCoreApplication::quit);
    OpenL();
    QApplication::exec();
    EXPECT_GE(clock.elapsed(), 5000) << "the event loop ended when the splash closed";
    EXPECT_TRUE(splashWindows().empty());
}

}  // namespace
}  // namespace lumen::test
