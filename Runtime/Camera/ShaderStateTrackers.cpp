/*
 * Keeps per-object built-in shader values in step with draws that are gathered and issued later.
 * Reset binds a tracker to a batcher and writes starting values to the device alone; until then
 * the setters return without effect. Outside the instanced LOD path, a setter that has something
 * to write flushes first, so gathered draws keep the old values, and then writes device and
 * per-draw sheet through the shared helpers. LOD fade, probe occlusion and volume selection skip
 * repeated input, while the other setters write on each call. The default volume texture and the
 * volume source are global and shared by the trackers.
 */
#include "Runtime/Camera/ShaderStateTrackers.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/GlobalShaderState.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Relaxed access is enough because only the id itself is passed between threads; no other data is
// published with it.
std::atomic<uint32_t> g_TrackerDefaultProbeVolumeTexture{0};

// Both zeros and NaN give 0, which selects neither LOD keyword.
int TrackerSignOf(float value)
{
    return value > 0.0f ? 1 : value < 0.0f ? -1 : 0;
}

// The sixteenth a fade falls in, 0..15 (NaN: 15).
float TrackerLODFadeBucket(float fade)
{
    // 0.5 gives 8, 0.97 gives floor(15.52) = 15, and 1.0 gives 16, which the next test brings down
    // to 15.
    const float bucket = std::floor(std::fabs(fade) * 16.0f);
    // Written as a negated comparison so that NaN, for which each ordered comparison is false,
    // also ends up in bucket 15.
    if (!(bucket < 15.0f))
        return 15.0f;
    return bucket < 0.0f ? 0.0f : bucket;
}

// Changes the device's table without flushing and without touching a sheet. It serves the Reset
// methods, SetDeviceLODFade and the instanced LOD path; other changes go through
// TrackerWriteVector.
void TrackerWriteDeviceVector(GfxDevice& device, uint32_t index, const Vector4f& value)
{
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[index] = value;
    builtins.dirty = true;
}

// The value into the device's built-ins and the per-draw sheet. The sheet
// keeps one entry per built-in: a second write before the next draw
// replaces the first.
void TrackerWriteVector(RenderNodeBatcher& batcher, uint32_t index, const Vector4f& value)
{
    TrackerWriteDeviceVector(batcher.GetDevice(), index, value);
    // The tag tells the sheet which kind of built-in the index belongs to, since vectors, matrices
    // and textures are each numbered on their own.
    batcher.GetPropertySheet().SetVector(int32_t(kBuiltinShaderVectorTag | index), value, 0);
}

void TrackerWriteMatrix(RenderNodeBatcher& batcher, uint32_t index, const Matrix4x4f& value)
{
    BuiltinShaderValues& builtins = batcher.GetDevice().GetBuiltinParamValues();
    builtins.matrices[index] = value;
    builtins.dirty = true;
    batcher.GetPropertySheet().SetMatrix(int32_t(kBuiltinShaderMatrixTag | index), value, 0);
}

void TrackerWriteDeviceTexture(GfxDevice& device, uint32_t index, uint32_t texture, int32_t dimension)
{
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    // A texture entry holds the texture id in word 0 and its dimension in word 1; both are written
    // together so that the id is never paired with an old dimension.
    builtins.textures[index].words[0] = int32_t(texture);
    builtins.textures[index].words[1] = dimension;
    builtins.dirty = true;
}

void TrackerWriteTexture(RenderNodeBatcher& batcher, uint32_t index, uint32_t texture, int32_t dimension)
{
    TrackerWriteDeviceTexture(batcher.GetDevice(), index, texture, dimension);
    batcher.GetPropertySheet().SetTexture(int32_t(kBuiltinShaderTextureTag | index), texture, dimension);
}

// Reinterprets the bits and does not convert the numbers: the word 0x3F800000 becomes 1.0, not
// 1065353216. Copying the bytes also avoids reading integers through a float pointer.
Vector4f TrackerWordsToVector(const uint32_t* words)
{
    float v[4];
    std::memcpy(v, words, sizeof(v));
    return Vector4f(v[0], v[1], v[2], v[3]);
}

