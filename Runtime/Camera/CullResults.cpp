/*
 * Owns the memory and lifetime of one camera's culling: it allocates the index buffers that
 * culling jobs write, waits for those jobs and then frees the buffers. GetSharedRenderData turns
 * the finished culling into a reference-counted block by waiting for the jobs, copying the visible
 * lists, preparing the render nodes and testing the reflection probes. CullResults holds one
 * reference to that block, so the block outlives the record when another holder has added its own.
 * Buffers have to be allocated before their jobs are scheduled, and waiting has to come before
 * freeing.
 */
#include "Runtime/Camera/CullResults.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Threads/JobSystem.h"

#include <new>

// Overwrites the old pointer without freeing it, so a buffer that owns memory must go through
// FreeCullingIndexBuffer first. A count of 0 succeeds with null data; a null pointer alone is no
// sign of failure.
bool AllocateCullingIndexBuffer(CullingIndexBuffer& buffer, uint32_t count)
{
    buffer.size = 0;
    buffer.capacity = 0;
    buffer.data = nullptr;
    if (count == 0)
        return true;
    buffer.data = static_cast<int32_t*>(
        MemoryAllocate(size_t(count) * sizeof(int32_t), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__));
    if (buffer.data == nullptr)
        return false;
    buffer.capacity = count;
    return true;
}

void FreeCullingIndexBuffer(CullingIndexBuffer& buffer)
{
    if (buffer.data != nullptr)
        MemoryFree(buffer.data, kMemTempJobAlloc);
    buffer.data = nullptr;
    buffer.size = 0;
    buffer.capacity = 0;
}

bool AllocateSceneIndexBuffers(const uint32_t counts[kCullingSourceCount], CullingIndexBuffer buffers[kCullingSourceCount])
{
    bool all = true;
    // The &= does not short-circuit: after one failure the remaining buffers are still set up, so
    // each ends either allocated or empty and can be freed.
    for (int i = 0; i < kCullingSourceCount; ++i)
        all &= AllocateCullingIndexBuffer(buffers[i], counts[i]);
    return all;
}

bool AllocateShadowIndexBuffers(ShadowCullingRecord& record, const uint32_t counts[4], uint32_t generalCount)
{
    bool all = true;
    for (int i = 0; i < 4; ++i)
        all &= AllocateCullingIndexBuffer(record.buffers[i], counts[i]);
    // With an interface-provided list, buffers[4] is left untouched and generalCount is ignored.
    if (!record.interfaceProvidedGeneralList)
        all &= AllocateCullingIndexBuffer(record.buffers[4], generalCount);
    return all;
}

void CullReflectionProbes(const CullingParameters& camera, const AABB* probeBounds, const uint32_t* probeCullingMasks,
                          size_t count, uint8_t* visible)
{
    // The caller provides room for count flags. A probe mask of 0x10 against a camera mask of 0x0F
    // gives 0, so the flag is 0 and the plane test is skipped.
    for (size_t i = 0; i < count; ++i)
        visible[i] = (probeCullingMasks[i] & camera.cullingMask) != 0 &&
                     IntersectAABBPlaneBounds(probeBounds[i], camera.cullingPlanes, camera.cullingPlaneCount);
}

SharedRenderData::SharedRenderData()
    : nodeQueue(kMemTempJobAlloc), reflectionProbeVisible(kMemTempJobAlloc), probeVolumes(kMemTempJobAlloc),
      m_RefCount(1)
{
    for (dynamic_array<int32_t>& list : visibleRenderers)
        list.set_memory_label(kMemTempJobAlloc);
}

SharedRenderData::~SharedRenderData()
{
    WaitForJobGroup(job);
}

SharedRenderData* SharedRenderData::Create()
{
    // Placement new in a labelled block, which is why Release calls the destructor itself and
    // frees under the same label. The object starts with one reference, the caller's.
    void* memory = MemoryAllocate(sizeof(SharedRenderData), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) SharedRenderData() : nullptr;
}

