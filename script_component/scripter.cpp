/*
 * Takes a script from source text or a saved program to a running engine, and dismantles it again.
 * Run and CallFunction go through Prepare, which builds a runner when none exists: a named script
 * file is read, a runner entry chosen, names added, the source compiled and module events bound.
 * RunInfo holds what was built, and FChanged makes the next call rebuild it. Reset, ReleaseRunInfo
 * and FreeRunInfo undo this, unbinding module events before the runner goes. If the module
 * vanishes during a call, a per-thread call stack postpones the teardown until the calls return.
 */
#include "script_component/scripter.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope_guard.h"
#include "platform/vcl/forms.h"
#include "script_compiler/saved_program.h"
#include "script_component/error_announcements.h"
#include "script_component/event_assignment.h"
#include "script_component/event_binding.h"
#include "script_component/global_lock.h"
#include "script_component/module_class.h"
#include "script_component/scripter_list.h"
#include "script_component/scripter_messages.h"
#include "script_component/source_text.h"
#include "script_component/wrappers.h"

namespace script_component {

using automation::Variant;

namespace {

// The text goes in as an argument and not as part of the pattern, so a percent sign in a file or
// language name is not read as a format specifier.
std::string formatted(std::string_view pattern, std::string_view text) {
  const rtl::FormatArg args[] = {rtl::FormatArg::ansiString(text)};
  return rtl::format(pattern, args);
}

// Replaces the extension or appends one. A dot before the last slash belongs to a directory: with
// ".dfm", "main.pas" becomes "main.dfm", but "v1.2/main" becomes "v1.2/main.dfm".
std::string withExtension(const std::string& fileName, std::string_view ext) {
  size_t slash = fileName.find_last_of("/\\");
  size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + std::string(ext);
  return fileName.substr(0, dot) + std::string(ext);
}

// Lines split at CR LF, CR or LF, as a string list loads text.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one break; without this skip the LF would add an empty line and shift the
    // line numbers of errors.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A break at the very end starts no further line: "a\r\nb\r\n" gives two lines, while "a\n\nb"
  // gives three, the middle one empty.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Forms and data modules are the components a module may be.
bool isFormOrDataModule(const vcl::TComponent* component) {
  return component->InheritsFrom(&vcl::TCustomForm::staticClass()) ||
         component->InheritsFrom(&vcl::TDataModule::staticClass());
}

// The module form's close hook is taken off while the form's events are bound or unbound,
// so that the chain of its close handlers is the form file's.
class CloseHookSuspension {
 public:
  // Whether a hook was present is remembered here, so the destructor does not hook a form that had
  // none. The scripter must outlive this object.
  explicit CloseHookSuspension(TQzScripter& scripter) noexcept : scripter_(scripter), hooked_(scripter.CloseHooked()) {
    if (hooked_) scripter_.UnhookFormClose();
  }
  ~CloseHookSuspension() {
    if (hooked_) scripter_.HookFormClose();
  }
  CloseHookSuspension(const CloseHookSuspension&) = delete;
  CloseHookSuspension& operator=(const CloseHookSuspension&) = delete;