// The probe position: the last four words of a blend entry.
Vector4f TrackerProbePosition(const ReflectionProbeBlendEntry& entry)
{
    float v[4];
    // x and y come from the 8 bytes of value2, z from the bits of value, and w is the
    // boxProjection float.
    std::memcpy(v, entry.value2, 8);
    std::memcpy(v + 2, &entry.value, 4);
    v[3] = entry.boxProjection;
    return Vector4f(v[0], v[1], v[2], v[3]);
}

// Slots 0 to 3 belong to probe 0 and 4 to 7 to probe 1, each in the order decode values, box
// maximum, box minimum, position. The built-in indices follow the same order, so the writers can
// copy slot by slot.
struct TrackerReflectionValues
{
    Vector4f vectors[8];
};

void TrackerComputeReflectionValues(const ReflectionProbeBlendRecord& record, TrackerReflectionValues& out)
{
    const ReflectionProbeBlendEntry* probes[2] = {&record.probe0, &record.probe1};
    for (int p = 0; p < 2; ++p)
    {
        const ReflectionProbeBlendEntry& e = *probes[p];
        const float* c = e.boundsCenter;
        const float* x = e.boundsExtent;
        out.vectors[p * 4 + 0] = TrackerWordsToVector(e.textureDecodeValues);
        // A centre of (0, 1, 0) with extents (5, 2, 5) gives the maximum (5, 3, 5) here and the
        // minimum (-5, -1, -5) in the next slot.
        out.vectors[p * 4 + 1] = Vector4f(c[0] + x[0], c[1] + x[1], c[2] + x[2], 1.0f);
        // The blend factor travels in the w of probe 0's minimum; probe 1 has a constant 1 there.
        out.vectors[p * 4 + 2] = Vector4f(c[0] - x[0], c[1] - x[1], c[2] - x[2], p == 0 ? record.blendFactor : 1.0f);
        out.vectors[p * 4 + 3] = TrackerProbePosition(e);
    }
}

struct TrackerProbeVolumeValues
{
    Vector4f min, sizeInv, params;
};

// Turns centre and half-size into what the shader reads: the minimum corner, one over the full
// size, and the switches enabled and per-pixel with the texel value.
TrackerProbeVolumeValues TrackerComputeProbeVolumeValues(const ProbeVolumeRecord& record, bool enabled)
{
    TrackerProbeVolumeValues v;
    const Vector3f& c = record.center;
    const Vector3f& e = record.extents;
    v.min = Vector4f(c.x - e.x, c.y - e.y, c.z - e.z, 0.0f);
    const float lengthSq = e.x * e.x + e.y * e.y + e.z * e.z;
    // Extents are half sizes, so 0.5 / e is one over the full size: (2, 1, 4) gives (0.25, 0.5,
    // 0.125). A disabled volume, or one whose squared extent length is at most 1e-10, gets ones
    // instead.
    if (enabled && lengthSq > 1e-10f)
        v.sizeInv = Vector4f(0.5f / e.x, 0.5f / e.y, 0.5f / e.z, 0.0f);
    else
        v.sizeInv = Vector4f(1, 1, 1, 0);
    v.params = Vector4f(enabled ? 1.0f : 0.0f, record.perPixel != 0 ? 1.0f : 0.0f, record.texelValue, 0.0f);
    return v;
}
} // namespace

// ---- LOD fade ----------------------------------------------------------------------

Vector4f ComputeLODFadeVector(float fade)
{
    // A fade of 0.3 gives bucket floor(4.8) = 4 and so (0.3, 0.25, 0, 0). -0.3 gives the same
    // vector; the sign reaches the shader only through the keyword.
    return Vector4f(std::fabs(fade), TrackerLODFadeBucket(fade) / 16.0f, 0.0f, 0.0f);
}

void SetLODFadeKeywordMode(GlobalShaderState& context, int sign)
{
    // Both keywords go off first, so the two are never left on together and a sign of 0 needs no
    // branch of its own.
    context.keywords.Disable(kLODFadePercentageKeyword);
    context.keywords.Disable(kLODFadeCrossFadeKeyword);
    if (sign < 0)
        context.keywords.Enable(kLODFadePercentageKeyword);
    else if (sign > 0)
        context.keywords.Enable(kLODFadeCrossFadeKeyword);
}

