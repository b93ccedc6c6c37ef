/*
 * Runs the restarter against real windows, real child processes and a registry kept in a temporary
 * directory. The fixture hands it a power control and a pauser that only record, so no test
 * reboots the machine or sits through a pause. A typical test writes the registry values, puts up
 * a window in a thread or in a child process, calls run, and then looks at the messages, pauses,
 * log stamp and started program. Tests that call TouchLogFile or StartMainProgram directly must
 * call ReadMainProgramSettings first, because the paths come from there.
 */
#include "rekindle/restarter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win32/message_window.h"
#include "rekindle/tests/child_process.h"
#include "rekindle/tests/test_environment.h"

namespace rekindle {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::TestEnvironment;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ms = std::chrono::milliseconds;

// Answers the privilege request with whatever the test has set and counts both calls, so a test
// can tell "not asked" from "asked and refused".
class FakePower final : public PowerControl {
 public:
  bool privilege = true;
  int enableCalls = 0;
  int reboots = 0;
  bool enableShutdownPrivilege() override {
    ++enableCalls;
    return privilege;
  }
  void rebootForced() override { ++reboots; }
};

// Returns at once and keeps the durations in call order, so a run with many one-second pauses
// costs no time and its exact sequence can be compared.
class RecordingPauser final : public Pauser {
 public:
  std::vector<ms> pauses;
  void pause(ms duration) override { pauses.push_back(duration); }
};

// The main window in a thread of the test: it answers (or, when hung, holds on to) each
// notification and can be closed at any time.
class TestMainWindow {
 public:
  // The handler stores the message before it waits, so messages() shows a notification even while
  // a hung window withholds the answer. Waiting on released_ gives up mutex_, which lets
  // messages() and the destructor in meanwhile.
  explicit TestMainWindow(bool hung = false)
      : window_(kMainWindowClass, [this, hung](uint32_t message, uint64_t wParam, int64_t lParam) {
          std::unique_lock lock(mutex_);
          messages_.push_back({message, wParam, lParam});
          released_.wait(lock, [&] { return !hung || stop_; });
          return int64_t{0};
        }),
        thread_([this] {
          while (!stopping()) window_.processMessage(50ms);
        }) {}
  // Sets stop_ under the mutex, wakes a handler that is holding an answer back, and joins before
  // the members go. Without the wake-up a hung handler would never return to the loop and the join
  // would not end.
  ~TestMainWindow() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    released_.notify_all();
    thread_.join();
  }

  struct Message {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    bool operator==(const Message&) const = default;
  };
  std::vector<Message> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  bool stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
  }

  std::mutex mutex_;
  std::condition_variable released_;
  bool stop_ = false;
  std::vector<Message> messages_;
  // The window and the thread come after the mutex, flag and message list because members are
  // built in this order: the handler and the loop use those as soon as they run.
  win32::MessageWindow window_;
  std::thread thread_;
};

class RestarterTest : public ::testing::Test {
 protected:
  // BinLog points at the environment's log file in each case; an omitted home is written as an
  // empty string, which is not the same as an absent value.
  void writeSettings(uint32_t high, uint32_t low, const std::string& home = "") {
    set("ProcessID_max", win32::RegValue::dword(high));
    set("ProcessID", win32::RegValue::dword(low));
    set("HomeDir", win32::RegValue::string(home));
    set("BinLog", win32::RegValue::string(env.logFile().string()));
  }
  // Splits the id into 16-bit halves as the registry holds it: 70000 becomes high 1 and low 4464.
  void writeSettingsForPid(pid_t pid, const std::string& home) {
    writeSettings(static_cast<uint32_t>(pid) >> 16, static_cast<uint32_t>(pid) & 0xFFFF, home);
  }
  void set(const char* name, const win32::RegValue& value) {
    registry.setValue(win32::RootKey::LocalMachine, "SOFTWARE\\QOR-soft\\VEDuvur", name, value);
  }
  // Goes through uint32_t so that a negative id splits without sign extension: INT32_MIN gives
  // 32768 and 0.
  static std::vector<std::string> idOptions(int32_t id) {
    auto value = static_cast<uint32_t>(id);
    return {"--pid-max", std::to_string(value >> 16), "--pid", std::to_string(value & 0xFFFF)};
  }
  std::string notifications() const { return win32::testing::readFile(env.notifications()); }
  // False as well when no exit status is had or when the process ended in another way, so a normal
  // exit does not pass for a kill.
  static bool killedBySigkill(ChildProcess& process) {
    std::optional<int> status = process.wait(5s);
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
  }
  // Reaps what StartMainProgram started; the record it left.
  std::optional<testing::StartRecord> startedProgram() {
    // An empty result means either that nothing was started or that no record was had; the process
    // is reaped in the second case too.
    if (!restarter.startedProcess()) return std::nullopt;
    auto record = testing::waitForStartRecord(env.startRecord(), 10s);
    testing::reapAdopted(*restarter.startedProcess());
    return record;
  }