 private:
  TQzScripter& scripter_;
  bool hooked_;
};

}  // namespace

const vcl::TClass& TQzSimpleScripter::staticClass() {
  static const vcl::TClass info("TQzSimpleScripter", &vcl::TComponent::staticClass(), nullptr);
  return info;
}

const vcl::TClass& TQzScripter::staticClass() {
  using Self = TQzScripter;
  // Built once, on the first call. Properties with an accessor pair go through the setters and so
  // get their side effects, such as SetModule's free notifications; the publishedProperty ones are
  // plain fields. Events has no setter.
  static const vcl::TClass info(
      "TQzScripter", &TQzSimpleScripter::staticClass(), []() -> vcl::TObject* { return new TQzScripter(nullptr); },
      {vcl::accessorProperty<TEventItems*, [](const vcl::TObject* o) { return static_cast<const Self*>(o)->Events(); }>(
           "Events"),
       vcl::accessorProperty<std::string, [](const vcl::TObject* o) { return static_cast<const Self*>(o)->Language(); },
                             [](vcl::TObject* o, std::string v) { static_cast<Self*>(o)->SetLanguage(v); }>("Language"),
       vcl::accessorProperty<bool, [](const vcl::TObject* o) { return static_cast<const Self*>(o)->LinkEvents(); },
                             [](vcl::TObject* o, bool v) { static_cast<Self*>(o)->SetLinkEvents(v); }>("LinkEvents"),
       vcl::publishedProperty<&Self::ModalRun, &Self::ModalRun>("ModalRun"),
       vcl::accessorProperty<vcl::TComponent*,
                             [](const vcl::TObject* o) { return static_cast<const Self*>(o)->Module(); },
                             [](vcl::TObject* o, vcl::TComponent* v) { static_cast<Self*>(o)->SetModule(v); }>(
           "Module"),
       vcl::accessorProperty<std::string,
                             [](const vcl::TObject* o) { return static_cast<const Self*>(o)->ScriptFile(); },
                             [](vcl::TObject* o, std::string v) { static_cast<Self*>(o)->SetScriptFile(v); }>(
           "ScriptFile"),
       vcl::publishedProperty<&Self::ScriptName, &Self::ScriptName>("ScriptName"),
       vcl::publishedProperty<&Self::UseModule, &Self::UseModule>("UseModule"),
       vcl::accessorProperty<bool, [](const vcl::TObject* o) { return static_cast<const Self*>(o)->FUseExceptions; },
                             [](vcl::TObject* o, bool v) { static_cast<Self*>(o)->SetUseExceptions(v); }>(
           "UseExceptions"),
       vcl::publishedProperty<&Self::Version, &Self::Version>("Version")});
  return info;
}

TQzScripter::TQzScripter(vcl::TComponent* AOwner)
    : TQzSimpleScripter(AOwner), FEvents(std::make_unique<TEventItems>(this)) {}

TQzScripter::~TQzScripter() {
  // Set before anything is released, so that a Release reaching zero during the teardown does not
  // delete the object a second time.
  Destroying = true;
  removeFromScripterList(this);
  // A runner can outlive its scripter while outside references hold it; from here on its
  // LiveScripter returns null.
  if (RunInfo && RunInfo->Runner) RunInfo->Runner->ScripterGone = true;
  Reset();
  if (FModule) FModule->RemoveFreeNotification(this);
  // Comes after Reset, which may delete an owned module: the class has to outlast its instance.
  ReleaseModuleClass();
}

void TQzScripter::SetModule(vcl::TComponent* value) {
  if (FModule == value) return;
  // The runner drops the module it was given; its events are no longer the script's.
  if (RunInfo && RunInfo->Module) {
    // Must happen before ForgetRunModule, which clears the RunInfo->Module pointer used here.
    UnbindModuleEvents(RunInfo->Module, RunInfo->Runner.get());
    ForgetRunModule();
  }
  if (FModule) FModule->RemoveFreeNotification(this);
  FModule = value;
  if (FModule) FModule->FreeNotification(this);
}

void TQzScripter::SetScript(std::vector<std::string> lines) {
  FScript = std::move(lines);
  FChanged = true;
}

void TQzScripter::SetScriptText(std::string_view text) { SetScript(splitLines(text)); }

// No break follows the last line, so text that ended in one does not come back identical: "a\n" is
// stored as one line and returned as "a".
std::string TQzScripter::ScriptText() const {
  std::string text;
  for (size_t i = 0; i < FScript.size(); ++i) {
    if (i) text += "\r\n";
    text += FScript[i];
  }
  return text;
}

void TQzScripter::SetScriptFile(std::string_view value) {
  // Setting the same name again does not force a rebuild, unlike SetScript, which marks the script
  // changed even for equal lines.
  if (FScriptFile == value) return;
  FScriptFile = value;
  FChanged = true;
}

vcl::TComponent* TQzScripter::GetModule() const noexcept {
  if (!UseModule) return nullptr;
  vcl::TComponent* candidate = FModule ? FModule : const_cast<TQzScripter*>(this);
  // The walk starts at the candidate itself and goes up its owners. A scripter placed on a form
  // with no module set therefore finds that form.
  for (vcl::TComponent* c = candidate; c; c = c->Owner()) {
    if (isFormOrDataModule(c)) return c;
  }
  // With no form or data module among its owners, a module the host set is still used.
  return FModule;
}

void TQzScripter::AddRef() noexcept { RefCount.fetch_add(1, std::memory_order_relaxed); }

void TQzScripter::Release() noexcept {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  // The count starts at 1 for the creator.
  if (RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && !Destroying) delete this;
}

// An explicit language wins over a saved program, and that over the file extension. The returned
// reference points into RunnerEntry and is overwritten by the next choice.
const TRunnerEntry& TQzScripter::ChooseRunnerClass() {
  if (!FLanguage.empty()) {
    RunnerEntry = FindRunnerEntry(kRunDescription, FLanguage);
    if (!RunnerEntry) RaiseError(formatted(kNoRunnerForLanguage, FLanguage));
    return *RunnerEntry;
  }
  // Only the Pascal runner writes saved programs, whatever the file is called.
  if (!FSavedProgram.empty()) {
    RunnerEntry = FindRunnerEntry(kRunDescription, kSavedProgramLanguage);
    if (!RunnerEntry) RaiseError(formatted(kNoRunnerForLanguage, kSavedProgramLanguage));
    return *RunnerEntry;
  }
  if (FScriptFile.empty()) throw rtl::Exception(std::string(kLanguageNotSpecified));
  std::string ext = RunnerExtensionOf(FScriptFile);
  RunnerEntry = FindRunnerEntry(kRunExtension, ext);
  if (!RunnerEntry) RaiseError(formatted(kNoRunnerForFileType, ext));
  return *RunnerEntry;
}

bool TQzScripter::Prepare() {
  std::lock_guard guard(Lock);
  BusyScope busy(*this);
  // An existing runner is kept even if the script has changed since; callers that want the new
  // text release the run info first, as CallFunction does.
  if (Runner()) return true;
  struct LoadBracket {
    LoadBracket() { BeginLoad(); }
    // Runs on failure and on exceptions too, so BeginLoad stays paired. The bracket is declared
    // last and thus ends first, while the lock is still held and the scripter still counts as
    // busy.
    ~LoadBracket() { EndLoad(); }
  } bracket;
  UsesLoaded = false;
  if (!CreateRunner()) return false;
  LoadUses();
  return true;
}

bool TQzScripter::SaveProgram(std::vector<uint8_t>& stream) {
  std::lock_guard guard(Lock);
  if (FChanged) ReleaseRunInfo();
  if (!Runner()) {
    struct LoadBracket {
      LoadBracket() { BeginLoad(); }
      ~LoadBracket() { EndLoad(); }
    } bracket;
    if (!CreateRunner()) return false;
  }
  Runner()->WriteProgram(stream);
  return true;
}

void TQzScripter::LoadScriptFile() {
  // Only the operating system's files exist here: a named file system is unknown.
  if (!FFilerID.empty()) throw rtl::EInOutError(formatted(kUnknownFileSystem, FFilerID));
  // Binary mode keeps the bytes as they are; newline translation could damage a saved program.
  std::ifstream in(FScriptFile, std::ios::binary);
  if (!in) throw rtl::EInOutError(formatted(kCannotOpenFile, FScriptFile));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw rtl::EInOutError(formatted(kCannotOpenFile, FScriptFile));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (compiler::looksLikeSavedProgram({bytes, text.size()})) {
    FSavedProgram.assign(bytes, bytes + text.size());
    // Source lines and saved program exclude each other after a load: whichever the file holds,
    // the other is emptied, since a non-empty FSavedProgram decides that the runner reads instead
    // of compiling.
    FScript.clear();
  } else {
    FSavedProgram.clear();
    if (std::optional<std::string> codePage = decodeLegacySource(text))
      AnnounceSourceRecoded(FScriptFile, *codePage);
    blankInterpreterLine(text);
    FScript = splitLines(text);
  }
}

bool TQzScripter::CreateRunner() {
  if (!FScriptFile.empty()) {
    LoadScriptFile();
    // A module the host has set takes precedence. Otherwise the form file beside the script is
    // tried, "main.dfm" for "main.pas"; a null result leaves the script without an owned module.
    if (!FModule) {
      SetModule(LoadModuleFile(FFilerID, withExtension(FScriptFile, ".dfm")));
      FOwnsModule = FModule != nullptr;
      FBindEvents = true;
    }
  }
  // Asked for after the form file was loaded, so that the new module is found.
  vcl::TComponent* runnerModule = GetModule();
  addToScripterList(this);
  // Takes the scripter off the list again if choosing a runner throws, or if compiling fails or
  // throws.
  rtl::ScopeGuard unlist([this] { removeFromScripterList(this); });
  if (!CreateRunInfo(ChooseRunnerClass(), runnerModule)) return false;
  unlist.dismiss();
  // Cleared only after success, so a refused script is still marked changed if it was before.
  FChanged = false;
  if (FModule) addToModuleScripters(this);
  return true;
}

bool TQzScripter::CreateRunInfo(const TRunnerEntry& entry, vcl::TComponent* runnerModule) {
  if (!entry.Create) RaiseError(formatted(kEngineUnavailable, entry.Value(kRunDescription)));
  auto info = std::make_unique<TRunInfo>();
  info->Module = runnerModule;
  info->ModalRun = ModalRun;
  info->Runner.reset(entry.Create(this, ScriptName.empty() ? FScriptFile : ScriptName));
  TScriptRunner* runner = info->Runner.get();
  // Stored before compiling, so that Runner() already answers while the steps below call back into
  // the scripter, for instance through OnError.
  RunInfo = std::move(info);
  // Whatever was built goes again when a step below fails or the compilation is refused.
  rtl::ScopeGuard freeBuilt([this] { FreeRunInfo(); });
  runner->Module = runnerModule;
  runner->OnError = [this](TScriptRunner* sender, const automation::EXCEPINFO& excepInfo, int32_t charNo,
                           int32_t lineNo,
                           bool& handled) { DoScriptError(sender, excepInfo, charNo, lineNo, handled); };
  runner->AddItem("vcl", true, LibraryWrapper());
  // RunInfo keeps the counted reference; the runner gets a plain pointer, which FreeRunInfo clears
  // before that reference is dropped.
  RunInfo->SelfWrapper = TQzompWrapper::createRunnerWrapper(runner);
  runner->SelfWrapper = static_cast<TQzompWrapper*>(RunInfo->SelfWrapper.get());
  runner->AddItem("@@@", true, RunInfo->SelfWrapper.get());
  if (runnerModule) {
    automation::ComPtr<automation::IDispatch> moduleWrapper = ModuleDispatch(runnerModule);
    runner->AddItem(runnerModule->Name(), true, moduleWrapper.get());
    std::string selfName = runner->GetSelfName();
    // The members are already visible unqualified through the entry above, so this second name for
    // the same wrapper does not add them again.
    if (!selfName.empty()) runner->AddItem(selfName, false, moduleWrapper.get());
  }
  if (!FSavedProgram.empty()) {
    runner->ReadProgram(FSavedProgram);
  } else if (!runner->Compile(ScriptText())) {
    // Leaving here runs freeBuilt, so a refused compilation leaves no RunInfo behind and the next
    // Prepare starts afresh.
    return false;
  }
  // The form file's handler names become calls of the script's routines.
  if (FBindEvents && runnerModule) {
    CloseHookSuspension suspended(*this);
    BindModuleEvents(runnerModule, runner, true);
  }
  freeBuilt.dismiss();
  return true;
}

void TQzScripter::CallFunction(const char* name, int32_t argCount, Variant* args, Variant& result) {
  BusyScope busy(*this);
  if (FChanged) ReleaseRunInfo();
  // Reset before Prepare, because preparing can itself set the flag; the check after Prepare
  // relies on that.
  FAborted = false;
  if (!Prepare()) {
    automation::variantClear(result);
    FAborted = true;
    return;
  }
  TScriptRunner* runner = Runner();
  // Preparation can succeed and the run still be aborted, or the runner be gone; the call then
  // ends with an empty result.
  if (FAborted || !runner) {
    automation::variantClear(result);
    return;
  }
  try {
    runner->CallFunction(name, argCount, args, result);
  } catch (...) {
    // An error the user refused to continue after was reported already: the call just ends.
    if (!FAborted) throw;
    automation::variantClear(result);
  }
}

void TQzScripter::CallFunctionByName(std::string_view name, Variant& result) {
  // The copy supplies the terminating zero that CallFunction needs and a string_view does not
  // promise.
  std::string text(name);
  CallFunction(text.c_str(), 0, nullptr, result);
}

// With ModalRun, a form module is then shown modally and its modal result is the result.
void TQzScripter::Run(Variant& result) {
  BusyScope busy(*this);  // the modal form's events too
  CallFunctionByName("", result);
  if (FAborted || !ModalRun) return;
  vcl::TCustomForm* form = ModuleForm();
  if (!form) return;
  // A form that is already visible cannot be shown modally, so it is hidden first.
  form->Hide();
  const int32_t modalResult = form->ShowModal();
  automation::variantClear(result);
  result = Variant::fromInt(modalResult);
}

void TQzScripter::ReleaseRunInfo() noexcept {
  // The indexes handed out by GetUserVarIndex belong to the runner being released, so the list
  // starts again at 0 for the next one.
  UserVars.clear();
  if (!RunInfo) return;
  UnitItems.clear();
  // The list is emptied before the units are released, so that a unit's removal notice arriving
  // meanwhile finds nothing to erase in it.
  std::vector<TQzScripter*> units = std::move(FUnits);
  FUnits.clear();
  for (TQzScripter* unit : units) {
    unit->RemoveFreeNotification(this);
    unit->Release();
  }
  // Modules loaded last are unbound first, and before FreeRunInfo, because unbinding needs the
  // runner.
  for (auto it = FLoadedModules.rbegin(); it != FLoadedModules.rend(); ++it)
    UnbindModuleEvents(*it, RunInfo->Runner.get());
  FreeRunInfo();
}

void TQzScripter::FreeRunInfo() noexcept {
  if (!RunInfo) return;
  // Moved out first, so that Runner() is null during the teardown and a nested call returns at
  // once.
  std::unique_ptr<TRunInfo> info = std::move(RunInfo);
  if (TScriptRunner* runner = info->Runner.get()) {
    if (info->Module) {
      CloseHookSuspension suspended(*this);
      UnbindModuleEvents(info->Module, runner);
    }
    releaseRunnerEvents(runner);
    runner->Reset();
    // Others may still hold the wrapper, so it is cut off from the runner before the runner goes.
    if (runner->SelfWrapper) runner->SelfWrapper->detachRunner();
    runner->SelfWrapper = nullptr;
    info->Runner.reset();
  }
  // Released explicitly after the runner. Left to the struct's destructor, members would go in
  // reverse order, wrapper and objects before the runner.
  info->SelfWrapper = {};
  info->Objects.clear();
}

void TQzScripter::ForgetRunModule() noexcept {
  if (!RunInfo) return;
  RunInfo->Module = nullptr;
  if (RunInfo->Runner) RunInfo->Runner->Module = nullptr;
}

void TQzScripter::Shutdown() noexcept {
  if (Closed) return;
  Closed = true;
  UnhookFormClose();
  if (FOwnsModule && FModule) {
    vcl::TComponent* module = FModule;
    // Unbinds the events and drops the free notification first, so that the delete below does not
    // come back through Notification as a lost module.
    SetModule(nullptr);
    FOwnsModule = false;
    delete module;
  }
  if (TScriptRunner* runner = Runner()) runner->Close();
}

void TQzScripter::Reset() {
  Shutdown();
  UnlinkAllEvents();
  ReleaseRunInfo();
}

void TQzScripter::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  TQzSimpleScripter::Notification(AComponent, Operation);
  if (Operation != vcl::TOperation::opRemove) return;
  // A form that is going keeps no hook of ours.
  if (AComponent == FHookedForm) {
    // The form is being destroyed, so the hook is just forgotten and the old handler is not put
    // back.
    FHookedForm = nullptr;
    PreviousCloseHandler = {};
  }
  if (std::erase(FLoadedModules, AComponent)) {
    if (TScriptRunner* runner = Runner()) UnbindModuleEvents(AComponent, runner);
    return;
  }
  auto unit = std::find(FUnits.begin(), FUnits.end(), AComponent);
  if (unit != FUnits.end()) {
    TQzScripter* gone = *unit;
    FUnits.erase(unit);
    RemoveUnitItems(gone);
    return;
  }
  // When the module is the scripter's owner, or the owner is being destroyed, the scripter is
  // about to go as well and its destructor does the cleanup.
  if (AComponent != FModule || AComponent == Owner() || (Owner() && Owner()->IsDestroying())) return;
  // Someone else is already freeing the module; with this left set, Shutdown could delete it
  // again.
  FOwnsModule = false;
  ForgetRunModule();
  FModule = nullptr;
  // Inside a call of the script the runner and this scripter stay until the call is over.
  if (CalledOnThisThread()) {
    FModuleGonePending = true;
    FModuleGoneThread = std::this_thread::get_id();
    return;
  }
  // Has to stay the last step, because letting go can delete this scripter.
  LetGoAfterModule();
}

