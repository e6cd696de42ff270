/*
 * Holds one global manager pointer, null until set; replacing it deletes nothing.
 */
#include "Runtime/GI/LightManager.h"

namespace
{
LightManager* g_LightManager = nullptr;
} // namespace

LightManager* GetLightManagerPtr()
{
    return g_LightManager;
}

void SetLightManager(LightManager* manager)
{
    g_LightManager = manager;
}
