/*
 * Wraps one toolkit widget per control kind in a peer that carries the component's settings down
 * to the widget and the user's actions back up. makeControlPeer picks the class; a peer's public
 * constructor usually makes the widget and hands it to a private one, which keeps a typed pointer
 * to it and connects its signals. The handlers reach the component through live, so they fall
 * silent once it has gone. Many setters block the widget's signals while they work, so that a
 * value set by the component isn't reported back as the user's.
 */
#include "platform/gui/qt/qt_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBlock>
#include <QToolButton>

namespace gui::qt {

// A mark is skipped and the character after it copied unseen, so the second of two marks survives:
// "Save && E&xit" becomes "Save & Exit". A mark at the very end has nothing to mark and is
// dropped.
QString withoutAccelerators(std::string_view caption) {
  QString text = toQText(caption);
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    else if (text[i] == QLatin1Char('&')) continue;
    result += text[i];
  }
  return result;
}

namespace {

// These values arrive as plain integers through the peer's setters, so their order is their
// meaning: left is 0, right 1, centre 2. The lists below follow the same rule and must not be
// reordered.
enum : int32_t { taLeftJustify, taRightJustify, taCenter };
enum : int32_t { tlTop, tlCenter, tlBottom };
enum : int32_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum : int32_t { bvNone, bvLowered, bvRaised, bvSpace };
enum : int32_t { csDropDown, csSimple, csDropDownList };

// A value outside the lists falls back to left or top. taCenter with tlCenter gives the middle
// both ways.
Qt::Alignment qtAlignment(int32_t horizontal, int32_t vertical) {
  Qt::Alignment a = horizontal == taRightJustify ? Qt::AlignRight : horizontal == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  a |= vertical == tlCenter ? Qt::AlignVCenter : vertical == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  return a;
}

// The events for a signal's handler; nil once the component (and with it the peer) went,
// so a handler asks before it touches its peer, and again after each event it reports.
ControlEvents* live(const QPointer<Relay>& relay) { return relay ? relay->events() : nullptr; }

class ContainerPeer final : public QtControlPeer {
 public:
  explicit ContainerPeer(ControlEvents& events) : QtControlPeer(new QWidget, events) {}
};

// Two widgets: the outer area scrolls, the inner one is the container that holds the child
// controls. setScrollRange sizes the inner one, and the area offers scroll bars when that is
// larger than the view.
class ScrollBoxPeer final : public QtControlPeer {
 public:
  explicit ScrollBoxPeer(ControlEvents& events) : ScrollBoxPeer(new QScrollArea, events) {}
  QWidget* container() const noexcept override { return inner_; }
  void setScrollRange(int32_t width, int32_t height) override { inner_->resize(std::max(width, 0), std::max(height, 0)); }
  // Only the single flag counts here; the bevels and widths are ignored.
  void setFrame(int32_t, int32_t, int32_t, int32_t, bool single) override {
    area_->setFrameShape(single ? QFrame::StyledPanel : QFrame::NoFrame);
  }

 private:
  ScrollBoxPeer(QScrollArea* area, ControlEvents& events) : QtControlPeer(area, events), area_(area), inner_(new QWidget) {
    // The area takes ownership of the inner widget.
    area_->setWidget(inner_);
    // Otherwise the area would stretch the inner widget to its view and undo the size from
    // setScrollRange.
    area_->setWidgetResizable(false);
  }
  QScrollArea* area_;
  QWidget* inner_;
};

// A panel paints its caption in the middle, under its controls.
class PanelPeer final : public QtControlPeer {
 public:
  explicit PanelPeer(ControlEvents& events) : PanelPeer(new QFrame, events) {}
  void setText(std::string_view text) override { caption_->setText(withoutAccelerators(text)); }
  void setBounds(const Rect& b) override {
    QtControlPeer::setBounds(b);
    // No layout manages the caption, so it has to follow each change of bounds by hand.
    caption_->setGeometry(0, 0, std::max(b.Width, 0), std::max(b.Height, 0));
  }
  // The vertical value is ignored: the caption stays in the middle of the height.
  void setAlignment(int32_t horizontal, int32_t) override { caption_->setAlignment(qtAlignment(horizontal, tlCenter)); }
  void setFrame(int32_t outer, int32_t inner, int32_t bevelWidth, int32_t borderWidth, bool single) override {
    // The outer bevel wins; the inner one counts only when the outer is bvNone. Outer bvNone with
    // inner bvLowered draws a sunken panel, while an outer bvSpace ends in no frame even if the
    // inner is raised.
    const int32_t bevel = outer != bvNone ? outer : inner;
    if (single) frame_->setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (bevel == bvLowered) frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (bevel == bvRaised) frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    else frame_->setFrameStyle(QFrame::NoFrame);
    // A width of zero or less still draws a line one pixel wide.
    frame_->setLineWidth(std::max(bevelWidth, 1));
    frame_->setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
  }