namespace {
// The scripters whose calls are on this thread's stack, the innermost last.
std::vector<const TQzScripter*>& callsOnThisThread() noexcept {
  // One list per thread, so a call on another thread does not make the scripter look busy here.
  // Nested calls add the same scripter again, and it counts as busy until its last entry is gone.
  thread_local std::vector<const TQzScripter*> calls;
  return calls;
}
}  // namespace

TQzScripter::BusyScope::BusyScope(const TQzScripter& scripter) { callsOnThisThread().push_back(&scripter); }

// Pops without touching the scripter, so it works even if the scripter has been deleted meanwhile.
// Scopes must end in reverse order of their creation, as local variables do.
TQzScripter::BusyScope::~BusyScope() { callsOnThisThread().pop_back(); }

bool TQzScripter::CalledOnThisThread() const noexcept {
  const std::vector<const TQzScripter*>& calls = callsOnThisThread();
  return std::find(calls.begin(), calls.end(), this) != calls.end();
}

void TQzScripter::LetGoAfterModule() {
  // A root gives up the reference its run made, as a unit does: it goes with the last one.
  if (!FRoot)
    Reset();
  else
    Release();
}

void TQzScripter::SettleModuleGone() {
  // Does nothing unless a loss is pending, this is the thread that saw it, and no call of this
  // scripter remains on its stack.
  if (!FModuleGonePending || FModuleGoneThread != std::this_thread::get_id() || CalledOnThisThread()) return;
  // Cleared before letting go, since the object may no longer exist afterwards.
  FModuleGonePending = false;
  LetGoAfterModule();
}

