// FORMS_imp's records and the routines that stand for the window system's helpers.
#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/graphics.h"
#include "script_library/forms_imp_groups.h"
#include "script_library/record_adapters.h"

namespace script_library::forms {

namespace {

using automation::AnsiString;
using script_component::TQzRecordWrapper;

struct TCMHintShow {
  uint32_t Msg = 0;
  int32_t Reserved = 0;
  int32_t Result = 0;
};
struct TCursorRec {
  int32_t Index = 0;
  int32_t Handle = 0;
};
// HintControl is a plain pointer that the record does not own, whereas HintStr holds its own text.
// The initializers make a new record start with no control, zero numbers and an empty text.
struct THintInfo {
  vcl::TControl* HintControl = nullptr;
  int32_t HintMaxWidth = 0;
  vcl::TColor HintColor{};
  int32_t ReshowTimeout = 0;
  int32_t HideTimeout = 0;
  std::string HintStr;
};

// These lines provide the wrapper types, such as TCMHintShowWrapper, that registerRecordTypes
// names. The field lists after them are written out by hand, so a field added to a struct needs an
// entry there as well.
LIBRARY_RECORD_WRAPPER(TCMHintShow)
LIBRARY_RECORD_WRAPPER(TCursorRec)
LIBRARY_RECORD_WRAPPER(THintInfo)

LIBRARY_WRAPPER_CLASS(TCMHintShow, "TCMHintShow", LIBRARY_FIELD(TCMHintShow, Msg), LIBRARY_FIELD(TCMHintShow, Reserved),
                      LIBRARY_FIELD(TCMHintShow, Result))
LIBRARY_WRAPPER_CLASS(TCursorRec, "TCursorRec", LIBRARY_FIELD(TCursorRec, Index), LIBRARY_FIELD(TCursorRec, Handle))
LIBRARY_WRAPPER_CLASS(THintInfo, "THintInfo", LIBRARY_FIELD(THintInfo, HintControl),
                      LIBRARY_FIELD(THintInfo, HintMaxWidth), LIBRARY_FIELD(THintInfo, HintColor),
                      LIBRARY_FIELD(THintInfo, ReshowTimeout), LIBRARY_FIELD(THintInfo, HideTimeout),
                      LIBRARY_FIELD(THintInfo, HintStr))

}  // namespace

// Must come before the unit's other registrations, since records are the first step and the unit
// refuses to go back. Each call passes a creator function, not a wrapper.
void registerRecordTypes(LibraryUnit& unit) {
  unit.record("TCMHintShow", &TQzRecordWrapper::create<TCMHintShowWrapper>);
  unit.record("TCursorRec", &TQzRecordWrapper::create<TCursorRecWrapper>);
  unit.record("THintInfo", &TQzRecordWrapper::create<THintInfoWrapper>);
}

}  // namespace script_library::forms
