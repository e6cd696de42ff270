// Reflection-probe anchors and the culling's probe snapshot. A render node
// records where its probes are looked up when it is filled; the render loops
// fetch the blend record of a node just before drawing it. The probe manager
// lives with lighting (Runtime/GI/ReflectionProbes.h): at the start of its
// culling each camera copies what the manager publishes into its culling
// context through the source the manager installs here, and the render
// manager runs the manager's per-frame step after all cameras through the
// step it installs. Without a manager the snapshot is empty, with a zeroed
// default record and the fallback sky.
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

// A published cube probe: its blend entry and importance.
struct ReflectionProbeRecord
{
    ReflectionProbeBlendEntry entry;
    int16_t importance;
};

// The sky's reflection cube, which reflects wherever no probe does: the
// scene's default reflection or, when it does not resolve, the built-in
// fallback, which the deferred reflections pass does not draw.
struct DefaultReflection
{
    // The cube's device texture id (0 with the fallback).
    uint32_t texture = 0;
    Vector4f decodeValues = Vector4f(1, 1, 0, 0);
    bool isFallback = true;
};

// The probe snapshot of one culling result's shared render data.
struct ReflectionProbeContext
{
    ReflectionProbeContext();

    // Empty arrays, the zeroed default record and the fallback sky.
    void Clear();

    dynamic_array<AABB> probeBounds;
    dynamic_array<ReflectionProbeRecord> probes;
    ReflectionProbeBlendRecord defaultRecord;
    DefaultReflection sky;
};

// What fills a snapshot from the probe manager; the manager installs it at
// its creation and removes it (null) at its destruction. Answers the source
// it replaces. Main thread.
typedef void ReflectionProbeContextSource(ReflectionProbeContext& context);
ReflectionProbeContextSource* SetReflectionProbeContextSource(ReflectionProbeContextSource* source);
// The snapshot from the installed source, else Clear. Main thread.
void FillReflectionProbeContext(ReflectionProbeContext& context);

// The manager's per-frame work after every camera of the frame has rendered
// (refreshing probes, publishing, processing jobs); installed like the
// source. UpdateReflectionProbesAfterCameras runs it when installed. Main
// thread.
typedef void ReflectionProbesFrameStep();
ReflectionProbesFrameStep* SetReflectionProbesFrameStep(ReflectionProbesFrameStep* step);
void UpdateReflectionProbesAfterCameras();

// While a node is filled: both indices become -1; anchor bounds are the
// world bounds without an anchor, else centred on the anchor's world
// position with the world bounds' extent.
void ComputeProbeAnchor(Transform* anchor, const AABB& worldBounds, AABB& anchorBounds, int32_t& probeIndex,
                        int32_t& probeImportance);

// The record a node draws with: the context's default record, whatever the
// node's reflection-probe usage (no node is given probe indices).
void GetNodeReflectionProbes(const ReflectionProbeContext& context, const BaseRendererNode& node,
                             ReflectionProbeBlendRecord& record);
inline void GetNodeReflectionProbeRecord(const ReflectionProbeContext& context, const BaseRendererNode& node,
                                         ReflectionProbeBlendRecord& record)
{
    GetNodeReflectionProbes(context, node, record);
}
