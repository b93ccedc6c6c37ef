#include "script_library/dialogs_imp.h"

#include "platform/vcl/events.h"

namespace script_library {

namespace {

void registerConstants(LibraryUnit& unit) {
  unit.constant("MaxCustomColors", 16);
  unit.enumeration({"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
                    "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
                    "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate",
                    "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks"});
  unit.enumeration({"fsEdit", "fsComboBox"});
  unit.enumeration({"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor"});
  unit.enumeration({"fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly", "fdForceFontExist",
                    "fdNoFaceSel", "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel", "fdNoStyleSel",
                    "fdNoVectorFonts", "fdShowHelp", "fdWysiwyg", "fdLimitSize", "fdScalableOnly",
                    "fdApplyButton"});
  unit.enumeration({"fdScreen", "fdPrinter", "fdBoth"});
  unit.enumeration({"prAllPages", "prSelection", "prPageNums"});
  unit.enumeration({"poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp", "poDisablePrintToFile"});
  unit.enumeration({"frDown", "frFindNext", "frHideMatchCase", "frHideWholeWord", "frHideUpDown", "frMatchCase",
                    "frDisableMatchCase", "frDisableUpDown", "frDisableWholeWord", "frReplace", "frReplaceAll",
                    "frWholeWord", "frShowHelp"});
  unit.enumeration({"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"});
  unit.enumeration({"mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll", "mbNoToAll",
                    "mbYesToAll", "mbHelp"});
  // The button sets, as the bits of their buttons.
  unit.constant("mbYesNoCancel", 0b1011);
  unit.constant("mbOKCancel", 0b1100);
  unit.constant("mbAbortRetryIgnore", 0b1110000);
}

void startDialogs(LibraryUnit& unit) {
  unit.eventType<vcl::TFDApplyEvent>();
  registerConstants(unit);
}

}  // namespace

LibraryUnit& dialogs_imp() {
  static LibraryUnit unit("dialogs_imp", LibraryUnit::StopKind::FreesLists, &startDialogs);
  return unit;
}

}  // namespace script_library
