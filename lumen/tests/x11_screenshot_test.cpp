// On a real X server: the splash shows the logo where it is opaque and what lies behind it
// where the logo is white.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "lumen.h"
#include "lumen/tests/splash_support.h"

namespace lumen::test {
namespace {

constexpr QRgb kBackdrop = qRgb(0, 200, 0);

TEST(X11Splash, CutAwayPixelsShowWhatLiesBehind) {
    int argc = 1;
    char name[] = "lumen_x11_screenshot_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb"));
    QScreen* screen = QGuiApplication::primaryScreen();

    // Without a window manager, a window mapped later lies above the backdrop.
    QWidget backdrop(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(kBackdrop));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    backdrop.setGeometry(screen->geometry());
    backdrop.show();
    runEventsFor(300);

    OpenL();
    ASSERT_EQ(splashWindows().size(), 1u);
    const QPoint origin = splashWindows().front()->geometry().topLeft();
    const QImage logo = shippedLogo();

    // Pixels on a grid, until the server shows the painted splash or the time is up.
    auto mismatches = [&] {
        const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 1; y < 160; y += 6)
            for (int x = 1; x < 160; x += 6) {
                const QRgb expected = isCutAway(logo, x, y) ? kBackdrop : logo.pixel(x, y);
                wrong += shot.pixel(origin + QPoint(x, y)) != expected;
            }
        return wrong;
    };
    EXPECT_TRUE(runEventsUntil([&] { return mismatches() == 0; }, 5000)) << mismatches() << " pixels differ";
    CloseL();
}

}  // namespace
}  // namespace lumen::test
