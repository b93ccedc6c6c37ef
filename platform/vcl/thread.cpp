/*
 * Runs each TThread on a std::thread and carries calls from those threads to the main one.
 * Synchronize queues a record that lives on the caller's stack, wakes the main thread and sleeps
 * until the record is marked done; the main thread empties the queue from CheckSynchronize,
 * WaitFor or WaitForThreads. The registry's lock covers the queue, the list of live threads and
 * their started and finished flags, and it is released around queued calls because they may come
 * back for it.
 */
#include "platform/vcl/thread.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/gui/gui_loader.h"
#include "platform/rtl/engine_context.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/exception_objects.h"

namespace vcl {

namespace {

// Captured when the library is loaded, as the main thread is defined.
const std::thread::id kLoadThread = std::this_thread::get_id();
const uint32_t kLoadThreadID = static_cast<uint32_t>(::gettid());

thread_local bool tInExecute = false;

// Lives on the stack of the thread blocked in Synchronize. Error is written before Done is set
// under the lock, so a waiter that sees Done also sees Error.
struct SyncCall {
  const std::function<void()>* Method = nullptr;
  std::exception_ptr Error;
  bool Done = false;
};

// By default a queued call wakes the toolkit's loop, in whichever loop the main thread waits
// (a form's, a modal one's), which then runs it.
void wakeEventLoop() {
  if (gui::GuiModule* module = gui::loadedModule()) module->post([] { CheckSynchronize(); });
}

// The engine's threads and the calls they wait to have run on the main thread; one lock
// guards both and the threads' finished flags, one condition tells of every change.
}  // namespace

class TThreadRegistry {
 public:
  TThreadRegistry() = default;
  TThreadRegistry(const TThreadRegistry&) = delete;
  TThreadRegistry& operator=(const TThreadRegistry&) = delete;
  ~TThreadRegistry() { stopAll(); }

  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<SyncCall*> Calls;
  std::vector<TThread*> Live;
  bool Stopping = false;
  std::atomic<uint32_t> MainID{kLoadThreadID};
  std::atomic<void (*)()> Wake{&wakeEventLoop};

  // Runs the queued calls; the lock is held on entry and on return.
  bool runCalls(std::unique_lock<std::mutex>& held) {
    bool ran = false;
    while (!Calls.empty()) {
      SyncCall* call = Calls.front();
      Calls.pop_front();
      held.unlock();
      try {
        (*call->Method)();
      } catch (...) {
        call->Error = std::current_exception();
      }
      held.lock();
      // Once the lock is next released the waiter may return and its record is gone, so nothing
      // touches call after this.
      call->Done = true;
      ran = true;
      Changed.notify_all();
    }
    return ran;
  }

