#pragma once

// The sampler settings every texture carries, their serialized form, the
// clamping and per-format fallbacks applied to them, the process-wide
// anisotropy limits, and the routine that hands the effective state for a
// texture to the device.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

struct GLTextureSettings
{
    static const char* GetTypeString() { return "GLTextureSettings"; }

    int32_t m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;      // 0 switches anisotropy off
    float m_MipBias = 0.0f;
    int32_t m_WrapU = 0;      // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t m_WrapV = 0;
    int32_t m_WrapW = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Filter into 0..2 and each wrap mode into 0..3.
    void Clamp();
    // Point sampling for half and float formats the device cannot filter.
    void ApplyFormatFilterFallback(TextureFormat format);
    void ApplyRenderTextureFormatFilterFallback(int renderTextureFormat);

    // The effective sampler state for a texture, without changing the record:
    // non-power-of-two 2D textures clamp on devices without full support,
    // mirror once becomes mirror where the device lacks it (warned once per
    // call), trilinear without mips is bilinear, and anisotropy obeys the
    // process-wide limits.
    GfxTextureSamplingParams MakeSamplingParams(int dimension, bool hasMipMap, bool isNonPowerOfTwo) const;
    // Sends that state for texture to the current device.
    void Apply(TextureID texture, int dimension, bool hasMipMap, bool isNonPowerOfTwo) const;
};

template<class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Version-1 data stores one wrap mode for all three directions.
        if (transfer.IsVersionAtMost(1))
        {
            int32_t wrap = m_WrapU;
            transfer.Transfer(wrap, "m_WrapMode");
            m_WrapU = m_WrapV = m_WrapW = wrap;
            return;
        }
    }
    transfer.Transfer(m_WrapU, "m_WrapU");
    transfer.Transfer(m_WrapV, "m_WrapV");
    transfer.Transfer(m_WrapW, "m_WrapW");
}

// Stores both limits as given; logs an error for a minimum below 1 and for a
// maximum above 16.
void SetAnisoLimits(int minAniso, int maxAniso);
void GetAnisoLimits(int& minAniso, int& maxAniso);

// The quality level's anisotropic texture mode: 0 disabled (limits 1, 1), 1
// per texture (1, 16), 2 forced (9, 16). A mode equal to the stored one
// changes nothing unless forced. Returns whether the mode was applied, so
// that the caller re-applies the sampler settings of every texture.
bool SetAnisotropicTexturesMode(int mode, bool force = false);
int GetAnisotropicTexturesMode();
