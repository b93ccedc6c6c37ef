// Shared ground of the toolkit's tests: acting on a modal dialog from inside its own loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace gui::qt {

// Runs `act` on the first dialog of kind W that becomes visible, from inside its event loop.
template <class W>
void whenShown(std::function<void(W&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<W*>(widget);
      if (!dialog || !dialog->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      act(*dialog);
      return;
    }
  });
  timer->start();
}

}  // namespace gui::qt
