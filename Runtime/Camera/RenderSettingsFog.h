// The scene's fog as scripts change it. The values read are those the render
// loops use (GetRenderSettingsLighting); a script's first change installs the
// lighting source that carries its fog colour and density to the loops from
// then on, the other values staying the defaults. Main thread.
#pragma once

#include "Runtime/Camera/ForwardLights.h"

// 1 linear, 2 exponential, 3 exponential squared.
int32_t GetRenderSettingsFogMode();
ColorRGBAf GetRenderSettingsFogColor();
float GetRenderSettingsFogDensity();
float GetRenderSettingsLinearFogStart();
float GetRenderSettingsLinearFogEnd();
// Store the value; the loops apply it at their next set-up.
void SetRenderSettingsFogColor(const ColorRGBAf& color);
void SetRenderSettingsFogDensity(float density);
// Forgets the scripts' changes and removes their source (tests, shutdown).
void ResetRenderSettingsFog();
