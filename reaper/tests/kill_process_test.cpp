// kill_process as a host calls it: through dlopen, against probes started under unique names.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reaper.h"
#include "reaper/tests/probe_process.h"

namespace reaper_test {
namespace {

using namespace std::chrono_literals;
// The host's view of the export: the type comes from the public header.
using KillProcess = decltype(&::kill_process);
constexpr uid_t kNobody = 65534;

char upperChar(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upper(std::string text) {
  for (char& c : text) c = upperChar(c);
  return text;
}

// Every other letter upper-cased: "rEaPeR-...".
std::string mixedCase(std::string text) {
  for (size_t i = 1; i < text.size(); i += 2) text[i] = upperChar(text[i]);
  return text;
}

class KillProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = ::dlopen(REAPER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << ::dlerror();
    killProcess_ = reinterpret_cast<KillProcess>(::dlsym(library_, "kill_process"));
    ASSERT_NE(killProcess_, nullptr);
  }
  void TearDown() override {
    if (library_) ::dlclose(library_);
  }

  void* library_ = nullptr;
  KillProcess killProcess_ = nullptr;
  ProbeDirectory directory_;
};

struct MatchCase {
  const char* what;
  std::string (*argument)(const std::string& name);
};

TEST_F(KillProcessTest, MatchingNameTerminatesTheProcess) {
  const MatchCase cases[] = {
      {"bare name", [](const std::string& n) { return n; }},
      {"bare name in mixed case", [](const std::string& n) { return mixedCase(n); }},
      {"Windows path in upper case", [](const std::string& n) { return "C:\\Tools\\" + upper(n); }},
      {"Linux path", [](const std::string& n) { return "/opt/mail/bin/" + n; }},
      {"cut at a drive colon", [](const std::string& n) { return "d:" + n; }},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = ProbeDirectory::uniqueName();
    Probe probe(directory_.install(name));
    EXPECT_TRUE(killProcess_(c.argument(name).c_str()));
    EXPECT_TRUE(probe.killedWithin(5s));
  }
}

TEST_F(KillProcessTest, NonMatchingNameLeavesTheProbeRunning) {
  std::string name = ProbeDirectory::uniqueName();
  std::string stem = name.substr(0, name.size() - 4);
  Probe probe(directory_.install(name));
  const std::string arguments[] = {
      stem,                           // without the extension
      "",                             // empty
      "C:\\Tools\\",                  // ends in a separator
      "/tmp/",
      "d:",
      name + "/",
      name + " ",
      name.substr(1),                 // lengths must be equal too
      "x" + name,
      std::string(10000, 'a'),
      std::string(10000, 'a') + "\\" + stem,
      "reaper-probe-äöü.exe",
      "\xff\xfe" + name,
  };
  for (const std::string& argument : arguments) {
    SCOPED_TRACE(argument.substr(0, 80));
    EXPECT_FALSE(killProcess_(argument.c_str()));
  }
  EXPECT_FALSE(killProcess_(nullptr));
  EXPECT_TRUE(probe.running());
}

TEST_F(KillProcessTest, TwoProcessesOfOneNameNeedTwoCalls) {
  std::string name = ProbeDirectory::uniqueName();
  std::filesystem::path executable = directory_.install(name);
  Probe first(executable);
  Probe second(executable);
  // Snapshot order is ascending pid.
  Probe& lower = first.pid() < second.pid() ? first : second;
  Probe& higher = first.pid() < second.pid() ? second : first;

  EXPECT_TRUE(killProcess_(name.c_str()));
  EXPECT_TRUE(lower.killedWithin(5s));
  EXPECT_TRUE(higher.running());

  EXPECT_TRUE(killProcess_(name.c_str()));
  EXPECT_TRUE(higher.killedWithin(5s));
  EXPECT_FALSE(killProcess_(name.c_str()));
}

TEST_F(KillProcessTest, NationalLettersMatchInAnyCase) {
  std::string stem = ProbeDirectory::uniqueName("");
  Probe probe(directory_.install(stem + "-Ärger-Почта.exe"));
  EXPECT_TRUE(killProcess_((stem + "-äRGER-пОЧТА.EXE").c_str()));
  EXPECT_TRUE(probe.killedWithin(5s));
}

// A program replaced or removed while it runs (an update of the mail program) keeps its name.
TEST_F(KillProcessTest, ProcessWhoseExecutableWasDeletedIsFound) {
  std::string name = ProbeDirectory::uniqueName();
  std::filesystem::path executable = directory_.install(name);
  Probe probe(executable);
  std::filesystem::remove(executable);
  EXPECT_TRUE(killProcess_(name.c_str()));
  EXPECT_TRUE(probe.killedWithin(5s));
}

// An exited process that nobody reaped yet still has its name, but it no longer runs: the
// running process of that name after it is the one terminated.
TEST_F(KillProcessTest, AZombieOfTheNameIsPassedOverForTheRunningProcess) {
  std::string name = ProbeDirectory::uniqueShortName();
  std::filesystem::path executable = directory_.install(name);
  Probe zombie(executable);
  Probe live(executable);
  if (live.pid() < zombie.pid()) GTEST_SKIP() << "pids wrapped around";
  zombie.becomeZombie();
  EXPECT_TRUE(killProcess_(name.c_str()));
  EXPECT_TRUE(live.killedWithin(5s));
}

// Runs kill_process(name) as the user nobody; what it returned.
bool killAsNobody(KillProcess killProcess, const std::string& name) {
  pid_t caller = ::fork();
  if (caller < 0) return false;
  if (caller == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(killProcess(name.c_str()) ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(caller, &status, 0) != caller || !WIFEXITED(status)) return false;
  EXPECT_NE(WEXITSTATUS(status), 100) << "could not become nobody";
  return WEXITSTATUS(status) == 1;
}

// Another user's process of the name, which the caller could never signal, is no candidate: it
// cannot hide the caller's own process behind it.
TEST_F(KillProcessTest, AProcessTheCallerMayNotSignalIsPassedOver) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run processes as two users";
  std::string name = ProbeDirectory::uniqueShortName();
  std::filesystem::path executable = directory_.install(name);
  Probe others(executable);
  Probe own(executable, kNobody);
  if (own.pid() < others.pid()) GTEST_SKIP() << "pids wrapped around";
  EXPECT_TRUE(killAsNobody(killProcess_, name));
  EXPECT_TRUE(own.killedWithin(5s));
  EXPECT_TRUE(others.running());
}

// Where the caller may not read a process's executable, the process is known by the kernel's
// short name, not by the argv[0] it chose: a process calling itself by the name is not it.
TEST_F(KillProcessTest, AProcessIsNotMatchedByTheArgv0ItChose) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to start processes the caller cannot read";
  std::string name = ProbeDirectory::uniqueShortName();
  Probe impostor(directory_.install(ProbeDirectory::uniqueShortName("rpx")), kNobody, name);
  Probe real(directory_.install(name), kNobody);
  if (real.pid() < impostor.pid()) GTEST_SKIP() << "pids wrapped around";
  EXPECT_TRUE(killAsNobody(killProcess_, name));
  EXPECT_TRUE(real.killedWithin(5s));
  EXPECT_TRUE(impostor.running());
}

TEST(ReaperLibrary, ExportsOnlyKillProcess) {
  std::string command = std::string("nm -D --defined-only '") + REAPER_LIBRARY + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> functions;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe.get())) {
    char type = 0;
    char symbol[1024] = {};
    if (std::sscanf(line, "%*s %c %1023s", &type, symbol) != 2) continue;
    if (std::string_view("TtWwi").find(type) != std::string_view::npos) functions.push_back(symbol);
  }
  EXPECT_EQ(pclose(pipe.release()), 0);
  EXPECT_EQ(functions, std::vector<std::string>{"kill_process"});
}

}  // namespace
}  // namespace reaper_test
