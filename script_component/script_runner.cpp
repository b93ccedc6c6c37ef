/*
 * Supplies what runners of different languages share: named items, calls by name through a
 * dispatch interface, the record of the last error and access to the host's services. A call
 * resolves the name to an id, then invokes it on the object from GetDispatch. Host requests go
 * through LiveScripter and fall back to a neutral answer when it gives null. A thread-local slot
 * names the runner current on each thread.
 */
#include "script_component/script_runner.h"

#include <mutex>
#include <utility>

#include "platform/automation/bstr.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/thread.h"
#include "script_component/global_lock.h"
#include "script_component/wrappers.h"

namespace script_component {

using automation::ComPtr;
using automation::DISPID;
using automation::IDispatch;
using automation::Variant;

const vcl::TClass& TScriptRunner::staticClass() {
  static const vcl::TClass cls("TScriptRunner", &vcl::TObject::staticClass(), nullptr);
  return cls;
}

TScriptRunner::TScriptRunner(IScripterServices* scripter, std::string_view name)
    : Scripter(scripter), Name(name) {}

TScriptRunner::~TScriptRunner() = default;

// With this empty interface GetIDOfName gives -1, and CallFunction returns with its result
// cleared.
ComPtr<IDispatch> TScriptRunner::GetDispatch() { return {}; }

void TScriptRunner::Close() {}

std::string TScriptRunner::GetSelfName() { return {}; }

void TScriptRunner::ReleaseItem(std::string_view name) {
  const int32_t index = Items.IndexOf(name);
  if (index >= 0) Items.ReleaseAt(index);
}

// The runner must have been made with new, and its pointer is dead after this call. RunnerDisposer
// comes through here too, so smart pointers end a runner the same way.
void TScriptRunner::Dispose() { delete this; }

void RunnerDisposer::operator()(TScriptRunner* runner) const noexcept { runner->Dispose(); }

void TScriptRunner::Terminate() {}

namespace {
// Returned by reference so that CurrentRunnerScope can both read and replace the slot. Being
// thread-local it needs no lock.
TScriptRunner*& currentRunnerSlot() noexcept {
  thread_local TScriptRunner* current = nullptr;
  return current;
}
}  // namespace

TScriptRunner* CurrentRunner() noexcept { return currentRunnerSlot(); }

// Scopes nest: entering B while A is current saves A in FOuter, and leaving puts A back. They must
// therefore end in reverse order on the thread that opened them, as locals do.
CurrentRunnerScope::CurrentRunnerScope(TScriptRunner* runner) noexcept
    : FOuter(std::exchange(currentRunnerSlot(), runner)) {}

CurrentRunnerScope::~CurrentRunnerScope() { currentRunnerSlot() = FOuter; }

void TScriptRunner::CallFunction(const char* name, int32_t argCount, Variant* args, Variant& result) {
  // Cleared before anything can return, so an unknown name leaves an empty result and not the
  // caller's old value.
  variantClear(result);
  const DISPID id = GetIDOfName(name ? name : "");
  if (id == -1) return;
  ComPtr<IDispatch> disp = GetDispatch();
  if (!disp) return;
  // The arguments go on in the order the caller gave them, and none of them is named.
  automation::DISPPARAMS params{args, nullptr, uint32_t(argCount), 0};
  automation::EXCEPINFO info{};
  // Counts the calls in progress. The destructor lowers the count even when Invoke throws, so a
  // failed call cannot leave the runner looking busy.
  struct DepthGuard {
    std::atomic<int32_t>& depth;
    explicit DepthGuard(std::atomic<int32_t>& d) : depth(d) { depth.fetch_add(1); }
    ~DepthGuard() { depth.fetch_sub(1); }
  } guard(CallDepth);
  // Releases what a failed call stored in info, on each way out of the function.
  struct InfoGuard {
    automation::EXCEPINFO& info;
    ~InfoGuard() { automation::clearExcepInfo(info); }
  } infoGuard{info};
  // Failures were reported through the error channel by the time Invoke returns.
  disp->Invoke(id, automation::IID_NULL, 0, automation::DISPATCH_METHOD, &params, &result, &info, nullptr);
}

// A global item goes into both lists. When a name comes again, GlobalItems gets a second entry
// while Items keeps the first interface, so a lookup by name still finds the earlier object.
void TScriptRunner::AddItem(std::string_view name, bool globalMembers, IDispatch* disp) {
  if (!disp) return;
  if (globalMembers) GlobalItems.push_back(TRunnerItem{std::string(name), ComPtr(disp)});
  Items.Add(name, disp);
}

void TScriptRunner::WriteProgram(std::vector<uint8_t>&) { throw rtl::Exception("Not implemented"); }

void TScriptRunner::ReadProgram(std::span<const uint8_t>) { throw rtl::Exception("Not implemented"); }

void TScriptRunner::Evaluate(std::string_view, Variant& result) {
  variantClear(result);
  result = Variant::fromInt(1);
}

DISPID TScriptRunner::GetIDOfName(std::string_view name) {
  ComPtr<IDispatch> disp = GetDispatch();
  if (!disp) return -1;
  // Must stay alive until GetIDsOfNames returns, because names points into its buffer.
  const std::u16string wide = automation::utf8ToUtf16(name);
  const char16_t* names[] = {wide.c_str()};
  DISPID id = -1;
  if (disp->GetIDsOfNames(automation::IID_NULL, names, 1, 0, &id) != automation::S_OK) return -1;
  return id;
}

void TScriptRunner::HandleError(const automation::EXCEPINFO& info, int32_t charNo, int32_t lineNo,
                                bool& handled, std::string_view errorFile, std::string_view errorFileText) {
  // The error fields are filled before OnError runs, so the handler can read them from the runner.
  // Without a handler the flag handled keeps the value it came with.
  ErrorLine = lineNo;
  ErrorPos = charNo;
  ErrorFile = errorFile;
  ErrorFileText = errorFileText;
  ErrorText = automation::bstrToUtf8(info.bstrDescription);
  if (OnError) OnError(this, info, charNo, lineNo, handled);
}

// Drops the interfaces in Items but leaves the names, so IndexOf still finds them; Reset removes
// the entries as well.
void TScriptRunner::ClearItems() noexcept { Items.ReleaseAll(); }

void TScriptRunner::Reset() {
  ClearItems();
  Items.Clear();
  // Global items hold references of their own, which releasing Items does not touch.
  GlobalItems.clear();
  if (SelfWrapper) {
    // The lock is taken for the shared wrapper list alone; the item lists above are changed
    // outside it.
    std::lock_guard lock(GlobalLock());
    WrapperList().remove(SelfWrapper, nullptr);
  }
}

// Without a live scripter the answer is -1, the same as for a name the host does not know, so
// callers need no separate case.
int TScriptRunner::GetUserVarIndex(std::string_view name) {
  IScripterServices* scripter = LiveScripter();
  return scripter ? scripter->GetUserVarIndex(name) : -1;
}

void TScriptRunner::GetUserVar(int index, Variant& value) {
  if (IScripterServices* scripter = LiveScripter()) {
    scripter->GetUserVar(index, value);
    return;
  }
  // Leaves an empty value, so the caller never reads what the variant held before.
  variantClear(value);
}

automation::HRESULT TScriptRunner::SetUserVar(int index, const Variant& value) {
  IScripterServices* scripter = LiveScripter();
  return scripter ? scripter->SetUserVar(index, value) : automation::DISP_E_MEMBERNOTFOUND;
}

bool TScriptRunner::UseExceptions() const {
  // A thread's routine has nobody to report to: its error ends the thread as its
  // FatalException.
  if (vcl::InThreadExecute()) return true;
  // Outside a thread's routine the scripter decides, and with none alive the answer is false.
  IScripterServices* scripter = LiveScripter();
  return scripter && scripter->UseExceptions();
}

std::string TScriptRunner::ModuleClassName() const {
  IScripterServices* scripter = LiveScripter();
  return scripter ? scripter->ModuleClassName() : std::string();
}

const vcl::TClass* TScriptRunner::ModuleClass() const {
  IScripterServices* scripter = LiveScripter();
  return scripter ? scripter->ModuleClass() : nullptr;
}

}  // namespace script_component
