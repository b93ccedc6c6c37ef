// Components kept as form resources: in a module's resources (RT_RCDATA, named after the
// form's class) or in a resource file.
#pragma once

#include <string>
#include <string_view>

#include "platform/vcl/resource_stream.h"

namespace vcl {

class TComponent;

// Reads the resource ResName of this module into Instance; false when there is none.
bool InitComponentRes(std::string_view ResName, TComponent* Instance);
// The same, EResNotFound when there is none; the instance read.
TComponent* ReadComponentRes(std::string_view ResName, TComponent* Instance);
// A new component from module HInstance's resource ResName.
TComponent* ReadComponentResEx(HINSTANCE HInstance, std::string_view ResName);
// A form resource file: read into Instance (nil: a new component), or written from it
// under its class name.
TComponent* ReadComponentResFile(const std::string& FileName, TComponent* Instance);
void WriteComponentResFile(const std::string& FileName, TComponent* Instance);

}  // namespace vcl
