/*
 * Provides the one library unit for the run-time utilities and the hook that fills it. The hook
 * registers the record types, then runs the groups in their listed order, and last installs the
 * factory for exception objects.
 */
#include "script_library/sysutils_imp.h"

#include "platform/vcl/exception_objects.h"
#include "script_library/sysutils_exceptions.h"
#include "script_library/sysutils_groups.h"
#include "script_library/sysutils_records.h"

namespace script_library {

namespace {

using namespace sysutils;

void startSysutils(LibraryUnit& unit) {
  registerRecordTypes(unit);
  // The order of this list is the order of registration; the constants come between the exception
  // classes and their properties.
  for (auto group : {registerAllocMem, registerHeapStrings, registerCaseAndComparison, registerTrimmingAndQuoting,
                     registerIntegerText, registerResourceStrings, registerFilesByHandle, registerFilesByName,
                     registerFileNames, registerDisksAndDirectories, registerFileDates, registerCharacterBuffers,
                     registerFormatting, registerFloatingValues, registerDateAndTime, registerSystemAndLocale,
                     registerExceptionRoutines, registerMultiByte, registerPackages, registerExceptionConstructors,
                     registerExceptionClasses, registerConstants, registerExceptionProperties, registerVariables})
    group(unit);
  vcl::SetExceptionObjectFactory(&exceptionObjectOf);
}

}  // namespace

LibraryUnit& sysutils_imp() {
  // Built on the first call and shared by later ones.
  static LibraryUnit unit("sysutils_imp", LibraryUnit::StopKind::Withdraws, &startSysutils);
  return unit;
}

}  // namespace script_library
