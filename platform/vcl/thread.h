// TThread: a real thread that runs Execute (here the OnExecute event, which event linking
// binds to a script routine); Synchronize runs a method on the main thread, which takes
// such calls while it waits in WaitFor or whenever it calls CheckSynchronize.
#pragma once

#include <cstdint>
#include <exception>
#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <thread>

#include "platform/vcl/events.h"
#include "platform/vcl/object.h"

namespace vcl {

class TThreadRegistry;

enum class TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// The thread the library was loaded on, as the operating system numbers it.
uint32_t MainThreadID() noexcept;
void SetMainThreadID(uint32_t Value) noexcept;
bool onMainThread() noexcept;

// Runs the calls that threads have queued by Synchronize; on the main thread only. Whether
// any ran.
bool CheckSynchronize();
// Called when a thread queues a call, so that an event loop can run CheckSynchronize.
void SetWakeMainThread(void (*Wake)()) noexcept;

class TThread : public TObject {
  VCL_CLASS
 public:
  explicit TThread(bool CreateSuspended);
  // Terminates the thread, lets a suspended one run to its end, and waits for it.
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts a thread that was created suspended; EThread when it already runs.
  void Resume();
  // Only a thread that has not started can be held back: EThread otherwise.
  void Suspend();
  // Asks the thread to stop: Terminated turns true; Execute decides when to end.
  void Terminate() noexcept;
  // Waits until the thread ends (on the main thread taking its Synchronize calls
  // meanwhile) and returns ReturnValue. EThread when the thread waits for itself.
  int32_t WaitFor();
  // Runs Method on the main thread and waits for it; an exception it raises comes back
  // here. On the main thread Method runs at once.
  void Synchronize(const std::function<void()>& Method);
  void Synchronize(TThreadMethod Method);

  bool Terminated() const noexcept;
  bool Suspended() const noexcept;
  void SetSuspended(bool Value);
  bool Finished() const noexcept;
  TThreadPriority Priority() const noexcept { return FPriority; }
  // Kept only: the platform does not let a process raise its threads' priority.
  void SetPriority(TThreadPriority Value) noexcept { FPriority = Value; }
  uintptr_t Handle() const noexcept;
  uint32_t ThreadID() const noexcept;
  // What Execute raised, or nothing; as an exception object (owned by the thread), or nil.
  std::exception_ptr FatalException() const;
  TObject* FatalExceptionObject() const;

  bool FreeOnTerminate = false;
  int32_t ReturnValue = 0;
  TNotifyEvent OnExecute;
  TNotifyEvent OnTerminate;

  // The thread's work: the OnExecute handler with the thread as Sender.
  virtual void Execute();
  // After Execute: OnTerminate, on the main thread.
  virtual void DoTerminate();

 private:
  void run();
  void start();

  friend void TerminateThreads(std::span<TThread* const>) noexcept;
  friend void WaitForThreads(std::span<TThread* const>, const std::function<void()>&);

  TThreadRegistry& FRegistry;  // the engine's, which outlives every thread in it
  std::thread FThread;
  bool FStarted = false;
  bool FFinished = false;
  std::atomic<bool> FTerminated{false};
  std::atomic<uint32_t> FThreadID{0};
  TThreadPriority FPriority = TThreadPriority::tpNormal;
  std::exception_ptr FFatalException;
  mutable std::unique_ptr<TObject> FFatalObject;
};

// Whether the calling thread is running a TThread's Execute: what it raises there is the
// thread's FatalException, not an error for anyone to report.
bool InThreadExecute() noexcept;

// Of the given threads, those that still exist: Terminate; and wait until each has ended,
// on the main thread taking the Synchronize calls meanwhile. A thread freed meanwhile (its
// FreeOnTerminate) counts as ended. While they run, nudge is called now and then (to repeat
// a stop request that a routine starting late, or a synchronized one, has cleared).
void TerminateThreads(std::span<TThread* const> which) noexcept;
void WaitForThreads(std::span<TThread* const> which, const std::function<void()>& nudge);

// Terminates every thread still running and waits for them; the threads that nobody freed
// are freed. The engine's stop does this, so no thread outlives the scripts that made it.
void StopAllThreads() noexcept;

}  // namespace vcl
