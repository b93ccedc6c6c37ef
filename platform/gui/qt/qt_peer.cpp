/*
 * Connects a toolkit widget to its component in both directions. Inwards, the relay is installed
 * as an event filter: it sees key, mouse and focus events before the widget does, translates them
 * and calls the component, and for keys it may keep the event from the widget. Outwards, the peer
 * turns settings such as font, colour, cursor and bounds into calls on the widget. A handler may
 * destroy the peer in the middle of an event; the destructor then clears the relay's events
 * pointer and defers the widget's deletion, so code that goes on after a handler call must test
 * that pointer again.
 */
#include "platform/gui/qt/qt_peer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

#include "platform/gui/qt/qt_application.h"
#include "platform/gui/qt/qt_keys.h"

namespace gui::qt {

// Reads UTF-8 by length, so the view need not end in a zero byte.
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Red is the high byte: 0xFF8000 gives red 255, green 128 and blue 0.
QColor toQColor(uint32_t rgb) { return QColor::fromRgb(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)); }

QString toQText(std::string_view text) {
  QString result = toQString(text);
  // Pairs go before lone carriage returns; the other way round "\r\n" would become two breaks.
  // "a\r\nb\rc" ends up as "a\nb\nc".
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

// Expects the toolkit's form, with bare "\n" breaks: "a\nb" gives "a\r\nb". A "\r" already before
// a break would be doubled.
std::string fromQText(const QString& text) {
  QString windows = text;
  windows.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return windows.toStdString();
}

namespace {

MouseButton buttonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Left;
  }
}

}  // namespace

// A scroll area gets its mouse events on the viewport, and an editable combo box is typed into
// through its line edit, so those need the filter too. Only inner widgets present at the time of
// the call are covered; a line edit created later needs another call. Installing the filter twice
// on one widget does not deliver events twice.
void Relay::watch(QWidget* widget) {
  widget->installEventFilter(this);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->installEventFilter(this);
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    if (QLineEdit* edit = combo->lineEdit()) edit->installEventFilter(this);
}

// Returns true to keep the event from the widget. A press is reported first as a key and then, if
// it types a single ASCII character, as a character; a handler can stop it at either step by
// setting the value to 0.
bool Relay::keyEvent(QObject* watched, QKeyEvent* event) {
  const uint32_t shift = shiftOf(event->modifiers(), Qt::NoButton);
  uint16_t key = virtualKeyOf(event->key());
  if (event->type() == QEvent::KeyRelease) {
    // A key held down repeats its presses but is reported as released once, when it is really let
    // go.
    if (key == 0 || event->isAutoRepeat()) return false;
    events_->keyUp(key, shift);
    return !events_ || key == 0;
  }
  if (key != 0) {
    events_->keyDown(key, shift);
    if (!events_ || key == 0) return true;  // swallowed, or the handler freed the control
  }
  const QString text = event->text();
  // Only a character of one byte travels as a Char; others are typed as they are.
  if (text.size() != 1 || text[0].unicode() > 0x7F) return false;
  // Handed to the handler as a variable it may change; the copy in typed shows afterwards whether
  // it did.
  char c = static_cast<char>(text[0].unicode());
  const char typed = c;
  events_->keyPress(c);
  if (!events_ || c == 0) return true;
  if (c == typed) return false;
  // The character was changed, say from 'a' to 'A': the original press is swallowed and a new one
  // carrying the new text goes to the same widget. Going through unsigned char keeps a value above
  // 0x7F from being sign-extended into a wrong code unit.
  QKeyEvent replaced(QEvent::KeyPress, 0, event->modifiers(), QString(QChar(static_cast<unsigned char>(c))));
  // Lets the replacement pass eventFilter unreported; without it the handler would be called again
  // for its own character.
  resending_ = true;
  QCoreApplication::sendEvent(watched, &replaced);
  resending_ = false;
  return true;
}

void Relay::mouseEvent(QMouseEvent* event, QWidget* widget) {
  // Positions are in the control's own client area, also for its inner widgets.
  auto* control = qobject_cast<QWidget*>(parent());
  QPoint at = event->position().toPoint();
  if (widget && control && widget != control && control->isAncestorOf(widget)) at = widget->mapTo(control, at);
  // On a release the toolkit's button state no longer includes the button let go, so the handler
  // learns it from the button argument.
  const uint32_t shift = shiftOf(event->modifiers(), event->buttons());
  switch (event->type()) {
    case QEvent::MouseButtonPress: events_->mouseDown(buttonOf(event->button()), shift, at.x(), at.y()); break;
    case QEvent::MouseButtonRelease: events_->mouseUp(buttonOf(event->button()), shift, at.x(), at.y()); break;
    case QEvent::MouseButtonDblClick:
      // The toolkit sends this in place of the second press, so it is reported as a press with the
      // double bit, followed by the double click unless the first handler freed the control.
      events_->mouseDown(buttonOf(event->button()), shift | kDouble, at.x(), at.y());
      if (events_) events_->doubleClicked();
      break;
    case QEvent::MouseMove: events_->mouseMove(shift, at.x(), at.y()); break;
    default: break;
  }
}

