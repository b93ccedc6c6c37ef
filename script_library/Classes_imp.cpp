/*
 * Builds the unit for the base classes on the first request and gives it a start function that
 * runs a list of registration groups over it.
 */
#include "script_library/Classes_imp.h"

#include "script_library/classes_imp_groups.h"

namespace script_library {

namespace {

using namespace classes;

void startClasses(LibraryUnit& unit) {
  // The list holds plain function pointers, so a new group needs the same signature as the others.
  // Groups run in the order written, with the method groups ahead of the classes and the property
  // groups after the constants.
  for (auto group : {registerRecordTypes, registerRoutines, registerListMethods, registerStreamMethods,
                     registerFilerMethods, registerComponentMethods, registerThreadMethods, registerEventTypes,
                     registerClasses, registerConstants, registerListProperties, registerStreamProperties,
                     registerFilerProperties, registerComponentProperties, registerThreadProperties, registerVariables})
    group(unit);
}

}  // namespace

LibraryUnit& Classes_imp() {
  static LibraryUnit unit("Classes_imp", LibraryUnit::StopKind::Withdraws, &startClasses);
  return unit;
}

}  // namespace script_library
