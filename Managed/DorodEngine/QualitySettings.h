// DorodEngine.QualitySettings: the current quality level's settings that
// scripts touch, and the project's colour space.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct QualitySettings_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

void QualitySettings_set_vSyncCount(int32_t value);
int32_t QualitySettings_get_antiAliasing();
// ColorSpace: 0 gamma, 1 linear.
int32_t QualitySettings_get_activeColorSpace();
} // namespace DorodEngine
