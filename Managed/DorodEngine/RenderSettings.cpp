#include "Managed/DorodEngine/RenderSettings.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t RenderSettings_get_fogMode()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::get_fogMode()")();
}

Color_v RenderSettings_get_fogColor()
{
    typedef void (*Native)(void*);
    return InternalCallWithResult<Color_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::INTERNAL_get_fogColor(DorodEngine.Color&)"));
}

void RenderSettings_set_fogColor(Color_v value)
{
    typedef void (*Native)(void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::INTERNAL_set_fogColor(DorodEngine.Color&)")(&value);
}

float RenderSettings_get_fogDensity()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::get_fogDensity()")();
}

void RenderSettings_set_fogDensity(float value)
{
    typedef void (*Native)(float);
    VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::set_fogDensity(System.Single)")(value);
}

float RenderSettings_get_fogStartDistance()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::get_fogStartDistance()")();
}

float RenderSettings_get_fogEndDistance()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.RenderSettings::get_fogEndDistance()")();
}

#define DORODENGINE_RENDERSETTINGS_METHODS(METHOD)                                                                    \
    METHOD(get_fogMode, RenderSettings_get_fogMode, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)   \
    METHOD(get_fogColor, RenderSettings_get_fogColor, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(set_fogColor, RenderSettings_set_fogColor, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_fogDensity, RenderSettings_get_fogDensity,                                                             \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                            \
    METHOD(set_fogDensity, RenderSettings_set_fogDensity,                                                             \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                            \
    METHOD(get_fogStartDistance, RenderSettings_get_fogStartDistance,                                                 \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                            \
    METHOD(get_fogEndDistance, RenderSettings_get_fogEndDistance,                                                     \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(RenderSettings_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "RenderSettings", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_RENDERSETTINGS_METHODS, nullptr)
} // namespace DorodEngine
