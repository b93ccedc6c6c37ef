#include "rekindle/last_chance.h"

#include <exception>
#include <ostream>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/ui/qt_prompter.h"

namespace rekindle {
namespace {

// The text always goes to the error stream; a box is shown too when somebody can see it.
void showError(std::ostream& out, const std::string& message) {
  const std::string title(rtl::messageText(rtl::Msg::SExceptTitle));
  out << title << '\n' << message << '\n';
  out.flush();
  if (ui::qtDisplayUsable()) ui::QtPrompter().messageBox({message, title, ui::Buttons::OK, ui::Icon::Error});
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