 private:
  PanelPeer(QFrame* frame, ControlEvents& events) : QtControlPeer(frame, events), frame_(frame), caption_(new QLabel(frame)) {
    caption_->setAlignment(Qt::AlignCenter);
    // Clicks on the caption reach the panel instead of stopping at the label.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Puts the caption at the bottom of the stack, so controls placed on the panel cover it.
    caption_->lower();
  }
  QFrame* frame_;
  QLabel* caption_;
};

class GroupBoxPeer final : public QtControlPeer {
 public:
  explicit GroupBoxPeer(ControlEvents& events) : GroupBoxPeer(new QGroupBox, events) {}
  // The marks stay in, as the toolkit itself reads '&' in a title as the accelerator.
  void setText(std::string_view text) override { box_->setTitle(toQText(text)); }

 private:
  GroupBoxPeer(QGroupBox* box, ControlEvents& events) : QtControlPeer(box, events), box_(box) {}
  QGroupBox* box_;
};

// Serves both text labels and images. The toolkit's label holds either a text or a picture, so
// setting one replaces the other.
class LabelPeer final : public QtControlPeer {
 public:
  explicit LabelPeer(ControlEvents& events) : LabelPeer(new QLabel, events) {}
  void setText(std::string_view text) override { label_->setText(withoutAccelerators(text)); }
  void setAlignment(int32_t horizontal, int32_t vertical) override { label_->setAlignment(qtAlignment(horizontal, vertical)); }
  void setWordWrap(bool wrap) override { label_->setWordWrap(wrap); }
  void setColor(std::optional<uint32_t> rgb) override {
    QtControlPeer::setColor(rgb);
    label_->setAutoFillBackground(rgb.has_value());  // a transparent label shows its parent
  }
  void setPicture(std::string_view data, bool stretch, bool center) override {
    QPixmap pixmap;
    // The format is recognised from the data itself. Empty or unreadable data leaves the pixmap
    // null, and setting that clears the picture.
    pixmap.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<uint>(data.size()));
    label_->setPixmap(pixmap);
    // Stretching fills the whole label and doesn't keep the picture's proportions.
    label_->setScaledContents(stretch);
    label_->setAlignment(center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
  }

