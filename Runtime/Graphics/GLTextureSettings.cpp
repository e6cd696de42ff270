/*
 * Turns a texture's stored sampler settings into the state sent to the device, lowered to what the
 * device's caps and the process-wide anisotropy limits permit. Apply gets that state from
 * MakeSamplingParams, which reads the limits at that moment, so a changed limit reaches a texture
 * only at its next Apply. Clamp and the two format fallbacks overwrite the record itself, so the
 * filter or wrap value they replace is lost.
 */
#include "Runtime/Graphics/GLTextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// The starting values match mode 1, so a first unforced request for mode 1 can return false with
// its limits already in place.
int gSamplerUserMinAniso = 1;
int gSamplerUserMaxAniso = 16;
int gSamplerAnisoMode = 1;

int32_t SamplerClampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

void GLTextureSettings::Clamp()
{
    m_FilterMode = SamplerClampInt(m_FilterMode, 0, 2);
    m_WrapU = SamplerClampInt(m_WrapU, 0, 3);
    m_WrapV = SamplerClampInt(m_WrapV, 0, 3);
    m_WrapW = SamplerClampInt(m_WrapW, 0, 3);
}

void GLTextureSettings::ApplyFormatFilterFallback(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((IsHalfFormat(format) && !caps.hasHalfFloatFiltering) || (IsFloatFormat(format) && !caps.hasFloatFiltering))
        m_FilterMode = 0;
}

void GLTextureSettings::ApplyRenderTextureFormatFilterFallback(int rt)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool half = rt == 2 || rt == 13 || rt == 15;
    const bool full = rt == 11 || rt == 12 || rt == 14;
    // The record has no separate depth-texture filtering flag: depth render
    // textures keep their filter.
    if ((half && !caps.hasHalfFloatFiltering) || (full && !caps.hasFloatFiltering))
        m_FilterMode = 0;
}

GfxTextureSamplingParams GLTextureSettings::MakeSamplingParams(int dimension, bool hasMipMap, bool isNonPowerOfTwo) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxTextureSamplingParams p;
    // Clamped on the copy because this method is const and must not rely on Clamp having run.
    p.wrapU = SamplerClampInt(m_WrapU, 0, 3);
    p.wrapV = SamplerClampInt(m_WrapV, 0, 3);
    p.wrapW = SamplerClampInt(m_WrapW, 0, 3);
    // Runs before the mirror-once check: a texture forced to clamp here no longer holds 3 and so
    // logs no warning.
    if (isNonPowerOfTwo && dimension == kTexDim2D && caps.npotSupport < 2)
        p.wrapU = p.wrapV = p.wrapW = 1;
    if (!caps.hasMirrorOnce)
    {
        int32_t* wraps[] = {&p.wrapU, &p.wrapV, &p.wrapW};
        bool warned = false;
        for (int32_t* w : wraps)
        {
            if (*w != 3)
                continue;
            if (!warned)
            {
                LogString("Using mirror once texture wrap mode which is not supported by the platform. Using mirror "
                          "wrap mode instead, check SystemInfo.supportsTextureWrapMirrorOnce before using.\n",
                          __FILE__, __LINE__, kLogModeWarning);
                warned = true;
            }
            *w = 2;
        }
    }
    p.filterMode = (m_FilterMode == 2 && !hasMipMap) ? 1 : m_FilterMode;
    // Zero and point filtering are tested before the limits, so even a raised minimum leaves them
    // at 1. With limits 9 and 16, a stored 0 gives 1, 4 gives 9 and 12 stays 12.
    if (m_Aniso == 0 || m_FilterMode == 0)
        p.anisoLevel = 1;
    else if (m_Aniso < gSamplerUserMinAniso)
        p.anisoLevel = gSamplerUserMinAniso;
    else if (m_Aniso > gSamplerUserMaxAniso)
        p.anisoLevel = gSamplerUserMaxAniso;
    else
        p.anisoLevel = m_Aniso;
    p.mipBias = m_MipBias;
    return p;
}

void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMipMap, bool isNonPowerOfTwo) const
{
    const GfxTextureSamplingParams params = MakeSamplingParams(dimension, hasMipMap, isNonPowerOfTwo);
    // Without a device nothing is sent, though the mirror-once warning may already have been
    // logged.
    if (GfxDevice* device = GetGfxDevice())
        device->SetTextureParams(texture, static_cast<TextureDimension>(dimension), params);
}

void SetAnisoLimits(int minAniso, int maxAniso)
{
    gSamplerUserMinAniso = minAniso;
    gSamplerUserMaxAniso = maxAniso;
    if (minAniso < 1)
        LogString("gUserMinAniso < 1", __FILE__, __LINE__, kLogModeError);
    if (maxAniso > 16)
        LogString("gUserMaxAniso > 16", __FILE__, __LINE__, kLogModeError);
}

void GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gSamplerUserMinAniso;
    maxAniso = gSamplerUserMaxAniso;
}

bool SetAnisotropicTexturesMode(int mode, bool force)
{
    // Direct calls to SetAnisoLimits leave the stored mode unchanged, so restoring the current
    // mode's own limits after one takes force.
    if (mode == gSamplerAnisoMode && !force)
        return false;
    gSamplerAnisoMode = mode;
    if (mode == 0)
        SetAnisoLimits(1, 1);
    else if (mode == 2)
        SetAnisoLimits(9, 16);
    else
        SetAnisoLimits(1, 16);
    return true;
}

int GetAnisotropicTexturesMode()
{
    return gSamplerAnisoMode;
}
