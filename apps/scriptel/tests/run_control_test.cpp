// Runs stopped from outside: Ctrl-C and SIGTERM, the time and step limits (also while a
// script's form is served), parallel runs with their own parameters, and the question a
// terminal is asked after a run-time error.
#include <gmock/gmock.h>
#include <signal.h>

#include <filesystem>
#include <memory>

#include "apps/scriptel/tests/child_process.h"

namespace scriptel::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// An endless loop inside a try whose finally part writes a line; the text file opened
// before it is never closed by the script. "started" comes from inside the try, so that a
// signal sent once it is seen always finds the finally part open.
constexpr const char* kLoop = R"(var
  F: TextFile;
  I: Integer;
begin
  AssignFile(F, 'log.txt');
  Rewrite(F);
  Writeln(F, 'written before the loop');
  try
    Writeln('started');
    while True do
      I := I + 1;
  finally
    Writeln('finally ran');
  end;
  Writeln('not reached');
end.)";

class RunControlTest : public ::testing::Test {
 protected:
  RunControlTest() { write("loop.pas", kLoop); }

  std::string tmp() const { return folder_.tmp(); }
  void write(const std::string& name, std::string_view text) { folder_.write(name, text); }
  std::string read(const std::string& name) { return folder_.read(name); }
  ChildProcess::Options options(std::vector<std::string> args, bool terminal = false) {
    return folder_.options(std::move(args), terminal);
  }
  // Forms open offscreen, the toolkit's notices kept out of the output.
  ChildProcess::Options formOptions(std::vector<std::string> args) {
    return folder_.options(std::move(args), false,
                           {{"QT_QPA_PLATFORM", "offscreen"},
                            {"QT_LOGGING_RULES", "default.warning=false"},
                            {"XDG_RUNTIME_DIR", tmp()}});
  }

 private:
  ScriptFolder folder_;
};

TEST_F(RunControlTest, ASignalStopsTheScriptRunsItsFinallyPartsAndFlushesItsFiles) {
  struct Case {
    int signo;
    int status;
    const char* message;
  };
  for (const Case& c : {Case{SIGINT, 130, "scriptel: interrupted\n"}, Case{SIGTERM, 143, "scriptel: terminated\n"}}) {
    SCOPED_TRACE(c.signo);
    ChildProcess process(options({"loop.pas"}));
    ASSERT_TRUE(process.waitForOutput("started\n"));
    process.signal(c.signo);
    const ProcessResult r = process.wait();
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "started\nfinally ran\n");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(read("log.txt"), "written before the loop\n");
  }
}

TEST_F(RunControlTest, ASecondCtrlCEndsTheProcessAtOnce) {
  write("stuck.pas", "begin\n  try\n    Writeln('started');\n    while True do ;\n  finally\n"
                     "    Writeln('cleaning up');\n    while True do ;\n  end;\nend.");
  ChildProcess process(options({"stuck.pas"}));
  ASSERT_TRUE(process.waitForOutput("started\n"));
  process.signal(SIGINT);
  ASSERT_TRUE(process.waitForOutput("cleaning up\n"));
  process.signal(SIGINT);
  const ProcessResult r = process.wait();
  EXPECT_EQ(r.status, 130);
  EXPECT_THAT(r.err, EndsWith("scriptel: interrupted\n"));
}

TEST_F(RunControlTest, LimitsStopARunawayScriptWithStatus124) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      // The time counts from the start of the process: enough for a loaded machine to reach the loop.
      {{"run", "--timeout", "1.5", "loop.pas"}, "scriptel: stopped after 1.5 seconds (--timeout)\n"},
      {{"run", "--max-steps", "5000", "loop.pas"}, "scriptel: stopped after 5000 steps (--max-steps)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult r = runScriptel(options(c.args));
    EXPECT_EQ(r.status, 124);
    EXPECT_EQ(r.out, "started\nfinally ran\n");
    EXPECT_EQ(r.err, c.message);
  }
  // A script that ends in time is not stopped.
  write("quick.pas", "begin ExitCode := 3; end.");
  EXPECT_EQ(runScriptel(options({"run", "--timeout", "30", "--max-steps", "100", "quick.pas"})).status, 3);
}

// A form that the script never closes; its timer's one tick either returns ("waiting": the
// program then waits for events) or, with the parameter busy, loops inside a try.
constexpr const char* kWaitingForm = R"(object Form1: TForm1
  Caption = 'Waits'
  object Timer1: TTimer
    Interval = 1
    OnTimer = Timer1Timer
  end
end)";
constexpr const char* kWaitingFormScript = R"(var
  F: TextFile;
  I: Integer;

