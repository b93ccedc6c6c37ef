/* Hosts written in C include the header too: it must stay valid C. */
#include "scriptel.h"

typedef bool (*RunPasEntry)(const char* commandLine);
typedef bool (*EditPasEntry)(int32_t reserved, void* hostWindow);
