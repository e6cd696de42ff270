// The native behind DorodEngine.PropertyNameUtils: a name's id, the same for
// the same name for the life of the process (0 for a null or empty name).
#pragma once

#include <cstdint>

// The id of name (UTF-8); ids are given out from 1 in order of first use.
int32_t PropertyNameIdFromString(const char* name);

void RegisterInternalCalls_PropertyNames();
