// The memory-manager routines of SYSTEM_imp. The four that sharemem_imp registers first are
// registered here too, over the same manager, and refused by the registry.
#include "script_library/shared_memory_manager.h"
#include "script_library/system_imp_groups.h"
#include "script_library/system_imp_records.h"

namespace script_library::system {

namespace {

void getMemoryManager(const automation::Variant& target) {
  if (TMemoryManager* record = recordIn<TMemoryManagerWrapper>(target)) {
    MemoryManagerEntries entries = sharedMemoryManagerEntries();
    *record = {entries.GetMem, entries.FreeMem, entries.ReallocMem};
  }
}

void setMemoryManagerFrom(const automation::Variant& source) {
  if (const TMemoryManager* record = recordIn<TMemoryManagerWrapper>(source))
    setMemoryManager({record->GetMem, record->FreeMem, record->ReallocMem});
}

bool isMemoryManagerSetNow() { return isMemoryManagerSet(); }

}  // namespace

void registerMemoryManager(LibraryUnit& unit) {
  unit.routine("GetMemoryManager", &getMemoryManager);
  unit.routine("SetMemoryManager", &setMemoryManagerFrom);
  unit.routine("IsMemoryManagerSet", &isMemoryManagerSetNow);
  unit.routine("SysGetMem", &SysGetMem);
  unit.routine("SysFreeMem", &SysFreeMem);
  unit.routine("SysReallocMem", &SysReallocMem);
  unit.routine("GetHeapStatus", &GetHeapStatus);
}

}  // namespace script_library::system
