/*
 * Defines the one shared callback record and returns references to it.
 */
#include "Runtime/Camera/GlobalCallbacks.h"

namespace
{
constinit GlobalCallbacks s_GlobalCallbacks;
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    return s_GlobalCallbacks;
}
