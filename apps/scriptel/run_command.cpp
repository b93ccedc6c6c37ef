/*
 * Runs one script taken from a file, standard input or -e CODE. addRunCommand ties the options to
 * a shared RunRequest, and runScript turns that into a SessionRun with a RunStop and, on request,
 * a tracer as observers. Forms still open after the main block are served before the exit status
 * is settled, and a stop's own status replaces the session's.
 */
#include "apps/scriptel/run_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <iterator>
#include <memory>

#include "apps/scriptel/line_tracer.h"
#include "apps/scriptel/open_forms.h"
#include "apps/scriptel/run_directory.h"
#include "apps/scriptel/run_stop.h"
#include "apps/scriptel/script_session.h"
#include "platform/automation/dispatch.h"
#include "script_component/scripter.h"
#include "script_library/SYSTEM_imp.h"

namespace scriptel {
namespace {

constexpr const char* kUsage =
    "scriptel run [--trace] [--timeout SECONDS] [--max-steps N] (FILE | - | -e CODE) [PARAMS...]";

// What -e puts around its statements; the error lines count columns without it.
constexpr std::string_view kCodeStart = "begin ";
// The line break keeps a // comment at the end of CODE from swallowing the end.
constexpr std::string_view kCodeEnd = "\nend.";

// Word limits are lost: the two parameters "a b" and "c" give the text "a b c".
std::string joined(const std::vector<std::string>& params) {
  std::string text;
  for (const std::string& p : params) {
    if (!text.empty()) text += ' ';
    text += p;
  }
  return text;
}

}  // namespace

int runScript(const RunRequest& request) {
  // Equal sides mean that both or neither were given; an empty CODE still counts as given.
  if (request.code.has_value() == !request.file.empty())
    return usageError(request.code ? "give either a script or -e CODE, not both" : "a script to run is needed",
                      kUsage);
  SessionRun run;
  if (request.code) {
    run.fileName = "-e";
    run.text = std::string(kCodeStart) + *request.code + std::string(kCodeEnd);
    run.firstLineShift = int32_t(kCodeStart.size());
  } else if (request.file == "-") {
    run.fileName = "<stdin>";
    run.text = std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    run.fileName = request.file;
  }
  if (!request.params.empty()) run.paramText = joined(request.params);

  LineTracer tracer(run.fileName);
  if (request.trace) run.observers.push_back(&tracer);
  // Observers are passed by address, so tracer and stop must outlive runSession. A forced exit
  // runs no destructors, hence removeActive as the clean-up.
  RunStop stop({request.timeoutSeconds, request.maxSteps}, &RunDirectory::removeActive);
  run.observers.push_back(&stop);
  // A script's form answers until it is closed or the run is stopped; the exit status is
  // then the script's.
  run.afterRun = [&stop](script_component::TQzScripter& scripter) {
    // Held while the stop can reach its runner: the form lets the scripter go on closing.
    automation::ComPtr<script_component::TQzScripter> held(&scripter);
    // Destroyed before held, so the stop lets go of the runner while the scripter still lives.
    RunStop::Serving serving(stop, scripter, &wakeFormLoop);
    const int served = serveOpenForms(scripter, [&stop] { return stop.stopping(); });
    return served != 0 ? served : int(script_library::SystemExitCode());
  };
  const int status = runSession(run);
  // A run ended by --timeout gives 124 whatever the session returned; without a stop, report is
  // empty and status stands.
  return stop.report().value_or(status);
}

SubCommand addRunCommand(CLI::App& program) {
  // The options and scriptArguments point into the request after this function returns; the copy
  // captured by run keeps it alive.
  auto request = std::make_shared<RunRequest>();
  CLI::App* run = program.add_subcommand("run", "Run a script or a saved program; the parameters become its parameter text.");
  run->add_option("file", request->file,
                  "The script file (.pas) or a saved program, told apart by its contents; - reads the script "
                  "from standard input");
  // Only for the help: the words after the script never reach the parser (see SubCommand).
  run->add_option("params", request->paramsInHelp, "The script's parameter text, every word after the script");
  run->add_option("-e,--eval", request->code, "Run a statement list, as begin CODE end.");
  run->add_flag("--trace", request->trace, "Print each new source line reached as FILE:LINE on stderr");
  // The check refuses 0, so 0 in the request means that no limit was given.
  run->add_option("--timeout", request->timeoutSeconds, "Stop the script after SECONDS (exit status 124)")
      ->check(CLI::PositiveNumber);
  run->add_option("--max-steps", request->maxSteps,
                  "Stop the script after N instructions of its program (exit status 124)")
      ->check(CLI::PositiveNumber);
  run->footer(
      "Everything after the script (or after -e CODE) is the script's, options included: scriptel run "
      "notify.pas --all\nExit status: the script's ExitCode; 1 after an error; 130 on Ctrl-C; 124 when "
      "--timeout or --max-steps stopped it.");
  return {.command = run,
          .usage = kUsage,
          .run = [request] { return runScript(*request); },
          .scriptArguments = &request->params,
          .scriptOption = "-e"};
}

}  // namespace scriptel
