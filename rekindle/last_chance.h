// The last-chance error handler: an error nobody caught is shown, and the run fails.
#pragma once

#include <functional>
#include <iosfwd>

namespace rekindle {

// Runs the body; an exception escaping it is shown titled "Ошибка приложения" and gives
// the exit code 1.
int runWithLastChanceHandler(const std::function<int()>& body, std::ostream& out);

}  // namespace rekindle
