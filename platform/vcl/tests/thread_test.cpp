/*
 * Runs work on real threads and checks how they start, hand calls to the main thread, end and are
 * freed. A thread is made suspended, given its work or handlers, resumed and then waited for, and
 * that wait is also what lets the results be read without a lock. The main thread must serve
 * queued calls while it waits, or a synchronizing thread and its waiter would block each other.
 */
#include "platform/vcl/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "platform/rtl/engine_context.h"
#include "platform/vcl/classes_errors.h"

namespace vcl {
namespace {

class ThreadTest : public ::testing::Test {
 protected:
  // Also runs after a failed test; the thread objects local to the test's body are already
  // destroyed by then.
  void TearDown() override { rtl::stopEngine(); }
};

// A thread whose work is a function, as a script routine bound to OnExecute would be.
class WorkThread : public TThread {
 public:
  // The base constructor runs before the members are set, so the thread is made suspended: started
  // there, it could call an empty work_.
  WorkThread(std::function<void(WorkThread&)> work, std::atomic<int>* freed = nullptr)
      : TThread(true), work_(std::move(work)), freed_(freed) {}
  // Waiting in the base destructor would be too late, as Execute's override and work_ would be
  // gone. Terminate comes first, so that a loop asking Terminated can end, and the count goes up
  // after the thread has finished.
  ~WorkThread() override {
    Terminate();
    if (!Finished()) WaitFor();  // before the members the work uses go
    if (freed_) ++*freed_;
  }
  void Execute() override { work_(*this); }
  using TThread::Synchronize;

 private:
  std::function<void(WorkThread&)> work_;
  // Belongs to the test and must outlive the thread; null when nobody counts.
  std::atomic<int>* freed_;
};

TEST_F(ThreadTest, RunsOnItsOwnThreadAndWaitForGivesTheReturnValue) {
  // Starts as true, so work that never ran fails the check below.
  bool ranOnMain = true;
  uint32_t seenID = 0;
  // The work writes to locals by reference, so they are declared before the thread, whose
  // destructor waits for it.
  WorkThread t([&](WorkThread& self) {
    ranOnMain = onMainThread();
    seenID = self.ThreadID();
    self.ReturnValue = 42;
  });
  EXPECT_TRUE(t.Suspended());
  EXPECT_EQ(t.WaitFor(), 0) << "a thread never started is not waited for";
  t.Resume();
  EXPECT_FALSE(t.Suspended());
  EXPECT_EQ(t.WaitFor(), 42);
  EXPECT_TRUE(t.Finished());
  EXPECT_FALSE(ranOnMain);
  EXPECT_NE(seenID, 0u);
  EXPECT_NE(seenID, MainThreadID());
  EXPECT_THROW(t.Resume(), EThread) << "a thread starts once";
  EXPECT_THROW(t.Suspend(), EThread) << "a started thread cannot be held back";
}

TEST_F(ThreadTest, SynchronizeRunsOnTheMainThreadWhileItWaits) {
  std::vector<bool> onMain;
  std::string error;
  WorkThread t([&](WorkThread& self) {
    // The vector needs no lock: the calls run one after another on the main thread, inside
    // WaitFor.
    for (int i = 0; i < 3; ++i) self.Synchronize([&] { onMain.push_back(onMainThread()); });
    try {
      self.Synchronize([] { throw EListError("raised on the main thread"); });
    } catch (const EListError& e) {
      error = e.message();
    }
  });
  t.Resume();
  t.WaitFor();
  EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(error, "raised on the main thread") << "the method's exception comes back to the thread";
  EXPECT_FALSE(CheckSynchronize()) << "nothing is left queued";
}

TEST_F(ThreadTest, TerminateAsksTheLoopToEndAndFreeingWaitsForIt) {
  std::atomic<int> rounds{0};
  auto* t = new WorkThread([&](WorkThread& self) {
    while (!self.Terminated()) ++rounds;
  });
  t->Resume();
  while (rounds.load() == 0) std::this_thread::yield();
  delete t;  // terminates and joins: the loop has ended
  // Two readings after the delete must agree; a loop still running would go on counting.
  int after = rounds.load();
  EXPECT_GT(after, 0);
  EXPECT_EQ(rounds.load(), after);
}

TEST_F(ThreadTest, AnExceptionInExecuteEndsTheThreadAndIsKept) {
  WorkThread t([](WorkThread&) { throw EReadError("Stream read error"); });
  t.Resume();
  t.WaitFor();
  // WaitFor does not raise the stored exception itself. The assertion stops here if there is none,
  // because rethrowing a null pointer is undefined.
  ASSERT_TRUE(t.FatalException());
  EXPECT_THROW(std::rethrow_exception(t.FatalException()), EReadError);
}

struct ThreadProbe : TObject {
  // A default id stands for no thread, so an id that differs from it proves that the handler ran.
  std::thread::id executed, terminated;
  void execute(TObject*) { executed = std::this_thread::get_id(); }
  void terminate(TObject*) { terminated = std::this_thread::get_id(); }
};

TEST_F(ThreadTest, OnExecuteAndOnTerminateAreTheDefaultWork) {
  ThreadProbe probe;
  TThread t(true);
  t.OnExecute = MethodHandler<TNotifyEvent, &ThreadProbe::execute>(&probe);
  t.OnTerminate = MethodHandler<TNotifyEvent, &ThreadProbe::terminate>(&probe);
  t.Resume();
  t.WaitFor();
  EXPECT_NE(probe.executed, std::thread::id());
  EXPECT_NE(probe.executed, std::this_thread::get_id());
  EXPECT_EQ(probe.terminated, std::this_thread::get_id()) << "OnTerminate runs on the main thread";
}

TEST_F(ThreadTest, FreeOnTerminateFreesTheThreadAndTheStopEndsTheRest) {
  std::atomic<int> freed{0};
  auto* once = new WorkThread([](WorkThread&) {}, &freed);
  // Set before Resume, since afterwards the object may be freed at any moment and must not be
  // touched.
  once->FreeOnTerminate = true;
  once->Resume();
  while (freed.load() == 0) std::this_thread::yield();

  auto* looping = new WorkThread([](WorkThread& self) {
    while (!self.Terminated()) std::this_thread::yield();
  }, &freed);
  looping->Resume();
  StopAllThreads();  // as at the engine's stop: terminated, joined and freed
  // One freed by itself and one by the stop; the test deletes neither.
  EXPECT_EQ(freed.load(), 2);
}

}  // namespace
}  // namespace vcl
