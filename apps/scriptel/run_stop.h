// Ends a running script cleanly when asked from outside: Ctrl-C or SIGTERM, a time limit,
// a step limit. Each becomes the runner's stop request (Terminate); the open finally parts
// of the run still run (so files are flushed and closed), then the run returns and the
// command says why it ended. A second signal ends the process at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "script_component/scripter_run.h"

namespace script_component {
class TDelphiRunner;
}

namespace scriptel {

class RunStop final : public script_component::RunObserver {
 public:
  enum class Reason { None, Interrupted, Terminated, TimedOut, StepLimit };
  struct Limits {
    double timeoutSeconds = 0;  // 0: none
    int64_t maxSteps = 0;       // instructions of the main program; 0: none
  };

  // Catches SIGINT and SIGTERM and starts the watcher until destruction. When a stop does
  // not take within a grace period (the script is blocked in a native call, or loops in
  // a unit), the process ends with the stop's status; cleanUp runs first.
  RunStop(Limits limits, std::function<void()> cleanUp);
  RunStop(const RunStop&) = delete;
  RunStop& operator=(const RunStop&) = delete;
  ~RunStop();

  // A stop asked for before the main block starts ends the run at once (silent abort).
  void Prepared(script_component::TQzScripter& scripter) override;
  void Finished(script_component::TQzScripter& scripter) noexcept override;

  // While the command serves the script's forms after its main block: a stop reaches the
  // event handler that runs then (its finally parts run), and wake, called on the watcher
  // thread, ends the wait for the next event. The scripter must live longer than this.
  class Serving {
   public:
    Serving(RunStop& stop, script_component::TQzScripter& scripter, void (*wake)());
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
    ~Serving();

   private:
    RunStop& stop_;
  };

  // Whether the run is to end: a stop was asked for, or a handler reached the step limit.
  bool stopping();

  // When the run was stopped: writes why on stderr and gives the exit status.
  std::optional<int> report() const;

 private:
  void watch();
  void request(Reason reason);
  void attach(script_component::TQzScripter& scripter, void (*wake)());
  void detach() noexcept;
  // Takes the step limit as the reason once the program has reached it; under lock_.
  void noteStepLimit() noexcept;
  [[noreturn]] void forceExit();

  Limits limits_;
  std::function<void()> cleanUp_;
  std::mutex lock_;  // guards runner_, wake_ and the first setting of reason_
  script_component::TDelphiRunner* runner_ = nullptr;
  void (*wake_)() = nullptr;
  std::atomic<Reason> reason_{Reason::None};
  int wakeUp_[2] = {-1, -1};  // the signal handler and the destructor write here
  std::thread watcher_;
};

}  // namespace scriptel
