/*
 * Holds the single callback record and hands out references to it.
 */
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
constinit GlobalCallbacks s_GlobalCallbacks;
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    return s_GlobalCallbacks;
}
