/*
 * Publishes the shared memory manager's routines to scripts as one library unit, whose start
 * function also marks that manager as installed.
 */
#include "script_library/sharemem_imp.h"

#include "script_library/shared_memory_manager.h"
#include "script_library/system_imp_records.h"

namespace script_library {

namespace {

void startSharemem(LibraryUnit& unit) {
  unit.routine("SysGetMem", &SysGetMem);
  unit.routine("SysFreeMem", &SysFreeMem);
  unit.routine("SysReallocMem", &SysReallocMem);
  unit.routine("GetAllocMemCount", &GetAllocMemCount);
  unit.routine("GetAllocMemSize", &GetAllocMemSize);
  unit.routine("GetHeapStatus", &system::GetHeapStatus);
  installSharedMemoryManager();
}

}  // namespace

LibraryUnit& sharemem_imp() {
  // Built on the first call and shared by later ones, so callers get the same unit.
  static LibraryUnit unit("sharemem_imp", LibraryUnit::StopKind::Withdraws, &startSharemem);
  return unit;
}

}  // namespace script_library