int TQzScripter::GetUserVarIndex(std::string_view name) {
  int32_t id = -1;
  std::string varName(name);
  if (OnGetUserVarID) OnGetUserVarID(varName, id);
  // Only -1 means unknown; 0 and other negative ids are accepted from the host.
  if (id == -1) return -1;
  UserVars.emplace_back(std::move(varName), id);
  // The result is a position in UserVars, not the host's id: if the first name found has id 7, the
  // index is 0. Asking for that name again appends a second entry with index 1.
  return int(UserVars.size()) - 1;
}

void TQzScripter::GetUserVar(int index, Variant& value) {
  // An index from an earlier run may be out of range here; reading then gives an empty value,
  // whereas SetUserVar reports an error code.
  if (index < 0 || size_t(index) >= UserVars.size() || !OnGetUserVar) {
    automation::variantClear(value);
    return;
  }
  OnGetUserVar(UserVars[size_t(index)].first, UserVars[size_t(index)].second, value);
}

automation::HRESULT TQzScripter::SetUserVar(int index, const Variant& value) {
  if (index < 0 || size_t(index) >= UserVars.size() || !OnSetUserVar) return automation::DISP_E_MEMBERNOTFOUND;
  OnSetUserVar(UserVars[size_t(index)].first, UserVars[size_t(index)].second, value);
  return automation::S_OK;
}

}  // namespace script_component