void SharedRenderData::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means the last reference. The
    // acquire-release order makes writes of earlier releasers visible before destruction.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~SharedRenderData();
    MemoryFree(this, kMemTempJobAlloc);
}

CullResults::CullResults() : lightIndexLists(kMemDynamicArray), shadowCullingRecords(kMemTempJobAlloc)
{
    for (dynamic_array<int32_t>& list : visibleLists)
        list.set_memory_label(kMemTempJobAlloc);
}

CullResults::~CullResults()
{
    WaitForJobs();
    ReleaseSharedRenderData();
    for (ShadowCullingRecord& record : shadowCullingRecords)
        for (CullingIndexBuffer& buffer : record.buffers)
            FreeCullingIndexBuffer(buffer);
    for (CullingIndexBuffer& buffer : sceneBuffers)
        FreeCullingIndexBuffer(buffer);
    FreeCullingIndexBuffer(generalBuffer);
    FreeCullingIndexBuffer(optionalOutput);
}

void CullResults::WaitForJobs()
{
    WaitForJobGroup(jobs[1]);
    WaitForJobGroup(jobs[0]);
    WaitForJobGroup(furtherListsJob);
    WaitForJobGroup(jobs[2]);
    WaitForJobGroup(jobs[3]);
    // A record's job may not add records, but the count is read afresh.
    for (size_t i = 0; i < shadowCullingRecords.size(); ++i)
        WaitForJobGroup(shadowCullingRecords[i].job);
}

SharedRenderData* CullResults::GetSharedRenderData()
{
    if (m_SharedRenderData != nullptr)
        return m_SharedRenderData;
    SharedRenderData* data = SharedRenderData::Create();
    if (data == nullptr)
        return nullptr;
    // Stored before it is filled, so a request made during the build would get this same object
    // instead of starting a second build.
    m_SharedRenderData = data;
    ++sharedRenderDataBuilds;
    // The scene culling is complete once the culling jobs are; its lists
    // become the node lists.
    WaitForJobGroup(jobs[0]);
    WaitForJobGroup(jobs[1]);
    for (int type = 0; type < int(kRendererTypeCount); ++type)
    {
        const dynamic_array<int32_t>& visible = GetVisibleList(type);
        data->visibleRenderers[type].assign(visible.begin(), visible.end());
    }
    // The render nodes: the projectors appended and light probes computed.
    if (isValid)
        PrepareRenderNodeQueue(*this, kRenderNodePrepareAppendProjectors | kRenderNodePrepareLightProbes,
                               data->nodeQueue);
    // The light culling's job must be done before its lights are read.
    WaitForJobGroup(jobs[2]);
    FillReflectionProbeContext(data->reflectionProbes);
    CopyProbeVolumeRecords(data->probeVolumes);
    data->reflectionProbeVisible.clear();
    const ReflectionProbeContext& context = data->reflectionProbes;
    const size_t probeCount = context.probeBounds.size();
    // Sized from the copied context, so flag i belongs to probe i of that same copy.
    data->reflectionProbeVisible.resize_initialized(probeCount, 0);
    // The probe records carry no culling mask of their own here: every
    // probe is tested against the planes.
    dynamic_array<uint32_t> masks(kMemTempAlloc);
    // All bits set passes the mask test for any camera mask except 0, with which no probe is
    // marked visible.
    masks.resize_initialized(probeCount, 0xFFFFFFFFu);
    CullReflectionProbes(sceneCullingParameters, context.probeBounds.data(), masks.data(), probeCount,
                         data->reflectionProbeVisible.data());
    return data;
}

void CullResults::ReleaseSharedRenderData()
{
    if (m_SharedRenderData == nullptr)
        return;
    // Other holders keep the data alive. Clearing the pointer makes a repeated call do nothing and
    // lets a later GetSharedRenderData build afresh.
    m_SharedRenderData->Release();
    m_SharedRenderData = nullptr;
}

void CullResults::PrepareOptionalCullingOutput()
{
    optionalOutputFilled = false;
}