 private:
  LabelPeer(QLabel* label, ControlEvents& events) : QtControlPeer(label, events), label_(label) {
    // Markup in a caption is shown as typed; left to itself the toolkit would guess and might
    // render it as rich text.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  QLabel* label_;
};

// Push buttons, tool buttons, check boxes and radio buttons: a click is the user's, a
// check state set here is not reported back.
class ButtonPeer final : public QtControlPeer {
 public:
  ButtonPeer(QAbstractButton* button, ControlEvents& events) : QtControlPeer(button, events), button_(button) {
    // The toolkit sends clicked for the user's clicks but not for setChecked. The new check state
    // is reported before the click, so a click handler already finds it, and the relay is asked
    // again in between because the first event may have ended the component.
    QObject::connect(button_, &QAbstractButton::clicked, &relay(), [this, relay = QPointer<Relay>(&relay())] {
      if (!live(relay)) return;
      if (auto* check = qobject_cast<QCheckBox*>(button_)) {
        live(relay)->checkChanged(stateOf(check->checkState()));
      } else if (qobject_cast<QRadioButton*>(button_)) {
        button_->setChecked(true);  // a radio button is unchecked by checking another
        live(relay)->checkChanged(1);
      }
      if (ControlEvents* e = live(relay)) e->clicked();
    });
    // Left on, the toolkit would uncheck the neighbouring radio buttons itself, with no event from
    // here, and would refuse to uncheck the one that is checked. Without it a click on a checked
    // button would uncheck it, which is why the click handler checks it again.
    if (auto* radio = qobject_cast<QRadioButton*>(button_)) radio->setAutoExclusive(false);
  }
  void setText(std::string_view text) override { button_->setText(toQText(text)); }
  void setChecked(int32_t state) override {
    const QSignalBlocker quiet(button_);
    if (auto* check = qobject_cast<QCheckBox*>(button_)) {
      // The third state is switched on by the first 2 and stays on, so from then on the user's
      // clicks can reach it too.
      check->setTristate(state == 2 || check->isTristate());
      check->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
    } else {
      // A push or tool button becomes checkable with its first nonzero state and stays so; before
      // that a zero changes nothing. It has to come first, because setChecked has no effect on a
      // button that isn't checkable.
      button_->setCheckable(button_->isCheckable() || state != 0);
      button_->setChecked(state != 0);
    }
  }
  void setFlat(bool flat) override {
    // Flat is auto-raise on a tool button and its own property on a push button; check boxes and
    // radio buttons ignore it.
    if (auto* tool = qobject_cast<QToolButton*>(button_)) tool->setAutoRaise(flat);
    if (auto* push = qobject_cast<QPushButton*>(button_)) push->setFlat(flat);
  }
  void setDefault(bool isDefault) override {
    if (auto* push = qobject_cast<QPushButton*>(button_)) push->setDefault(isDefault);
  }
  void setPicture(std::string_view data, bool, bool) override {
    QPixmap pixmap;
    pixmap.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<uint>(data.size()));
    button_->setIcon(QIcon(pixmap));
    // Without this the toolkit would scale a large picture down to its default icon size. A null
    // pixmap removes the icon and leaves the size alone.
    if (!pixmap.isNull()) button_->setIconSize(pixmap.size());
  }

 private:
  // The same numbers that setChecked takes: 0 unchecked, 1 checked, 2 partly checked.
  static int32_t stateOf(Qt::CheckState s) { return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0; }
  QAbstractButton* button_;
};

class EditPeer final : public QtControlPeer {
 public:
  explicit EditPeer(ControlEvents& events) : EditPeer(new QLineEdit, events) {}
  void setText(std::string_view text) override {
    const QSignalBlocker quiet(edit_);
    edit_->setText(toQString(text));
  }
  void setReadOnly(bool readOnly) override { edit_->setReadOnly(readOnly); }
  // Zero or less means no limit of the component's own and restores the toolkit's default of
  // 32767. A limit shorter than the present text cuts the text.
  void setMaxLength(int32_t length) override { edit_->setMaxLength(length > 0 ? length : 32767); }
  // Only whether the character is nonzero counts; the mask shown is the toolkit's own.
  void setPasswordChar(char c) override { edit_->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal); }
  void setPlaceholderText(std::string_view text) override { edit_->setPlaceholderText(toQString(text)); }
  void setAlignment(int32_t horizontal, int32_t) override { edit_->setAlignment(qtAlignment(horizontal, tlCenter)); }
  void setSelection(int32_t start, int32_t length) override { edit_->setSelection(start, length); }
  std::pair<int32_t, int32_t> selection() override {
    // With nothing selected the toolkit gives -1 as the start, so the caret's place is told
    // instead: a caret after the third character gives 3 and 0.
    if (!edit_->hasSelectedText()) return {static_cast<int32_t>(edit_->cursorPosition()), 0};
    return {static_cast<int32_t>(edit_->selectionStart()), static_cast<int32_t>(edit_->selectionLength())};
  }

 private:
  EditPeer(QLineEdit* edit, ControlEvents& events) : QtControlPeer(edit, events), edit_(edit) {
    // The textEdited signal comes only from the user's typing, never from setText.
    QObject::connect(edit_, &QLineEdit::textEdited, &relay(), [relay = QPointer<Relay>(&relay())](const QString& text) {
      if (ControlEvents* e = live(relay)) e->textChanged(text.toStdString());
    });
  }
  QLineEdit* edit_;
};

