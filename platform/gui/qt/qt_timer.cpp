#include "platform/gui/qt/qt_timer.h"

#include <QPointer>
#include <QTimer>

namespace gui::qt {
namespace {

class QtTimerPeer final : public TimerPeer {
 public:
  explicit QtTimerPeer(TimerEvents& events) : events_(&events), timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
      if (events_) events_->timeout();  // may free this peer: nothing follows
    });
  }
  ~QtTimerPeer() override {
    events_ = nullptr;
    if (!timer_) return;
    timer_->stop();
    timer_->disconnect();
    // The timer's handler may be what frees the timer.
    timer_->deleteLater();
  }

  void start(uint32_t interval) override { timer_->start(static_cast<int>(std::min<uint32_t>(interval, INT32_MAX))); }
  void stop() override { timer_->stop(); }

 private:
  TimerEvents* events_;
  QPointer<QTimer> timer_;
};

}  // namespace

std::unique_ptr<TimerPeer> makeTimerPeer(TimerEvents& events) { return std::make_unique<QtTimerPeer>(events); }

}  // namespace gui::qt
