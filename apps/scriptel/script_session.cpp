#include "apps/scriptel/script_session.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "apps/scriptel/console_reporter.h"
#include "apps/scriptel/error_line.h"
#include "apps/scriptel/run_directory.h"
#include "platform/gui/gui_loader.h"
#include "platform/rtl/exceptions.h"
#include "script_component/error_announcements.h"
#include "script_component/runner_registry.h"
#include "script_component/scripter_messages.h"
#include "script_component/scripter_run.h"
#include "script_host/library_startup.h"
#include "script_host/unit_main.h"
#include "script_library/SYSTEM_imp.h"

namespace scriptel {
namespace {

bool isReadableFile(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Several observers as one: prepared in order, finished in reverse.
class ObserverList final : public script_component::RunObserver {
 public:
  explicit ObserverList(std::vector<script_component::RunObserver*> observers) : observers_(std::move(observers)) {}
  void Prepared(script_component::TQzScripter& scripter) override {
    for (size_t i = 0; i < observers_.size(); ++i) {
      // One that failed is not told the end; those before it are.
      prepared_ = i;
      observers_[i]->Prepared(scripter);
    }
    prepared_ = observers_.size();
  }
  void Finished(script_component::TQzScripter& scripter) noexcept override {
    for (size_t i = prepared_; i-- > 0;) observers_[i]->Finished(scripter);
  }

 private:
  std::vector<script_component::RunObserver*> observers_;
  size_t prepared_ = 0;
};

// The engine with the console's boxes and error lines around body. Exceptions out of body
// are reported (the silent abort is not); they give 1.
int inSession(ConsoleReporter& reporter, const std::string& fileName, std::string_view source,
              const std::function<int()>& body) {
  auto prompter = std::shared_ptr<ConsoleReporter>(&reporter, [](ConsoleReporter*) {});
  ui::ScopedPrompter boxes(prompter);
  int status = 1;
  try {
    EngineScope engine;
    script_component::ScopedScriptErrorListener listening(reporter);
    status = body();
  } catch (const rtl::EAbort&) {
    // Whoever stopped the run has reported it.
  } catch (const std::exception& error) {
    reporter.reportException(error, fileName, source);
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

EngineScope::EngineScope() { script_host::StartScriptel(); }
EngineScope::~EngineScope() {
  script_host::StopScriptel();
  // The toolkit's caches go before the process does, so that the leak checker sees no form's.
  gui::endApplication();
}

int runSession(const SessionRun& run) {
  ConsoleReporter reporter(run.fileName, run.firstLineShift);
  if (!run.text && !isReadableFile(run.fileName)) {
    std::fprintf(stderr, "scriptel: no such script file: %s\n", run.fileName.c_str());
    return 1;
  }
  std::vector<script_component::RunObserver*> observers{&reporter};
  observers.insert(observers.end(), run.observers.begin(), run.observers.end());
  ObserverList observer(std::move(observers));
  return inSession(reporter, run.text ? std::string() : run.fileName, run.text.value_or(std::string()), [&] {
    RunDirectory directory;
    script_host::ScriptRun hostRun;
    hostRun.fileName = run.fileName;
    hostRun.sourceText = run.text;
    // This program runs Pascal: a script named without a runner's extension (a #! script)
    // is one too.
    if (!run.text && !script_component::FindRunnerEntry(script_component::kRunExtension,
                                                        script_component::RunnerExtensionOf(run.fileName)))
      hostRun.language = script_component::kPascalLanguage;
    hostRun.paramText = run.paramText;
    hostRun.observer = &observer;
    const script_host::RunOutcome outcome = script_host::RunScript(hostRun);
    if (outcome != script_host::RunOutcome::Completed || reporter.errorReported()) return 1;
    if (run.afterRun) return run.afterRun(*script_host::LastScripter());
    return int(script_library::SystemExitCode());
  });
}

int withEngine(const std::string& fileName, const std::function<int(ConsoleReporter&)>& body) {
  ConsoleReporter reporter(fileName, 0);
  if (!isReadableFile(fileName)) {
    std::fprintf(stderr, "scriptel: no such script file: %s\n", fileName.c_str());
    return 1;
  }
  return inSession(reporter, fileName, {}, [&] {
    const int status = body(reporter);
    return reporter.errorReported() ? 1 : status;
  });
}

}  // namespace scriptel
