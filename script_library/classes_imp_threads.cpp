// Classes_imp's TThread. The thread runs its OnExecute event, which event linking binds to
// a script routine; the routine then runs on the thread with the program's state for it.
#include "platform/vcl/thread.h"
#include "script_library/classes_imp_groups.h"
#include "script_library/member_adapters.h"

namespace script_library::classes {

using namespace members;

namespace {

using namespace vcl;
using automation::Variant;

// The class argument is ignored, so a script's Create makes a plain TThread, and createSuspended
// goes straight to its constructor.
TThread* createThread(const TClass*, bool createSuspended) { return new TThread(createSuspended); }

// Gives the script the priority as its ordinal number, the same form that writePriority takes
// back.
void readPriority(TObject* o, Variant*, Variant& r) {
  r = Variant::fromInt(static_cast<int32_t>(instanceOf<TThread>(o).Priority()));
}
// Follows the argument to the value it may refer to, reads that as an ordinal and checks it before
// anything reaches the thread, so a refused value leaves the priority unchanged.
void writePriority(TObject* o, Variant* args, const script_component::TPropertyInfo&) {
  int32_t value = script_component::ordinalOf(automation::variantDeref(args[0]), true);
  // The check must come before the cast below, which would turn any number into a TThreadPriority
  // without complaint. Zero and tpTimeCritical are both accepted; -1 raises ERangeError.
  if (value < 0 || value > static_cast<int32_t>(TThreadPriority::tpTimeCritical))
    throw rtl::ERangeError(std::string(rtl::messageText(rtl::Msg::SRangeError)));
  instanceOf<TThread>(o).SetPriority(static_cast<TThreadPriority>(value));
}

}  // namespace

void registerThreadMethods(LibraryUnit& unit) {
  const TClass& thread = TThread::staticClass();
  unit.classRoutine(thread, "Create", script_component::ckConstructor, &createThread);
  method<&TThread::DoTerminate>(unit, thread, "DoTerminate");
  method<&TThread::Execute>(unit, thread, "Execute");
  method<&TThread::Resume>(unit, thread, "Resume");
  method<&TThread::Suspend>(unit, thread, "Suspend");
  method<&TThread::Terminate>(unit, thread, "Terminate");
  method<&TThread::WaitFor>(unit, thread, "WaitFor");
}

void registerThreadProperties(LibraryUnit& unit) {
  const TClass& thread = TThread::staticClass();
  // FreeOnTerminate is a plain data member of TThread, so both lambdas reach it directly instead
  // of going through a getter and setter.
  unit.property(
      thread, "FreeOnTerminate", [](TObject* o, Variant*, Variant& r) { r = toScript(instanceOf<TThread>(o).FreeOnTerminate); },
      [](TObject* o, Variant* args, const script_component::TPropertyInfo&) {
        instanceOf<TThread>(o).FreeOnTerminate = fromScript<bool>(args[0]);
      });
  // The null writer leaves the property without a setter. The handle is passed as 64 bits so that
  // a wide one is not cut.
  unit.property(thread, "Handle", [](TObject* o, Variant*, Variant& r) {
    r = Variant::fromInt64(static_cast<int64_t>(instanceOf<TThread>(o).Handle()));
  }, nullptr);
  unit.property(thread, "Priority", &readPriority, &writePriority);
  property<&TThread::Suspended, &TThread::SetSuspended>(unit, thread, "Suspended");
  unit.property(thread, "ThreadID", [](TObject* o, Variant*, Variant& r) {
    r = Variant::fromInt64(instanceOf<TThread>(o).ThreadID());
  }, nullptr);
}

}  // namespace script_library::classes
