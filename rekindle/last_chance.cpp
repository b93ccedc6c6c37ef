#include "rekindle/last_chance.h"

#include <exception>
#include <ostream>
#include <string>

#include "platform/rtl/exceptions.h"

namespace rekindle {
namespace {

void showError(std::ostream& out, const std::string& message) {
  out << rtl::messageText(rtl::Msg::SExceptTitle) << '\n' << message << '\n';
  out.flush();
}

}  // namespace

int runWithLastChanceHandler(const std::function<int()>& body, std::ostream& out) {
  try {
    return body();
  } catch (const rtl::Exception& e) {
    showError(out, e.message());
  } catch (const std::exception& e) {
    showError(out, e.what());
  } catch (...) {
    showError(out, "Unknown exception");
  }
  return 1;
}

}  // namespace rekindle
