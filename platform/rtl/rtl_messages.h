// The run-time library's message catalogue: every resource string, looked up by name.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

enum class Msg {
#define X(name, text) name,
#include "platform/rtl/rtl_messages.inc"
#undef X
};

// The text of a message, byte for byte (UTF-8).
std::string_view messageText(Msg id);
// The resource-string name of a message ("SInvalidVarOp").
std::string_view messageName(Msg id);

}  // namespace rtl