  // Declared first because the registry takes its directory from it; the restarter comes last
  // because it is built from the power control, pauser and registry above it.
  TestEnvironment env;
  FakePower power;
  RecordingPauser pauser;
  win32::RegistryStore registry{env.registryDir()};
  // Long enough for a window that answers, under a loaded sanitizer build too.
  Restarter restarter{power, pauser, registry, 1000ms};
};

// Both rounds ask for the privilege once and return 0; only the granted one reboots. The second
// argument has no effect.
TEST_F(RestarterTest, RebootsWithLowercaseROnlyWhenThePrivilegeIsHad) {
  for (bool privilege : {true, false}) {
    SCOPED_TRACE(privilege);
    FakePower fake;
    fake.privilege = privilege;
    // Present only to catch a notification that the reboot path must not send.
    TestMainWindow window;
    EXPECT_EQ(Restarter(fake, pauser, registry).run({"r", "ignored"}), 0);
    EXPECT_EQ(fake.enableCalls, 1);
    EXPECT_EQ(fake.reboots, privilege ? 1 : 0);
    EXPECT_TRUE(window.messages().empty());
  }
  EXPECT_TRUE(pauser.pauses.empty());
  // Reading the settings would create the key, so a missing directory shows that the registry was
  // not touched.
  EXPECT_FALSE(std::filesystem::exists(env.registryDir()));
}

// Only an exact "r" in first place reboots: upper case, a doubled letter, a leading blank and an
// "r" in second place do not. With no window up, the run returns 0 before it pauses or reads the
// registry.
TEST_F(RestarterTest, AnyOtherArgumentTakesTheRestartPathWhichEndsWithoutAWindow) {
  const std::vector<std::vector<std::string>> argumentLists = {{}, {"R"}, {"x"}, {"rr"}, {"", "r"}, {" r"}};
  for (const auto& args : argumentLists) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(restarter.run(args), 0);
  }
  EXPECT_EQ(power.enableCalls, 0);
  EXPECT_TRUE(pauser.pauses.empty());
  EXPECT_FALSE(std::filesystem::exists(env.registryDir()));
}

// The sum wraps at 32 bits and is then read as signed: 0xFFFF and 2 give 0xFFFF0002, which is
// -65534. For 1 and 0x10005 the addition gives 0x20005, where a bitwise or would give 0x10005.
TEST_F(RestarterTest, TargetIdIsTheUpperPartTimes65536PlusTheLowerIn32Bits) {
  struct Case {
    uint32_t high, low;
    int32_t expected;
  };
  const Case cases[] = {
      {1, 5, 65541},         {0xFFFF, 0xFFFF, -1},      {0x8000, 0, INT32_MIN}, {0xFFFF, 2, -65534},
      {1, 0x10005, 0x20005},  // an addition, not a bitwise or
      {0x10000, 7, 7},        // the shift wraps
  };
  // One restarter reads all the cases, so each read must also replace the id of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.high << " " << c.low);
    writeSettings(c.high, c.low, "/mail/");
    restarter.ReadMainProgramSettings();
    EXPECT_EQ(restarter.targetProcessId(), c.expected);
  }
  EXPECT_EQ(restarter.homeDir(), "/mail/");
  EXPECT_EQ(restarter.logFilePath(), env.logFile().string());
}

TEST_F(RestarterTest, AbsentStringsAreEmpty) {
  set("ProcessID_max", win32::RegValue::dword(0));
  set("ProcessID", win32::RegValue::dword(9));
  // HomeDir and BinLog were not written. Their absence is no error, unlike that of the two id
  // values.
  restarter.ReadMainProgramSettings();
  EXPECT_EQ(restarter.targetProcessId(), 9);
  EXPECT_EQ(restarter.homeDir(), "");
  EXPECT_EQ(restarter.logFilePath(), "");
}

