// The record of one scene the player has loaded or is loading: its handle
// (what scripts see), paths, build index, loading state, its four per-scene
// managers (game-manager table entries 24 to 27), its root transforms and its
// culling mask.
//
// A scene is reference-counted: it is created with one reference, and the
// runtime scene manager's lists and every load operation hold one each. The
// count is atomic because a load operation may drop its reference on the
// loading thread; every other member is for the main thread only.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/GUID.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class IntegrationQueue;
class LevelGameManager;

class Scene
{
public:
    enum LoadingState : int32_t
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kUnloading = 3,
    };

    // The four per-scene managers, by game-manager table position.
    static constexpr int kFirstLevelManagerIndex = 24;
    static constexpr int kLevelManagerCount = 4;
    // The only bit of a new scene's culling mask.
    static constexpr uint64_t kDefaultCullingMask = uint64_t(1) << 63;

    // A new record with one reference, a fresh run-time handle, the name
    // taken from path (last component without extension), state not loaded,
    // no managers, no roots and the default culling mask. The record and its
    // strings live under label. Null only when memory could not be had (the
    // memory manager has reported it). Main thread.
    static Scene* Create(MemLabel label, const char* path, const char* sharedAssetsPath, const GUID& guid,
                         int32_t buildIndex);

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The reference count; the last Release frees the record (and unlinks
    // any roots still listed, which only the main thread may do: a record
    // whose last reference may go on another thread has no roots left by
    // then, as unloading, releasing and merging leave it). Any thread.
    void Retain();
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    int32_t GetHandle() const { return m_Handle; }
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    const GUID& GetGUID() const { return m_GUID; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    LoadingState GetLoadingState() const { return m_LoadingState; }
    void SetLoadingState(LoadingState state) { m_LoadingState = state; }
    bool IsLoaded() const { return m_LoadingState == kLoaded; }

    // ---- roots ----
    // Appends transform to this scene's roots, sets its scene and announces
    // the game object (rootAddedToScene), when the transform is in no root
    // list yet; a transform already linked (here or elsewhere) and null are
    // left alone. Main thread.
    void AddRootTransform(Transform* transform);
    // Unlinks transform from the root list it is in, if any, and always
    // clears its scene. Null is ignored. Main thread.
    static void RemoveRootTransform(Transform* transform);
    // Unlinks every root; each one's scene becomes null. Main thread.
    void DetachAllRootTransforms();
    // Moves every root of source, in order, to the end of this scene's
    // list; their scene becomes this one and source is left empty. Nothing
    // when source is this scene or null. Main thread.
    void TakeRootTransformsOf(Scene* source);

    // The roots in the order they joined. Main thread.
    size_t GetRootCount() const { return m_RootCount; }
    // The root at index in list order; null outside the list (a walk, for
    // tests and tools).
    Transform* GetRootAt(size_t index) const;
    Transform* GetFirstRoot() const;
    // The root after transform in its scene's list, null at the end or when
    // transform is in no list.
    static Transform* GetNextRoot(const Transform* transform);

    // Destroys the game object of every root (with its hierarchy), from a
    // list of the roots taken first: a destruction that is refused leaves
    // that root listed and the others still go. A root without a game object
    // is unlinked. Main thread.
    void DestroyRootGameObjects();

    // ---- per-scene managers ----
    // Finds the scene's managers among the managers of queue (exactly of
    // each per-scene manager class that exists); a second one of a class is
    // logged as "Multiple managers are loaded of type: %s" and ignored. Each
    // class still without a manager gets a new one with its defaults, named
    // after its class. Main thread.
    void CollectLevelGameManagers(const IntegrationQueue& queue);
    // Stores each manager that resolves into the game-manager table at its
    // position. Main thread.
    void InstallLevelGameManagers();
    // The manager at table position index (24 to 27), resolved by its ID
    // (registry, else its file); null when absent. Another index is logged
    // as an error and answers null. Main thread.
    LevelGameManager* GetLevelGameManager(int index) const;
    // The stored ID at table position index (24 to 27), 0 when absent or for
    // another index.
    InstanceID GetLevelGameManagerID(int index) const;
    // Destroys each manager that resolves and clears the four IDs. Main
    // thread.
    void DestroyLevelGameManagers();

    uint64_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint64_t mask) { m_CullingMask = mask; }

private:
    Scene(MemLabel label, const char* path, const char* sharedAssetsPath, const GUID& guid, int32_t buildIndex);
    // Unlinks every root still listed, so that no transform keeps a link into
    // a scene that is gone.
    ~Scene();

    MemLabel m_Label;
    std::atomic<int32_t> m_ReferenceCount;
    int32_t m_Handle;
    core::string m_Path;
    core::string m_Name;
    core::string m_SharedAssetsPath;
    GUID m_GUID;
    int32_t m_BuildIndex;
    LoadingState m_LoadingState;
    InstanceID m_LevelGameManagers[kLevelManagerCount];
    // Circular list with a sentinel whose owner is null.
    TransformSceneRootLink m_Roots;
    size_t m_RootCount;
    uint64_t m_CullingMask;
};

// The scene name of a path: its last component ('/' or '\\' separated)
// without the extension ("Assets/Levels/Intro.dorod" -> "Intro").
core::string SceneNameFromPath(const char* path, MemLabel label);
