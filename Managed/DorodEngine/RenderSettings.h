// DorodEngine.RenderSettings: the scene's fog as scripts read and set it.
#pragma once

#include "Managed/DorodEngine/Color.h"

namespace DorodEngine
{
struct RenderSettings_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// 1 linear, 2 exponential, 3 exponential squared.
int32_t RenderSettings_get_fogMode();
Color_v RenderSettings_get_fogColor();
void RenderSettings_set_fogColor(Color_v value);
float RenderSettings_get_fogDensity();
void RenderSettings_set_fogDensity(float value);
float RenderSettings_get_fogStartDistance();
float RenderSettings_get_fogEndDistance();
} // namespace DorodEngine
