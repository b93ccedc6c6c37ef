/*
 * Compiles script source or loads a saved program, runs it, and offers its routines, variables and
 * constants to callers through IDispatch. Compile and ReadProgram both end in InstallProgram,
 * which keeps the compiler for its tables and builds the program that runs. A caller turns a name
 * into a number with GetIDsOfNames and passes it to Invoke, which tells items, constants and table
 * entries apart by the number's range. Numbers of entries and constants hold for the installed
 * program, as ForgetProgram drops the tables behind them. FNameLock guards the name cache and the
 * constant list, not the program.
 */
#include "script_component/delphi_runner.h"

#include <exception>

#include "platform/automation/bstr.h"
#include "platform/automation/safe_array.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "script_compiler/saved_program.h"
#include "script_component/error_announcements.h"
#include "script_component/native_lookup.h"
#include "script_component/runner_machine_link.h"
#include "script_component/runner_registry.h"
#include "script_vm/interpreter.h"
#include "script_vm/vm_errors.h"

namespace script_component {

using automation::ComPtr;
using automation::DISPID;
using automation::DISPPARAMS;
using automation::EXCEPINFO;
using automation::HRESULT;
using automation::IDispatch;
using automation::Variant;
using automation::VariantHolder;
using script_vm::TIdentListItem;

namespace {

constexpr std::string_view kCompileBeforeRun = "Compile before run";
constexpr std::string_view kScriptIsNotParsed = "Script is not parsed";

// The machine's view of one compiler entry.
TIdentListItem machineEntry(const compiler::TIdentListItem& item) {
  TIdentListItem entry;
  entry.Name = item.Name;
  entry.Kind = item.Kind;
  entry.Value = item.Value;
  entry.Params.reserve(item.Params.size());
  for (const auto& param : item.Params) entry.Params.push_back(param.second == compiler::pmByReference);
  entry.Defaults = item.Defaults;
  return entry;
}

// dst := src as an automation value: an 8-bit string becomes a wide string.
void storeAutomationValue(Variant& dst, const Variant& src) {
  const Variant& value = automation::variantDeref(src);
  if (value.isString()) {
    // The wide copy is made before dst is cleared, because src may refer to dst itself.
    Variant wide = Variant::fromUtf8AsWide(value.asString().view());
    variantClear(dst);
    dst = wide;
    return;
  }
  variantCopyInd(dst, value);
}

// A null rgvarg counts as no arguments, so code that has seen a count above 0 may index rgvarg
// without a test of its own.
uint32_t argumentCount(const DISPPARAMS* params) noexcept { return params && params->rgvarg ? params->cArgs : 0; }

// Keeps the calling thread's execution state of a program while it lives.
struct ThreadAttachment {
  // The program is held by plain pointer and must outlive this object; with a null program both
  // ends do nothing.
  explicit ThreadAttachment(script_vm::TBinProg* program) : program(program) {
    if (program) program->AttachThread();
  }
  ~ThreadAttachment() {
    if (program) program->DetachThread();
  }
  ThreadAttachment(const ThreadAttachment&) = delete;
  ThreadAttachment& operator=(const ThreadAttachment&) = delete;
  script_vm::TBinProg* program;
};

// Rethrows the exception in flight to sort it by type, so it must be called inside a catch
// handler: a bare throw without one ends the process. An exception of another type gives an empty
// message.
std::string currentExceptionMessage() {
  try {
    throw;
  } catch (const rtl::Exception& e) {
    return e.message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}

}  // namespace

const vcl::TClass& TDelphiRunner::staticClass() {
  static const vcl::TClass cls("TDelphiRunner", &TScriptRunner::staticClass(), nullptr);
  return cls;
}

TDelphiRunner::TDelphiRunner(IScripterServices* scripter, std::string_view name)
    : TScriptRunner(scripter, name),
      FLink(std::make_unique<RunnerMachineLink>(*this)),
      FIncludeDecoder(AnnounceSourceRecoded) {}

TDelphiRunner::~TDelphiRunner() {
  DetachDebugger();
  // Members are destroyed in reverse order of declaration, which would take FEntries and FLink
  // away before FProg, though the program calls back into them. Forgetting the program here keeps
  // the right order.
  ForgetProgram();
}

ComPtr<IDispatch> TDelphiRunner::GetDispatch() { return ComPtr<IDispatch>(static_cast<IDispatch*>(this)); }

std::string TDelphiRunner::GetSelfName() { return "self"; }

// The owner's reference is one of the count, so that exactly one release, the owner's or the
// last outside one, frees the runner even when both happen at once on two threads.
void TDelphiRunner::Dispose() {
  // Set before Release, which may delete this object.
  FFreePending = true;
  Release();
}

void TDelphiRunner::RequestStop() noexcept {
  if (FProg) FProg->FStopRequested = true;
}

void TDelphiRunner::Terminate() {
  RequestStop();
  if (IScripterServices* scripter = LiveScripter()) scripter->RaiseError("");
}

void TDelphiRunner::ForgetProgram() noexcept {
  // The program calls back into the entries, so it goes first.
  FProg.reset();
  FCompiler.reset();
  FEntries.clear();
  FSource.clear();
  std::lock_guard lock(FNameLock);
  // These pointers lead into the compiler's tables, so they may not outlast the compiler.
  FConstants.clear();
  // An empty FLastName means that nothing is cached, since GetIDsOfNames does not compare an empty
  // name with it.
  FLastName.clear();
  FLastID = -1;
}

// Both callers run ForgetProgram first, so no earlier program is left that still works with the
// tables replaced here.
void TDelphiRunner::InstallProgram(std::unique_ptr<compiler::THalCompiler> compiler, std::vector<uint8_t>& image) {
  std::vector<TIdentListItem> entries;
  const compiler::TIdentList& idents = compiler->Idents();
  entries.reserve(size_t(idents.Count()));
  // The order must stay that of the compiler's table: LookupName takes a number from the position
  // there, and IdentEntry uses the same position in FEntries.
  for (int32_t i = 0; i < idents.Count(); ++i) entries.push_back(machineEntry(idents.Item(i)));
  FCompiler = std::move(compiler);
  FEntries = std::move(entries);
  // A program that cannot be built leaves no tables of its compiler behind.
  rtl::ScopeGuard forget([this] { ForgetProgram(); });
  FProg = std::make_unique<script_vm::TBinProg>(image, FLink.get());
  forget.dismiss();
  if (FDebugHooks) {
    FProg->FDebugHooks = FDebugHooks;
    FProg->FDebugging = true;
  }
}

std::unique_ptr<compiler::THalCompiler> TDelphiRunner::NewCompiler(std::string_view source,
                                                                    std::vector<uint8_t>& image) {
  auto compiler = std::make_unique<compiler::THalCompiler>(source, FLink.get(), &image, &registryLookup());
  // Include files are looked for beside the script.
  if (!Name.empty()) compiler->SetSourceFileName(Name);
  // The file name and the decoder must both be set before Compile runs.
  compiler->SetSourceDecoder(FIncludeDecoder.Event());
  compiler->Compile();
  return compiler;
}

bool TDelphiRunner::Compile(std::string_view source) {
  // The old program goes before the new source is tried, so after a failed compilation the runner
  // has none and Invoke reports that it must compile first.
  ForgetProgram();
  std::vector<uint8_t> image;
  InstallProgram(NewCompiler(source, image), image);
  // Stored after success alone: WriteProgram takes a source that is not empty as one it can
  // compile again.
  FSource = source;
  return true;
}

void TDelphiRunner::WriteProgram(std::vector<uint8_t>& stream) {
  if (!FCompiler || !FProg) script_vm::raisePlain(kScriptIsNotParsed);
  // A program that came from ReadProgram has no source, so its present tables and image are
  // written as they are.
  if (FSource.empty()) {
    compiler::writeProgram(*FCompiler, FProg->FImage, stream);
    return;
  }
  // A fresh compilation, so that the tables saved are exactly those of the image saved.
  std::vector<uint8_t> image;
  std::unique_ptr<compiler::THalCompiler> fresh = NewCompiler(FSource, image);
  compiler::writeProgram(*fresh, image, stream);
}

void TDelphiRunner::ReadProgram(std::span<const uint8_t> stream) {
  ForgetProgram();
  size_t position = 0;
  compiler::TLoadedProgram loaded = compiler::readProgram(stream, position);
  InstallProgram(std::move(loaded.Compiler), loaded.Image);
}

std::vector<std::string> TDelphiRunner::SavedUses() const {
  return FCompiler ? FCompiler->UsesNames() : std::vector<std::string>();
}

void TDelphiRunner::GetVariableNames(std::vector<std::string>& list) {
  list.clear();
  // The search minds case: F.RESULT is left out, F.Result would be listed.
  for (const TIdentListItem& entry : FEntries)
    if (entry.Kind == TIdentListItem::kVariable && entry.Name.find(".RESULT") == std::string::npos)
      list.push_back(entry.Name);
}

void TDelphiRunner::Evaluate(std::string_view expression, Variant& result) {
  // Evaluated into a holder first, so that result keeps its old value when the expression raises
  // an error.
  VariantHolder value;
  compiler::evaluateExpression(*FLink, expression, value.get());
  storeAutomationValue(result, value.get());
}

const TIdentListItem* TDelphiRunner::IdentEntry(int32_t n) const noexcept {
  return n >= 0 && size_t(n) < FEntries.size() ? &FEntries[size_t(n)] : nullptr;
}

void TDelphiRunner::AttachDebugger(script_vm::IDebuggerHooks* hooks) {
  // Kept even without a program, for InstallProgram to hand on to the next one.
  FDebugHooks = hooks;
  if (!FProg) return;
  FProg->FDebugHooks = hooks;
  // Steps left to count need FDebugging as well: with null hooks and FStepsLeft at 500 it stays
  // true, so detaching a debugger does not end the counting.
  FProg->FDebugging = hooks != nullptr || FProg->FStepsLeft > 0;
}

void TDelphiRunner::DetachDebugger() { AttachDebugger(nullptr); }

// --- IUnknown / IDispatch ------------------------------------------------------------

HRESULT TDelphiRunner::QueryInterface(const automation::IID& iid, void** object) {
  if (!object) return automation::E_POINTER;
  // Both interfaces get the same pointer, that of the IDispatch base; the cast matters because the
  // class has two bases, and the IDispatch part need not lie at the start of the object.
  if (iid == automation::IID_IDispatch || iid == automation::IID_IUnknown) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return automation::S_OK;
  }
  *object = nullptr;
  return automation::E_NOINTERFACE;
}

uint32_t TDelphiRunner::AddRef() { return uint32_t(FRefCount.fetch_add(1) + 1); }

uint32_t TDelphiRunner::Release() {
  // The acquire-release order lets the thread that deletes the runner see what other threads wrote
  // before they released it.
  const int32_t left = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  // The count comes from a local, as the object may be gone by now.
  return uint32_t(left);
}

HRESULT TDelphiRunner::GetTypeInfoCount(uint32_t* count) {
  if (count) *count = 0;
  return automation::S_OK;
}

HRESULT TDelphiRunner::GetTypeInfo(uint32_t, automation::LCID, void** info) {
  if (info) *info = nullptr;
  return automation::E_NOTIMPL;
}

HRESULT TDelphiRunner::GetIDsOfNames(const automation::IID&, const char16_t* const* names, uint32_t count,
                                     automation::LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return automation::E_INVALIDARG;
  // Just names[0] is looked up; further names, which under IDispatch are those of arguments, get
  // -1.
  for (uint32_t i = 1; i < count; ++i) ids[i] = -1;
  const std::u16string_view name = names[0] ? std::u16string_view(names[0]) : std::u16string_view();
  {
    // The lock ends with this block because LookupName may take it again for a constant, and a
    // std::mutex locked twice by one thread can hang it.
    std::lock_guard lock(FNameLock);
    if (!name.empty() && name == FLastName) {
      ids[0] = FLastID;
      return automation::S_OK;
    }
  }
  const DISPID id = LookupName(automation::utf16ToUtf8(name));
  // 0 can stand for an unknown name because entries count from 1, items from -1 down and constants
  // from 65000. A miss is not cached, so the name is looked up afresh next time.
  if (id == 0) {
    ids[0] = -1;
    return automation::DISP_E_UNKNOWNNAME;
  }
  ids[0] = id;
  std::lock_guard lock(FNameLock);
  FLastName = name;
  FLastID = id;
  return automation::S_OK;
}

// 0 when the name is unknown.
DISPID TDelphiRunner::LookupName(std::string_view name) {
  // The first match wins. For Click in a module named Form1 the order is Click, TForm1.Click, then
  // Click under the module's class name, then the items, and last the declared constants.
  if (FCompiler) {
    const compiler::TIdentList& idents = FCompiler->Idents();
    // Entries from kConstantBase - 1 on have no number of their own.
    auto entry = [&](const std::string& full) -> DISPID {
      const int32_t index = idents.IndexOf(full);
      // Index 0 gives number 1 and index 64998 gives 64999, the last one free; index 64999 would
      // run into the constants, so it counts as not found.
      return index >= 0 && index + 1 < kConstantBase ? index + 1 : 0;
    };
    if (DISPID id = entry(std::string(name))) return id;
    if (Module)
      if (DISPID id = entry("T" + Module->Name() + "." + std::string(name))) return id;
    if (const std::string moduleClass = ModuleClassName(); !moduleClass.empty())
      if (DISPID id = entry(moduleClass + "." + std::string(name))) return id;
  }
  // Item 0 becomes -1 and item 4 becomes -5; InvokeMember undoes this with -member - 1.
  if (const int32_t index = Items.IndexOf(name); index >= 0) return -(DISPID(index) + 1);
  if (FCompiler)
    if (const Variant* constant = FCompiler->DeclConsts().Find(name)) {
      std::lock_guard lock(FNameLock);
      // A constant asked for again under another spelling or after other names keeps its number,
      // because the list is searched before it grows. The third different constant gets 65002.
      size_t at = 0;
      while (at < FConstants.size() && FConstants[at] != constant) ++at;
      if (at == FConstants.size()) FConstants.push_back(constant);
      return kConstantBase + DISPID(at);
    }
  return 0;
}

HRESULT TDelphiRunner::Invoke(DISPID member, const automation::IID&, automation::LCID, uint16_t flags,
                              DISPPARAMS* params, Variant* result, EXCEPINFO* excepInfo, uint32_t*) {
  // InvokeMember sets this through a reference before it runs the member, so the handler can name
  // the member after a throw. It stays null for items and constants.
  const TIdentListItem* entry = nullptr;
  // A run's state on a thread other than the library's goes when the run ends; held here,
  // it lasts until the run's error has been placed at its statement.
  const ThreadAttachment attached(FProg.get());
  const CurrentRunnerScope running(this);
  try {
    return InvokeMember(member, flags, params, result, entry);
  } catch (...) {
    if (UseExceptions()) throw;
    return ReportInvokeError(entry, excepInfo);
  }
}

HRESULT TDelphiRunner::InvokeMember(DISPID member, uint16_t flags, DISPPARAMS* params, Variant* result,
                                    const TIdentListItem*& entry) {
  if (!FProg) script_vm::raisePlain(kCompileBeforeRun);
  if (member <= 0) {
    // Member -3 is item 2; member 0 gives index -1 and is refused. The test flags & 3 admits a
    // method call or a property read.
    const DISPID index = -member - 1;
    if (member < kLowestItem || index < 0 || index >= Items.Count() || !result || !(flags & 3))
      return automation::DISP_E_MEMBERNOTFOUND;
    variantClear(*result);
    *result = Variant::fromDispatch(Items[int32_t(index)].Disp.get());
    return automation::S_OK;
  }
  if (member >= kConstantBase) {
    const Variant* constant = nullptr;
    {
      // The pointer is copied under the lock because a lookup on another thread may append to
      // FConstants and move its storage.
      std::lock_guard lock(FNameLock);
      const size_t index = size_t(member - kConstantBase);
      if (index < FConstants.size()) constant = FConstants[index];
    }
    if (!constant || !result || !(flags & automation::DISPATCH_PROPERTYGET)) return automation::DISP_E_MEMBERNOTFOUND;
    storeAutomationValue(*result, *constant);
    return automation::S_OK;
  }
  entry = IdentEntry(int32_t(member - 1));
  if (!entry) return automation::DISP_E_MEMBERNOTFOUND;
  const bool isRoutine = entry->Kind != TIdentListItem::kVariable;
  if ((flags & automation::DISPATCH_METHOD) && isRoutine) {
    const uint32_t given = argumentCount(params);
    const size_t declared = entry->Params.size();
    // With 3 parameters declared and 1 default, 2 arguments pass (2 + 1 = 3), while 1 (1 + 1 < 3)
    // and 4 are refused. Adding the defaults to the count avoids a subtraction that could wrap
    // below zero.
    if (given > declared || given + entry->Defaults.size() < declared) return automation::DISP_E_BADPARAMCOUNT;
    return RunRoutine(*entry, params, result);
  }
  // The method bit is masked out so that a caller asking for a call or a read at once can read a
  // variable. A variable with the method bit alone leaves 0 and ends in the default case.
  switch (flags & ~automation::DISPATCH_METHOD) {
    case automation::DISPATCH_PROPERTYGET:
      return isRoutine ? RunRoutine(*entry, params, result) : ReadVariable(*entry, params, result);
    case automation::DISPATCH_PROPERTYPUT:
    case automation::DISPATCH_PROPERTYPUTREF:
    case automation::DISPATCH_PROPERTYPUT | automation::DISPATCH_PROPERTYPUTREF:
      // A routine's Value is a code index, not a variable: there is nothing to write.
      return isRoutine ? automation::DISP_E_MEMBERNOTFOUND : SetVariable(*entry, params);
    default:
      return automation::DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT TDelphiRunner::ReadVariable(const TIdentListItem& entry, DISPPARAMS* params, Variant* result) {
  const Variant* variable = FProg->Resolve(entry.Value);
  if (!variable) script_vm::raiseInvalidReference();
  VariantHolder value;
  // Works on a copy, so that taking an element below leaves the script's variable as it is.
  variantCopyInd(value.get(), *variable);
  if (argumentCount(params) > 0) {
    // As opGetItem: the index becomes the element.
    VariantHolder element;
    variantCopyInd(element.get(), params->rgvarg[0]);
    script_vm::Interpreter::getItem(&element.get(), &value.get());
    value = std::move(element);
  }
  // With a null result the variable is still resolved and indexed, so a bad reference or index
  // raises its error all the same.
  if (result) variantMove(*result, value.get());
  return automation::S_OK;
}

HRESULT TDelphiRunner::RunRoutine(const TIdentListItem& entry, DISPPARAMS* params, Variant* result) {
  // The main block takes no arguments: those passed in params are not handed on.
  if (entry.Name.empty()) {
    FProg->Run(entry.Value, nullptr, 0, nullptr, result);
    return automation::S_OK;
  }
  const uint32_t count = argumentCount(params);
  FProg->Run(entry.Value, count ? params->rgvarg : nullptr, int32_t(count), &entry, result);
  return automation::S_OK;
}

HRESULT TDelphiRunner::SetVariable(const TIdentListItem& entry, DISPPARAMS* params) {
  const uint32_t count = argumentCount(params);
  if (count == 0) return automation::DISP_E_BADPARAMCOUNT;
  Variant* variable = FProg->Resolve(entry.Value);
  if (!variable) script_vm::raiseInvalidReference();
  // A variable that holds a reference is followed, so the write reaches the value it refers to.
  Variant& target = variantDeref(*variable);
  const Variant& value = params->rgvarg[0];
  if (count < 2) {
    // Copied before the target changes: a failing copy leaves the old value, and the new value may
    // itself refer to the target.
    VariantHolder copy;
    variantCopyInd(copy.get(), value);
    variantMove(target, copy.get());
    return automation::S_OK;
  }
  std::vector<int32_t> indices;
  indices.reserve(count - 1);
  // Arguments arrive last-first, so the loop runs down to restore the order. For A[i, j] := v,
  // rgvarg holds v, j, i; k = 2 adds i, k = 1 adds j, and the value at 0 is left out.
  for (uint32_t k = count - 1; k >= 1; --k) indices.push_back(script_vm::toInt32(variantDeref(params->rgvarg[k])));
  if (!target.isArray() || !target.parray) rtl::raiseVarNotArray();
  // Comes before the element is looked up, because the element's address must lie in the array
  // that the variable ends up with.
  automation::safeArrayMakeUnique(target.parray);
  if (indices.size() != target.parray->cDims) rtl::raiseVarArrayBounds();
  Variant* element = automation::safeArrayElement(target.parray, indices);
  if (!element) rtl::raiseVarArrayBounds();
  VariantHolder copy;
  variantCopyInd(copy.get(), value);
  variantMove(*element, copy.get());
  return automation::S_OK;
}

// Called inside a catch handler: the exception in flight is the one reported.
HRESULT TDelphiRunner::ReportInvokeError(const TIdentListItem* entry, EXCEPINFO* excepInfo) {
  // Without a record to fill, neither the program nor OnError is told; the caller gets the code
  // alone.
  if (!excepInfo) return automation::DISP_E_EXCEPTION;
  const std::string message = currentExceptionMessage();
  automation::clearExcepInfo(*excepInfo);
  excepInfo->bstrDescription = automation::bstrFromUtf8(message);
  // The source is the name of the table entry, or empty when the failure came before one was
  // found.
  excepInfo->bstrSource = automation::bstrFromUtf8(entry ? entry->Name : std::string());
  excepInfo->scode = automation::DISP_E_EXCEPTION;
  if (FProg) {
    FProg->ReportCallError("", automation::DISP_E_EXCEPTION, *excepInfo);
  } else if (OnError) {
    // Without a program there is no run to stop, and no position: the report is all.
    bool handled = false;
    OnError(this, *excepInfo, 0, 0, handled);
  }
  return automation::DISP_E_EXCEPTION;
}

TScriptRunner* CreateDelphiRunner(IScripterServices* scripter, std::string_view name) {
  // The runner starts with a count of 1, which belongs to the caller; it is given back through
  // Dispose, as the destructor is private.
  return new TDelphiRunner(scripter, name);
}

void RegisterDelphiRunner() {
  RegisterRunnerClass(TDelphiRunner::staticClass(), &CreateDelphiRunner, "pas", "DelphiScript");
}

}  // namespace script_component
