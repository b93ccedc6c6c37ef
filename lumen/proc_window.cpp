#include "lumen/proc_window.h"

#include <QColor>
#include <QPalette>
#include <QTimerEvent>

#include "lumen/system_colors.h"

namespace lumen {

ProcWindow::ProcWindow(const WindowClass& windowClass, const QString& title, const QRect& geometry)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), windowProc_(windowClass.windowProc) {
    setObjectName(QString::fromUtf8(windowClass.className.data(), qsizetype(windowClass.className.size())));
    setWindowTitle(title);
    setCursor(windowClass.cursor);
    const std::uint32_t background = sysColor(windowClass.backgroundSysColor);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(background & 0xFF, background >> 8 & 0xFF, background >> 16 & 0xFF));
    setPalette(palette);
    // Closing a helper window must never end the host's event loop.
    setAttribute(Qt::WA_QuitOnClose, false);
    setGeometry(geometry);
}

void ProcWindow::setWindowTimer(int id, int milliseconds) {
    killWindowTimer(id);
    // Coarse timers may fire up to 5% early; a window timer never fires before its time.
    timers_[id] = startTimer(milliseconds, Qt::PreciseTimer);
}

void ProcWindow::killWindowTimer(int id) {
    if (auto it = timers_.find(id); it != timers_.end()) {
        killTimer(it->second);
        timers_.erase(it);
    }
}

int ProcWindow::windowTimerId(const QEvent* event) const {
    if (event->type() != QEvent::Timer) return 0;
    const int qtId = static_cast<const QTimerEvent*>(event)->timerId();
    for (const auto& [id, timer] : timers_)
        if (timer == qtId) return id;
    return 0;
}

}  // namespace lumen
