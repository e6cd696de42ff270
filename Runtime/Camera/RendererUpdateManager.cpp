#include "Runtime/Camera/RendererUpdateManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
RuntimeLifetimeStatic<RendererUpdateManager> s_RendererUpdateManagerInstance(
    "Camera", "RendererUpdateManager", kRuntimeLifetimeCreateAtInitialize, 0, kMemRenderer, 16);

// The renderer-defined change kind plus position, rotation and scale.
constexpr uint64_t kRendererSystemKinds = 15;

bool HasFunctions(const RendererUpdateManager::Entry& entry)
{
    return entry.update != nullptr && entry.createJobData != nullptr && entry.destroyJobData != nullptr;
}
} // namespace

RendererUpdateManager& GetRendererUpdateManager()
{
    return *s_RendererUpdateManagerInstance.GetOrCreate();
}

RendererUpdateManager::~RendererUpdateManager()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (Entry& entry : m_Entries)
        if (entry.ownsSystem)
            dispatch.UnregisterSystem(entry.system);
}

void RendererUpdateManager::RegisterDispatchUpdate(RendererType type, RendererUpdateFunction* update,
                                                   RendererCreateJobDataFunction* create,
                                                   RendererCreateJobDataExtraFunction* createExtra,
                                                   RendererDestroyJobDataFunction* destroy)
{
    if (uint32_t(type) >= kRendererTypeCount || update == nullptr || create == nullptr || destroy == nullptr)
    {
        LogString("RendererUpdateManager: a renderer type past 11 or without its functions is not registered",
                  __FILE__, __LINE__, kLogModeError);
        return;
    }
    Entry& entry = m_Entries[type];
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    if (entry.ownsSystem)
    {
        dispatch.UnregisterSystem(entry.system);
        entry.ownsSystem = false;
    }
    entry.update = update;
    entry.createJobData = create;
    entry.createJobDataExtra = createExtra;
    entry.destroyJobData = destroy;
    entry.system = kInvalidTransformChangeSystem;
    for (uint32_t other = 0; other < kRendererTypeCount; ++other)
    {
        const Entry& candidate = m_Entries[other];
        if (other != uint32_t(type) && candidate.system != kInvalidTransformChangeSystem &&
            candidate.update == update && candidate.createJobData == create && candidate.destroyJobData == destroy)
        {
            entry.system = candidate.system;
            break;
        }
    }
    if (entry.system == kInvalidTransformChangeSystem)
    {
        entry.system = dispatch.RegisterSystem(kRendererSystemKinds);
        entry.ownsSystem = entry.system != kInvalidTransformChangeSystem;
    }
    m_CombinedMask = dispatch.GetCombinedMask(uint64_t(1) << kTransformChangeRendererDefined);
}

void RendererUpdateManager::SetFrameFunction(RendererType type, RendererFrameFunction* function)
{
    if (uint32_t(type) < kRendererTypeCount)
        m_Entries[type].frameFunction = function;
}

void RendererUpdateManager::RunFrameCallbacks(RendererScene& scene)
{
    for (Entry& entry : m_Entries)
        if (entry.frameFunction != nullptr)
            entry.frameFunction(scene, m_FrameCounter);
}

void RendererUpdateManager::UpdateAll(RendererScene& scene)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    RendererUpdateJobData* jobData[kRendererTypeCount] = {};
    for (uint32_t type = 0; type < kRendererTypeCount; ++type)
    {
        Entry& entry = m_Entries[type];
        if (!entry.ownsSystem)
            continue;
        jobData[type] = entry.createJobData(scene, 1);
        if (jobData[type] != nullptr)
            jobData[type]->frame = m_FrameCounter;
    }
    // One walk over the changed hierarchies gathers the changes of every
    // system at once (each node with its changed systems), instead of one
    // walk over every queued hierarchy per renderer type. The nodes are then
    // handed out a slice at a time: for each slice, each type in type order
    // gets, in walk order, the slice's nodes changed for its system. Each
    // type updates only its own renderers, so the result is that of one call
    // per type with all of its nodes, while the game objects that every
    // type's update looks into are still in the cache for the next type.
    uint64_t systems = 0;
    for (uint32_t type = 0; type < kRendererTypeCount; ++type)
        if (m_Entries[type].ownsSystem && jobData[type] != nullptr)
            systems |= uint64_t(1) << m_Entries[type].system;
    dynamic_array<TransformNodeRef> changed(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    const uint32_t total = systems != 0 ? dispatch.GetChangedTransformsAndMasks(systems, changed, masks) : 0;
    constexpr uint32_t kSliceSize = 128;
    const TypeRecord* rendererType = TypeOf<Renderer>();
    TransformNodeRef selected[kSliceSize];
    for (uint32_t start = 0; start < total; start += kSliceSize)
    {
        const uint32_t end = std::min(total, start + kSliceSize);
        // Every type's update goes from the node to its transform, the game
        // object, its components and the renderer's cached transform data,
        // each load depending on the one before. Following the slice's chains
        // here first, in a loop that does nothing else, lets the processor
        // run many nodes' chains at once instead of one per update step; the
        // updates then find them in the cache. (Written out here: as a
        // function of its own the compiler may drop it, prefetches being no
        // side effects to it.)
        for (uint32_t i = start; i < end; ++i)
        {
            const TransformHierarchy& hierarchy = *changed[i].hierarchy;
            __builtin_prefetch(&hierarchy.localPoses[changed[i].nodeIndex]);
            const Transform* transform = hierarchy.owners[changed[i].nodeIndex];
            const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            if (gameObject == nullptr)
                continue;
            for (const ComponentPair& pair : gameObject->GetComponentContainer())
            {
                if (pair.component == nullptr || !rendererType->IsBaseOf(pair.typeIndex))
                    continue;
                const Renderer& renderer = *static_cast<const Renderer*>(pair.component);
                const char* first = reinterpret_cast<const char*>(&renderer.GetCachedWorldMatrix());
                const char* last = reinterpret_cast<const char*>(&renderer.GetCachedLocalAABB() + 1);
                for (const char* line = first; line < last; line += 64)
                    __builtin_prefetch(line, 1);
                __builtin_prefetch(last - 1, 1);
            }
        }
        for (uint32_t type = 0; type < kRendererTypeCount; ++type)
        {
            Entry& entry = m_Entries[type];
            if (!entry.ownsSystem || jobData[type] == nullptr)
                continue;
            const uint64_t bit = uint64_t(1) << entry.system;
            uint32_t count = 0;
            for (uint32_t i = start; i < end; ++i)
                if ((masks[i] & bit) != 0)
                    selected[count++] = changed[i];
            if (count == 0)
                continue;
            // Every type sharing this system learns of the same transforms.
            for (uint32_t sharer = 0; sharer < kRendererTypeCount; ++sharer)
                if (m_Entries[sharer].system == entry.system)
                    entry.update(*jobData[type], selected, count, RendererType(sharer));
        }
    }
    for (uint32_t type = 0; type < kRendererTypeCount; ++type)
        if (jobData[type] != nullptr)
            m_Entries[type].destroyJobData(jobData[type]);
    if (m_LastMaintainedFrame < m_FrameCounter)
    {
        scene.StorePreviousMatrices(m_LastMaintainedFrame);
        m_LastMaintainedFrame = m_FrameCounter;
    }
}

