#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/RealtimeGI/GeoGpuTexture.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
TextureFormat s_GIIrradianceOutputFormat = kTexFormatRGB9e5Float;
}

TextureFormat GetGIIrradianceOutputFormat()
{
    return s_GIIrradianceOutputFormat;
}

bool IsGIOutputRGB9e5()
{
    return s_GIIrradianceOutputFormat == kTexFormatRGB9e5Float;
}

int32_t GetGIIrradianceOutputFormatCode()
{
    return IsGIOutputRGB9e5() ? Enlighten::kIrradianceOutputRGB9E5 : Enlighten::kIrradianceOutputRGBM;
}

void UpdateGIOutputFormatFromGraphicsCaps()
{
    s_GIIrradianceOutputFormat = GetGraphicsCaps().hasRGB9e5Textures ? kTexFormatRGB9e5Float : kTexFormatRGBA32;
}

void SetGIIrradianceOutputFormat(TextureFormat format)
{
    s_GIIrradianceOutputFormat = format;
}

bool UpdateWorkerPropertiesRecord(Enlighten::UpdateManagerWorkerProperties& record, const GISettings* settings,
                                  bool force)
{
    const float bounceScale = settings != nullptr ? settings->m_BounceScale : 1.0f;
    const float indirectOutputScale = settings != nullptr ? settings->m_IndirectOutputScale : 1.0f;
    const float temporalCoherenceThreshold = settings != nullptr ? settings->m_TemporalCoherenceThreshold : 1.0f;
    const uint8_t kResetBit = 0x40;
    if (!force && bounceScale == record.m_BounceScale && indirectOutputScale == record.m_IndirectOutputScale &&
        temporalCoherenceThreshold == record.m_TemporalCoherenceThreshold && (record.m_Flags & kResetBit) == 0 &&
        record.m_Setting1 == 2)
        return false;
    record.m_Setting5 = 0.2f;
    record.m_Flags = uint8_t(record.m_Flags & ~kResetBit);
    record.m_BounceScale = bounceScale;
    record.m_IndirectOutputScale = indirectOutputScale;
    record.m_TemporalCoherenceThreshold = temporalCoherenceThreshold;
    record.m_Setting1 = 2;
    return true;
}
