/*
 * Keeps one copy of the light-culling services, read back by reference; setting null restores the
 * unfilled defaults.
 */
#include "Runtime/Camera/LightCulling.h"

namespace
{
LightCullingServices s_LightCullingServices;
} // namespace

void SetLightCullingServices(const LightCullingServices* services)
{
    s_LightCullingServices = services != nullptr ? *services : LightCullingServices();
}

const LightCullingServices& GetLightCullingServices()
{
    return s_LightCullingServices;
}
