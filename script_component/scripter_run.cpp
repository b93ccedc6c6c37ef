#include "script_component/scripter_run.h"

#include "platform/vcl/forms.h"
#include "script_component/error_announcements.h"
#include "script_component/scripter.h"
#include "script_component/scripter_messages.h"
#include "script_component/source_text.h"

namespace script_component {
namespace {

// Tells the observer that the run is over on every way out of it.
class FinishedNotice {
 public:
  FinishedNotice(RunObserver& observer, TQzScripter& scripter) : observer_(observer), scripter_(scripter) {}
  FinishedNotice(const FinishedNotice&) = delete;
  FinishedNotice& operator=(const FinishedNotice&) = delete;
  ~FinishedNotice() { observer_.Finished(scripter_); }

 private:
  RunObserver& observer_;
  TQzScripter& scripter_;
};

// Runs a new scripter without owner, its own root, that setUp gave its script.
template <class SetUp>
TQzScripter* runNewScripter(RunObserver* observer, SetUp setUp) {
  auto scripter = automation::ComPtr<TQzScripter>::adopt(new TQzScripter(nullptr));
  scripter->SetRoot(scripter.get());
  setUp(*scripter);
  RunScripter(scripter, observer);
  // A kept scripter holds its own reference from now on: it goes with its form or the library.
  return scripter.detach();
}

}  // namespace

TQzScripter* RunScriptFile(const std::string& fileName, RunObserver* observer, std::string_view language) {
  return RunScriptFileEx(fileName, false, observer, language);
}

TQzScripter* RunScriptFileEx(const std::string& fileName, bool modalRun, RunObserver* observer,
                             std::string_view language) {
  return runNewScripter(observer, [&](TQzScripter& scripter) {
    scripter.ModalRun = modalRun;
    scripter.SetLanguage(language);
    scripter.SetScriptFile(fileName);
  });
}

TQzScripter* RunScriptText(const std::string& source, RunObserver* observer) {
  std::string text = source;
  if (std::optional<std::string> codePage = decodeLegacySource(text)) AnnounceSourceRecoded({}, *codePage);
  blankInterpreterLine(text);
  return runNewScripter(observer, [&](TQzScripter& scripter) {
    scripter.SetLanguage(kPascalLanguage);
    scripter.SetScriptText(text);
  });
}

void RunScripter(automation::ComPtr<TQzScripter>& scripter, RunObserver* observer) {
  scripter->SetBindEvents(true);
  automation::VariantHolder result;
  if (!observer) {
    scripter->Run(result.get());
  } else {
    // Prepared first, as Run would, so that the observer sees the runner before the main
    // block starts; a preparation that fails or aborts ends the run as Run would end it.
    if (scripter->Prepare() && !scripter->Aborted()) {
      FinishedNotice notice(*observer, *scripter);
      observer->Prepared(*scripter);
      scripter->Run(result.get());
    } else {
      scripter = nullptr;
      return;
    }
  }
  // A run that freed its own module leaves nothing to show or keep.
  if (scripter->TakeModuleGone() || scripter->Aborted()) {
    scripter = nullptr;
    return;
  }
  // The form stays open, and the scripter alive, until the user closes it.
  if (scripter->ModalRun) return;
  if (vcl::TCustomForm* form = scripter->ModuleForm()) {
    form->Show();
    scripter->HookFormClose();
  }
}

}  // namespace script_component
