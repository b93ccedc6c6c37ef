// Calls by name: argument passing, name resolution through the pending object, the with
// stack and the runner's items, and the reporting of failed calls.
#include <cctype>

#include "platform/automation/bstr.h"
#include "platform/rtl/scope_guard.h"
#include "script_vm/interpreter.h"

namespace script_vm {

using namespace automation;

namespace {

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts keep bytes above 127 from reaching std::tolower as negative values, for which its
  // behaviour is undefined.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view ansiView(const char* data) noexcept { return {data ? data : "", ansi::length(data)}; }

// The state of one call: what answered, and how.
struct CallOutcome {
  // Read together with status: found false with S_OK means nobody knew the name, so a search may
  // go on; a status other than S_OK means a member was reached and failed, which ends the search.
  bool found = false;
  HRESULT status = S_OK;
  EXCEPINFO record{};
  VariantHolder result;
  ~CallOutcome() { clearExcepInfo(record); }
};

// Clears the arguments whatever way the call ends.
struct ArgumentsGuard {
  // Holds references only, so a guard has to be declared after the list it clears; it then runs
  // before that list is destroyed, also when an exception passes through.
  TBinProg& prog;
  ArgumentList& args;
  ~ArgumentsGuard() { prog.ClearArguments(args); }
};

bool lookUp(IDispatch* object, const std::u16string& name, DISPID& member) {
  const char16_t* names[] = {name.c_str()};
  member = DISPID_UNKNOWN;
  return object->GetIDsOfNames(IID_NULL, names, 1, 0, &member) == S_OK;
}

// Invokes a member already resolved to its id. The arguments must be in the order ReadArguments
// leaves them, last one first.
void invokeMember(IDispatch* object, DISPID member, uint16_t flags, ArgumentList& args,
                  CallOutcome& call) {
  // Automation wants the new value of a property write passed as a named argument. The one name
  // here belongs to args[0], which is the last script argument: for a write with an index and a
  // value, args[0] is the value and args[1] the index.
  DISPID named = DISPID_PROPERTYPUT;
  const bool write = flags == DISPATCH_PROPERTYPUT;
  DISPPARAMS params{args.data(), write ? &named : nullptr, static_cast<uint32_t>(args.size()),
                    write ? 1u : 0u};
  variantClear(call.result.get());
  call.status = object->Invoke(member, IID_NULL, 0, flags, &params, &call.result.get(),
                               &call.record, nullptr);
  // Only S_OK counts as an answer; another success code such as S_FALSE is later reported as a
  // failed call.
  call.found = call.status == S_OK;
}

void invokeByName(IDispatch* object, const std::u16string& name, uint16_t flags,
                  ArgumentList& args, CallOutcome& call) {
  DISPID member = DISPID_UNKNOWN;
  // An unknown name leaves the outcome untouched, so the caller's loop moves on to the next
  // object.
  if (lookUp(object, name, member)) invokeMember(object, member, flags, args, call);
}

void answerItem(IDispatch* item, CallOutcome& call) {
  variantClear(call.result.get());
  call.result.get() = Variant::fromDispatch(item);
  call.found = true;
}

// The name "ExceptionMessage" that nothing else answered.
void answerExceptionMessage(TBinProgThreadVars& tv, std::string_view name, uint16_t flags,
                            CallOutcome& call) {
  // Matches reads and calls only; a property write carries other flags and stays unanswered.
  if (flags == (DISPATCH_METHOD | DISPATCH_PROPERTYGET) && sameText(name, kExceptionMessageName)) {
    variantClear(call.result.get());
    call.result.get() = Variant::fromString(tv.FExceptMessage);
    call.found = true;
  }
}

void resolveThroughRunner(TBinProg& prog, TBinProgThreadVars& tv, std::string_view name,
                          const std::u16string& wideName, uint16_t flags,
                          ArgumentList& args, CallOutcome& call) {
  // A failure ends the search as well as an answer, so an error from the nearest object that knows
  // the name is not hidden by another object further out.
  auto answered = [&call] { return call.found || call.status != S_OK; };
  // The with-object opened last is asked first, and all of them come before the global items.
  for (int32_t i = tv.FWiths.Count() - 1; i >= 0 && !answered(); --i) {
    if (IDispatch* with = tv.FWiths[i]) invokeByName(with, wideName, flags, args, call);
  }
  if (IRunnerServices* runner = prog.FRunner) {
    for (int32_t i = runner->GlobalItemCount() - 1; i >= 0 && !answered(); --i) {
      if (IDispatch* item = runner->GlobalItem(i)) invokeByName(item, wideName, flags, args, call);
    }
  }
  if (!answered()) answerExceptionMessage(tv, name, flags, call);
}

// Whether the runner's lists still hold the objects the cache met, where it met them.
bool stillConsulted(IRunnerServices& runner, const TCallSiteCache& cache) {
  if (cache.IsItem) return true;  // the items are part of the names' version
  const int32_t count = runner.GlobalItemCount();
  // The search runs from the last item down, so Consulted must cover Position up to the end. With
  // 5 items and the answer at 3 it holds items 3 and 4, and 5 - 3 = 2 matches; one item added
  // later gives 6 - 3 = 3, and the entry is refused, since the new item would be asked first.
  if (count - cache.Position != static_cast<int32_t>(cache.Consulted.size())) return false;
  for (size_t k = 0; k < cache.Consulted.size(); ++k)
    if (runner.GlobalItem(cache.Position + static_cast<int32_t>(k)) != cache.Consulted[k].get()) return false;
  return true;
}

// A call of a name at a site with a cache, no with-object open: what the search found last
// time, while the names are as they were; otherwise the search (the runner's items, then
// its global items, last added first), kept when every global item it asked answers from
// fixed tables only.
void resolveAtSite(IRunnerServices& runner, TBinProgThreadVars& tv, TCallSiteCache& cache,
                   std::string_view name, const std::u16string& wideName, uint16_t flags,
                   ArgumentList& args, CallOutcome& call) {
  // Read before the search, so that if names change while it runs, the entry carries the older
  // version and is not used again.
  const uint64_t version = runner.NamesVersion();
  // An empty entry fails here whatever the version: its Position of -1 makes the expected size
  // count + 1, while Consulted has none.
  if (cache.Version == version && stillConsulted(runner, cache)) {
    // Copied out of the cache because the call may refill this very entry.
    if (const TDirectCall direct = cache.Direct; direct.Call) {
      variantClear(call.result.get());
      call.status = direct.Call(direct.Routine, args.data(), static_cast<int32_t>(args.size()), call.result.get(),
                                call.record);
      call.found = call.status == S_OK;
      return;
    }
    // Held here too: the call may run script code that refills the cache.
    const ComPtr<IDispatch> object = cache.Consulted.front();
    if (cache.IsItem) answerItem(object.get(), call);
    else invokeMember(object.get(), cache.Member, flags, args, call);
    return;
  }
  // Emptied before searching, so a search that finds nothing, or nothing that may be kept, leaves
  // no old answer behind.
  cache = TCallSiteCache{};
  if (IDispatch* item = runner.FindItem(name)) {
    // The item sits at the front of Consulted, where the cached path takes it from; Position is
    // not used for items.
    cache = TCallSiteCache{version, DISPID_UNKNOWN, true, -1, {ComPtr<IDispatch>(item)}, {}};
    answerItem(item, call);
    return;
  }
  bool fixedAnswers = true;
  const int32_t count = runner.GlobalItemCount();
  for (int32_t i = count - 1; i >= 0; --i) {
    IDispatch* item = runner.GlobalItem(i);
    DISPID member = DISPID_UNKNOWN;
    const bool knows = item && lookUp(item, wideName, member);
    // One item without stable names rules out keeping any answer found below it, because it could
    // come to know the name later. With items 0 to 2, item 2 unstable and the answer at 1, each
    // call searches again.
    fixedAnswers = fixedAnswers && runner.StableNames(i);
    if (!knows) continue;
    // Keeps the object alive through the call even if the call removes it from the runner or
    // replaces the cache entry.
    const ComPtr<IDispatch> answering(item);
    // Filled before the call, so a nested call at the same site can use or replace the entry, and
    // nothing here writes to it afterwards.
    if (fixedAnswers) {
      cache = TCallSiteCache{version, member, false, i, {}, runner.DirectCall(item, member)};
      for (int32_t k = i; k < count; ++k) cache.Consulted.emplace_back(runner.GlobalItem(k));
    }
    invokeMember(answering.get(), member, flags, args, call);
    return;
  }
  // Not kept in the cache, so each such call repeats the search first.
  answerExceptionMessage(tv, name, flags, call);
}

}  // namespace

// ReportCallError puts this text in the record's source field and the name in its description.
// Codes not listed, S_OK among them, give the default text.
std::string_view statusText(HRESULT status) noexcept {
  switch (status) {
    case 1001: return "Unknown identifier: ";
    case DISP_E_UNKNOWNINTERFACE: return "Unknown interface";
    case DISP_E_MEMBERNOTFOUND: return "Property does not exist or is readonly";
    case DISP_E_PARAMNOTFOUND: return "Parameter not fond";
    case DISP_E_TYPEMISMATCH: return "Parameter type mismatch";
    case DISP_E_NONAMEDARGS: return "Named arguments are not supported";
    case DISP_E_BADVARTYPE: return "One of the params is not a valid variant type";
    case DISP_E_OVERFLOW:
    case DISP_E_BADPARAMCOUNT: return " Wrong  number of params";
    case DISP_E_PARAMNOTOPTIONAL: return "A required parameter was omitted";
    case E_OUTOFMEMORY: return "Not enough storage is available to complete this operation.";
    default: return "Unknown error";
  }
}

// Reads count operand words as stack slots and copies their values. Needed even for a count of 0
// when the caller has already taken a word, because the end of this method moves FPC past the
// operands.
void TBinProg::ReadArguments(TBinProgThreadVars& tv, int32_t count, ArgumentList& args) {
  if (count < 0) raiseInvalidReference();
  args.resize(static_cast<size_t>(count));
  // A bad slot raises halfway through, before the caller has its own guard, so the copies made so
  // far are cleared here.
  rtl::ScopeGuard clearArgs([&] { ClearArguments(args); });
  for (int32_t i = 0; i < count; ++i) {
    // Words are relative to the frame base and may be negative: base 10 and word -2 give slot 8.
    // The 64-bit sum cannot wrap before the range check.
    const int64_t slot = int64_t{tv.FBase} + NextWord(tv);
    const Variant* value =
        slot >= 0 && slot < tv.FStack.Size() ? tv.FStack.Slot(static_cast<int32_t>(slot)) : nullptr;
    if (!value) raiseInvalidReference();
    // Stored backwards, as DISPPARAMS expects: of three arguments the first goes to args[2] and
    // the last to args[0].
    variantCopy(args[count - 1 - i], *value);  // a reference stays a reference
  }
  clearArgs.dismiss();
  // A nonzero index means the current instruction's operand words were only partly read; it is
  // stepped over so that execution resumes at the next instruction.
  if (tv.FWordIndex != 0) ++tv.FPC;
  tv.FWordIndex = 0;
}

void TBinProg::ClearArguments(ArgumentList& args) noexcept {
  for (Variant& arg : args) variantClear(arg);
  args.reset();
}

void TBinProg::ReportCallError(TBinProgThreadVars& tv, std::string_view name, HRESULT status,
                               EXCEPINFO& record) {
  // With a protected region open, or when the runner wants exceptions, the failure becomes an
  // exception. Its text is the source and description on two lines, or the description alone when
  // the source is empty; status plays no part.
  if (!tv.FTrys.IsEmpty() || (FRunner && FRunner->UseExceptions())) {
    std::string message = bstrToUtf8(record.bstrSource);
    if (!message.empty()) message += "\r\n";
    message += bstrToUtf8(record.bstrDescription);
    raisePlain(message);
  }
  if (!FRunner || !FRunner->HasOnError()) return;
  // For DISP_E_EXCEPTION the record already describes the error. Otherwise both strings are
  // replaced, the old ones freed first because the record owns them.
  if (status != DISP_E_EXCEPTION) {
    sysFreeString(record.bstrDescription);
    record.bstrDescription = bstrFromUtf8(name);
    sysFreeString(record.bstrSource);
    record.bstrSource = bstrFromUtf8(statusText(status));
  }
  int32_t line = 0, col = 0;
  if (tv.FErrorPC >= 0 && static_cast<size_t>(tv.FErrorPC) < FCode.size()) {
    line = FCode[tv.FErrorPC].Line;
    col = FCode[tv.FErrorPC].Col;
  }
  bool handled = false;
  FRunner->OnError(record, col, line, handled);
  FStopRequested = !handled;
}

void Interpreter::callByName(TBinProg& prog, TBinProgThreadVars& tv, int32_t op, int32_t a,
                             int32_t b, int32_t site) {
  tv.FWordIndex = 0;
  int32_t nameIndex = 0;
  int32_t count = 0;
  // The operands differ by instruction: a is the result slot for calls but the name index for
  // opSetMember, and with opCallName and opCallMember the name index is the first operand word,
  // ahead of the arguments.
  switch (op) {
    case opCallName:
    case opCallMember:
      nameIndex = prog.NextWord(tv);
      count = b;
      break;
    case opCallNameNoArgs:
    case opCallMemberNoArgs:
      nameIndex = b;
      break;
    default:  // opSetMember
      nameIndex = a;
      count = b;
      break;
  }
  if (nameIndex < 0 || static_cast<size_t>(nameIndex) >= prog.Names().size())
    raisePlain(std::string(kInvalidImage) + "name index out of range");
  const std::string& name = prog.Names()[nameIndex];
  const std::u16string& wideName = prog.WideName(nameIndex);
  const uint16_t flags = op == opSetMember ? DISPATCH_PROPERTYPUT
                                           : DISPATCH_METHOD | DISPATCH_PROPERTYGET;

  ArgumentList args;
  prog.ReadArguments(tv, count, args);
  ArgumentsGuard clearArgs{prog, args};
  CallOutcome call;
  const bool member = op == opCallMember || op == opCallMemberNoArgs || op == opSetMember;
  // Call sites keep what they found only on the thread the program was loaded on, so that
  // no two threads touch one.
  const bool cached = site >= 0 && !member && prog.FRunner && tv.FWiths.IsEmpty() &&
                      &tv == prog.FMainVars.get();
  // A null object on top is still popped and ends the lookup, so the call is reported as
  // unanswered; only an empty stack sends a member call on to the lookup by plain name.
  if (member && !tv.FObjects.IsEmpty()) {
    ComPtr<IDispatch> object = tv.FObjects.Pop();
    if (object) invokeByName(object.get(), wideName, flags, args, call);
  } else if (cached) {
    resolveAtSite(*prog.FRunner, tv, prog.FCallSites[size_t(site)], name, wideName, flags, args, call);
  } else if (IDispatch* item = prog.FRunner ? prog.FRunner->FindItem(name) : nullptr) {
    answerItem(item, call);
  } else {
    resolveThroughRunner(prog, tv, name, wideName, flags, args, call);
  }
  // The call may have started tearing the program down, so its stacks are left alone from here on.
  if (prog.FDestroying) return;

  Variant& result = call.result.get();
  if (op != opSetMember) {
    const int64_t slot = int64_t{tv.FBase} + a;
    if (slot >= 0 && slot < tv.FStack.Size()) {
      Variant* target = tv.FStack.Slot(static_cast<int32_t>(slot));
      if (result.vt == varString) {
        // The machine's strings are wide; the slot's own string takes the text when it can.
        const std::string_view text = ansiView(result.strVal);
        // An existing wide string is assigned in place; any other value is cleared before the new
        // string replaces it.
        if (target->vt == varOleStr) {
          bstrAssignUtf8(target->bstrVal, text);
        } else {
          variantClear(*target);
          *target = Variant::fromUtf8AsWide(text);
        }
      } else {
        variantCopy(*target, result);
      }
    }
  }
  // Pushed after failed calls and writes too, as null when the result is no object, so the stack
  // depth does not depend on the outcome.
  pushObject(tv.FObjects, &result);
  // An unanswered name is passed over once a stop is requested, but a failed status is still
  // reported.
  if ((!call.found && !prog.FStopRequested) || call.status != S_OK) {
    tv.FErrorPC = tv.FPC;
    // Setting DISP_E_EXCEPTION makes ReportCallError keep this description instead of replacing
    // it.
    if (bstrView(call.record.bstrDescription).empty()) {
      sysFreeString(call.record.bstrDescription);
      call.record.bstrDescription = bstrFromUtf8(std::string(kUndeclaredIdentifier) + name);
      call.status = DISP_E_EXCEPTION;
    }
    prog.ReportCallError(tv, name, call.status, call.record);
  }
}

void Interpreter::callExternal(TBinProg& prog, TBinProgThreadVars& tv, Variant* x, int32_t count) {
  tv.FWordIndex = 0;
  ArgumentList args;
  prog.ReadArguments(tv, count, args);
  ArgumentsGuard clearArgs{prog, args};
  // Checked after the arguments are read and guarded, so they are released when this raises.
  if (!x) raiseInvalidReference();
  if (prog.FRunner) prog.FRunner->CallExternal(*x, args.data(), count);
}

void Interpreter::pushObject(TInterfaceStack& stack, const Variant* x) {
  const Variant& v = variantDeref(*x);
  stack.Push(ComPtr<IDispatch>(v.vt == varDispatch ? v.pdispVal : nullptr));
}

void Interpreter::popObject(TInterfaceStack& stack) { stack.Pop(); }

void Interpreter::evaluate(TBinProg& prog, Variant* x) {
  const std::string text = toText(*x);
  // A separate holder leaves x unchanged if the evaluation raises; with empty text or no runner, x
  // receives the holder's initial value.
  VariantHolder result;
  if (!text.empty() && prog.FRunner) prog.FRunner->Evaluate(text, result.get());
  variantMove(*x, result.get());
}

void Interpreter::useUnit(TBinProg& prog, Variant* x, bool load) {
  const std::string name = toText(*x);
  if (!prog.FRunner) return;
  if (load) prog.FRunner->LoadUnit(name);
  else prog.FRunner->UnloadUnit(name);
}

}  // namespace script_vm
