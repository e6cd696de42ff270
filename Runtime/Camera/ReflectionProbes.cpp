/*
 * Keeps one global manager of the default blend record and the sky's reflection cube. Creating it
 * hooks it into GlobalCallbacks: before culling it asks the installed source for the sky cube, and
 * falls back when there is none. A culling result copies the manager's state into its own
 * snapshot, and nodes draw with the record in that copy. Creation has to come before anything
 * reads the manager, because the getter returns null until then.
 */
#include "Runtime/Camera/ReflectionProbes.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <cstring>

namespace
{
ReflectionProbes* g_ReflectionProbesInstance = nullptr;
// Held outside the manager, so an installed source survives destroying and recreating it.
DefaultReflectionSource* g_DefaultReflectionSource = nullptr;

// A free function, so its address can be registered and later unregistered; the instance is looked
// up at each call.
void UpdateReflectionProbesForFrame()
{
    if (g_ReflectionProbesInstance != nullptr)
        g_ReflectionProbesInstance->Update();
}

void UpdateEveryReflectionProbe()
{
    if (g_ReflectionProbesInstance != nullptr)
        g_ReflectionProbesInstance->UpdateProbes();
}
} // namespace

ReflectionProbes::ReflectionProbes() : m_ProbeBounds(kMemRenderer), m_Probes(kMemRenderer)
{
    // The record has no default member values; zeroing gives texture 0 and weight 0 until someone
    // writes it.
    std::memset(&m_DefaultRecord, 0, sizeof(m_DefaultRecord));
}

DefaultReflectionSource* SetDefaultReflectionSource(DefaultReflectionSource* source)
{
    DefaultReflectionSource* previous = g_DefaultReflectionSource;
    g_DefaultReflectionSource = source;
    return previous;
}

void ReflectionProbes::Update()
{
    // Leaves the current cube alone, so one set by hand lasts while no source is installed.
    if (g_DefaultReflectionSource == nullptr)
        return;
    // Starting values matter if the source answers true but writes nothing: texture 0 then leads
    // to the fallback.
    uint32_t texture = 0;
    Vector4f decodeValues(1, 1, 0, 0);
    if (g_DefaultReflectionSource(texture, decodeValues))
        SetDefaultReflection(texture, decodeValues);
    else
        UseFallbackReflection();
}

void ReflectionProbes::SetDefaultReflection(uint32_t texture, const Vector4f& decodeValues)
{
    // The decode values passed with texture 0 are dropped: (2, 2, 0, 0) ends up as the fallback's
    // (1, 1, 0, 0).
    if (texture == 0)
    {
        UseFallbackReflection();
        return;
    }
    m_DefaultReflection.texture = texture;
    m_DefaultReflection.decodeValues = decodeValues;
    m_DefaultReflection.isFallback = false;
}

void CreateReflectionProbes()
{
    // A second pass would leak the first manager and register both callbacks again.
    if (g_ReflectionProbesInstance != nullptr)
        return;
    g_ReflectionProbesInstance = new ReflectionProbes();
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.reflectionProbesBeforeCulling.Register(&UpdateReflectionProbesForFrame);
    callbacks.reflectionProbesAfterCulling.Register(&UpdateEveryReflectionProbe);
}

void DestroyReflectionProbes()
{
    if (g_ReflectionProbesInstance == nullptr)
        return;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Must name the same functions that CreateReflectionProbes registered.
    callbacks.reflectionProbesBeforeCulling.Unregister(&UpdateReflectionProbesForFrame);
    callbacks.reflectionProbesAfterCulling.Unregister(&UpdateEveryReflectionProbe);
    delete g_ReflectionProbesInstance;
    g_ReflectionProbesInstance = nullptr;
}

void UpdateReflectionProbesAfterOffscreenCameras()
{
    // With no probes there is nothing to render and no pending work.
    if (g_ReflectionProbesInstance != nullptr)
        g_ReflectionProbesInstance->UpdateProbes();
}

ReflectionProbes* GetReflectionProbesPtr()
{
    return g_ReflectionProbesInstance;
}

ReflectionProbeContext::ReflectionProbeContext() : probeBounds(kMemRenderer), probes(kMemRenderer)
{
    std::memset(&defaultRecord, 0, sizeof(defaultRecord));
}

void ReflectionProbeContext::CopyFrom(const ReflectionProbes& manager)
{
    const dynamic_array<AABB>& bounds = manager.GetProbeBounds();
    const dynamic_array<ReflectionProbeRecord>& records = manager.GetProbes();
    // The new elements hold no usable values until the loops below write them; whatever the
    // snapshot held before is replaced.
    probeBounds.resize_uninitialized(bounds.size());
    probes.resize_uninitialized(records.size());
    // A failed resize leaves the arrays shorter: copy only what fits.
    for (size_t i = 0; i < probeBounds.size() && i < bounds.size(); ++i)
        probeBounds[i] = bounds[i];
    for (size_t i = 0; i < probes.size() && i < records.size(); ++i)
        probes[i] = records[i];
    // Copied by value, so later edits to the manager's record do not reach this snapshot.
    defaultRecord = manager.GetDefaultRecord();
}

void ComputeProbeAnchor(Transform* anchor, const AABB& worldBounds, AABB& anchorBounds, int32_t& probeIndex,
                        int32_t& probeImportance)
{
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
    // Overwrites the whole record, so callers need not initialise it.
    record = context.defaultRecord;
}
