#include "script_component/event_assignment.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/rtl_messages.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/thread.h"
#include "script_component/event_binding.h"
#include "script_component/event_link_state.h"
#include "script_component/global_lock.h"
#include "script_component/registry.h"
#include "script_component/script_runner.h"
#include "script_component/wrappers.h"

namespace script_component {

using namespace automation;

namespace {

std::string messageWithText(rtl::Msg id, std::string_view text) {
  std::string message(rtl::messageText(id));
  if (size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, text);
  return message;
}

// The routine name a value gives: a string's text; nil (the integer 0 in a script), Null
// and Empty give "".
bool handlerNameOf(const Variant& value, std::string& name) {
  switch (value.vt) {
    case varEmpty:
    case varNull:
      name.clear();
      return true;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      name.clear();
      return varToInt64(value) == 0;
    case varDispatch:
    case varUnknown:
      if (value.pdispVal) return false;
      name.clear();
      return true;
    case varString:
      name = AnsiString::share(value.strVal).view();
      return true;
    case varOleStr:
      name = bstrToUtf8(value.bstrVal);
      return true;
    default:
      return false;
  }
}

bool isRunnerStub(const TEventStub& stub, const TScriptRunner* runner) {
  return stub.CallFunction == &runnerCallFunction && stub.Target == runner;
}

}  // namespace

HRESULT assignEventHandler(vcl::TObject* instance, const vcl::TPropInfo& eventProperty, const Variant& given) {
  std::string name;
  // Anything else (a method value, a number) leaves the event as it is, as for objects.
  if (!handlerNameOf(variantDeref(given), name)) return S_OK;
  TScriptRunner* runner = CurrentRunner();
  if (!name.empty()) {
    if (!runner || runner->GetIDOfName(name) == -1)
      throw vcl::EMethodNotFound(messageWithText(rtl::Msg::SMethodNotFound, name));
    if (!FindEventType(eventProperty.PropType))
      throw rtl::Exception(messageWithText(rtl::Msg::SInvalidPropertyType, eventProperty.PropType->Name));
  }
  std::lock_guard lock(GlobalLock());
  while (UnbindEvent(instance, eventProperty, false)) {
  }
  const vcl::TMethod current = eventProperty.GetMethod(instance);
  // An Events item's stub keeps its place; the new handler goes on top of it.
  const bool itemStubOnTop = findStub(current.Code) != nullptr;
  if (name.empty()) {
    if (!itemStubOnTop) eventProperty.SetMethod(instance, vcl::TMethod{});
    return S_OK;
  }
  if (!itemStubOnTop) {
    // The handler's object, as for a method of the module the script runs as.
    void* data = CurrentInstance() ? CurrentInstance() : runner->Module ? runner->Module : current.Data;
    eventProperty.SetMethod(instance, vcl::TMethod{nullptr, data});
  }
  TEventStub* stub = BindEvent(instance, eventProperty, false, name, &runnerCallFunction, runner);
  // Keeps the instance watched, so that its destruction takes the stub with it.
  if (stub) stub->Watch = DispatchOf(instance);
  return S_OK;
}

void releaseRunnerEvents(TScriptRunner* runner) {
  std::vector<vcl::TThread*> threads;
  {
    std::lock_guard lock(GlobalLock());
    for (const auto& [code, stub] : eventLinkState().StubList)
      if (isRunnerStub(*stub, runner) && stub->Instance->InheritsFrom(&vcl::TThread::staticClass()))
        threads.push_back(static_cast<vcl::TThread*>(stub->Instance));
  }
  if (!threads.empty()) {
    std::ranges::sort(threads);
    threads.erase(std::unique(threads.begin(), threads.end()), threads.end());
    vcl::TerminateThreads(threads);
    // Without GlobalLock: a thread that ends frees itself, or its stubs, under it. A run
    // starts by clearing the stop request, so it is made again while they run.
    vcl::WaitForThreads(threads, [runner] { runner->RequestStop(); });
  }
  std::lock_guard lock(GlobalLock());
  std::vector<std::shared_ptr<TEventStub>> stubs;
  for (const auto& [code, stub] : eventLinkState().StubList)
    if (isRunnerStub(*stub, runner)) stubs.push_back(stub);
  for (const auto& stub : stubs) unbindStub(stub.get());
}

}  // namespace script_component
