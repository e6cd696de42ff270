/*
 * Holds one empty function, so a call changes no state.
 */
#include "Runtime/Utilities/RegisterEngineModules.h"

void RegisterEngineModules()
{
}
