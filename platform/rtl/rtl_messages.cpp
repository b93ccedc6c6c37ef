/*
 * Builds the table from the same list that defines Msg, so both keep one order and an id serves
 * directly as the index.
 */
#include "platform/rtl/rtl_messages.h"

namespace rtl {

namespace {
struct Entry {
  std::string_view name;
  std::string_view text;
};
constexpr Entry kMessages[] = {
#define X(name, text) {#name, text},
#include "platform/rtl/rtl_messages.inc"
#undef X
};
}  // namespace

std::string_view messageText(Msg id) { return kMessages[static_cast<int>(id)].text; }
std::string_view messageName(Msg id) { return kMessages[static_cast<int>(id)].name; }

}  // namespace rtl
