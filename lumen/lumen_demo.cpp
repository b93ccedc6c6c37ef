// lumen-demo: shows the splash and exits when it has closed itself.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "lumen.h"

namespace {

bool anyWindowVisible() {
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    OpenL();
    // The splash tells nobody when it closes, so the demo looks for it a few times a second.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [] {
        if (!anyWindowVisible()) QApplication::quit();
    });
    poll.start(100);
    return app.exec();
}
