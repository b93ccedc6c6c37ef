/* Scriptel: runs Pascal scripts for a host program. */
#ifndef SCRIPTEL_H
#define SCRIPTEL_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Runs a script file. `commandLine` is NUL-terminated text (the system code page, UTF-8):
   the script file name, then optionally a space and a parameter text that the script reads
   once with GetParamStr. Leading and trailing characters with codes 0 to 32 are ignored;
   the first space separates the name from the parameters, so a name cannot contain spaces;
   NULL counts as empty. Returns true when the script ran (also when the user aborted it
   after an error), false when the file does not exist or the run failed. Call it from the
   host's user-interface thread, and never while another call runs. */
bool RunPas(const char* commandLine);

/* Shows the modal script editor window, owned by `hostWindow` (may be NULL), and returns
   when it is closed. `reserved` is ignored. Returns true once the window has been shown;
   this build has no editor window yet and returns false. */
bool EditPas(int32_t reserved, void* hostWindow);

#ifdef __cplusplus
}
#endif

#endif
