/*
 * Exercises the life of the parts that engine() makes on first request and stopEngine() destroys.
 * Helper types append to the shared events string from their constructors and destructors, so one
 * text comparison checks both which parts lived and in what order. Each test ends with
 * stopEngine(), which keeps its parts from reaching the next test.
 */
#include "platform/rtl/engine_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace rtl {
namespace {

std::string events;

struct First {
  int value = 0;
  First() { events += "+First "; }
  ~First() { events += "-First "; }
};

struct Second {
  Second() {
    engine().part<First>();  // used below, so made first
    events += "+Second ";
  }
  // Reading First here relies on it being older than Second and so destroyed later. The 5 in the
  // expected text shows that it is still the same object, not a new one.
  ~Second() { events += "-Second(First " + std::to_string(engine().part<First>().value) + ") "; }
};

// Made anew by Late's destructor after the stop already destroyed it.
struct Revived {
  Revived() { events += "+Revived "; }
  ~Revived() { events += "-Revived "; }
};
struct Late {
  ~Late() { engine().part<Revived>(); }
};

TEST(EngineContext, PartsAreMadeOnFirstUseAndTheStopDestroysThemNewestFirst) {
  events.clear();
  engine().part<Second>();
  engine().part<First>().value = 5;
  EXPECT_EQ(&engine().part<First>(), &engine().part<First>());
  stopEngine();
  EXPECT_EQ(events, "+First +Second -Second(First 5) -First ");

  events.clear();
  EXPECT_EQ(engine().part<First>().value, 0);  // the next engine starts from scratch
  stopEngine();
  EXPECT_EQ(events, "+First -First ");
}

TEST(EngineContext, APartMadeWhileTheStopRunsIsDestroyedByIt) {
  events.clear();
  // Late is made first and so destroyed last. Its destructor then asks for Revived again, and the
  // running stop has to destroy that second one too.
  engine().part<Late>();
  engine().part<Revived>();
  stopEngine();
  EXPECT_EQ(events, "+Revived -Revived +Revived -Revived ");
}

TEST(EngineContext, StartKeepsAContextInUse) {
  engine().part<First>().value = 3;
  startEngine();
  // A start that replaced the context would give 0 here.
  EXPECT_EQ(engine().part<First>().value, 3);
  stopEngine();
}

struct Counted {
  static inline std::atomic<int> made{0};
  Counted() { made.fetch_add(1); }
};

TEST(EngineContext, ThreadsRacingForANewPartGetTheSameOne) {
  for (int round = 0; round < 20; ++round) {
    Counted::made = 0;
    std::vector<Counted*> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes its own element, so the vector needs no lock, and the joins make the
    // writes visible to the checks below.
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &engine().part<Counted>(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(Counted::made.load(), 1);
    for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
    // Without this stop the later rounds would find the part already made, and the count would
    // stay 0.
    stopEngine();
  }
}

}  // namespace
}  // namespace rtl