class MemoPeer final : public QtControlPeer {
 public:
  explicit MemoPeer(ControlEvents& events) : MemoPeer(new QPlainTextEdit, events) {}
  void setText(std::string_view text) override {
    // Unlike the edit's signal, the memo's textChanged is also sent when code sets the text, so
    // without the blocker this call would come back as an edit by the user.
    const QSignalBlocker quiet(memo_);
    memo_->setPlainText(toQText(text));
  }
  void setReadOnly(bool readOnly) override { memo_->setReadOnly(readOnly); }
  void setWordWrap(bool wrap) override { memo_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
  void setScrollBars(int32_t bars) override {
    // The bars asked for are shown even when the text fits, and the others never: ssVertical gives
    // a vertical bar and no horizontal one.
    const bool horizontal = bars == ssHorizontal || bars == ssBoth, vertical = bars == ssVertical || bars == ssBoth;
    memo_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  void setSelection(int32_t start, int32_t length) override {
    QTextCursor cursor = memo_->textCursor();
    // The count includes the paragraph end that closes each document, so the last caret place is
    // one less. With "abc" the count is 4 and the end 3; a start of 2 and a length of 5 then
    // select from 2 to 3.
    const int end = memo_->document()->characterCount() - 1;
    cursor.setPosition(std::clamp(start, 0, end));
    cursor.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
  }
  std::pair<int32_t, int32_t> selection() override {
    const QTextCursor cursor = memo_->textCursor();
    // The start is the lower end of the selection, whichever way the user dragged.
    return {static_cast<int32_t>(cursor.selectionStart()), static_cast<int32_t>(cursor.selectionEnd() - cursor.selectionStart())};
  }

 private:
  MemoPeer(QPlainTextEdit* memo, ControlEvents& events) : QtControlPeer(memo, events), memo_(memo) {
    // The signal carries no text, so the whole memo is read and sent with each change. The memo is
    // touched only once live has shown that the component still exists.
    QObject::connect(memo_, &QPlainTextEdit::textChanged, &relay(), [this, relay = QPointer<Relay>(&relay())] {
      if (ControlEvents* e = live(relay)) e->textChanged(fromQText(memo_->toPlainText()));
    });
  }
  QPlainTextEdit* memo_;
};

class ListBoxPeer final : public QtControlPeer {
 public:
  explicit ListBoxPeer(ControlEvents& events) : ListBoxPeer(new QListWidget, events) {}
  void setItems(const std::vector<std::string>& items) override {
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const std::string& item : items) list_->addItem(toQString(item));
  }
  void insertItem(int32_t index, std::string_view text) override {
    const QSignalBlocker quiet(list_);
    list_->insertItem(index, toQString(text));
  }
  void deleteItem(int32_t index) override {
    const QSignalBlocker quiet(list_);
    // Taking an item out hands it to the caller, who has to delete it. An index with no item gives
    // nil, and deleting that does nothing.
    delete list_->takeItem(index);
  }
  void setItemIndex(int32_t index) override {
    const QSignalBlocker quiet(list_);
    // With single selection the row becomes both current and selected. In a multiple selection
    // only the current row moves, and the selected rows stay as they are.
    list_->setCurrentRow(index, list_->selectionMode() == QAbstractItemView::SingleSelection
                                    ? QItemSelectionModel::ClearAndSelect
                                    : QItemSelectionModel::Current);
    if (index < 0) list_->clearSelection();
  }
  void setMultiSelect(bool multi) override {
    list_->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  }
  void setItemSelected(int32_t index, bool selected) override {
    const QSignalBlocker quiet(list_);
    // An index with no item is passed over; itemSelected answers false for it.
    if (QListWidgetItem* item = list_->item(index)) item->setSelected(selected);
  }
  bool itemSelected(int32_t index) override {
    QListWidgetItem* item = list_->item(index);
    return item && item->isSelected();
  }

 private:
  ListBoxPeer(QListWidget* list, ControlEvents& events) : QtControlPeer(list, events), list_(list) {
    // One change of the user's selection is told as two events, the selection first and then a
    // click. The index is the current row, which in a multiple selection needn't be the row that
    // changed.
    QObject::connect(list_, &QListWidget::itemSelectionChanged, &relay(), [this, relay = QPointer<Relay>(&relay())] {
      if (ControlEvents* e = live(relay)) e->selectionChanged(list_->currentRow());
      if (ControlEvents* e = live(relay)) e->clicked();
    });
  }
  QListWidget* list_;
};

class ComboBoxPeer final : public QtControlPeer {
 public:
  explicit ComboBoxPeer(ControlEvents& events) : ComboBoxPeer(new QComboBox, events) {}
  void setText(std::string_view text) override {
    const QSignalBlocker quiet(combo_);
    // A box one can't type in has no text of its own to set; its text follows the item index.
    if (combo_->isEditable()) combo_->setEditText(toQString(text));
  }
  void setItems(const std::vector<std::string>& items) override {
    const QSignalBlocker quiet(combo_);
    // Clearing the list also changes the edit line, so what the user typed is saved here and put
    // back at the end.
    const QString text = combo_->currentText();
    combo_->clear();
    for (const std::string& item : items) combo_->addItem(toQString(item));
    // The toolkit may select the first item added to an empty box. This leaves none selected, so
    // an index that should hold after new items has to be set again.
    combo_->setCurrentIndex(-1);
    if (combo_->isEditable()) combo_->setEditText(text);
  }
  void insertItem(int32_t index, std::string_view text) override {
    const QSignalBlocker quiet(combo_);
    const QString edit = combo_->currentText();
    const int current = combo_->currentIndex();
    combo_->insertItem(index, toQString(text));
    // The same guard as in setItems: a first item must not become selected just by being inserted.
    if (current < 0) combo_->setCurrentIndex(-1);
    if (combo_->isEditable()) combo_->setEditText(edit);
  }
  void deleteItem(int32_t index) override {
    const QSignalBlocker quiet(combo_);
    combo_->removeItem(index);
  }
  void setItemIndex(int32_t index) override {
    const QSignalBlocker quiet(combo_);
    combo_->setCurrentIndex(index);
  }
  // Shown in the edit line of a combo box one may type in, else in the box itself.
  void setPlaceholderText(std::string_view text) override {
    combo_->setPlaceholderText(toQString(text));
    if (QLineEdit* edit = combo_->lineEdit()) edit->setPlaceholderText(combo_->placeholderText());
  }
  void setComboStyle(int32_t style) override {
    const QSignalBlocker quiet(combo_);
    // Only csDropDownList forbids typing; csSimple is shown like csDropDown.
    combo_->setEditable(style == csDropDown || style == csSimple);
    if (QLineEdit* edit = combo_->lineEdit()) {
      // Turning editing on makes a new edit line that knows nothing of an earlier placeholder, so
      // it is handed over again.
      edit->setPlaceholderText(combo_->placeholderText());
      relay().watch(edit);
      QObject::connect(edit, &QLineEdit::textEdited, &relay(), [relay = QPointer<Relay>(&relay())](const QString& text) {
        if (ControlEvents* e = live(relay)) e->textChanged(text.toStdString());
      }, Qt::UniqueConnection);
    }
  }

