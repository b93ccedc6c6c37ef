// The variables of SYSTEM_imp: the run time's globals, kept here and read and written
// through accessors; a few show live state (threads, the shared manager's counters).
#include <unistd.h>

#include <array>
#include <mutex>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/engine_context.h"
#include "script_component/builtins_random.h"
#include "script_library/shared_memory_manager.h"
#include "script_library/system_imp_groups.h"
#include "script_library/system_imp_process.h"

namespace script_library::system {

namespace {

using namespace automation;
using script_component::VarGetter;
using script_component::VarSetter;

// X(Name, kind a written value takes, reader, writer), in the unit's order. Addresses take
// the 64-bit integer kind; varVariant keeps a written value as it is.
#define SYSTEM_VARIABLES(X)                                   \
  X(ExceptProc, varInt64, storedRead, storedWrite)            \
  X(ErrorProc, varInt64, storedRead, storedWrite)             \
  X(ExceptClsProc, varInt64, storedRead, storedWrite)         \
  X(ExceptObjProc, varInt64, storedRead, storedWrite)         \
  X(SafeCallErrorProc, varInt64, storedRead, storedWrite)     \
  X(AssertErrorProc, varInt64, storedRead, storedWrite)       \
  X(AbstractErrorProc, varInt64, storedRead, storedWrite)     \
  X(InitProc, varInt64, storedRead, storedWrite)              \
  X(ExitProc, varInt64, storedRead, storedWrite)              \
  X(VarDispProc, varInt64, storedRead, storedWrite)           \
  X(DispCallByIDProc, varInt64, storedRead, storedWrite)      \
  X(HPrevInst, varInt64, storedRead, storedWrite)             \
  X(MainInstance, varInt64, storedRead, storedWrite)          \
  X(IsLibrary, varBoolean, storedRead, storedWrite)           \
  X(CmdShow, varInteger, storedRead, storedWrite)             \
  X(CmdLine, varString, storedRead, storedWrite)              \
  X(IsConsole, varBoolean, storedRead, storedWrite)           \
  X(IsMultiThread, varBoolean, multiThreadRead, storedWrite)  \
  X(ExitCode, varInteger, storedRead, storedWrite)            \
  X(ErrorAddr, varInt64, storedRead, storedWrite)             \
  X(RandSeed, varInteger, storedRead, randSeedWrite)          \
  X(FileMode, varByte, storedRead, storedWrite)               \
  X(Test8086, varByte, storedRead, storedWrite)               \
  X(Test8087, varByte, storedRead, storedWrite)               \
  X(TestFDIV, varShortInt, storedRead, storedWrite)           \
  X(Default8087CW, varWord, storedRead, storedWrite)          \
  X(HeapAllocFlags, varInteger, storedRead, storedWrite)      \
  X(DebugHook, varByte, storedRead, storedWrite)              \
  X(AllocMemCount, varInteger, allocCountRead, noWrite)       \
  X(AllocMemSize, varInteger, allocSizeRead, noWrite)         \
  X(Unassigned, varVariant, storedRead, storedWrite)          \
  X(Null, varVariant, storedRead, storedWrite)

// Each variable's name becomes its index: kExceptProc is 0, kExitCode 18, kNull 31, and kSlotCount
// ends at 32. The order of SYSTEM_VARIABLES thus fixes the place of every value in the store.
enum Slot : size_t {
#define SLOT(Name, Kind, Read, Write) k##Name,
  SYSTEM_VARIABLES(SLOT)
#undef SLOT
  kSlotCount
};

// Built from the same list as Slot, so kKinds[slot] is the kind of that very variable. Editing one
// without the other is not possible as long as both expand SYSTEM_VARIABLES.
constexpr VARTYPE kKinds[] = {
#define KIND(Name, Kind, Read, Write) Kind,
    SYSTEM_VARIABLES(KIND)
#undef KIND
};

// One mutex guards all the values. It is not recursive, so put and take must not be called by code
// that already holds it.
struct Store {
  std::mutex lock;
  std::array<VariantHolder, kSlotCount> values;
};

// Sets kind and payload by hand to get a varWord, the kind that kKinds gives Default8087CW.
Variant wordValue(uint16_t value) {
  Variant v = Variant::empty();
  v.vt = varWord;
  v.uiVal = value;
  return v;
}

// The values belong to the engine object, not to a static here, and are looked up at each use.
Store& store() { return rtl::engine().part<Store>(); }

// Converts into a local holder first and takes the lock only for the final move. A conversion that
// raises therefore leaves the old value in place, and no conversion runs under the lock.
// References are followed in both branches, so the slot holds the value and not a link to the
// script's variable. Unassigned and Null have the kind varVariant and keep whatever kind is
// written.
void put(Slot slot, const Variant& value) {
  VariantHolder converted;
  if (kKinds[slot] == varVariant) variantCopyInd(converted.get(), value);
  else varChangeType(converted.get(), variantDeref(value), kKinds[slot]);
  std::lock_guard guard(store().lock);
  store().values[slot] = std::move(converted);
}

// The copy is made under the lock, so a write from another thread cannot change it halfway.
// release passes ownership to the caller, who must clear the result or adopt it, as exitCode does.
Variant take(Slot slot) {
  std::lock_guard guard(store().lock);
  VariantHolder copy(store().values[slot].get());
  return copy.release();
}

// The control word the floating-point unit runs with now: what this run time loaded.
uint16_t current8087CW() {
#if defined(__x86_64__) || defined(__i386__)
  uint16_t word = 0;
  // Stores the control word without first checking for pending floating-point exceptions, so
  // reading it cannot raise one.
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
#else
  return 0x1332;
#endif
}

// One terminal among the three standard streams is enough, so redirecting only the output still
// leaves IsConsole True.
bool anyTerminal() { return isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO); }

// The run time's start-up values. The hook procedures have no native counterpart here and
// start as nil; the processor tests answer for any x86-64 processor.
Variant initialValue(Slot slot) {
  switch (slot) {
    case kMainInstance: return Variant::fromInt64(mainModule());
    // Compares the module that holds this very function with the host program: they differ when
    // the code was loaded as part of a shared library.
    case kIsLibrary: return Variant::fromBool(moduleOf(reinterpret_cast<const void*>(&initialValue)) != mainModule());
    case kCmdShow: return Variant::fromInt(10);  // show as the program's default
    case kCmdLine: return Variant::fromString(commandLineText());
    case kIsConsole: return Variant::fromBool(anyTerminal());
    case kIsMultiThread: return Variant::fromBool(false);
    case kExitCode: return Variant::fromInt(0);
    case kRandSeed: return Variant::fromInt(0);
    case kFileMode: return Variant::fromByte(2);
    case kTest8086: return Variant::fromByte(2);
    case kTest8087: return Variant::fromByte(3);
    case kTestFDIV: { Variant v = Variant::empty(); v.vt = varShortInt; v.cVal = 1; return v; }
    case kDefault8087CW: return wordValue(current8087CW());
    case kHeapAllocFlags: return Variant::fromInt(2);
    case kDebugHook: return Variant::fromByte(0);
    case kUnassigned: return Variant::empty();
    case kNull: return Variant::null();
    // Zero stands for nil in the address variables. AllocMemCount and AllocMemSize land here too,
    // but their readers ask the manager and never look at the slot.
    default: return Variant::fromInt64(0);
  }
}

// The slot is a template argument because a getter receives no index: each variable gets its own
// instance, and that instance is the plain function pointer kept in kVariables.
template <size_t I>
void storedRead(vcl::TObject*, Variant*, Variant& result) {
  variantClear(result);
  result = take(static_cast<Slot>(I));
}

template <size_t I>
void storedWrite(vcl::TObject*, Variant* args) {
  put(static_cast<Slot>(I), args[0]);
}

// True if a script has stored True or if the process has more than one thread now. A stored False
// therefore still reads True while two threads run. The taken flag is a plain truth value, so it
// needs no clearing.
template <size_t I>
void multiThreadRead(vcl::TObject*, Variant*, Variant& result) {
  Variant flag = take(kIsMultiThread);
  variantClear(result);
  result = Variant::fromBool(flag.boolVal || processIsMultiThreaded());
}

// Goes through setRandSeedVariable and not straight to put, because the generator has to be
// reseeded along with the shown value.
template <size_t I>
void randSeedWrite(vcl::TObject*, Variant* args) {
  setRandSeedVariable(static_cast<uint32_t>(varToInt32(args[0])));
}

// The counters belong to the shared manager: writing them would falsify its figures.
template <size_t I>
void allocCountRead(vcl::TObject*, Variant*, Variant& result) {
  variantClear(result);
  result = Variant::fromInt(GetAllocMemCount());
}

template <size_t I>
void allocSizeRead(vcl::TObject*, Variant*, Variant& result) {
  variantClear(result);
  result = Variant::fromInt(GetAllocMemSize());
}

// A template only so that ENTRY can write noWrite<kAllocMemCount> just as it writes any other
// setter; the entry then holds a null pointer.
template <size_t I>
constexpr VarSetter noWrite = nullptr;

struct VariableEntry {
  const char* Name;
  VarGetter Read;
  VarSetter Write;
};

// The third expansion of the list pairs each script name with its accessors, instantiated for that
// variable's slot.
constexpr VariableEntry kVariables[] = {
#define ENTRY(Name, Kind, Read, Write) {#Name, &Read<k##Name>, Write<k##Name>},
    SYSTEM_VARIABLES(ENTRY)
#undef ENTRY
};

}  // namespace

