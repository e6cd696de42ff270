/*
 * Sorts the heavy assets that the loading thread has read into two queues and hands them to the
 * persistent manager in time slices. StreamedObjectLoaded puts a texture with a pending upload
 * into the upload queue together with its fence; other textures, meshes and clips go into the
 * integration queue. CanIntegrate drains the upload queue first and pops an entry only once
 * TryIntegrate has accepted it, so a refused entry is tried again on the next call. Integrate then
 * frees the blocks of both queues.
 */
#include "Runtime/Serialize/LoadOperation.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <atomic>

namespace
{
// 4096 bytes of IDs and 0x8000 bytes of upload entries in the first blocks.
const size_t kIntegrationBlockBytes = 4096;
const size_t kUploadBlockBytes = 0x8000;

std::atomic<PendingUploadFenceQuery> s_PendingUploadFenceQuery{nullptr};

enum : int32_t
{
    kLoadedTextureClassID = 27,
    kLoadedMeshClassID = 43,
    kLoadedAnimationClipClassID = 74,
    kLoadedAudioClipClassID = 83,
};

bool IsOfClass(const TypeRecord* type, int32_t classID)
{
    const TypeRecord* base = FindTypeByClassID(classID);
    return type != nullptr && base != nullptr && type->IsDerivedFrom(base);
}

// Whole milliseconds since start, on the loading clock.
int64_t ElapsedMilliseconds(uint64_t start)
{
    // Rounds down: 2500000 ns give 2, so with a budget of 3 CanIntegrate may still start another
    // entry after 2.5 ms.
    return static_cast<int64_t>(TicksToNanoseconds(GetHostTicks() - start) / 1000000u);
}
} // namespace

void SetPendingUploadFenceQuery(PendingUploadFenceQuery query)
{
    // Pairs with the acquire load in StreamedObjectLoaded, so the loading thread sees what was set
    // up before the query was installed.
    s_PendingUploadFenceQuery.store(query, std::memory_order_release);
}

LoadOperation::LoadOperation(MemLabel label)
    : PreloadManagerOperation(label)
    , m_IntegrationQueue(label, kIntegrationBlockBytes)
    , m_UploadQueue(label, kUploadBlockBytes)
{
}

LoadOperation::~LoadOperation() = default;

void LoadOperation::StreamedObjectLoaded(Object* object, void* userData)
{
    LoadOperation* operation = static_cast<LoadOperation*>(userData);
    if (object == nullptr || operation == nullptr)
        return;
    const TypeRecord* type = object->GetType();
    if (IsOfClass(type, kLoadedTextureClassID))
    {
        UploadEntry entry;
        PendingUploadFenceQuery query = s_PendingUploadFenceQuery.load(std::memory_order_acquire);
        // A fence without a counter has nothing to wait for, so such a texture falls through to
        // the plain queue below.
        if (query != nullptr && query(*object, entry.fence) && entry.fence.counter != nullptr)
        {
            entry.instanceID = object->GetInstanceID();
            operation->m_UploadQueue.Push(entry);
            return;
        }
    }
    if (IsOfClass(type, kLoadedTextureClassID) || IsOfClass(type, kLoadedMeshClassID) ||
        IsOfClass(type, kLoadedAnimationClipClassID) || IsOfClass(type, kLoadedAudioClipClassID))
        operation->m_IntegrationQueue.Push(object->GetInstanceID());
}

bool LoadOperation::TryIntegrate(InstanceID id)
{
    PathNamePersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return true;
    if (!manager->TryLockLoadingQueue())
        return false;
    // Releases the mutex; an ID that is no longer waiting is passed over.
    manager->FindLoadedObject(id);
    return true;
}

bool LoadOperation::CanIntegrate(int budgetMs)
{
    if (m_IntegrationQueue.Empty() && m_UploadQueue.Empty())
        return true;
    const uint64_t start = GetHostTicks();
    while (ElapsedMilliseconds(start) < budgetMs)
    {
        UploadEntry entry;
        if (!m_UploadQueue.Front(entry))
            break;
        // The front entry decides: while its upload is pending, neither the entries behind it nor
        // the integration queue are touched in this call.
        if (!entry.fence.HasPassed() || !TryIntegrate(entry.instanceID))
            return false;
        m_UploadQueue.Pop();
    }
    while (ElapsedMilliseconds(start) < budgetMs)
    {
        InstanceID id = kInstanceIDNone;
        if (!m_IntegrationQueue.Front(id))
            break;
        if (!TryIntegrate(id))
            return false;
        m_IntegrationQueue.Pop();
    }
    return m_IntegrationQueue.Empty() && m_UploadQueue.Empty();
}

void LoadOperation::Integrate()
{
    m_IntegrationQueue.FreeAll();
    m_UploadQueue.FreeAll();
}
