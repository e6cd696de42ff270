// Reflection-probe anchors and records. A render node records where its
// probes are looked up when it is filled; the render loops fetch the blend
// record of a node just before drawing it. No component registers a probe
// in this engine, so the manager's list stays empty and every node draws
// with the manager's default record; the snapshot a culling result keeps
// for its jobs copies that state.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class Transform;
struct RenderNode;
typedef RenderNode BaseRendererNode;

// One probe as the render loops upload it: 15 words.
struct ReflectionProbeBlendEntry
{
    float boundsCenter[3];
    float boundsExtent[3];
    uint32_t texture;
    uint32_t textureDecodeValues[4];
    float value2[2];
    uint32_t value;
    // 1 with box projection, 0 without.
    float boxProjection;
};
static_assert(sizeof(ReflectionProbeBlendEntry) == 15 * 4, "15 words a probe");

struct ReflectionProbeBlendRecord
{
    ReflectionProbeBlendEntry probe0;
    ReflectionProbeBlendEntry probe1;
    // The weight of probe 0.
    float blendFactor;
};

// A registered probe's record; none exist here, so it carries only what
// the blend record takes from it.
struct ReflectionProbeRecord
{
    ReflectionProbeBlendEntry entry;
    int16_t importance;
};

// The sky's reflection cube, which reflects wherever no probe does: the
// manager's own cube (a scene's custom or baked sky reflection) or, until one
// is given, the built-in fallback, which the deferred reflections pass does
// not draw.
struct DefaultReflection
{
    // The cube's device texture id (0 with the fallback).
    uint32_t texture = 0;
    Vector4f decodeValues = Vector4f(1, 1, 0, 0);
    bool isFallback = true;
};

// The manager: its probes (always empty here), the default record and the
// sky's reflection cube. Main thread.
class ReflectionProbes
{
public:
    ReflectionProbes();

    // The per-frame update: the sky cube from the installed source; with no
    // probes there is nothing else to do. The probes' update step likewise.
    void Update();
    void UpdateProbes() {}

    const dynamic_array<AABB>& GetProbeBounds() const { return m_ProbeBounds; }
    const dynamic_array<ReflectionProbeRecord>& GetProbes() const { return m_Probes; }
    const ReflectionProbeBlendRecord& GetDefaultRecord() const { return m_DefaultRecord; }
    ReflectionProbeBlendRecord& GetDefaultRecord() { return m_DefaultRecord; }

    const DefaultReflection& GetDefaultReflection() const { return m_DefaultReflection; }
    // The manager's own sky cube (texture 0 goes back to the fallback).
    void SetDefaultReflection(uint32_t texture, const Vector4f& decodeValues);
    void UseFallbackReflection() { m_DefaultReflection = DefaultReflection(); }

private:
    dynamic_array<AABB> m_ProbeBounds;
    dynamic_array<ReflectionProbeRecord> m_Probes;
    ReflectionProbeBlendRecord m_DefaultRecord;
    DefaultReflection m_DefaultReflection;
};

// Where the manager's sky cube comes from each frame: the scene's render
// settings answer their custom or baked sky cube with its decode values, or
// false for none (the fallback then). Unset, the cube stays as it was set.
// Answers the source it replaces. Main thread.
typedef bool DefaultReflectionSource(uint32_t& texture, Vector4f& decodeValues);
DefaultReflectionSource* SetDefaultReflectionSource(DefaultReflectionSource* source);

// The global manager: made by CreateReflectionProbes (the render settings'
// class set-up), which registers its per-frame update and its probes' update
// step in the reflection-probe lists of GlobalCallbacks; gone, with both
// unregistered, after DestroyReflectionProbes (null then). Each does
// nothing when already done. Main thread.
void CreateReflectionProbes();
void DestroyReflectionProbes();
// What the render manager runs after the off-screen cameras: the manager
// brings its probes, pending work and context up to date.
void UpdateReflectionProbesAfterOffscreenCameras();
ReflectionProbes* GetReflectionProbesPtr();

// The probe snapshot of one culling result's shared render data.
struct ReflectionProbeContext
{
    ReflectionProbeContext();

    // Copies the manager's probe bounds, records and default record.
    void CopyFrom(const ReflectionProbes& manager);

    dynamic_array<AABB> probeBounds;
    dynamic_array<ReflectionProbeRecord> probes;
    ReflectionProbeBlendRecord defaultRecord;
};

// While a node is filled: both indices become -1; anchor bounds are the
// world bounds without an anchor, else centred on the anchor's world
// position with the world bounds' extent.
void ComputeProbeAnchor(Transform* anchor, const AABB& worldBounds, AABB& anchorBounds, int32_t& probeIndex,
                        int32_t& probeImportance);

// The record a node draws with: the context's default record, whatever the
// node's reflection-probe usage (no probe can apply in an empty snapshot).
void GetNodeReflectionProbes(const ReflectionProbeContext& context, const BaseRendererNode& node,
                             ReflectionProbeBlendRecord& record);
inline void GetNodeReflectionProbeRecord(const ReflectionProbeContext& context, const BaseRendererNode& node,
                                         ReflectionProbeBlendRecord& record)
{
    GetNodeReflectionProbes(context, node, record);
}
