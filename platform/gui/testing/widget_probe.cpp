/*
 * Reads and drives Qt widgets through untyped handles, so that callers need no Qt types. Most
 * functions turn the handle into a QWidget and choose what to do by trying casts to concrete
 * widget classes; those for a single menu entry take a QAction instead. Nothing is kept between
 * calls, since all state lives in the widgets. Actions run synchronously in the caller, but what
 * they post or delete later takes effect only once the event loop turns, which settle() does.
 */
#include "platform/gui/testing/widget_probe.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

namespace gui::testing {
namespace {

// The cast checks nothing: the handle must have been a QWidget pointer when it became void*, not a
// QAction or another class's pointer.
QWidget* widgetOf(void* handle) { return static_cast<QWidget*>(handle); }

// A status bar's panels: its labels, left to right.
QList<QLabel*> panelsOf(QWidget* w) {
  QList<QLabel*> labels = w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  // findChildren() follows the order of the child list, not the place on screen, so sorting by x
  // makes panel 0 the leftmost.
  std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
  return labels;
}

}  // namespace

// The first cast that fits wins. A widget of none of these classes gives the first label directly
// inside it, and its window title only when it has no such label.
std::string text(void* handle) {
  QWidget* w = widgetOf(handle);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
  if (auto* label = w->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) return label->text().toStdString();
  return w->windowTitle().toStdString();
}

Rect geometry(void* handle) {
  QWidget* w = widgetOf(handle);
  if (w->isWindow()) {
    // The client area sits under the menu bar; both are the window's children.
    QWidget* client = nullptr;
    // The loop does not stop early, so the last child widget that is not a menu bar counts as the
    // client. With no such child the window's own size is used.
    for (QObject* child : w->children())
      if (auto* widget = qobject_cast<QWidget*>(child); widget && !qobject_cast<QMenuBar*>(widget)) client = widget;
    const QSize size = client ? client->size() : w->size();
    // For a window x() and y() include the frame, while the size leaves it out.
    return {w->x(), w->y(), size.width(), size.height()};
  }
  const QRect r = w->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

bool visible(void* handle) { return widgetOf(handle)->isVisible(); }
bool enabled(void* handle) { return widgetOf(handle)->isEnabled(); }
bool focused(void* handle) { return widgetOf(handle)->hasFocus(); }
bool modal(void* handle) { return widgetOf(handle)->isModal(); }

// A widget that is not a button counts as unchecked.
bool checked(void* handle) {
  auto* b = qobject_cast<QAbstractButton*>(widgetOf(handle));
  return b && b->isChecked();
}

uint32_t background(void* handle) {
  const QColor c = widgetOf(handle)->palette().color(QPalette::Window);
  // Red 0x12, green 0x34 and blue 0x56 give 0x123456; alpha is dropped.
  return (static_cast<uint32_t>(c.red()) << 16) | (static_cast<uint32_t>(c.green()) << 8) | static_cast<uint32_t>(c.blue());
}

// Qt gives -1 when the font's size was set in points.
int32_t fontPixelSize(void* handle) { return widgetOf(handle)->font().pixelSize(); }

// Qt ignores the click when the button is disabled, as it would a user's.
void click(void* handle) {
  if (auto* b = qobject_cast<QAbstractButton*>(widgetOf(handle))) b->click();
}

void type(void* handle, const std::string& text) {
  QWidget* w = widgetOf(handle);
  // An editable combo box is typed into through its inner line edit; other widgets get the keys
  // themselves.
  if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) w = c->lineEdit();
  QTest::keyClicks(w, QString::fromStdString(text));
}

void replaceMemoText(void* handle, const std::string& text) {
  if (auto* m = qobject_cast<QPlainTextEdit*>(widgetOf(handle))) m->setPlainText(QString::fromStdString(text));
}

void setCaret(void* handle, int position) {
  auto* m = qobject_cast<QPlainTextEdit*>(widgetOf(handle));
  if (!m) return;
  // textCursor() returns a copy, so the move shows only after setTextCursor(). Moving without
  // keeping the anchor also drops any selection.
  QTextCursor cursor = m->textCursor();
  cursor.setPosition(position);
  m->setTextCursor(cursor);
}

// Lines count from 0, one per text block. The formats come from the block's layout, where a syntax
// highlighter puts them, not from the document's own character formats. A bold red range of 3
// characters from position 4 gives "4+3 #FF0000 bold". A missing line or a widget that is no memo
// gives an empty list.
std::vector<std::string> lineFormats(void* handle, int line) {
  std::vector<std::string> out;
  auto* m = qobject_cast<QPlainTextEdit*>(widgetOf(handle));
  if (!m) return out;
  const QTextBlock block = m->document()->findBlockByNumber(line);
  if (!block.isValid() || !block.layout()) return out;
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    std::string text = std::to_string(range.start) + "+" + std::to_string(range.length) + " " +
                       range.format.foreground().color().name().toUpper().toStdString();
    if (range.format.hasProperty(QTextFormat::FontWeight) && range.format.fontWeight() >= QFont::Bold) text += " bold";
    if (range.format.fontItalic()) text += " italic";
    out.push_back(text);
  }
  return out;
}

