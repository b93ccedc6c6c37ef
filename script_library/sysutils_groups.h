// The registration groups of sysutils_imp, each in its own file, run by the unit's start
// hook in the unit's order; and the small text helpers they share.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/ansi_string.h"
#include "platform/rtl/ansi_case.h"
#include "script_component/native_types.h"
#include "script_library/library_unit.h"

namespace script_library::sysutils {

using automation::AnsiString;

// Routines, in the unit's order.
void registerAllocMem(LibraryUnit& unit);
void registerHeapStrings(LibraryUnit& unit);
void registerCaseAndComparison(LibraryUnit& unit);
void registerTrimmingAndQuoting(LibraryUnit& unit);
void registerIntegerText(LibraryUnit& unit);
void registerResourceStrings(LibraryUnit& unit);
void registerFilesByHandle(LibraryUnit& unit);
void registerFilesByName(LibraryUnit& unit);
void registerFileNames(LibraryUnit& unit);
void registerDisksAndDirectories(LibraryUnit& unit);
void registerFileDates(LibraryUnit& unit);
void registerCharacterBuffers(LibraryUnit& unit);
void registerFormatting(LibraryUnit& unit);
void registerFloatingValues(LibraryUnit& unit);
void registerDateAndTime(LibraryUnit& unit);
void registerSystemAndLocale(LibraryUnit& unit);
void registerExceptionRoutines(LibraryUnit& unit);
void registerMultiByte(LibraryUnit& unit);
void registerPackages(LibraryUnit& unit);
// The exception classes: constructors (step 3), the class list (5), properties (7).
void registerExceptionConstructors(LibraryUnit& unit);
void registerExceptionClasses(LibraryUnit& unit);
void registerExceptionProperties(LibraryUnit& unit);
void registerConstants(LibraryUnit& unit);
void registerVariables(LibraryUnit& unit);

// Whether handle is a file the script opened with FileOpen or FileCreate and has not closed.
bool scriptOwnsHandle(int32_t handle);

using rtl::ansiCompare;
using rtl::ansiLower;
using rtl::ansiUpper;

// The library's string table: the unit's message texts, numbered from kStringTableBase in
// the order the unit registers them (SInvalidInteger first). A number outside it reads as
// the empty text, as a number missing from a string table does.
inline constexpr int32_t kStringTableBase = 65280;
std::string_view stringTableText(int32_t identifier);

// Format over the script's array of const.
std::string formatText(std::string_view format, script_component::ConstArray args);

// A character-buffer argument as text; nil reads as empty.
inline std::string_view pchar(const char* p) { return p ? std::string_view(p) : std::string_view(); }
// A text result that does not point into an argument: held until the next such result on
// this thread (the registry copies it before then).
const char* keep(std::string value);

inline AnsiString text(std::string_view s) { return AnsiString(s); }

}  // namespace script_library::sysutils
