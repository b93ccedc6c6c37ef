// The program as a host of a script's windows: it turns the event loop while one is open.
#pragma once

#include <functional>

namespace script_component {
class TQzScripter;
}

namespace scriptel {

// Handles the user's events while any form is shown, so that the script's form answers
// until the last one is closed, or until stopping() says the run is to end (it is asked
// after each wait for events). 1 when the scripter's run ended aborted meanwhile (an error
// in a handler that the user did not continue after), else 0.
int serveOpenForms(script_component::TQzScripter& scripter, const std::function<bool()>& stopping);

// Ends serveOpenForms' wait for the next event, so that it asks stopping() again; from any
// thread.
void wakeFormLoop();

}  // namespace scriptel
