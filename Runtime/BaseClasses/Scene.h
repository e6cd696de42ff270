// A loaded scene as far as the object model needs it: its list of root
// transforms and its culling mask. Scenes are owned by the runtime scene
// manager; the loading of scenes fills them.
#pragma once

#include "Runtime/Transform/Transform.h"

#include <cstddef>
#include <cstdint>

class Scene
{
public:
    // An empty scene with every culling bit set. Main thread.
    Scene();
    // Unlinks every root still listed (their scene becomes null), so that no
    // transform keeps a link into a scene that is gone.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Appends transform to scene's roots and sets its scene, when it is in no
    // root list yet; nothing when it already is (in this or another scene).
    // Null arguments are ignored. Main thread.
    static void AddRootTransform(Scene* scene, Transform* transform);
    // Unlinks transform from the root list it is in, if any, and always
    // clears its scene. Null is ignored. Main thread.
    static void RemoveRootTransform(Transform* transform);

    // The roots in the order they joined. Main thread.
    size_t GetRootCount() const { return m_RootCount; }
    // The root at index in list order; null outside the list (a walk, for
    // tests and tools).
    Transform* GetRootAt(size_t index) const;
    Transform* GetFirstRoot() const;
    // The root after transform in its scene's list, null at the end or when
    // transform is in no list.
    static Transform* GetNextRoot(const Transform* transform);

    uint64_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint64_t mask) { m_CullingMask = mask; }

private:
    // Circular list with a sentinel whose owner is null.
    TransformSceneRootLink m_Roots;
    size_t m_RootCount;
    uint64_t m_CullingMask;
};
