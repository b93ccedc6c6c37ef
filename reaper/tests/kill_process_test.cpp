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

#include "platform/win32/process_signal.h"
#include "reaper.h"
#include "reaper/tests/probe_process.h"

namespace reaper_test {
namespace {

using namespace std::chrono_literals;
// The host's view of the export: the type comes from the public header.
using KillProcess = decltype(&::kill_process);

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

// The first process of the name may not be signalled by the caller: false, and the next process
// of that name, which the caller could kill, is not tried.
TEST_F(KillProcessTest, FirstMatchThatMayNotBeSignalledGivesFalseAndStops) {
  constexpr uid_t kNobody = 65534;
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run processes as two users";
  std::string name = ProbeDirectory::uniqueName();
  std::filesystem::path executable = directory_.install(name);
  Probe privileged(executable);
  Probe unprivileged(executable, kNobody);
  if (unprivileged.pid() < privileged.pid()) GTEST_SKIP() << "pids wrapped around";

  pid_t caller = ::fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    int result = killProcess_(name.c_str()) ? 1 : 0;
    // Proves that the second probe was within the caller's reach.
    result |= win32::killProcessById(unprivileged.pid()) ? 2 : 0;
    ::_exit(result);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(caller, &status, 0), caller);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(privileged.running());
  EXPECT_TRUE(unprivileged.killedWithin(5s));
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