void RendererUpdateManager::UpdateSingleRenderer(Renderer& renderer, RendererScene& scene)
{
    const RendererType type = renderer.GetRendererType();
    const Entry& entry = m_Entries[type];
    if (!HasFunctions(entry))
        return;
    Transform* transform = renderer.GetGameObjectPtr() != nullptr ? renderer.GetGameObject().QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy == nullptr)
        return;
    if (entry.system != kInvalidTransformChangeSystem &&
        GetTransformChangeDispatch().IsSystemInterested(*node.hierarchy, node.nodeIndex, entry.system) &&
        (node.hierarchy->changedSystems[node.nodeIndex] & (uint64_t(1) << entry.system)) == 0)
        return;
    RendererUpdateJobData* data = entry.createJobData(scene, 1);
    if (data == nullptr)
        return;
    data->frame = m_FrameCounter;
    // A renderer outside the scene has no bounds slot to write.
    if (renderer.GetSceneHandle() < 0)
        data->sceneBounds = nullptr;
    entry.update(*data, &node, 1, type);
    entry.destroyJobData(data);
}

void RendererUpdateManager::SetTransformInterested(Renderer& renderer, bool interested)
{
    const Entry& entry = m_Entries[renderer.GetRendererType()];
    if (entry.system == kInvalidTransformChangeSystem || renderer.GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = renderer.GetGameObject().QueryTransform();
    if (transform == nullptr)
        return;
    TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy != nullptr)
        GetTransformChangeDispatch().SetSystemInterested(*node.hierarchy, node.nodeIndex, entry.system, interested);
}

void RendererUpdateManager::MarkTransformDirty(Renderer& renderer)
{
    if (m_CombinedMask == 0 || renderer.GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = renderer.GetGameObject().QueryTransform();
    if (transform == nullptr)
        return;
    TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy == nullptr)
        return;
    node.hierarchy->changedSystems[node.nodeIndex] |= m_CombinedMask;
    node.hierarchy->changedAny |= m_CombinedMask;
    GetTransformChangeDispatch().QueueHierarchy(*node.hierarchy);
}

RendererUpdateJobData* RendererUpdateManager::CreateJobData(RendererScene& scene, int32_t count)
{
    (void)count;
    void* memory = MemoryAllocate(sizeof(RendererUpdateJobData), 16, kMemRenderer, kAllocateOptionNone, __FILE__,
                                  __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) RendererUpdateJobData{scene.GetBounds(), -1};
}

RendererUpdateJobData* RendererUpdateManager::CreateJobDataExtra(RendererScene& scene, int32_t count, void* extra)
{
    (void)extra;
    return CreateJobData(scene, count);
}

void RendererUpdateManager::DestroyJobData(RendererUpdateJobData* data)
{
    if (data != nullptr)
        MemoryFree(data, kMemRenderer);
}

void UpdateRendererTransformInfo(Renderer& renderer, const AABB& localBounds, RendererUpdateJobData& data)
{
    Transform* transform = renderer.GetTransformForRendering();
    const Matrix4x4f world = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    const AABB worldBounds = TransformAABB(localBounds, world);
    renderer.SetTransformInfo(world, worldBounds, localBounds, 0, data.frame);
    const int32_t handle = renderer.GetSceneHandle();
    if (data.sceneBounds != nullptr && handle >= 0 && size_t(handle) < GetRendererScene().GetRendererCount())
        data.sceneBounds[handle] = worldBounds;
}
