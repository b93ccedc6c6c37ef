// Helpers for tests that drive the splash through the library's exports.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QWidget>
#include <functional>
#include <vector>

namespace lumen::test {

// The splash windows that exist, found by their class name as a host would find them.
inline std::vector<QWidget*> splashWindows() {
    std::vector<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("LogoQOR")) found.push_back(widget);
    return found;
}

// Runs the event loop until the condition holds or the time is up; true when it held.
inline bool runEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return true;
}

inline void runEventsFor(int ms) {
    runEventsUntil([] { return false; }, ms);
}

// The logo as shipped, decoded independently of the library.
inline QImage shippedLogo() { return QImage(LUMEN_LOGO_BMP).convertToFormat(QImage::Format_RGB32); }

inline bool isCutAway(const QImage& logo, int x, int y) { return logo.pixel(x, y) == qRgb(255, 255, 255); }

}  // namespace lumen::test
