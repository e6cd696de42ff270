/*
 * Keeps one list of transient renderers per camera ID in a process-wide manager and connects it to
 * the camera layer. Creating the manager installs two callbacks: one finds or makes a camera's
 * list, the other drops the list when its camera is destroyed. Destroying it withdraws the
 * callbacks first, then deletes the manager with its queued renderers, and finally empties the
 * renderer scene's own list.
 */
#include "Runtime/Graphics/IntermediateRenderers.h"

#include "Runtime/Allocator/FreeIndexList.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <new>
#include <vector>

namespace
{
IntermediateRendererManager* s_IntermediateRendererManager = nullptr;

// The process's manager indices; made on first use under the renderer label.
FreeIndexList& GetIntermediateRendererIndices()
{
    static FreeIndexList indices(kMemRenderer);
    return indices;
}

// Objects made here live in memory from the labelled allocator, so they must go through
// IntermediateDelete with the same label, not a plain delete.
template<class T, class... Args>
T* IntermediateNew(MemLabel label, Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), alignof(T), label, 0, __FILE__, __LINE__);
    return new (memory) T(static_cast<Args&&>(args)...);
}

template<class T>
void IntermediateDelete(T* object, MemLabel label)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, label);
}

// A destroyed camera takes its list with it.
void RemoveDestroyedCameraIntermediateRenderers(const Camera& camera)
{
    if (s_IntermediateRendererManager != nullptr)
        s_IntermediateRendererManager->RemoveCameraData(int32_t(camera.GetInstanceID()));
}

IntermediateRenderers* FindCameraIntermediateRenderers(int32_t cameraID, bool create)
{
    IntermediateRendererManager* manager = s_IntermediateRendererManager;
    // A lookup with create false must not reach GetIntermediateRenderers for an unknown camera,
    // because that call would insert an empty list.
    if (manager == nullptr || (!create && !manager->HasCameraData(cameraID)))
        return nullptr;
    return &manager->GetIntermediateRenderers(cameraID);
}

void IntermediateRenderersInitialize(void*)
{
    CreateIntermediateRendererManager();
}

void IntermediateRenderersCleanup(void*)
{
    DestroyIntermediateRendererManager();
}

RegisterRuntimeInitializeAndCleanup s_IntermediateRenderersRegistration(&IntermediateRenderersInitialize,
                                                                        &IntermediateRenderersCleanup, 0);
} // namespace

IntermediateRendererManager::IntermediateRendererManager(MemLabel label) : m_Label(label)
{
    // The stored index is one below the allocated one, so an allocated 1 is kept as 0; the
    // destructor adds the 1 back before freeing.
    m_ManagerIndex = GetIntermediateRendererIndices().Allocate() - 1;
}

IntermediateRendererManager::~IntermediateRendererManager()
{
    // The IDs are copied first because RemoveCameraData erases from m_Cameras, which would
    // invalidate the iterator of a loop running over the map itself.
    std::vector<int32_t> cameras;
    cameras.reserve(m_Cameras.size());
    for (const auto& entry : m_Cameras)
        cameras.push_back(entry.first);
    for (int32_t camera : cameras)
        RemoveCameraData(camera);
    GetIntermediateRendererIndices().Free(m_ManagerIndex + 1);
}

IntermediateRenderers& IntermediateRendererManager::GetIntermediateRenderers(int32_t cameraID)
{
    auto found = m_Cameras.find(cameraID);
    if (found != m_Cameras.end())
        return *found->second;
    // The first label is for the allocation, the second is the list's constructor argument. The
    // map holds pointers, so a returned reference survives rehashing and lasts until the camera's
    // data is removed.
    IntermediateRenderers* list = IntermediateNew<IntermediateRenderers>(m_Label, m_Label);
    m_Cameras.emplace(cameraID, list);
    return *list;
}

void IntermediateRendererManager::ClearIntermediateRenderers(int32_t cameraID, int start)
{
    auto found = m_Cameras.find(cameraID);
    if (found != m_Cameras.end())
        found->second->ClearFrom(start);
}

void IntermediateRendererManager::ClearAllIntermediateRenderers()
{
    // Only the contents go; the entries and list objects stay, so references to them remain valid.
    for (auto& entry : m_Cameras)
        entry.second->ClearFrom(0);
}

void IntermediateRendererManager::RemoveCameraData(int32_t cameraID)
{
    auto found = m_Cameras.find(cameraID);
    if (found == m_Cameras.end())
        return;
    IntermediateRenderers* list = found->second;
    // The entry is erased before the list is deleted, so no lookup during the renderers'
    // destruction can find a dying list.
    m_Cameras.erase(found);
    IntermediateDelete(list, m_Label);
}

IntermediateRenderers* GetSceneIntermediateRenderers()
{
    RendererScene* scene = s_IntermediateRendererManager != nullptr ? GetRendererScenePtr() : nullptr;
    return scene != nullptr ? &scene->GetIntermediateRenderers() : nullptr;
}

IntermediateRendererManager* GetIntermediateRendererManager()
{
    return s_IntermediateRendererManager;
}

void CreateIntermediateRendererManager()
{
    if (s_IntermediateRendererManager != nullptr)
        return;
    s_IntermediateRendererManager = IntermediateNew<IntermediateRendererManager>(kMemRenderer, kMemRenderer);
    SetCameraIntermediateRenderersFunction(&FindCameraIntermediateRenderers);
    // The whole hook set is read, changed in one field and written back, which preserves hooks set
    // by others.
    CameraHooks hooks = GetCameraHooks();
    hooks.removeCameraIntermediateRenderers = &RemoveDestroyedCameraIntermediateRenderers;
    SetCameraHooks(&hooks);
}

void DestroyIntermediateRendererManager()
{
    if (s_IntermediateRendererManager == nullptr)
        return;
    // The hook is cleared only if it is still the one installed here; a replacement set since then
    // is left in place.
    if (GetCameraHooks().removeCameraIntermediateRenderers == &RemoveDestroyedCameraIntermediateRenderers)
    {
        CameraHooks hooks = GetCameraHooks();
        hooks.removeCameraIntermediateRenderers = nullptr;
        SetCameraHooks(&hooks);
    }
    SetCameraIntermediateRenderersFunction(nullptr);
    IntermediateRendererManager* manager = s_IntermediateRendererManager;
    // The global is cleared before the deletion, so code reached from a renderer's destructor sees
    // no store instead of one half destroyed.
    s_IntermediateRendererManager = nullptr;
    IntermediateDelete(manager, kMemRenderer);
    // The scene's list belongs to the scene, not to the manager, so deleting the manager does not
    // empty it.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers(0);
}
