#include "Managed/DorodEngine/Time.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
float Time_get_time()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_time()")();
}

float Time_get_deltaTime()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_deltaTime()")();
}

float Time_get_unscaledTime()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_unscaledTime()")();
}

float Time_get_unscaledDeltaTime()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_unscaledDeltaTime()")();
}

float Time_get_timeScale()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_timeScale()")();
}

void Time_set_timeScale(float value)
{
    typedef void (*Native)(float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Time::set_timeScale(System.Single)")(value);
}

int32_t Time_get_frameCount()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_frameCount()")();
}

float Time_get_realtimeSinceStartup()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_realtimeSinceStartup()")();
}

#define TIME_METHODS(METHOD) \
    METHOD(get_time, Time_get_time, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_deltaTime, Time_get_deltaTime, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_unscaledTime, Time_get_unscaledTime, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_unscaledDeltaTime, Time_get_unscaledDeltaTime, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_timeScale, Time_get_timeScale, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(set_timeScale, Time_set_timeScale, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_frameCount, Time_get_frameCount, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_realtimeSinceStartup, Time_get_realtimeSinceStartup, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Time_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Time", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, TIME_METHODS, nullptr)
} // namespace DorodEngine
