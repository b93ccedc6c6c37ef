/*
 * Moves values between published properties and script variants. Both directions switch on the
 * property's access kind, which selects the accessor to call, and the type kind then settles
 * details such as 64-bit integers, sets and wide strings. When writing, the value is converted
 * before the setter is called, so a conversion that raises leaves the property untouched.
 */
#include "script_component/published_access.h"

#include "platform/automation/bstr.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "script_component/char_sets.h"
#include "script_component/event_assignment.h"
#include "script_component/type_handlers.h"
#include "script_component/wrappers.h"

namespace script_component {

using namespace automation;

void readPublishedProperty(vcl::TObject* instance, const vcl::TPropInfo& prop, Variant& result) {
  variantClear(result);
  switch (prop.Access) {
    case vcl::TPropAccess::Ordinal: {
      int64_t value = prop.GetOrd(instance);
      if (prop.isBoolean() && value == 1) value = -1;
      // Only a 64-bit property keeps its full width here; other ordinals, sets included, are
      // narrowed to 32 bits.
      if (prop.PropType->Kind == vcl::TTypeKind::tkInt64) result = Variant::fromInt64(value);
      else result = Variant::fromInt(static_cast<int32_t>(value));
      break;
    }
    case vcl::TPropAccess::Float:
      result = Variant::fromDouble(prop.GetFloat(instance));
      break;
    case vcl::TPropAccess::String:
      if (prop.PropType->Kind == vcl::TTypeKind::tkWString) result = Variant::fromUtf8AsWide(prop.GetStr(instance));
      else result = Variant::fromString(prop.GetStr(instance));
      break;
    case vcl::TPropAccess::Object:
      VarFromObject(result, prop.GetObj(instance));
      break;
    case vcl::TPropAccess::Variant:
      result = prop.GetVariant(instance).release();
      break;
    case vcl::TPropAccess::Method:
      break;
  }
}

namespace {

// An enumeration takes only the values it names.
int32_t enumerationValue(const vcl::TTypeInfo& type, int32_t ordinal) {
  // With three names the ordinals 0 to 2 pass, while -1 or 3 raises a range error before the
  // setter runs. Types of another kind, or without a name list, pass their ordinal on as it is.
  if (type.Kind == vcl::TTypeKind::tkEnumeration && !type.EnumNames.empty() &&
      (ordinal < 0 || static_cast<size_t>(ordinal) >= type.EnumNames.size()))
    rtl::raiseRangeError();
  return ordinal;
}

}  // namespace

HRESULT writePublishedProperty(vcl::TObject* instance, const vcl::TPropInfo& prop, const Variant& given) {
  if (prop.isReadOnly()) return DISP_E_MEMBERNOTFOUND;
  const Variant& value = variantDeref(given);
  switch (prop.Access) {
    case vcl::TPropAccess::Ordinal:
      if (prop.isBoolean()) prop.SetOrd(instance, ordinalOf(value, true) != 0 ? 1 : 0);
      else if (prop.PropType->Kind == vcl::TTypeKind::tkInt64) prop.SetOrd(instance, value.vt == varBoolean ? (value.boolVal ? 1 : 0) : varToInt64(value));
      else if (prop.PropType->Kind == vcl::TTypeKind::tkSet) prop.SetOrd(instance, setBitsOf(value));
      else prop.SetOrd(instance, enumerationValue(*prop.PropType, ordinalOf(value, true)));
      break;
    case vcl::TPropAccess::Float:
      prop.SetFloat(instance, value.vt == varDouble ? value.dblVal : varToDouble(value));
      break;
    case vcl::TPropAccess::String:
      // The shared string is a temporary that lives until SetStr returns, which keeps the view
      // valid during the call.
      if (value.vt == varString) prop.SetStr(instance, AnsiString::share(value.strVal).view());
      else if (value.vt == varOleStr) prop.SetStr(instance, bstrToUtf8(value.bstrVal));
      else prop.SetStr(instance, varToUtf8(value));
      break;
    case vcl::TPropAccess::Object:
      if (value.vt == varNull) prop.SetObj(instance, nullptr);
      else if (value.vt == varDispatch) prop.SetObj(instance, objectBehind(value.pdispVal));
      break;
    case vcl::TPropAccess::Variant:
      prop.SetVariant(instance, value);
      break;
    case vcl::TPropAccess::Method:
      // Events are the one kind whose assignment supplies its own status.
      return assignEventHandler(instance, prop, value);
  }
  return S_OK;
}

}  // namespace script_component