  void stopAll() noexcept {
    std::vector<TThread*> left;
    {
      std::lock_guard guard(Lock);
      Stopping = true;
      // Emptying Live here lets the destructors, which take the lock themselves, run outside it.
      left.swap(Live);
    }
    // All are asked to stop before the first is waited for, so they wind down side by side.
    for (TThread* t : left) t->Terminate();
    for (TThread* t : left) delete t;
  }
};

namespace {

TThreadRegistry& threads() { return rtl::engine().part<TThreadRegistry>(); }

[[noreturn]] void raiseThreadError(int code) {
  char buffer[256];
  std::string text(rtl::messageText(rtl::Msg::SThreadError));
  text.replace(text.find("%s"), 2, strerror_r(code, buffer, sizeof buffer));
  throw EThread(messageWithNumber(text, code));
}

}  // namespace

uint32_t MainThreadID() noexcept { return threads().MainID.load(); }
void SetMainThreadID(uint32_t Value) noexcept { threads().MainID.store(Value); }
// Compares with the loading thread, so SetMainThreadID alters the number reported but not which
// thread may run queued calls.
bool onMainThread() noexcept { return std::this_thread::get_id() == kLoadThread; }

bool CheckSynchronize() {
  if (!onMainThread()) return false;
  TThreadRegistry& all = threads();
  std::unique_lock held(all.Lock);
  return all.runCalls(held);
}

void SetWakeMainThread(void (*Wake)()) noexcept { threads().Wake.store(Wake); }

void StopAllThreads() noexcept { threads().stopAll(); }

void TerminateThreads(std::span<TThread* const> which) noexcept {
  TThreadRegistry& all = threads();
  std::lock_guard guard(all.Lock);
  // The pointer is looked up before it is used: a freed thread has left Live, and the held lock
  // keeps a listed one from freeing itself meanwhile.
  for (TThread* t : which)
    if (std::ranges::find(all.Live, t) != all.Live.end()) t->Terminate();
}

void WaitForThreads(std::span<TThread* const> which, const std::function<void()>& nudge) {
  constexpr auto kNudgeInterval = std::chrono::milliseconds(10);
  TThreadRegistry& all = threads();
  const bool main = onMainThread();
  std::unique_lock held(all.Lock);
  auto running = [&](TThread* t) {
    // The lookup in Live comes first, since t may already be freed. A suspended thread does not
    // count as running.
    return std::ranges::find(all.Live, t) != all.Live.end() && t->FStarted && !t->FFinished;
  };
  while (std::ranges::any_of(which, running)) {
    if (main && all.runCalls(held)) continue;
    held.unlock();
    nudge();
    held.lock();
    // The thread may have ended while nudge ran unlocked, and that signal is past, so the test is
    // repeated before sleeping. The timeout brings the next nudge about 10 ms later even if
    // nothing changes.
    if (std::ranges::any_of(which, running)) all.Changed.wait_for(held, kNudgeInterval);
  }
}

const TClass& TThread::staticClass() {
  static const TClass info("TThread", &TObject::staticClass(), nullptr,
                           {publishedProperty<&TThread::OnExecute, &TThread::OnExecute>("OnExecute"),
                            publishedProperty<&TThread::OnTerminate, &TThread::OnTerminate>("OnTerminate"),
                            accessorProperty<bool, [](const TObject* o) { return static_cast<const TThread*>(o)->Terminated(); }>(
                                "Terminated"),
                            publishedProperty<&TThread::ReturnValue, &TThread::ReturnValue>("ReturnValue"),
                            accessorProperty<TObject*, [](const TObject* o) {
                              return static_cast<const TThread*>(o)->FatalExceptionObject();
                            }>("FatalException")});
  return info;
}

TThread::TThread(bool CreateSuspended) : FRegistry(threads()) {
  TThreadRegistry& all = FRegistry;
  {
    std::lock_guard guard(all.Lock);
    all.Live.push_back(this);
  }
  if (!CreateSuspended) start();
}

TThread::~TThread() {
  Terminate();
  // A thread that never started has nothing to join and is just taken off the list.
  if (FThread.joinable()) {
    if (FThread.get_id() == std::this_thread::get_id()) FThread.detach();  // freed on its own end
    else {
      // Waiting here first keeps the main thread serving Synchronize calls; a bare join would
      // deadlock with a thread blocked in one.
      WaitFor();
      FThread.join();
    }
  }
  TThreadRegistry& all = FRegistry;
  std::lock_guard guard(all.Lock);
  std::erase(all.Live, this);
}

void TThread::start() {
  TThreadRegistry& all = FRegistry;
  {
    std::lock_guard guard(all.Lock);
    // Test and set share one lock, so of two simultaneous starts one raises.
    if (FStarted) raiseThreadError(EINVAL);
    FStarted = true;
  }
  try {
    FThread = std::thread([this] { run(); });
  } catch (const std::system_error& e) {
    std::lock_guard guard(all.Lock);
    // With FStarted false again, WaitFor returns at once instead of waiting for a thread that does
    // not exist.
    FStarted = false;
    FFinished = true;
    std::string text(rtl::messageText(rtl::Msg::SThreadCreateError));
    text.replace(text.find("%s"), 2, e.what());
    throw EThread(text);
  }
}

void TThread::run() {
  FThreadID.store(static_cast<uint32_t>(::gettid()));
  tInExecute = true;
  // An exception leaving a std::thread's function would end the process, so it is kept for
  // FatalException instead.
  try {
    Execute();
  } catch (...) {
    std::lock_guard guard(FRegistry.Lock);
    FFatalException = std::current_exception();
  }
  tInExecute = false;
  try {
    DoTerminate();
  } catch (...) {
  }
  TThreadRegistry& all = FRegistry;
  bool freeSelf = false;
  {
    std::lock_guard guard(all.Lock);
    // Set after DoTerminate, so a WaitFor on a running thread returns only once OnTerminate has
    // run.
    FFinished = true;
    // Decided under the lock that stopAll holds to set Stopping: either the thread leaves Live and
    // frees itself, or stopAll's list frees it.
    freeSelf = FreeOnTerminate && !all.Stopping;
    if (freeSelf) std::erase(all.Live, this);  // so that a stop cannot free it too
    all.Changed.notify_all();
  }
  if (freeSelf) delete this;
}

void TThread::Execute() { OnExecute(this); }

void TThread::DoTerminate() {
  // With no handler set, the thread ends without needing the main thread.
  if (OnTerminate.Code) Synchronize([this] { OnTerminate(this); });
}

void TThread::Resume() {
  bool started;
  {
    std::lock_guard guard(FRegistry.Lock);
    started = FStarted;
  }
  if (started) raiseThreadError(EINVAL);
  start();
}

void TThread::Suspend() {
  std::lock_guard guard(FRegistry.Lock);
  if (FStarted) raiseThreadError(EINVAL);
}

void TThread::Terminate() noexcept { FTerminated.store(true); }
bool TThread::Terminated() const noexcept { return FTerminated.load(); }

bool TThread::Suspended() const noexcept {
  std::lock_guard guard(FRegistry.Lock);
  return !FStarted;
}

void TThread::SetSuspended(bool Value) {
  // Setting false on a started thread does nothing, where Resume would raise.
  if (Value) Suspend();
  else if (Suspended()) Resume();
}

bool TThread::Finished() const noexcept {
  std::lock_guard guard(FRegistry.Lock);
  return FFinished;
}

uintptr_t TThread::Handle() const noexcept {
  // Zero before the start and after a join or detach. The cast is needed because native_handle is
  // not a const member.
  return FThread.joinable() ? static_cast<uintptr_t>(const_cast<std::thread&>(FThread).native_handle()) : 0;
}
uint32_t TThread::ThreadID() const noexcept { return FThreadID.load(); }

std::exception_ptr TThread::FatalException() const {
  std::lock_guard guard(FRegistry.Lock);
  return FFatalException;
}

TObject* TThread::FatalExceptionObject() const {
  std::lock_guard guard(FRegistry.Lock);
  // Built on the first request and kept, so later calls return the same object; null while no
  // exception is stored.
  if (!FFatalObject && FFatalException) FFatalObject.reset(MakeExceptionObject(FFatalException));
  return FFatalObject.get();
}

bool InThreadExecute() noexcept { return tInExecute; }

int32_t TThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id())
    raiseThreadError(EINVAL);
  TThreadRegistry& all = FRegistry;
  std::unique_lock held(all.Lock);
  // A thread held suspended would not finish by itself, so ReturnValue comes back as it stands.
  if (!FStarted) return ReturnValue;
  bool main = onMainThread();
  while (!FFinished) {
    // The main thread serves the queue before it sleeps, as the awaited thread may be blocked in
    // Synchronize, the one for OnTerminate included.
    if (main && all.runCalls(held)) continue;
    all.Changed.wait(held);
  }
  return ReturnValue;
}

void TThread::Synchronize(const std::function<void()>& Method) {
  // Queued from here, the call would wait for the very thread that is to run it.
  if (onMainThread()) {
    Method();
    return;
  }
  TThreadRegistry& all = FRegistry;
  SyncCall call;
  call.Method = &Method;
  std::unique_lock held(all.Lock);
  all.Calls.push_back(&call);
  // Reaches a main thread asleep in WaitFor; the wake below is for one in its event loop.
  all.Changed.notify_all();
  // The toolkit takes locks of its own to queue the wake: not under this one.
  held.unlock();
  if (void (*wake)() = all.Wake.load()) wake();
  held.lock();
  // The call may have run while the lock was free; the predicate is tested before sleeping, so
  // that is noticed.
  all.Changed.wait(held, [&] { return call.Done; });
  held.unlock();
  if (call.Error) std::rethrow_exception(call.Error);
}

void TThread::Synchronize(TThreadMethod Method) {
  Synchronize(std::function<void()>([&Method] { Method(); }));
}

}  // namespace vcl
