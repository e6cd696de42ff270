// DorodEngine.iOS.Device: the device's system version and generation.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Device_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// Null when the platform gives none.
vo::Vo2ZozString* Device_get_systemVersion();
int32_t Device_get_generation();
} // namespace DorodEngine