bool Relay::eventFilter(QObject* watched, QEvent* event) {
  // After detach the widget may live on until the event loop deletes it; its events then go
  // through untouched.
  if (!events_ || resending_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return keyEvent(watched, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      mouseEvent(static_cast<QMouseEvent*>(event), qobject_cast<QWidget*>(watched));
      // The widget still handles the mouse itself; handlers are told but cannot swallow the event.
      return false;
    case QEvent::FocusIn:
      events_->focusChanged(true);
      return false;
    case QEvent::FocusOut:
      events_->focusChanged(false);
      return false;
    default:
      return false;
  }
}

QtControlPeer::QtControlPeer(QWidget* widget, ControlEvents& events)
    : widget_(widget), relay_(new Relay(&events)) {
  // The relay belongs to the widget and goes with it, which keeps it valid while a handler that
  // frees the control is still returning.
  relay_->setParent(widget);
  relay_->watch(widget);
  // Closing the window must not delete the widget, since the peer decides when it goes.
  widget->setAttribute(Qt::WA_DeleteOnClose, false);
  // An explicitly hidden child stays hidden when its parent is shown, so it appears only after
  // setVisible(true).
  widget->hide();
}

QtControlPeer::~QtControlPeer() {
  // Comes before hide(), which can make the widget lose the focus and would otherwise call a
  // component that is being destroyed.
  if (relay_) relay_->detach();
  if (!widget_) return;  // gone with its parent's widget
  widget_->hide();
  // A handler of this widget's own signal may be what frees the control.
  widget_->deleteLater();
}

void QtControlPeer::setParent(ControlPeer* parent) {
  auto* peer = dynamic_cast<QtControlPeer*>(parent);
  // isHidden() tells the widget's own setting; isVisible() would also be false for a shown child
  // in a window not yet shown, and the child would then stay hidden.
  const bool visible = !widget_->isHidden();
  // Reparenting hides a widget; it keeps being shown as it was. A child's window flags go
  // (a widget made without a parent starts as a window); a window keeps its own.
  if (peer) widget_->setParent(peer->container());
  else widget_->setParent(nullptr, widget_->windowFlags() | Qt::Window);
  if (visible) widget_->show();
}

// Negative sizes are raised to 0: a width of -5 becomes 0, while the position is passed on as it
// is.
void QtControlPeer::setBounds(const Rect& b) { widget_->setGeometry(b.Left, b.Top, std::max(b.Width, 0), std::max(b.Height, 0)); }
void QtControlPeer::setVisible(bool visible) { widget_->setVisible(visible); }
void QtControlPeer::setEnabled(bool enabled) { widget_->setEnabled(enabled); }
void QtControlPeer::setText(std::string_view text) { widget_->setWindowTitle(toQText(text)); }

void QtControlPeer::setFont(const FontSpec& spec) {
  QFont font(toQString(spec.Name));
  // The toolkit accepts only pixel sizes above 0.
  font.setPixelSize(std::max(spec.PixelHeight, 1));
  font.setBold(spec.Bold);
  font.setItalic(spec.Italic);
  font.setUnderline(spec.Underline);
  font.setStrikeOut(spec.StrikeOut);
  widget_->setFont(font);
  // Changing a copy of the current palette keeps the background colours that setColor put there.
  // Three text roles are set because widgets differ in which one they draw with.
  QPalette palette = widget_->palette();
  const QColor color = toQColor(spec.Rgb);
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  palette.setColor(QPalette::ButtonText, color);
  widget_->setPalette(palette);
}

void QtControlPeer::setColor(std::optional<uint32_t> rgb) {
  QPalette palette = widget_->palette();
  if (rgb) {
    const QColor color = toQColor(*rgb);
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    // A child widget does not paint its Window colour by default, so the fill is switched on.
    widget_->setAutoFillBackground(true);
  } else {
    // Without a colour, the background roles return to the application's values for this kind of
    // widget, and the text colours stay.
    const QPalette standard = QApplication::palette(widget_);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
      palette.setColor(role, standard.color(role));
  }
  widget_->setPalette(palette);
}

void QtControlPeer::setCursor(int32_t cursor) {
  // 0 stands for no cursor of its own: the widget then shows its parent's.
  if (cursor == 0) widget_->unsetCursor();
  else widget_->setCursor(cursorShape(cursor));
}

void QtControlPeer::setHint(std::string_view hint) { widget_->setToolTip(toQText(hint)); }
void QtControlPeer::setFocus() { widget_->setFocus(Qt::OtherFocusReason); }
bool QtControlPeer::focused() { return widget_->hasFocus(); }
// A window is raised by the platform, which a headless one cannot do (see activate).
void QtControlPeer::bringToFront() {
  if (!widget_->isWindow() || displayUsable()) widget_->raise();
}
void QtControlPeer::sendToBack() { widget_->lower(); }
void QtControlPeer::repaint() { widget_->update(); }

std::pair<int32_t, int32_t> QtControlPeer::clientToScreen(int32_t x, int32_t y) {
  // Starts from the container, so in a peer whose children live in an inner widget the point
  // counts from that client area.
  QPoint global = container()->mapToGlobal(QPoint(x, y));
  return {global.x(), global.y()};
}

void QtControlPeer::setTabStop(bool tabStop) {
  // Only a widget that takes the focus at all is changed: a label stays out of it.
  if (widget_->focusPolicy() == Qt::NoFocus) return;
  // Turning the tab stop off still leaves focus by click. As the policy never becomes NoFocus
  // here, the stop can be turned on again later.
  widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

std::pair<int32_t, int32_t> QtControlPeer::preferredSize() {
  // A plain widget without a layout has no hint, and both numbers are then -1.
  const QSize size = widget_->sizeHint();
  return {size.width(), size.height()};
}

}  // namespace gui::qt
