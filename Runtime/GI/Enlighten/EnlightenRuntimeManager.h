// The realtime-GI runtime's process-wide choices that do not wait for the
// runtime itself: the irradiance output format (RGB9e5 where the device
// samples it, else RGBA32 holding RGBM), the kit's format code that follows
// it, and when the solver settings must be sent again. Main thread.
#pragma once

#include "Platform/RealtimeGI/GeoWorker.h"
#include "Runtime/Graphics/TextureFormat.h"

struct GISettings;

// The irradiance output format: 22 (RGB9e5) until the graphics capabilities
// say otherwise; directionality is always 4 (RGBA32).
TextureFormat GetGIIrradianceOutputFormat();
constexpr TextureFormat kGIDirectionalityOutputFormat = kTexFormatRGBA32;
bool IsGIOutputRGB9e5();
// The kit's irradiance output format for it: 5 with RGB9e5, else 6.
int32_t GetGIIrradianceOutputFormatCode();
// The output-format callback of the graphics capabilities: 22 when the
// device samples RGB9e5 textures, else 4. Recreates nothing itself.
void UpdateGIOutputFormatFromGraphicsCaps();
// For tests: sets the format as the callback would.
void SetGIIrradianceOutputFormat(TextureFormat format);

// Brings record up to date with settings (null: no lightmap settings, every
// scale 1): true when it must be sent to the update manager (with force,
// when a scale changed, bit 6 of the flags is set or the first setting is
// not yet 2), with setting 5 = 0.2, bit 6 cleared, the three scales and
// setting 1 = 2 stored; false, record unchanged, otherwise.
bool UpdateWorkerPropertiesRecord(Enlighten::UpdateManagerWorkerProperties& record, const GISettings* settings,
                                  bool force);