procedure TForm1.Timer1Timer(Sender: TObject);
begin
  Timer1.Enabled := False;
  if GetParamStr <> 'busy' then
  begin
    Writeln('waiting');
    Exit;
  end;
  try
    Writeln('started');
    repeat
      Inc(I);
    until False;
  finally
    Writeln('finally ran');
  end;
end;

begin
  AssignFile(F, 'log.txt');
  Rewrite(F);
  Writeln(F, 'written before the form');
end.)";

TEST_F(RunControlTest, AStopEndsTheServingOfAFormAndTheHandlerThatRuns) {
  write("form.dfm", kWaitingForm);
  write("form.pas", kWaitingFormScript);
  struct Case {
    std::vector<std::string> args;
    int signo;  // 0: the limit stops it
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{"form.pas"}, SIGINT, 130, "waiting\n", "scriptel: interrupted\n"},
      {{"form.pas", "busy"}, SIGTERM, 143, "started\nfinally ran\n", "scriptel: terminated\n"},
      // Time enough for a loaded machine to show the form and tick once.
      {{"--timeout", "3", "form.pas"}, 0, 124, "waiting\n", "scriptel: stopped after 3 seconds (--timeout)\n"},
      // The time limit only keeps a step limit that does not take from hanging the suite.
      {{"--max-steps", "100000", "--timeout", "30", "form.pas", "busy"}, 0, 124, "started\nfinally ran\n",
       "scriptel: stopped after 100000 steps (--max-steps)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ChildProcess process(formOptions(c.args));
    if (c.signo != 0) {
      ASSERT_TRUE(process.waitForOutput(std::string_view(c.out).substr(0, 8)));
      process.signal(c.signo);
    }
    const ProcessResult r = process.wait();
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // Ended by the run, not by the grace period: the engine closed the script's file.
    EXPECT_EQ(read("log.txt"), "written before the form\n");
  }
}

TEST_F(RunControlTest, ParallelRunsKeepTheirOwnParametersAndLeaveNothingBehind) {
  // Each run waits a little before it reads its parameters, so that the runs overlap.
  write("late.pas", "var T: Double;\nbegin\n  T := Now + 0.3 / 86400;\n  while Now < T do ;\n"
                    "  Writeln(GetParamStr);\nend.");
  constexpr int kRuns = 20;
  std::vector<std::unique_ptr<ChildProcess>> runs;
  for (int i = 0; i < kRuns; ++i)
    runs.push_back(std::make_unique<ChildProcess>(options({"late.pas", "run", std::to_string(i)})));
  for (int i = 0; i < kRuns; ++i) {
    const ProcessResult r = runs[size_t(i)]->wait();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "run " + std::to_string(i) + "\n");
  }
  EXPECT_TRUE(fs::is_empty(tmp()));
}

TEST_F(RunControlTest, ATerminalIsAskedWhetherToContinueAfterARunTimeErrorOnly) {
  // A failed call by name is where the run can go on.
  write("fails.pas", "begin\n  NoSuchRoutine(1);\n  Writeln('went on');\nend.");
  write("broken.pas", "begin\n  x := ;\nend.");
  struct Case {
    const char* name;
    const char* script;
    const char* answer;  // null: no question may come
    bool wentOn;
  };
  const Case cases[] = {
      {"yes goes on, and the run still fails", "fails.pas", "y\n", true},
      {"no stops", "fails.pas", "n\n", false},
      {"a compile error asks nothing", "broken.pas", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildProcess process(options({c.script}, true));
    if (c.answer) {
      ASSERT_TRUE(process.waitForOutput("Continue execution? ["));
      process.write(c.answer);
    }
    const ProcessResult r = process.wait();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("went on") != std::string::npos, c.wentOn) << r.out;
    EXPECT_EQ(r.out.find("Continue execution?") != std::string::npos, c.answer != nullptr) << r.out;
  }
}

TEST_F(RunControlTest, CtrlCWhileTheQuestionWaitsEndsTheRun) {
  write("fails.pas", "var Z: Integer;\nbegin\n  Z := 0;\n  Writeln(1 div Z);\n  Writeln('went on');\nend.");
  ChildProcess process(options({"fails.pas"}, true));
  ASSERT_TRUE(process.waitForOutput("Continue execution? ["));
  process.signal(SIGINT);
  const ProcessResult r = process.wait();
  EXPECT_EQ(r.status, 130);
  EXPECT_THAT(r.out, HasSubstr("scriptel: interrupted"));
  EXPECT_EQ(r.out.find("went on"), std::string::npos);
}

}  // namespace
}  // namespace scriptel::testing
