/*
 * Each clock read and the time scale write go straight to the engine's native function, looked up
 * by its full managed signature; no value is kept here. The name is plain text, so the compiler
 * can't check it against the Native typedef beside it: the two must be changed together.
 */
#include "Managed/DorodEngine/Time.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
float Time_o::get_time()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_time()")();
}

float Time_o::get_deltaTime()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_deltaTime()")();
}

float Time_o::get_unscaledTime()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_unscaledTime()")();
}

float Time_o::get_unscaledDeltaTime()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_unscaledDeltaTime()")();
}

float Time_o::get_timeScale()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_timeScale()")();
}

// The value is passed on as given. The 0..100 range is enforced behind the native call, so 150
// still leaves this method.
void Time_o::set_timeScale(float value)
{
    typedef void (*Native)(float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Time::set_timeScale(System.Single)")(value);
}

int32_t Time_o::get_frameCount()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_frameCount()")();
}

float Time_o::get_realtimeSinceStartup()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Time::get_realtimeSinceStartup()")();
}
} // namespace DorodEngine