// Works without a batcher: it flushes nothing and fills no sheet, and a LODFadeTracker does not
// learn of the value written here.
void SetDeviceLODFade(GfxDevice& device, GlobalShaderState& context, float fade)
{
    TrackerWriteDeviceVector(device, kBuiltinVectorLODFade, ComputeLODFadeVector(fade));
    SetLODFadeKeywordMode(context, TrackerSignOf(fade));
}

void LODFadeTracker::Reset(RenderNodeBatcher& batcher)
{
    m_Batcher = &batcher;
    // With no last value the next batched Set writes whatever it is given, even a fade of 0.
    m_HasLast = false;
    m_Last = 0.0f;
    TrackerWriteDeviceVector(batcher.GetDevice(), kBuiltinVectorLODFade, Vector4f(0, 0, 0, 0));
}

void LODFadeTracker::Set(float fade)
{
    if (m_Batcher == nullptr)
        return;
    // No flush and no sheet entry here, so a change of fade does not break up the batch. The fade
    // is still remembered, and the first call after instancing ends compares against it.
    if (m_Batcher->InstancingAppliesToPass())
    {
        TrackerWriteDeviceVector(m_Batcher->GetDevice(), kBuiltinVectorLODFade, ComputeLODFadeVector(fade));
        m_Last = fade;
        m_HasLast = true;
        return;
    }
    bool changed = !m_HasLast || TrackerSignOf(fade) != TrackerSignOf(m_Last);
    // Positive fades count as changed only by bucket: from 0.30 to 0.31 both are in bucket 4 and
    // nothing is written, while 0.32 gives 5.12 and is. Until then the shader keeps the exact fade
    // of the last write. Two zero fades in a row reach neither branch and stay unchanged.
    if (!changed && fade > 0.0f)
        changed = TrackerLODFadeBucket(fade) != TrackerLODFadeBucket(m_Last);
    else if (!changed && fade < 0.0f)
        changed = std::fabs(fade - m_Last) > 1e-6f;
    // Moves on even when the write is skipped, so each fade is compared with that of the previous
    // call, not with the last one written.
    m_Last = fade;
    m_HasLast = true;
    if (!changed)
        return;
    // Draws gathered so far belong to the old fade and must be issued before the built-in changes.
    m_Batcher->Flush();
    TrackerWriteVector(*m_Batcher, kBuiltinVectorLODFade, ComputeLODFadeVector(fade));
}

// ---- Spherical harmonics ------------------------------------------------------------

void SHTracker::Reset(RenderNodeBatcher& batcher, const SphericalHarmonicsL2& ambientProbe)
{
    m_Batcher = &batcher;
    Vector4f values[7];
    ambientProbe.GetShaderConstants(values);
    // The seven vectors sit next to each other, at indices 66 to 72.
    for (uint32_t i = 0; i < 7; ++i)
        TrackerWriteDeviceVector(batcher.GetDevice(), kBuiltinVectorSHAr + i, values[i]);
}

// Compares nothing: each call costs a flush, even with the probe already set, so a caller that
// wants to keep batches together has to skip repeats itself.
void SHTracker::Apply(const SphericalHarmonicsL2& probe)
{
    if (m_Batcher == nullptr)
        return;
    m_Batcher->Flush();
    Vector4f values[7];
    probe.GetShaderConstants(values);
    m_Batcher->GetPropertySheet().Reserve(7);
    for (uint32_t i = 0; i < 7; ++i)
        TrackerWriteVector(*m_Batcher, kBuiltinVectorSHAr + i, values[i]);
}

// ---- Probe volumes -------------------------------------------------------------------

void SetDefaultProbeVolumeTexture(uint32_t texture)
{
    // Reaches records made from now on; a default record already copied, or already written to a
    // device, keeps its old texture id.
    g_TrackerDefaultProbeVolumeTexture.store(texture, std::memory_order_relaxed);
}

