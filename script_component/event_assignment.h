// Event properties written by a script: a routine's name binds the event to that routine of
// the runner whose script wrote it; nil or an empty name leaves the event without a handler.
// And what goes with a runner: the threads that run its routines, and its stubs.
#pragma once

#include "platform/automation/variant.h"
#include "platform/vcl/class_info.h"

namespace script_component {

class TScriptRunner;

// The assignment replaces the handlers a script or a form file gave the event (an Events
// item's stub stays). EMethodNotFound when no script runs here or it has no such routine.
automation::HRESULT assignEventHandler(vcl::TObject* instance, const vcl::TPropInfo& eventProperty,
                                       const automation::Variant& value);

// Before a runner goes: the threads that run its routines are asked to terminate, its program
// to stop, and are waited for; then every stub bound to it is removed.
void releaseRunnerEvents(TScriptRunner* runner);

}  // namespace script_component
