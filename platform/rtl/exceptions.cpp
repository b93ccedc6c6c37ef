/*
 * Matches exception class names without regard to case and throws the platform's standard errors,
 * each helper pairing a class with a message id that one shared template turns into text.
 */
#include "platform/rtl/exceptions.h"

#include <strings.h>

namespace rtl {

bool sameName(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Ends the chain of parent calls made by the derived classes: EDivByZero tries its own name, then
// EIntError, EExternal and finally this one.
bool Exception::inheritsFrom(std::string_view name) const noexcept {
  return sameName(name, "Exception");
}

namespace {
template <class E>
[[noreturn]] void raise(Msg id) {
  throw E(std::string(messageText(id)));
}
}  // namespace

void raiseDivByZero() { raise<EDivByZero>(Msg::SDivByZero); }
void raiseInvalidVarOp() { raise<EVariantError>(Msg::SInvalidVarOp); }
void raiseInvalidVarCast() { raise<EVariantError>(Msg::SInvalidVarCast); }
void raiseVarArrayBounds() { raise<EVariantError>(Msg::SVarArrayBounds); }
void raiseVarArrayCreate() { raise<EVariantError>(Msg::SVarArrayCreate); }
void raiseVarNotArray() { raise<EVariantError>(Msg::SVarNotArray); }
void raiseOverflow() { raise<EOverflow>(Msg::SOverflow); }
void raiseIntOverflow() { raise<EIntOverflow>(Msg::SIntOverflow); }
void raiseRangeError() { raise<ERangeError>(Msg::SRangeError); }
void raiseOutOfMemory() { raise<EOutOfMemory>(Msg::SOutOfMemory); }

}  // namespace rtl
