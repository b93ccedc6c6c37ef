/*
 * Stands in for the host side of a script run, so tests can see what the interpreter asked for. A
 * fake object turns a name into a number and then calls the test function stored under that
 * number, logging the name and the named argument count on the way. The runner looks up items by
 * lowered name, and keeps each reported error before answering with one flag that the test sets.
 */
#include "script_vm/tests/fakes.h"

#include <algorithm>
#include <cctype>

namespace script_vm::testing {

using namespace automation;

namespace {
std::string lower(std::string s) {
  // Taking unsigned char matters because tolower is undefined for negative values, which UTF-8
  // bytes can be in a signed char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

std::string text(const EXCEPINFO& info, bool source) {
  return bstrToUtf8(source ? info.bstrSource : info.bstrDescription);
}

void FakeObject::addValue(const std::string& name, int32_t value) {
  add(name, [value](Variant*, uint32_t, uint16_t, Variant* result, EXCEPINFO*) {
    // The result pointer may be null, when the caller wants no value.
    if (result) *result = Variant::fromInt(value);
    return S_OK;
  });
}

HRESULT FakeObject::GetIDsOfNames(const IID&, const char16_t* const* names, uint32_t,
                                  LCID, DISPID* ids) {
  const std::string wanted = lower(utf16ToUtf8(names[0]));
  for (size_t i = 0; i < members_.size(); ++i) {
    if (lower(members_[i].first) == wanted) {
      // Numbers are position plus one, so the first member gets 1 and 0 stays free; Invoke
      // subtracts the one again.
      ids[0] = static_cast<DISPID>(i + 1);
      return S_OK;
    }
  }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT FakeObject::Invoke(DISPID member, const IID&, LCID, uint16_t flags, DISPPARAMS* params,
                           Variant* result, EXCEPINFO* info, uint32_t*) {
  if (member < 1 || static_cast<size_t>(member) > members_.size()) return DISP_E_MEMBERNOTFOUND;
  auto& [name, call] = members_[member - 1];
  // Logged before the member runs, so a call that fails is recorded too.
  calls.push_back(name);
  namedArgCounts.push_back(params->cNamedArgs);
  return call(params->rgvarg, params->cArgs, flags, result, info);
}

IDispatch* FakeRunner::FindItem(std::string_view name) {
  auto it = items.find(lower(std::string(name)));
  return it == items.end() ? nullptr : it->second.get();
}

void FakeRunner::OnError(const EXCEPINFO& info, int32_t col, int32_t line, bool& handled) {
  onErrorCalls.push_back({text(info, true), text(info, false), col, line});
  handled = handleErrors;
}

void FakeRunner::HandleError(const EXCEPINFO& info, int32_t col, int32_t line, bool& handled) {
  handleErrorCalls.push_back({text(info, true), text(info, false), col, line});
  handled = handleErrors;
}

void FakeRunner::Evaluate(std::string_view text, Variant& result) {
  // Answers the length in bytes without evaluating: "a + 1" gives 5.
  result = Variant::fromInt(static_cast<int32_t>(text.size()));
}

}  // namespace script_vm::testing
