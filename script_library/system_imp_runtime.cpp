// The run-time routines of SYSTEM_imp.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "script_component/builtins_io_error.h"
#include "script_library/system_imp_groups.h"
#include "script_library/system_imp_process.h"

namespace script_library::system {

namespace {

using automation::AnsiString;
using automation::Variant;

// Ending the calling thread would unwind the interpreter and the host's frames without
// their cleanup; the run is ended instead, silently, with the exit code kept.
void endThread(int32_t exitCode) {
  setExitCode(exitCode);
  throw rtl::EAbort(std::string(rtl::messageText(rtl::Msg::SOperationAborted)));
}

// The file routines raise their input/output errors at once; the code of the last one is
// kept for IOResult, which gives it once.
int32_t ioResult() { return script_component::takeInOutResult(); }

int32_t paramCount() { return static_cast<int32_t>(commandLineArguments().size()) - 1; }

AnsiString paramStr(int32_t index) {
  if (index == 0) return AnsiString(programPath());
  std::vector<std::string> arguments = commandLineArguments();
  if (index < 0 || static_cast<size_t>(index) >= arguments.size()) return AnsiString();
  return AnsiString(arguments[static_cast<size_t>(index)]);
}

void randomize() {
  auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  setRandSeedVariable(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

char upCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void uniqueString(AnsiString& s) {
  if (!s.empty()) s.mutableData();
}

// The bytes of a script variable as the native variable of its kind holds them: numbers
// and truth values as their payload, strings as their characters. Other kinds hold none.
size_t payloadSize(automation::VARTYPE vt) {
  using namespace automation;
  switch (vt) {
    case varShortInt: case varByte: return 1;
    case varSmallint: case varWord: case varBoolean: return 2;
    case varInteger: case varLongWord: case varSingle: case varError: return 4;
    case varDouble: case varCurrency: case varDate: case varInt64: return 8;
    default: return 0;
  }
}

std::string bytesOf(const Variant& v) {
  if (v.vt == automation::varString) return std::string(automation::AnsiString::share(v.strVal).view());
  if (v.vt == automation::varOleStr) {
    std::u16string_view text = v.asWide();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  }
  return std::string(reinterpret_cast<const char*>(&v.llVal), payloadSize(v.vt));
}

// Writes bytes over the start of the variable's own bytes.
void overwrite(Variant& v, std::string_view bytes) {
  if (v.vt == automation::varString) {
    std::string text(automation::AnsiString::share(v.strVal).view());
    text.replace(0, bytes.size(), bytes);
    automation::variantClear(v);
    v = Variant::fromString(text);
  } else if (v.vt == automation::varOleStr) {
    std::u16string text(v.asWide());
    std::memcpy(text.data(), bytes.data(), bytes.size());
    automation::variantClear(v);
    v = Variant::fromWide(text);
  } else {
    std::memcpy(&v.llVal, bytes.data(), bytes.size());
  }
}

// Move(Source, Dest, Count) copies between two script variables. It never reads past the
// source's bytes nor writes past the destination's: a longer count moves what fits.
Variant move(int32_t argCount, Variant* args) {
  if (argCount < 3) return Variant::empty();
  Variant& destination = args[argCount - 2];
  int32_t count = automation::varToInt32(args[argCount - 3]);
  if (destination.vt != automation::varValueRef || count <= 0) return Variant::empty();
  Variant& target = automation::variantDeref(destination);
  if (target.vt == automation::varValueRef) return Variant::empty();  // no variable behind it
  const Variant& source = automation::variantDeref(args[argCount - 1]);
  std::string bytes = bytesOf(source);
  // A declared variable not yet assigned holds no kind: it takes the source's number kind.
  if (target.vt == automation::varEmpty && payloadSize(source.vt) > 0) {
    target = Variant::empty();
    target.vt = source.vt;
  }
  size_t room = bytesOf(target).size();
  bytes.resize(std::min({bytes.size(), room, static_cast<size_t>(count)}));
  overwrite(target, bytes);
  return Variant::empty();
}

}  // namespace

void registerRunTime(LibraryUnit& unit) {
  unit.routine("EndThread", &endThread);
  unit.routine("IOResult", &ioResult);
  unit.rawRoutine("Move", &move);
  unit.routine("ParamCount", &paramCount);
  unit.routine("ParamStr", &paramStr);
  unit.routine("Randomize", &randomize);
  unit.routine("UpCase", &upCase);
  unit.routine("Set8087CW", &set8087CW);
  unit.routine("UniqueString", &uniqueString);
}

}  // namespace script_library::system