ProbeVolumeRecord GetDefaultProbeVolumeRecord()
{
    ProbeVolumeRecord record;
    record.texture = g_TrackerDefaultProbeVolumeTexture.load(std::memory_order_relaxed);
    record.texelValue = 1.0f;
    record.center = Vector3f(0, 0, 0);
    const float inf = std::numeric_limits<float>::infinity();
    record.extents = Vector3f(inf, inf, inf);
    record.worldToObject = Matrix4x4f::identity;
    record.perPixel = 1;
    return record;
}

// With 3 records, indices 0 to 2 are copied. 3, kNoProbeVolume and a null array all give the
// default, so out is filled in each case.
void GetProbeVolumeRecord(const ProbeVolumeRecord* records, uint32_t count, uint32_t index, ProbeVolumeRecord& out)
{
    if (index == kNoProbeVolume || records == nullptr || index >= count)
        out = GetDefaultProbeVolumeRecord();
    else
        out = records[index];
}

namespace
{
ProbeVolumeSource g_ProbeVolumeSource;
} // namespace

ProbeVolumeSource SetProbeVolumeSource(const ProbeVolumeSource& source)
{
    // Copied before the overwrite, so the caller can later hand the result back to restore the
    // earlier source.
    const ProbeVolumeSource previous = g_ProbeVolumeSource;
    g_ProbeVolumeSource = source;
    return previous;
}

void UpdateProbeVolumesForFrame()
{
    if (g_ProbeVolumeSource.update != nullptr)
        g_ProbeVolumeSource.update();
}

int GetProbeVolumeIndex(const BaseRenderer& renderer)
{
    return g_ProbeVolumeSource.volumeIndex != nullptr ? g_ProbeVolumeSource.volumeIndex(renderer) : -1;
}

void CopyProbeVolumeRecords(dynamic_array<ProbeVolumeRecord>& out)
{
    // Cleared before the source is asked, so records from an earlier call do not survive when no
    // source is installed.
    out.clear();
    if (g_ProbeVolumeSource.copyRecords != nullptr)
        g_ProbeVolumeSource.copyRecords(out);
}

void ProbeVolumeTracker::Reset(RenderNodeBatcher& batcher)
{
    m_Batcher = &batcher;
    // Matches the default record written below, so a SetVolume with kNoProbeVolume straight after
    // Reset has nothing to do.
    m_LastIndex = kNoProbeVolume;
    const ProbeVolumeRecord record = GetDefaultProbeVolumeRecord();
    const TrackerProbeVolumeValues v = TrackerComputeProbeVolumeValues(record, false);
    GfxDevice& device = batcher.GetDevice();
    TrackerWriteDeviceVector(device, kBuiltinVectorProbeVolumeMin, v.min);
    TrackerWriteDeviceVector(device, kBuiltinVectorProbeVolumeSizeInv, v.sizeInv);
    TrackerWriteDeviceVector(device, kBuiltinVectorProbeVolumeParams, v.params);
    // Stored without marking the table dirty; the texture write that follows does that for both.
    device.GetBuiltinParamValues().matrices[kBuiltinMatrixProbeVolumeWorldToObject] = record.worldToObject;
    TrackerWriteDeviceTexture(device, kBuiltinTextureProbeVolumeSH, record.texture, kTexDim3D);
}

// Leaves the remembered index alone, so SetVolume goes on comparing with the index it was last
// given.
void ProbeVolumeTracker::Apply(const ProbeVolumeRecord& record, bool enabled)
{
    if (m_Batcher == nullptr)
        return;
    m_Batcher->Flush();
    const TrackerProbeVolumeValues v = TrackerComputeProbeVolumeValues(record, enabled);
    TrackerWriteVector(*m_Batcher, kBuiltinVectorProbeVolumeMin, v.min);
    TrackerWriteVector(*m_Batcher, kBuiltinVectorProbeVolumeSizeInv, v.sizeInv);
    TrackerWriteVector(*m_Batcher, kBuiltinVectorProbeVolumeParams, v.params);
    TrackerWriteMatrix(*m_Batcher, kBuiltinMatrixProbeVolumeWorldToObject, record.worldToObject);
    TrackerWriteTexture(*m_Batcher, kBuiltinTextureProbeVolumeSH, record.texture, kTexDim3D);
}

