/* Reaper: terminates a running process chosen by its executable's file name. */
#ifndef REAPER_H
#define REAPER_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Terminates the first running process (in ascending pid order) whose executable file name
   equals the file-name part of `name` (the text after its last '/', '\' or ':'), compared
   without regard to case. `name` is NUL-terminated UTF-8; NULL counts as empty. Returns true
   when a matching process was found and the kill signal was delivered to it; later processes
   of the same name are left running. */
bool kill_process(const char* name);

#ifdef __cplusplus
}
#endif

#endif
