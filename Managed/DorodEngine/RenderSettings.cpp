/*
 * Forwards the fog settings to the engine, one internal call for each accessor. No value is kept
 * on this side, so each read asks the engine again. Numbers travel directly, while colours travel
 * through a pointer.
 */
#include "Managed/DorodEngine/RenderSettings.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t RenderSettings_o::get_fogMode()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::get_fogMode()")();
}

Color_v RenderSettings_o::get_fogColor()
{
    typedef void (*Native)(void*);
    // The native returns nothing and writes the colour through its pointer argument; the helper
    // supplies that storage and returns it.
    return InternalCallWithResult<Color_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::INTERNAL_get_fogColor(DorodEngine.Color&)"));
}

void RenderSettings_o::set_fogColor(Color_v value)
{
    typedef void (*Native)(void*);
    // The pointer refers to this call's own copy of the colour, which ends when the method
    // returns.
    VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::INTERNAL_set_fogColor(DorodEngine.Color&)")(&value);
}

float RenderSettings_o::get_fogDensity()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::get_fogDensity()")();
}

void RenderSettings_o::set_fogDensity(float value)
{
    typedef void (*Native)(float);
    VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::set_fogDensity(System.Single)")(value);
}

float RenderSettings_o::get_fogStartDistance()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::get_fogStartDistance()")();
}

float RenderSettings_o::get_fogEndDistance()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::get_fogEndDistance()")();
}
} // namespace DorodEngine