 private:
  ComboBoxPeer(QComboBox* combo, ControlEvents& events) : QtControlPeer(combo, events), combo_(combo) {
    // The activated signal is sent for the user's choice only, also when the same item is chosen
    // again; an index set by code stays silent.
    QObject::connect(combo_, &QComboBox::activated, &relay(), [relay = QPointer<Relay>(&relay())](int index) {
      if (ControlEvents* e = live(relay)) e->selectionChanged(index);
      if (ControlEvents* e = live(relay)) e->clicked();
    });
  }
  QComboBox* combo_;
};

class StatusBarPeer final : public QtControlPeer {
 public:
  explicit StatusBarPeer(ControlEvents& events) : QtControlPeer(new QFrame, events) {}
  void setPanels(const std::vector<StatusPanelSpec>& panels, bool simple, std::string_view simpleText) override {
    // Deletes the labels but leaves their dangling pointers in the list, so the list must be
    // cleared before place runs.
    qDeleteAll(labels_);
    labels_.clear();
    if (simple) {
      addLabel(simpleText, taLeftJustify);
    } else {
      // The width travels on the label itself as a property, which place reads. The simple text's
      // label goes without one, since it is the last panel and fills the bar.
      for (const StatusPanelSpec& panel : panels) addLabel(panel.Text, panel.Alignment)->setProperty("panelWidth", panel.Width);
    }
    place();
  }
  void setBounds(const Rect& b) override {
    QtControlPeer::setBounds(b);
    place();
  }