// QFontInfo describes the font actually matched on this machine, which may differ from the one
// requested.
bool fixedPitch(void* handle) { return QFontInfo(widgetOf(handle)->font()).fixedPitch(); }

void* ownerWindow(void* handle) { return widgetOf(handle)->parentWidget(); }
// internalWinId() only reports an existing id, whereas winId() would create a native window as a
// side effect.
intptr_t nativeWindowId(void* handle) { return static_cast<intptr_t>(widgetOf(handle)->internalWinId()); }

void chooseRow(void* handle, int row) {
  QWidget* w = widgetOf(handle);
  if (auto* l = qobject_cast<QListWidget*>(w)) l->setCurrentRow(row);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    c->setCurrentIndex(row);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so it is
    // emitted here for handlers that listen to it.
    emit c->activated(row);
  }
}

void closeWindow(void* handle) { widgetOf(handle)->close(); }

void resizeWindow(void* handle, int width, int height) {
  QWidget* w = widgetOf(handle);
  const Rect client = geometry(handle);
  // The height that is not client, such as the menu bar, is added back: a window 330 high with a
  // client of 300, asked for 200, becomes 230 high.
  w->resize(width, height + (w->height() - client.Height));
}

void pressKey(void* handle, uint16_t virtualKey, char character) {
  int qtKey = virtualKey;  // letters and digits are the same codes
  switch (virtualKey) {
    case 0x08: qtKey = Qt::Key_Backspace; break;
    case 0x09: qtKey = Qt::Key_Tab; break;
    case 0x0D: qtKey = Qt::Key_Return; break;
    case 0x1B: qtKey = Qt::Key_Escape; break;
    default: break;
  }
  QWidget* w = widgetOf(handle);
  // Character 0 gives an empty text, so the event carries a key but types nothing.
  const QString text = character ? QString(QChar(character)) : QString();
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
  // sendEvent() delivers before it returns and does not take ownership, so the events can live on
  // the stack.
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

int itemCount(void* handle) {
  QWidget* w = widgetOf(handle);
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->count();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
  // Any widget that is neither list nor combo box is treated as a status bar.
  return static_cast<int>(panelsOf(w).size());
}

// A row out of range gives an empty text in all three cases.
std::string itemText(void* handle, int row) {
  QWidget* w = widgetOf(handle);
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->item(row) ? l->item(row)->text().toStdString() : "";
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->itemText(row).toStdString();
  const QList<QLabel*> panels = panelsOf(w);
  return row >= 0 && row < panels.size() ? panels[row]->text().toStdString() : "";
}

int currentRow(void* handle) {
  QWidget* w = widgetOf(handle);
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
  return -1;
}

namespace {
// Separators keep their place as "-", so a caption's index equals its action's index.
std::vector<std::string> captionsOf(const QList<QAction*>& actions) {
  std::vector<std::string> captions;
  for (QAction* a : actions) captions.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return captions;
}
}  // namespace

std::vector<std::string> menuCaptions(void* handle) { return captionsOf(widgetOf(handle)->actions()); }

// An action without a submenu gives the same empty list as one whose submenu is empty.
std::vector<std::string> submenuCaptions(void* handle) {
  auto* action = static_cast<QAction*>(handle);
  return action->menu() ? captionsOf(action->menu()->actions()) : std::vector<std::string>{};
}

std::string shortcutText(void* handle) {
  // Portable text does not vary with the user's language, so tests can compare it literally.
  return static_cast<QAction*>(handle)->shortcut().toString(QKeySequence::PortableText).toStdString();
}

bool actionChecked(void* handle) { return static_cast<QAction*>(handle)->isChecked(); }
void trigger(void* handle) { static_cast<QAction*>(handle)->trigger(); }

int visibleWindowCount() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMenu*>(w)) ++count;
  return count;
}

void settle() {
  // processEvents() leaves deferred deletions alone, so they are sent explicitly. Handling events
  // may post more deletions and the reverse, hence several rounds; a timer that is not yet due
  // stays pending.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace gui::testing
