#include "script_library/FORMS_imp.h"

#include "platform/vcl/events.h"

namespace script_library {

namespace {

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
  unit.enumeration({"fsCreating", "fsVisible", "fsShowing", "fsModal", "fsCreatedMDIChild"});
  unit.enumeration({"tmShow", "tmHide"});
}

void startForms(LibraryUnit& unit) {
  unit.eventType<vcl::TCloseEvent>();
  unit.eventType<vcl::TCloseQueryEvent>();
  unit.eventType<vcl::TExceptionEvent>();
  unit.eventType<vcl::TIdleEvent>();
  registerConstants(unit);
}

}  // namespace

LibraryUnit& FORMS_imp() {
  static LibraryUnit unit("FORMS_imp", LibraryUnit::StopKind::FreesLists, &startForms);
  return unit;
}

}  // namespace script_library
