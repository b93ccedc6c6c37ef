// The registration groups of messages_imp, run by the unit's start hook in the unit's order,
// and the message that every message record holds.
#pragma once

#include <cstdint>

#include "script_library/library_unit.h"

namespace script_library::messages {

// A window message and its result as the platform passes them: each message record names
// parts of these 16 bytes.
struct MessageData {
  uint32_t Msg;
  int32_t WParam;
  int32_t LParam;
  int32_t Result;
};
static_assert(sizeof(MessageData) == 16);

// The 168 message records, each with its creator.
void registerRecordTypes(LibraryUnit& unit);
// The 377 message numbers and notification codes.
void registerConstants(LibraryUnit& unit);

}  // namespace script_library::messages