void ProbeVolumeTracker::SetVolume(const ProbeVolumeRecord* records, uint32_t count, uint32_t index)
{
    // Only the index is compared. A record whose contents change under the same index is not
    // written again until another index or a Reset comes between.
    if (index == m_LastIndex)
        return;
    m_LastIndex = index;
    ProbeVolumeRecord record;
    GetProbeVolumeRecord(records, count, index, record);
    // The same three conditions that make the lookup return a real record, so the default is never
    // applied as enabled. Index 5 of 3 records writes the default, disabled.
    Apply(record, index != kNoProbeVolume && records != nullptr && index < count);
}

// ---- Reflection probes ---------------------------------------------------------------

void ReflectionProbeTracker::Reset(RenderNodeBatcher& batcher, const ReflectionProbeBlendRecord& defaultRecord)
{
    m_Batcher = &batcher;
    m_Default = defaultRecord;
    TrackerReflectionValues values;
    TrackerComputeReflectionValues(defaultRecord, values);
    GfxDevice& device = batcher.GetDevice();
    // Each pass writes the same slot of both probes: i = 2 puts the box minimum of probe 0 at 99
    // and that of probe 1 at 103.
    for (uint32_t i = 0; i < 4; ++i)
    {
        TrackerWriteDeviceVector(device, kBuiltinVectorSpecCube0HDR + i, values.vectors[i]);
        TrackerWriteDeviceVector(device, kBuiltinVectorSpecCube1HDR + i, values.vectors[4 + i]);
    }
    TrackerWriteDeviceTexture(device, kBuiltinTextureSpecCube0, defaultRecord.probe0.texture, kTexDimCUBE);
    TrackerWriteDeviceTexture(device, kBuiltinTextureSpecCube1, defaultRecord.probe1.texture, kTexDimCUBE);
}

// Writes all eight vectors and both cubemaps without comparing, so repeated records are for the
// caller to filter.
void ReflectionProbeTracker::Apply(const ReflectionProbeBlendRecord& record)
{
    if (m_Batcher == nullptr)
        return;
    m_Batcher->Flush();
    TrackerReflectionValues values;
    TrackerComputeReflectionValues(record, values);
    for (uint32_t i = 0; i < 4; ++i)
    {
        TrackerWriteVector(*m_Batcher, kBuiltinVectorSpecCube0HDR + i, values.vectors[i]);
        TrackerWriteVector(*m_Batcher, kBuiltinVectorSpecCube1HDR + i, values.vectors[4 + i]);
    }
    TrackerWriteTexture(*m_Batcher, kBuiltinTextureSpecCube0, record.probe0.texture, kTexDimCUBE);
    TrackerWriteTexture(*m_Batcher, kBuiltinTextureSpecCube1, record.probe1.texture, kTexDimCUBE);
}

// ---- Probe occlusion -----------------------------------------------------------------

void ProbeOcclusionTracker::Reset(RenderNodeBatcher& batcher)
{
    m_Batcher = &batcher;
    // Agrees with the zeros written to the device, so a first occlusion close to zero is skipped
    // correctly.
    m_Last = Vector4f(0, 0, 0, 0);
    TrackerWriteDeviceVector(batcher.GetDevice(), kBuiltinVectorProbesOcclusion, m_Last);
}

void ProbeOcclusionTracker::Apply(const Vector4f& occlusion)
{
    if (m_Batcher == nullptr)
        return;
    const float dx = occlusion.x - m_Last.x, dy = occlusion.y - m_Last.y, dz = occlusion.z - m_Last.z,
                dw = occlusion.w - m_Last.w;
    // A step of 0.001 in one component gives 1e-6 and is written; one of 0.000001 gives 1e-12 and
    // is not. The negated form also skips a NaN distance.
    if (!(dx * dx + dy * dy + dz * dz + dw * dw > 1e-10f))
        return;
    // Updated only together with a write, so small steps that are skipped add up until their total
    // distance passes the threshold.
    m_Last = occlusion;
    m_Batcher->Flush();
    TrackerWriteVector(*m_Batcher, kBuiltinVectorProbesOcclusion, occlusion);
}