void setExitCode(int32_t code) { put(kExitCode, Variant::fromInt(code)); }

int32_t exitCode() {
  VariantHolder value = VariantHolder::adopt(take(kExitCode));
  // A slot that holds anything but an integer gives 0.
  return value.get().vt == varInteger ? value.get().lVal : 0;
}

// The generator takes the unsigned seed, while the variable shows the same bits as a signed
// number: 4294967295 reads as -1.
void setRandSeedVariable(uint32_t seed) {
  script_component::setRandSeed(seed);
  put(kRandSeed, Variant::fromInt(static_cast<int32_t>(seed)));
}

// Default8087CW keeps the word exactly as given, while the processor gets it with the six mask
// bits set: 0x1332 is stored but 0x133F is loaded. A script that writes the variable itself
// changes only the stored word.
void set8087CW(uint16_t controlWord) {
  put(kDefault8087CW, wordValue(controlWord));
#if defined(__x86_64__) || defined(__i386__)
  // Exceptions stay masked: an unmasked one would end the process with a signal.
  uint16_t loaded = controlWord | 0x3F;
  // fnclex clears exception flags left from earlier work before the new word takes effect.
  asm volatile("fnclex\n\tfldcw %0" : : "m"(loaded));
#endif
}

// Fills every slot before any name is registered, and running it again resets them all. These
// values bypass put and its conversion, so initialValue must itself return the kind listed for
// each variable that is read from its slot.
void registerVariables(LibraryUnit& unit) {
  for (size_t slot = 0; slot < kSlotCount; ++slot) {
    // Computed before the lock is taken, as some values read /proc or ask the dynamic linker.
    VariantHolder value = VariantHolder::adopt(initialValue(static_cast<Slot>(slot)));
    std::lock_guard guard(store().lock);
    store().values[slot] = std::move(value);
  }
  for (const VariableEntry& v : kVariables) unit.variable(v.Name, v.Read, v.Write);
}

}  // namespace script_library::system

namespace script_library {

// Gives code outside the system namespace the exit code a run has left.
int32_t SystemExitCode() { return system::exitCode(); }

}  // namespace script_library
