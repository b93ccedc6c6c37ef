#include "lumen/unit_dll.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <cstdlib>
#include <mutex>

#include "lumen/resources.h"
#include "lumen/system_colors.h"
#include "lumen/window_region.h"

namespace lumen::UnitDll {
namespace {

constexpr std::int32_t kKeyColor = 0xFFFFFF;  // white is cut away exactly
constexpr std::int32_t kKeyTolerance = 0;

const WindowClass kSplashClass{kClassName, SplashWindowProc, Qt::ArrowCursor, COLOR_BTNFACE};

// The window of the last OpenL; it clears itself when the window is deleted.
QPointer<ProcWindow> splashWindow;

// Without a display the toolkit would abort the host when it starts, so it is not started.
bool displayConfigured() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// Guards the toolkit's start-up: two first OpenL calls at once make one application, and
// the other call is one from a thread that is not the application's.
std::mutex startLock;

// Widgets, the splash among them, live on the thread that made the application object.
bool onApplicationThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<QApplication*>(app) && app->thread() == QThread::currentThread();
}

bool applicationReady() {
    std::lock_guard guard(startLock);
    if (QCoreApplication::instance()) return onApplicationThread();
    if (!displayConfigured()) return false;
    static int argc = 1;
    static char name[] = "lumen";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // kept for the life of the process, like a host's own
    return true;
}

QRect centredOnPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect();
    return {desktop.x() + desktop.width() / 2 - kWindowSize / 2, desktop.y() + desktop.height() / 2 - kWindowSize / 2,
            kWindowSize, kWindowSize};
}

}  // namespace

void OpenL() {
    if (!applicationReady()) return;
    CloseL();  // one splash at a time: an earlier one would be out of CloseL's reach
    auto* window = new ProcWindow(kSplashClass, QString::fromUtf8(kWindowTitle), centredOnPrimaryScreen());
    splashWindow = window;
    window->setWindowTimer(kRepaintTimer, kRepaintEveryMs);
    window->setWindowTimer(kCloseTimer, kCloseAfterMs);

    const QImage logo = loadBitmap(kLogoResource);
    if (std::optional<QRegion> region = BuildWindowRegion(logo, kKeyColor, kKeyTolerance, kWindowSize, kWindowSize))
        window->setMask(*region);

    window->show();
    // Paints at once, as drawing the logo and updating the window would.
    window->repaint();
}

// A call from another thread is ignored, as OpenL ignores one: the splash is not its to touch.
void CloseL() {
    {
        std::lock_guard guard(startLock);
        if (!onApplicationThread()) return;
    }
    delete splashWindow.data();
}

void PaintLogo(QWidget& window) {
    const QImage logo = loadBitmap(kLogoResource);  // afresh on every paint
    if (logo.isNull()) return;
    QPainter painter(&window);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), logo, QRect(0, 0, kWindowSize, kWindowSize));
}

bool SplashWindowProc(ProcWindow& window, QEvent* event) {
    const bool result = window.defaultWindowProc(event);
    switch (event->type()) {
    case QEvent::Paint:
        PaintLogo(window);
        break;
    case QEvent::Timer:
        switch (window.windowTimerId(event)) {
        case kCloseTimer:
            window.killWindowTimer(kCloseTimer);
            window.killWindowTimer(kRepaintTimer);
            // The window is inside its own event handling: it leaves the screen now and is
            // deleted when control is back in the event loop.
            window.hide();
            window.deleteLater();
            break;
        case kRepaintTimer:
            window.update();
            break;
        }
        break;
    default:
        break;
    }
    return result;
}

}  // namespace lumen::UnitDll
