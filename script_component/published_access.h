// Reading and writing an object's published properties as script values.
#pragma once

#include "platform/automation/status_codes.h"
#include "platform/vcl/object.h"
#include "script_component/registration_records.h"

namespace script_component {

// Ordinals, characters, enumerations and sets as integers (a Boolean true as -1), reals
// as reals, strings as strings, objects as their wrapper (Null for nil), variants as they
// are, anything else as empty.
void readPublishedProperty(vcl::TObject* instance, const vcl::TPropInfo& prop, Variant& result);

// Stores a script value; DISP_E_MEMBERNOTFOUND for a read-only property. An object
// property takes nil from Null and the object behind a dispatch value; other values leave
// it unchanged.
automation::HRESULT writePublishedProperty(vcl::TObject* instance, const vcl::TPropInfo& prop, const Variant& value);

}  // namespace script_component