 private:
  QLabel* addLabel(std::string_view text, int32_t alignment) {
    auto* label = new QLabel(toQText(text), widget());
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(qtAlignment(alignment, tlCenter));
    // A child made after its parent was shown stays hidden until it is shown itself.
    label->show();
    labels_.push_back(label);
    return label;
  }
  // Each panel has its width; the last one takes what is left.
  void place() {
    int left = 0;
    const int height = widget()->height();
    for (int i = 0; i < labels_.size(); ++i) {
      const bool last = i + 1 == labels_.size();
      // In a bar 300 wide, panels of 100, 50 and 80 lie at 0, 100 and 150, and the last is 150
      // wide, not 80. If the earlier ones already overrun the bar, the last gets zero.
      const int width = last ? std::max(widget()->width() - left, 0) : labels_[i]->property("panelWidth").toInt();
      labels_[i]->setGeometry(left, 0, width, height);
      left += width;
    }
  }
  QList<QLabel*> labels_;
};

// The tabs along the top; the sheets are the component's own child controls below them.
class PageControlPeer final : public QtControlPeer {
 public:
  explicit PageControlPeer(ControlEvents& events) : PageControlPeer(new QWidget, events) {}
  void setTabs(const std::vector<std::string>& tabs, int32_t index) override {
    // Removing, adding and choosing tabs each may change the current one, and the tab bar reports
    // this for code as it does for the user. The blocker keeps the component from hearing of the
    // steps in between.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (const std::string& tab : tabs) tabs_->addTab(toQText(tab));
    tabs_->setCurrentIndex(index);
  }
  void setBounds(const Rect& b) override {
    QtControlPeer::setBounds(b);
    // The bar spans the full width at its natural height and covers nothing below that.
    tabs_->setGeometry(0, 0, std::max(b.Width, 0), tabs_->sizeHint().height());
  }

 private:
  PageControlPeer(QWidget* widget, ControlEvents& events) : QtControlPeer(widget, events), tabs_(new QTabBar(widget)) {
    // Tabs keep the width of their captions instead of stretching to fill the bar.
    tabs_->setExpanding(false);
    QObject::connect(tabs_, &QTabBar::currentChanged, &relay(), [relay = QPointer<Relay>(&relay())](int index) {
      if (ControlEvents* e = live(relay)) e->selectionChanged(index);
    });
  }
  QTabBar* tabs_;
};

}  // namespace

// The caller owns the peer, and the result is never nil.
std::unique_ptr<ControlPeer> makeControlPeer(ControlKind kind, ControlEvents& events) {
  switch (kind) {
    case ControlKind::Container: return std::make_unique<ContainerPeer>(events);
    case ControlKind::ScrollBox: return std::make_unique<ScrollBoxPeer>(events);
    case ControlKind::Panel: return std::make_unique<PanelPeer>(events);
    case ControlKind::GroupBox: return std::make_unique<GroupBoxPeer>(events);
    case ControlKind::Label:
    case ControlKind::Image: return std::make_unique<LabelPeer>(events);
    case ControlKind::Button: return std::make_unique<ButtonPeer>(new QPushButton, events);
    case ControlKind::SpeedButton: return std::make_unique<ButtonPeer>(new QToolButton, events);
    case ControlKind::CheckBox: return std::make_unique<ButtonPeer>(new QCheckBox, events);
    case ControlKind::RadioButton: return std::make_unique<ButtonPeer>(new QRadioButton, events);
    case ControlKind::Edit: return std::make_unique<EditPeer>(events);
    case ControlKind::Memo: return std::make_unique<MemoPeer>(events);
    case ControlKind::ListBox: return std::make_unique<ListBoxPeer>(events);
    case ControlKind::ComboBox: return std::make_unique<ComboBoxPeer>(events);
    case ControlKind::StatusBar: return std::make_unique<StatusBarPeer>(events);
    case ControlKind::PageControl: return std::make_unique<PageControlPeer>(events);
  }
  // A value outside the enumeration still gets a working bare widget.
  return std::make_unique<ContainerPeer>(events);
}

}  // namespace gui::qt