// A missing id value and a value of the wrong type raise different messages, and each message
// names the value at fault.
TEST_F(RestarterTest, RegistryErrorsNameTheValue) {
  struct Case {
    const char* name;
    win32::RegValue value;  // REG_NONE: removed
    const char* error;
  };
  const Case cases[] = {
      {"ProcessID_max", {}, "Сбой при получении даты для 'ProcessID_max'"},
      {"ProcessID", {}, "Сбой при получении даты для 'ProcessID'"},
      {"ProcessID", win32::RegValue::string("5"), "Неверный тип данных для 'ProcessID'"},
      {"HomeDir", win32::RegValue::dword(1), "Неверный тип данных для 'HomeDir'"},
      {"BinLog", win32::RegValue{win32::REG_BINARY, {1}}, "Неверный тип данных для 'BinLog'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Restores all four values, so the fault planted in the previous round is gone and only this
    // round's value is wrong.
    writeSettings(0, 5);
    // A default RegValue has the type REG_NONE and serves here as the mark for "delete this
    // value".
    if (c.value.type == win32::REG_NONE) {
      registry.deleteValue(win32::RootKey::LocalMachine, "SOFTWARE\\QOR-soft\\VEDuvur", c.name);
    } else {
      set(c.name, c.value);
    }
    try {
      restarter.ReadMainProgramSettings();
      ADD_FAILURE() << "no error";
    } catch (const win32::ERegistryException& e) {
      EXPECT_EQ(e.message(), c.error);
    }
  }
}

// Nothing is written beforehand: the read throws for want of the id values, yet leaves the key
// behind and the target id at 0.
TEST_F(RestarterTest, ReadingCreatesTheKeyWhenItIsMissing) {
  EXPECT_THROW(restarter.ReadMainProgramSettings(), win32::ERegistryException);
  EXPECT_TRUE(registry.keyExists(win32::RootKey::LocalMachine, "SOFTWARE\\QOR-soft\\VEDuvur"));
  EXPECT_EQ(restarter.targetProcessId(), 0);
}

// The same number goes into both halves: 0 and 0 give id 0, 0xFFFF and 0xFFFF give -1. The mail
// program is installed, so an absent started process means that the run stopped and not that the
// start failed.
TEST_F(RestarterTest, IdsZeroAndMinusOneStopAfterTheNotificationAndThePause) {
  env.installMailProgram(env.home() / "veduvur.exe");
  for (uint32_t part : {0u, 0xFFFFu}) {
    SCOPED_TRACE(part);
    RecordingPauser pauses;
    Restarter run(power, pauses, registry, 1000ms);
    writeSettings(part, part, env.home().string() + "/");
    TestMainWindow window;
    EXPECT_EQ(run.run({}), 0);
    EXPECT_THAT(window.messages(), ElementsAre(TestMainWindow::Message{32784, 0, 0}));
    EXPECT_THAT(pauses.pauses, ElementsAre(1000ms));
    EXPECT_FALSE(run.startedProcess());
  }
  // The old stamp shows that neither run got as far as touching the log.
  EXPECT_EQ(env.logStatus().st_mtime, testing::kOldLogTime);
}

// A window that stays: every poll finds it, so the wait takes all eleven pauses.
std::vector<ms> pausesWhenTheWindowStays() {
  // One pause after the notification, eleven while polling for the window, and a closing one of
  // three seconds: thirteen entries in all.
  std::vector<ms> expected = {1000ms};
  expected.insert(expected.end(), 11, 1000ms);
  expected.push_back(3000ms);
  return expected;
}

// The window stays up after its process is killed, so the polling runs out and the restart goes on
// regardless. The argument "R" also shows that upper case takes the restart path with a window
// present.
TEST_F(RestarterTest, KillsTheOwnerWaitsElevenPausesForAWindowThatOutlivesItAndStartsAnyway) {
  env.installMailProgram(env.home() / "veduvur.exe");
  ChildProcess mail = env.startMailProgram({"--linger", "10"});
  time_t before = std::time(nullptr);
  EXPECT_EQ(restarter.run({"R"}), 0);

  // The window belongs to another process here, so its messages are read from the file that
  // process writes.
  EXPECT_EQ(notifications(), "32784 0 0\n");
  EXPECT_TRUE(killedBySigkill(mail));
  EXPECT_THAT(pauser.pauses, ElementsAreArray(pausesWhenTheWindowStays()));
  // The stamp is the present moment in two-second steps.
  EXPECT_GE(env.logStatus().st_mtime, before - 2);
  EXPECT_LE(env.logStatus().st_mtime, std::time(nullptr));
  auto started = startedProgram();
  ASSERT_TRUE(started);
  EXPECT_THAT(started->argv, ElementsAre((env.home() / "veduvur.exe").string(), "NO"));
}

// The registry's id is only the mail program's word: the process ended is the window's owner,
// whatever process a stale id (or one below -1) names.
TEST_F(RestarterTest, TheWindowsOwnerIsEndedNotTheProcessTheRegistryNames) {
  // The mail program writes a foreign id to the registry while owning the window itself. The run
  // reports that id as its target but kills the mail program, and the bystander lives on.
  // INT32_MIN shows that a negative id other than -1 does not stop the run.
  env.installMailProgram(env.home() / "veduvur.exe");
  ChildProcess bystander = ChildProcess::start({"/bin/sleep", "600"});
  for (int32_t id : {bystander.pid(), INT32_MIN}) {
    SCOPED_TRACE(id);
    RecordingPauser pauses;
    Restarter run(power, pauses, registry, 1000ms);
    ChildProcess mail = env.startMailProgram(idOptions(id));
    EXPECT_EQ(run.run({}), 0);
    EXPECT_EQ(run.targetProcessId(), id);
    EXPECT_TRUE(killedBySigkill(mail));
    EXPECT_TRUE(bystander.running());
    // The window goes with its owner this time, so there are no polling pauses between the first
    // and the last.
    EXPECT_THAT(pauses.pauses, ElementsAre(1000ms, 3000ms));
    ASSERT_TRUE(run.startedProcess());
    testing::reapAdopted(*run.startedProcess());
  }
}

TEST_F(RestarterTest, AWindowGoneBeforeTheNotificationGetsNoMessageEndsNothingAndTheRestartGoesOn) {
  ChildProcess target = ChildProcess::start({"/bin/sleep", "600"});
  env.installMailProgram(env.home() / "veduvur.exe");
  writeSettingsForPid(target.pid(), env.home().string() + "/");
  // Holding the registry's lock keeps the run in its settings read until the window,
  // having answered the first look-up, is gone: with no owner, nothing is ended.
  std::filesystem::path lockPath = registry.filePath(win32::RootKey::LocalMachine).string() + ".lock";
  win32::UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600));
  // An flock lock belongs to the open file description, so it holds off other openings of the lock
  // file even within this process.
  ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);
  std::atomic<int> handled{0};
  // Optional, so that the owner thread can destroy the window at a chosen moment while the run is
  // under way.
  std::optional<win32::MessageWindow> window;
  window.emplace(kMainWindowClass, [&](uint32_t, uint64_t, int64_t) {
    ++handled;
    return int64_t{0};
  });
  std::thread owner([&] {
    window->processMessage(10s);  // the first look-up
    // The window must go before the lock does: released first, the lock would let the run finish
    // its settings read and still find the window.
    window.reset();
    lock.reset();
  });
  EXPECT_EQ(restarter.run({}), 0);
  owner.join();
  // The look-up is answered without reaching the handler, so a count of zero means that no
  // notification was delivered.
  EXPECT_EQ(handled, 0);
  EXPECT_TRUE(target.running());
  EXPECT_THAT(pauser.pauses, ElementsAre(1000ms, 3000ms));
  EXPECT_TRUE(startedProgram());
}

