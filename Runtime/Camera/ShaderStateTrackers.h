// Per-object built-in shader values that change from draw to draw while a
// render loop walks its objects: the LOD cross-fade, the spherical-harmonics
// probe lighting, the light-probe proxy volume, the two reflection probes and
// the probe occlusion. Each tracker remembers what it set last; a change
// flushes the batcher's pending draws first, then goes both into the
// device's built-in values (what every later draw sees) and, appended, into
// the batcher's per-draw sheet (what the next draw pushes). One thread: the
// loop's or its render job's.
#pragma once

#include "Runtime/Camera/ProbeVolumeRecord.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class BaseRenderer;
class GfxDevice;
class GlobalShaderState;
class RenderNodeBatcher;

// The built-in indices the trackers write.
enum : uint32_t
{
    kBuiltinVectorLODFade = 63,
    kBuiltinVectorSHAr = 66, // to SHC at 72
    kBuiltinVectorProbeVolumeMin = 108,
    kBuiltinVectorProbeVolumeSizeInv = 109,
    kBuiltinVectorProbeVolumeParams = 110,
    kBuiltinMatrixProbeVolumeWorldToObject = 18,
    kBuiltinTextureProbeVolumeSH = 22,
    kBuiltinVectorSpecCube0HDR = 97, // BoxMax, BoxMin, ProbePosition follow; probe 1 from 101
    kBuiltinVectorSpecCube1HDR = 101,
    kBuiltinTextureSpecCube0 = 20,
    kBuiltinTextureSpecCube1 = 21,
    kBuiltinVectorProbesOcclusion = 46,
    kBuiltinVectorLightShadowBias = 52,
};

// The keywords of the LOD-fade sign: -1 percentage fading, +1 cross-fading.
enum : int
{
    kLODFadePercentageKeyword = 23,
    kLODFadeCrossFadeKeyword = 24,
};

// "dorod_LODFade" of a fade: (|fade|, bucket / 16, 0, 0), bucket =
// min(floor(|fade| x 16), 15).
Vector4f ComputeLODFadeVector(float fade);
// Enables the keyword of sign (-1 or +1) in the pass context and disables the
// other; 0 disables both.
void SetLODFadeKeywordMode(GlobalShaderState& context, int sign);
// Writes the device's "dorod_LODFade" for fade and the keyword mode from its
// sign.
void SetDeviceLODFade(GfxDevice& device, GlobalShaderState& context, float fade);

class LODFadeTracker
{
public:
    // Forgets the last value and zeroes the device's "dorod_LODFade".
    void Reset(RenderNodeBatcher& batcher);
    // Writes fade when it differs from the last one: another sign, another
    // sixteenth for positive fades, a difference above 1e-6 for negative
    // ones. While instancing applies to the batcher's pass the device's
    // built-in alone is written, without comparing.
    void Set(float fade);

private:
    RenderNodeBatcher* m_Batcher = nullptr;
    float m_Last = 0.0f;
    bool m_HasLast = false;
};

class SHTracker
{
public:
    // Writes the ambient probe's seven vectors into the device.
    void Reset(RenderNodeBatcher& batcher, const SphericalHarmonicsL2& ambientProbe);
    // Flushes and writes the probe's seven vectors into the device and the
    // per-draw sheet.
    void Apply(const SphericalHarmonicsL2& probe);

private:
    RenderNodeBatcher* m_Batcher = nullptr;
};

// The default record: the built-in 3D texture, texel value 1, centre 0,
// infinite extents, identity matrix, per-pixel set.
ProbeVolumeRecord GetDefaultProbeVolumeRecord();
// The built-in 3D texture of the default record (the textures layer's built-in
// texture 3), installed by whoever makes the built-in textures; 0 until then.
void SetDefaultProbeVolumeTexture(uint32_t texture);
// Copies records[index], or the default for 0xFFFF or an index outside the
// count.
void GetProbeVolumeRecord(const ProbeVolumeRecord* records, uint32_t count, uint32_t index, ProbeVolumeRecord& out);
// Where proxy volumes come from: the lighting layer's volume manager
// installs its per-frame update (run by the render manager after the
// renderers are brought up to date), its per-renderer lookup and the copy
// of its records that each camera's culling keeps. Any may be null.
// Answers the source it replaces. Main thread.
struct ProbeVolumeSource
{
    void (*update)() = nullptr;
    int (*volumeIndex)(const BaseRenderer& renderer) = nullptr;
    void (*copyRecords)(dynamic_array<ProbeVolumeRecord>& out) = nullptr;
};
ProbeVolumeSource SetProbeVolumeSource(const ProbeVolumeSource& source);
// Runs the installed per-frame update, if any.
void UpdateProbeVolumesForFrame();
// The proxy volume of a renderer, or -1 (no source, or the source finds
// none); a renderer that asks for one and gets -1 falls back to blended
// probes.
int GetProbeVolumeIndex(const BaseRenderer& renderer);
// The installed source's volume records (empty without one). Main thread.
void CopyProbeVolumeRecords(dynamic_array<ProbeVolumeRecord>& out);

class ProbeVolumeTracker
{
public:
    // Writes the default record into the device's probe-volume values.
    void Reset(RenderNodeBatcher& batcher);
    // Flushes and writes record (enabled or not) into the device and the
    // per-draw sheet.
    void Apply(const ProbeVolumeRecord& record, bool enabled);
    // Applies the volume of index (0xFFFF: the default, disabled) when it
    // differs from the last one applied.
    void SetVolume(const ProbeVolumeRecord* records, uint32_t count, uint32_t index);

private:
    RenderNodeBatcher* m_Batcher = nullptr;
    uint32_t m_LastIndex = kNoProbeVolume;
};

class ReflectionProbeTracker
{
public:
    // Takes the default record and writes it into the device.
    void Reset(RenderNodeBatcher& batcher, const ReflectionProbeBlendRecord& defaultRecord);
    // Flushes and writes both probes into the device and the per-draw sheet.
    void Apply(const ReflectionProbeBlendRecord& record);

private:
    RenderNodeBatcher* m_Batcher = nullptr;
    ReflectionProbeBlendRecord m_Default{};
};

class ProbeOcclusionTracker
{
public:
    // Zeroes the device's "dorod_ProbesOcclusion".
    void Reset(RenderNodeBatcher& batcher);
    // Writes occlusion when its squared distance to the last value is above
    // 1e-10.
    void Apply(const Vector4f& occlusion);

private:
    RenderNodeBatcher* m_Batcher = nullptr;
    Vector4f m_Last = Vector4f(0, 0, 0, 0);
};
