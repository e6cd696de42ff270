/*
 * Two function-pointer slots let camera code reach the reflection-probe manager without including
 * it: one fills a culling snapshot, the other runs after the frame's cameras. Both start null, and
 * then a fill clears the snapshot and the step does nothing. Per node, the code fixes where probes
 * are looked up and later copies the snapshot's default record for drawing.
 */
#include "Runtime/Camera/ReflectionProbeContext.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>

namespace
{
ReflectionProbeContextSource* g_ReflectionProbeContextSource = nullptr;
ReflectionProbesFrameStep* g_ReflectionProbesFrameStep = nullptr;
} // namespace

ReflectionProbeContext::ReflectionProbeContext() : probeBounds(kMemRenderer), probes(kMemRenderer)
{
    // The blend structs have no default member values, so without this the record would hold
    // indeterminate data; sky has its own defaults.
    std::memset(&defaultRecord, 0, sizeof(defaultRecord));
}

void ReflectionProbeContext::Clear()
{
    probeBounds.clear();
    probes.clear();
    std::memset(&defaultRecord, 0, sizeof(defaultRecord));
    sky = DefaultReflection();
}

ReflectionProbeContextSource* SetReflectionProbeContextSource(ReflectionProbeContextSource* source)
{
    ReflectionProbeContextSource* previous = g_ReflectionProbeContextSource;
    g_ReflectionProbeContextSource = source;
    return previous;
}

void FillReflectionProbeContext(ReflectionProbeContext& context)
{
    // The source receives the context as it stands, old contents included, so a source that
    // appends has to clear it first.
    if (g_ReflectionProbeContextSource != nullptr)
        g_ReflectionProbeContextSource(context);
    else
        context.Clear();
}

ReflectionProbesFrameStep* SetReflectionProbesFrameStep(ReflectionProbesFrameStep* step)
{
    ReflectionProbesFrameStep* previous = g_ReflectionProbesFrameStep;
    g_ReflectionProbesFrameStep = step;
    return previous;
}

void UpdateReflectionProbesAfterCameras()
{
    if (g_ReflectionProbesFrameStep != nullptr)
        g_ReflectionProbesFrameStep();
}

void ComputeProbeAnchor(Transform* anchor, const AABB& worldBounds, AABB& anchorBounds, int32_t& probeIndex,
                        int32_t& probeImportance)
{
    // Written ahead of the null check so that both exits leave -1.
    probeIndex = -1;
    probeImportance = -1;
    if (anchor == nullptr)
    {
        anchorBounds = worldBounds;
        return;
    }
    // The anchor's game object carries neither a probe nor a probe volume in
    // this engine: only its position counts.
    anchorBounds = AABB(anchor->GetPosition(), worldBounds.m_Extent);
}

void GetNodeReflectionProbes(const ReflectionProbeContext& context, const BaseRendererNode& node,
                             ReflectionProbeBlendRecord& record)
{
    (void)node;
    record = context.defaultRecord;
}
