#include "apps/scriptel/script_session.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "platform/rtl/exceptions.h"
#include "platform/ui/console_prompter.h"
#include "script_component/scripter.h"
#include "script_host/library_startup.h"
#include "script_host/unit_main.h"

namespace scriptel {
namespace {

// The console's boxes, remembering whether the scripter reported anything, so that an
// error it already showed is not printed a second time.
class ReportingPrompter final : public ui::Prompter {
 public:
  ui::DialogResult messageBox(const ui::MessageBoxRequest& request) override {
    reported_ = true;
    return console_.messageBox(request);
  }
  std::optional<std::string> chooseDirectory(const ui::DirectoryRequest& request) override {
    return console_.chooseDirectory(request);
  }
  bool reported() const noexcept { return reported_; }

 private:
  ui::ConsolePrompter console_;
  std::atomic<bool> reported_{false};
};

std::string joined(const std::vector<std::string>& params) {
  std::string text;
  for (const std::string& p : params) {
    if (!text.empty()) text += ' ';
    text += p;
  }
  return text;
}

bool isReadableFile(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The engine for the length of one command.
struct Engine {
  Engine() { script_host::StartScriptel(); }
  ~Engine() { script_host::StopScriptel(); }
};

}  // namespace

int withEngine(const std::string& fileName, const std::function<int()>& body) {
  auto prompter = std::make_shared<ReportingPrompter>();
  ui::ScopedPrompter scoped(prompter);
  if (!isReadableFile(fileName)) {
    std::fprintf(stderr, "scriptel: no such script file: %s\n", fileName.c_str());
    return 1;
  }
  int status = 1;
  try {
    Engine engine;
    status = body();
  } catch (const rtl::EAbort&) {
    // The silent abort: whoever stopped the run has reported it.
  } catch (const std::exception& error) {
    if (!prompter->reported()) std::fprintf(stderr, "%s\n", error.what());
  }
  std::fflush(stdout);
  return status;
}

int runSession(const std::string& fileName, const std::vector<std::string>& params, const RunHooks& hooks) {
  return withEngine(fileName, [&] {
    script_host::ScriptRun run;
    run.fileName = fileName;
    if (!params.empty()) run.paramText = joined(params);
    run.observer = hooks.observer;
    if (script_host::RunScript(run) != script_host::RunOutcome::Completed) return 1;
    return hooks.afterRun ? hooks.afterRun(*script_host::LastScripter()) : 0;
  });
}

}  // namespace scriptel
