// The library's exports. Neither reports an error: nothing may escape into a C caller.
#include "lumen.h"

#include "lumen/unit_dll.h"

extern "C" void OpenL(void) {
    try {
        lumen::UnitDll::OpenL();
    } catch (...) {
    }
}

extern "C" void CloseL(void) {
    try {
        lumen::UnitDll::CloseL();
    } catch (...) {
    }
}
