/*
 * Keeps one lighting record for scripts and serves it as the lighting source once a setter has
 * run. Getters ask GetRenderSettingsLighting, so they report whichever source is in force. Setters
 * write through ScriptLighting, which installs the source on first use.
 */
#include "Runtime/Camera/RenderSettingsFog.h"

namespace
{
RenderSettingsLighting s_ScriptLighting;
bool s_SourceInstalled = false;

bool ScriptLightingSource(RenderSettingsLighting& out)
{
    out = s_ScriptLighting;
    return true;
}

RenderSettingsLighting& ScriptLighting()
{
    if (!s_SourceInstalled)
    {
        // Copied before the source is installed; afterwards the read would come back from this
        // record itself, and the current values of the fields scripts don't set would be lost.
        s_ScriptLighting = GetRenderSettingsLighting();
        SetRenderSettingsLightingSource(&ScriptLightingSource);
        s_SourceInstalled = true;
    }
    return s_ScriptLighting;
}
} // namespace

int32_t GetRenderSettingsFogMode()
{
    return GetRenderSettingsLighting().fogMode;
}

ColorRGBAf GetRenderSettingsFogColor()
{
    return GetRenderSettingsLighting().fogColor;
}

float GetRenderSettingsFogDensity()
{
    return GetRenderSettingsLighting().fogDensity;
}

float GetRenderSettingsLinearFogStart()
{
    return GetRenderSettingsLighting().linearFogStart;
}

float GetRenderSettingsLinearFogEnd()
{
    return GetRenderSettingsLighting().linearFogEnd;
}

void SetRenderSettingsFogColor(const ColorRGBAf& color)
{
    ScriptLighting().fogColor = color;
}

void SetRenderSettingsFogDensity(float density)
{
    ScriptLighting().fogDensity = density;
}

void ResetRenderSettingsFog()
{
    if (s_SourceInstalled)
        SetRenderSettingsLightingSource(nullptr);
    s_SourceInstalled = false;
    s_ScriptLighting = RenderSettingsLighting();
}
