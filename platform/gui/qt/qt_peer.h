// The toolkit's side of a control: one widget, the relay that carries its signals and
// events to the component, and the settings every kind shares. Kinds override what they use.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/gui/gui_module.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;

namespace gui::qt {

// Carries a widget's signals and events to its component until the peer goes. The peer may
// go while one of them is delivered (a handler frees its form), so the relay outlives it
// and is deleted from the event loop.
class Relay : public QObject {
 public:
  explicit Relay(ControlEvents* events) : events_(events) {}
  ControlEvents* events() const noexcept { return events_; }
  void detach() noexcept { events_ = nullptr; }
  // Watches a widget's keys, mouse and focus (a composite widget's inner ones too).
  void watch(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool keyEvent(QObject* watched, QKeyEvent* event);
  void mouseEvent(QMouseEvent* event, QWidget* widget);

  ControlEvents* events_;
  bool resending_ = false;  // a changed character being typed in place of the one pressed
};

class QtControlPeer : public virtual ControlPeer {
 public:
  QtControlPeer(QWidget* widget, ControlEvents& events);
  ~QtControlPeer() override;

  QWidget* widget() const noexcept { return widget_; }
  // Where children go; a window's client area, a scroll box's inner widget.
  virtual QWidget* container() const noexcept { return widget_; }
  Relay& relay() const noexcept { return *relay_; }

  void setParent(ControlPeer* parent) override;
  void setBounds(const Rect& bounds) override;
  void setVisible(bool visible) override;
  void setEnabled(bool enabled) override;
  void setText(std::string_view text) override;
  void setFont(const FontSpec& font) override;
  void setColor(std::optional<uint32_t> rgb) override;
  void setCursor(int32_t cursor) override;
  void setHint(std::string_view hint) override;
  void setFocus() override;
  bool focused() override;
  void bringToFront() override;
  void sendToBack() override;
  void repaint() override;
  std::pair<int32_t, int32_t> clientToScreen(int32_t x, int32_t y) override;
  std::pair<int32_t, int32_t> preferredSize() override;
  void* nativeHandle() override { return widget_.data(); }
  void setTabStop(bool tabStop) override;

  void setAlignment(int32_t, int32_t) override {}
  void setWordWrap(bool) override {}
  void setReadOnly(bool) override {}
  void setMaxLength(int32_t) override {}
  void setPasswordChar(char) override {}
  void setPlaceholderText(std::string_view) override {}
  void setScrollBars(int32_t) override {}
  void setSelection(int32_t, int32_t) override {}
  std::pair<int32_t, int32_t> selection() override { return {0, 0}; }
  void setChecked(int32_t) override {}
  void setFlat(bool) override {}
  void setDefault(bool) override {}
  void setItems(const std::vector<std::string>&) override {}
  void insertItem(int32_t, std::string_view) override {}
  void deleteItem(int32_t) override {}
  void setItemIndex(int32_t) override {}
  void setMultiSelect(bool) override {}
  void setItemSelected(int32_t, bool) override {}
  bool itemSelected(int32_t) override { return false; }
  void setComboStyle(int32_t) override {}
  void setFrame(int32_t, int32_t, int32_t, int32_t, bool) override {}
  void setPicture(std::string_view, bool, bool) override {}
  void setPanels(const std::vector<StatusPanelSpec>&, bool, std::string_view) override {}
  void setTabs(const std::vector<std::string>&, int32_t) override {}
  void setScrollRange(int32_t, int32_t) override {}

 protected:
  // The events of the component, while it is there.
  ControlEvents* events() const noexcept { return relay_->events(); }

 private:
  QPointer<QWidget> widget_;
  QPointer<Relay> relay_;
};

QString toQString(std::string_view text);
QColor toQColor(uint32_t rgb);  // 0xRRGGBB, opaque
// Windows breaks lines with "\r\n"; the toolkit with "\n".
QString toQText(std::string_view text);
std::string fromQText(const QString& text);

}  // namespace gui::qt
