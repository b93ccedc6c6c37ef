#include "apps/scriptel/run_stop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/rtl/exceptions.h"
#include "script_component/delphi_runner.h"
#include "script_component/scripter.h"

namespace scriptel {
namespace {

using Clock = std::chrono::steady_clock;

// How long a stop may take before the process ends without the run's cooperation.
constexpr auto kGracePeriod = std::chrono::seconds(2);

// What the signal handler may touch: one process has one set of handlers.
int signalPipe = -1;
std::atomic<int> signalsSeen{0};  // lock-free, so safe in a handler
std::atomic<int> firstSignal{0};  // for a run that ends before the watcher has woken
static_assert(std::atomic<int>::is_always_lock_free);

RunStop::Reason reasonOf(int signo) {
  return signo == SIGTERM ? RunStop::Reason::Terminated : RunStop::Reason::Interrupted;
}

constexpr char kInterruptedAgain[] = "\nscriptel: interrupted\n";

// Async-signal-safe: counts, and wakes the watcher, which does the rest.
void onSignal(int signo) {
  if (signalsSeen.fetch_add(1) > 0) {
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, kInterruptedAgain, sizeof kInterruptedAgain - 1);
    ::_exit(128 + signo);
  }
  firstSignal = signo;
  const unsigned char byte = static_cast<unsigned char>(signo);
  [[maybe_unused]] ssize_t n = ::write(signalPipe, &byte, 1);
}

void installHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  // No SA_RESTART: a question waiting on the terminal gives up, and the run can stop.
  action.sa_flags = 0;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

int milliseconds(Clock::duration d) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + 1;
}

}  // namespace

RunStop::RunStop(Limits limits, std::function<void()> cleanUp) : limits_(limits), cleanUp_(std::move(cleanUp)) {
  if (::pipe2(wakeUp_, O_CLOEXEC) != 0) throw rtl::EInOutError("cannot watch for Ctrl-C: pipe failed");
  signalPipe = wakeUp_[1];
  signalsSeen = 0;
  firstSignal = 0;
  // The watcher must not take the signals: they are to interrupt what the run waits for.
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  watcher_ = std::thread([this] { watch(); });
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  installHandlers(&onSignal);
}

RunStop::~RunStop() {
  installHandlers(SIG_DFL);
  const unsigned char quit = 0;
  [[maybe_unused]] ssize_t n = ::write(wakeUp_[1], &quit, 1);
  watcher_.join();
  signalPipe = -1;
  ::close(wakeUp_[0]);
  ::close(wakeUp_[1]);
}

void RunStop::watch() {
  std::optional<Clock::time_point> deadline;
  if (limits_.timeoutSeconds > 0)
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(limits_.timeoutSeconds));
  std::optional<Clock::time_point> graceEnds;
  for (;;) {
    std::optional<Clock::time_point> next = graceEnds ? graceEnds : deadline;
    pollfd wake{wakeUp_[0], POLLIN, 0};
    const int ready = ::poll(&wake, 1, next ? milliseconds(*next - Clock::now()) : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) {
      unsigned char byte = 0;
      if (::read(wakeUp_[0], &byte, 1) != 1 || byte == 0) return;  // the run is over
      request(reasonOf(byte));
    } else if (graceEnds && Clock::now() >= *graceEnds) {
      forceExit();
    } else if (deadline && Clock::now() >= *deadline) {
      deadline.reset();
      request(Reason::TimedOut);
    } else {
      continue;
    }
    if (!graceEnds && reason_ != Reason::None) graceEnds = Clock::now() + kGracePeriod;
  }
}

void RunStop::request(Reason reason) {
  std::lock_guard guard(lock_);
  if (reason_ != Reason::None) return;
  reason_ = reason;
  if (!runner_) return;  // Prepared stops the run before it starts
  try {
    runner_->Terminate();
  } catch (...) {
    // Terminate raises on the calling thread once the stop is set; here that is no error.
  }
  if (wake_) wake_();
}

void RunStop::forceExit() {
  std::fflush(stdout);
  const std::optional<int> status = report();
  if (cleanUp_) cleanUp_();
  ::_exit(status.value_or(1));
}

void RunStop::Prepared(script_component::TQzScripter& scripter) {
  auto* runner = dynamic_cast<script_component::TDelphiRunner*>(scripter.Runner());
  if (!runner || !runner->Program()) return;
  runner->Program()->FFinallyOnStop = true;
  if (limits_.maxSteps > 0) runner->Program()->SetStepLimit(limits_.maxSteps);
  std::lock_guard guard(lock_);
  if (reason_ != Reason::None)
    throw rtl::EAbort(std::string(rtl::messageText(rtl::Msg::SOperationAborted)));
  runner_ = runner;
}

void RunStop::Finished(script_component::TQzScripter&) noexcept { detach(); }

void RunStop::attach(script_component::TQzScripter& scripter, void (*wake)()) {
  auto* runner = dynamic_cast<script_component::TDelphiRunner*>(scripter.Runner());
  std::lock_guard guard(lock_);
  runner_ = runner && runner->Program() ? runner : nullptr;
  wake_ = wake;
}

void RunStop::detach() noexcept {
  std::lock_guard guard(lock_);
  noteStepLimit();
  runner_ = nullptr;
  wake_ = nullptr;
}

void RunStop::noteStepLimit() noexcept {
  if (runner_ && runner_->Program() && runner_->Program()->FStepLimitReached && reason_ == Reason::None)
    reason_ = Reason::StepLimit;
}

bool RunStop::stopping() {
  std::lock_guard guard(lock_);
  noteStepLimit();
  return reason_ != Reason::None;
}

RunStop::Serving::Serving(RunStop& stop, script_component::TQzScripter& scripter, void (*wake)()) : stop_(stop) {
  stop_.attach(scripter, wake);
}

RunStop::Serving::~Serving() { stop_.detach(); }

std::optional<int> RunStop::report() const {
  std::string message;
  int status = 0;
  Reason reason = reason_;
  // A signal that ended what the run waited for, while the watcher had yet to wake.
  if (reason == Reason::None && firstSignal != 0) reason = reasonOf(firstSignal);
  switch (reason) {
    case Reason::None: return std::nullopt;
    case Reason::Interrupted: message = "interrupted", status = 130; break;
    case Reason::Terminated: message = "terminated", status = 143; break;
    case Reason::TimedOut: {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", limits_.timeoutSeconds);
      message = std::string("stopped after ") + seconds + " seconds (--timeout)", status = 124;
      break;
    }
    case Reason::StepLimit:
      message = "stopped after " + std::to_string(limits_.maxSteps) + " steps (--max-steps)", status = 124;
      break;
  }
  std::fprintf(stderr, "scriptel: %s\n", message.c_str());
  return status;
}

}  // namespace scriptel
