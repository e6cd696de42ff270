// DorodEngine.AndroidJNIHelper: nothing on this platform.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct AndroidJNIHelper_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

void AndroidJNIHelper_set_debug(bool value);
} // namespace DorodEngine
