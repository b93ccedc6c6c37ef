/*
 * Describes the application, screen and form classes to scripts. FORMS_imp creates one unit on
 * first use and hands it startForms, which fills it group by group. Some groups live here, namely
 * the event types, the class list and the enumerations, while the larger ones are called from the
 * forms namespace.
 */
#include "script_library/FORMS_imp.h"

#include "platform/vcl/application.h"
#include "platform/vcl/events.h"
#include "script_library/forms_imp_groups.h"

namespace script_library {

namespace {

using namespace forms;

void registerClasses(LibraryUnit& unit) {
  // The table holds addresses of class descriptors and is static, so it is built once and stays
  // valid after the function returns.
  static const vcl::TClass* const classes[] = {
      &vcl::TApplication::staticClass(),      &vcl::TScreen::staticClass(),
      &vcl::TControlScrollBar::staticClass(), &vcl::TScrollingWinControl::staticClass(),
      &vcl::TScrollBox::staticClass(),        &vcl::TCustomForm::staticClass(),
      &vcl::TForm::staticClass(),             &vcl::TDataModule::staticClass(),
      &vcl::TDesigner::staticClass()};
  unit.classes(classes);
}

// Only names are passed, never numbers, so a name's place in its list is all that can tell its
// value: bsDialog has index 3 in its list. Inserting or reordering names shifts the ones behind.
void registerConstants(LibraryUnit& unit) {
  unit.enumeration({"sbHorizontal", "sbVertical"});
  unit.enumeration({"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  unit.enumeration({"wsNormal", "wsMinimized", "wsMaximized"});
  unit.enumeration({"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
  unit.enumeration({"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
  unit.enumeration({"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter"});
  unit.enumeration({"poNone", "poProportional", "poPrintToFit"});
  unit.enumeration({"saIgnore", "saRestore", "saMinimize", "saMaximize"});
  unit.enumeration({"tbHorizontal", "tbVertical"});
  unit.enumeration({"caNone", "caHide", "caFree", "caMinimize"});
  // These names share the fs prefix with the list that starts at fsNormal, but they form a
  // separate list that counts from its own start.
  unit.enumeration({"fsCreating", "fsVisible", "fsShowing", "fsModal", "fsCreatedMDIChild"});
  unit.enumeration({"tmShow", "tmHide"});
}

void startForms(LibraryUnit& unit) {
  registerRecordTypes(unit);
  registerRoutines(unit);
  registerFormClassRoutines(unit);
  registerApplicationMethods(unit);
  registerFormMethods(unit);
  // An event type is identified by its C++ type alone; no name is given here.
  unit.eventType<vcl::TCloseEvent>();
  unit.eventType<vcl::TCloseQueryEvent>();
  unit.eventType<vcl::TExceptionEvent>();
  unit.eventType<vcl::TIdleEvent>();
  registerClasses(unit);
  registerConstants(unit);
  registerApplicationProperties(unit);
  registerFormProperties(unit);
  registerVariables(unit);
}

}  // namespace

LibraryUnit& FORMS_imp() {
  static LibraryUnit unit("FORMS_imp", LibraryUnit::StopKind::FreesLists, &startForms);
  return unit;
}

}  // namespace script_library
