// A top-level window driven by a window procedure, as a registered window class describes it.
#pragma once

#include <QEvent>
#include <QRect>
#include <QString>
#include <QWidget>
#include <map>
#include <string_view>

namespace lumen {

class ProcWindow;

// Sees every event of the window; returns what the window's event handling returns.
using WindowProc = bool (*)(ProcWindow& window, QEvent* event);

struct WindowClass {
    std::string_view className;  // also the window's object name, by which it can be found
    WindowProc windowProc;
    Qt::CursorShape cursor;
    int backgroundSysColor;  // a system colour index
};

// A frameless window with numbered timers that arrive as timer events at its procedure, so
// that the procedure can tell them apart by the number it chose.
class ProcWindow : public QWidget {
public:
    ProcWindow(const WindowClass& windowClass, const QString& title, const QRect& geometry);

    // Starts or restarts timer `id`.
    void setWindowTimer(int id, int milliseconds);
    void killWindowTimer(int id);
    // The number of the window timer that sent the event; 0 when it is none of them.
    int windowTimerId(const QEvent* event) const;

    // The toolkit's own handling of an event.
    bool defaultWindowProc(QEvent* event) { return QWidget::event(event); }

protected:
    bool event(QEvent* event) override { return windowProc_(*this, event); }

private:
    WindowProc windowProc_;
    std::map<int, int> timers_;  // window timer number -> toolkit timer id
};

}  // namespace lumen