TEST_F(RestarterTest, AWindowThatNeverAnswersHoldsTheRunOnlyForTheBound) {
  // These halves give -1, so the run ends after the notification and its pause. The time measured
  // is then mainly the wait for the window's answer, bounded at 1000ms by the fixture.
  writeSettings(0xFFFF, 0xFFFF);
  TestMainWindow window(/*hung=*/true);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(restarter.run({}), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  // The notification did arrive; only its answer was withheld.
  EXPECT_EQ(window.messages().size(), 1u);
  EXPECT_THAT(pauser.pauses, ElementsAre(1000ms));
}

// The stamp is rounded down to an even second, so it may lie just before the time taken ahead of
// the call: 101 becomes 100. The margin of two seconds allows for that.
TEST_F(RestarterTest, TouchLogFileStampsThePresentAndKeepsTheAccessTime) {
  writeSettings(0, 1);
  restarter.ReadMainProgramSettings();
  time_t before = std::time(nullptr);
  EXPECT_TRUE(restarter.TouchLogFile());
  EXPECT_GE(env.logStatus().st_mtime, before - 2);
  EXPECT_LE(env.logStatus().st_mtime, std::time(nullptr));
  EXPECT_EQ(env.logStatus().st_mtime % 2, 0);
  EXPECT_EQ(env.logStatus().st_atime, testing::kOldLogTime);
}

// Covers an empty path, a path with no file, which must not be created, and a file locked by
// another holder. The settings are read again after each change because TouchLogFile uses the path
// from the last read.
TEST_F(RestarterTest, TouchLogFileFailsForAMissingOrHeldFileAndLeavesItAlone) {
  set("ProcessID_max", win32::RegValue::dword(0));
  set("ProcessID", win32::RegValue::dword(1));
  restarter.ReadMainProgramSettings();
  EXPECT_FALSE(restarter.TouchLogFile());  // no BinLog at all

  set("BinLog", win32::RegValue::string((env.root() / "missing.dat").string()));
  restarter.ReadMainProgramSettings();
  EXPECT_FALSE(restarter.TouchLogFile());
  EXPECT_FALSE(std::filesystem::exists(env.root() / "missing.dat"));

  set("BinLog", win32::RegValue::string(env.logFile().string()));
  restarter.ReadMainProgramSettings();
  win32::UniqueFd holder(::open(env.logFile().c_str(), O_RDONLY));
  // Taken through a separate descriptor, so the lock conflicts with the restarter's own opening of
  // the file although both are in one process.
  ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
  EXPECT_FALSE(restarter.TouchLogFile());
  EXPECT_EQ(env.logStatus().st_mtime, testing::kOldLogTime);
}

// The path is plain concatenation: a home of ".../home" without the final slash gives
// ".../homeveduvur.exe", beside the directory and not in it. The case with a blank shows that the
// path arrives as one argument.
TEST_F(RestarterTest, StartMainProgramJoinsTheHomeDirectoryAndTheTailWithoutASeparator) {
  struct Case {
    std::string homeDir;
    std::filesystem::path program;  // where the started program must be found
  };
  const Case cases[] = {
      {env.home().string() + "/", env.home() / "veduvur.exe"},
      {env.home().string(), env.root() / "homeveduvur.exe"},
      {(env.root() / "Mail Dir").string() + "/", env.root() / "Mail Dir" / "veduvur.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.homeDir);
    // A record left from the previous round would satisfy the wait before the new program has
    // written its own.
    std::filesystem::remove(env.startRecord());
    env.installMailProgram(c.program);
    writeSettings(0, 1, c.homeDir);
    restarter.ReadMainProgramSettings();
    restarter.StartMainProgram();
    auto started = startedProgram();
    ASSERT_TRUE(started);
    EXPECT_THAT(started->argv, ElementsAre(c.program.string(), "NO"));
    std::filesystem::remove(c.program);
  }
}

// An empty home leaves the bare file name, which is also what the program sees as its argv[0].
TEST_F(RestarterTest, WithoutAHomeDirectoryTheProgramIsSearchedForFromTheCurrentDirectory) {
  std::filesystem::path cwd = env.root() / "cwd";
  env.installMailProgram(cwd / "veduvur.exe");
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(cwd);
  writeSettings(0, 1);
  restarter.ReadMainProgramSettings();
  restarter.StartMainProgram();
  // The current directory is shared by the whole process, so it is put back as soon as the start
  // has been made.
  std::filesystem::current_path(old);
  auto started = startedProgram();
  ASSERT_TRUE(started);
  EXPECT_THAT(started->argv, ElementsAre("veduvur.exe", "NO"));
}

// Nothing is installed under this home. The failed start raises nothing and shows only in the
// absent started process.
TEST_F(RestarterTest, AProgramThatCannotBeStartedIsNotReported) {
  writeSettings(0, 1, (env.root() / "nowhere").string() + "/");
  restarter.ReadMainProgramSettings();
  EXPECT_NO_THROW(restarter.StartMainProgram());
  EXPECT_FALSE(restarter.startedProcess());
}

}  // namespace
}  // namespace rekindle
