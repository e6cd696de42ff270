// DorodEngine.Time: the time manager's clocks as scripts read them.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Time_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

float Time_get_time();
float Time_get_deltaTime();
float Time_get_unscaledTime();
float Time_get_unscaledDeltaTime();
float Time_get_timeScale();
// Values outside 0..100 are refused with the time manager's error.
void Time_set_timeScale(float value);
int32_t Time_get_frameCount();
float Time_get_realtimeSinceStartup();
} // namespace DorodEngine
