/*
 * Builds the texts of the library's common errors and throws them. The integer overloads feed a
 * message text and one number to the formatter, and the list raisers throw that result. The read
 * and write raisers throw the catalogue text as it stands, with no formatting.
 */
#include "platform/vcl/classes_errors.h"

#include <array>

#include "platform/rtl/format.h"

namespace vcl {

std::string messageWithNumber(std::string_view text, int64_t number) {
  std::array<rtl::FormatArg, 1> args{rtl::FormatArg::int64(number)};
  return rtl::format(text, args);
}

std::string messageWithNumber(rtl::Msg id, int64_t number) { return messageWithNumber(rtl::messageText(id), number); }

std::string propertyErrorText(std::string_view name, std::string_view path, std::string_view message) {
  // The dot is an argument of its own, so four values fill the message in this order: name
  // "Panel1", path "Width" and message "Bad" give "Error reading Panel1.Width: Bad".
  std::array<rtl::FormatArg, 4> args{rtl::FormatArg::ansiString(name), rtl::FormatArg::ansiString("."),
                                     rtl::FormatArg::ansiString(path), rtl::FormatArg::ansiString(message)};
  return rtl::format(rtl::messageText(rtl::Msg::SPropertyException), args);
}

void raiseListError(rtl::Msg id, int64_t number) { throw EListError(messageWithNumber(id, number)); }
void raiseStringListError(rtl::Msg id, int64_t number) { throw EStringListError(messageWithNumber(id, number)); }
void raiseReadError(rtl::Msg id) { throw EReadError(std::string(rtl::messageText(id))); }
void raiseWriteError() { throw EWriteError(std::string(rtl::messageText(rtl::Msg::SWriteError))); }

}  // namespace vcl
