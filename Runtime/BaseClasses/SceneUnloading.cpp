/*
 * Destroys the game objects that are not marked to outlive a scene unload, then has the runtime
 * scene manager release its loaded scenes and notifies listeners. Collection records instance IDs
 * instead of pointers, and both destroying passes look each ID up again, because destroying one
 * object can take others with it.
 */
#include "Runtime/BaseClasses/SceneUnloading.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
WaitForGraphicsJobsFunction s_WaitForGraphicsJobs = nullptr;
} // namespace

void SetWaitForGraphicsJobsFunction(WaitForGraphicsJobsFunction function)
{
    s_WaitForGraphicsJobs = function;
}

void CollectSceneGameObjectIDs(dynamic_array<InstanceID>& ids)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<GameObject>(), objects, false);
    ids.reserve(ids.size() + objects.size());
    for (Object* object : objects)
    {
        if (object->IsPersistent() || (object->GetHideFlags() & kHideFlagSurvivesSceneUnload) != 0)
            continue;
        ids.push_back(object->GetInstanceID());
    }
}

void UnloadSceneObjects()
{
    if (s_WaitForGraphicsJobs != nullptr)
        s_WaitForGraphicsJobs();
    // Taken after the graphics wait, so the logged time leaves that wait out.
    const uint64_t start = GetHostTicks();

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectSceneGameObjectIDs(ids);

    // Roots first: each takes its whole hierarchy with it.
    for (InstanceID id : ids)
    {
        GameObject* gameObject = ObjectCast<GameObject>(FindObjectInRegistry(id));
        if (gameObject == nullptr)
            continue;
        // A child is skipped here because destroying its root takes it along.
        Transform* transform = gameObject->QueryComponent<Transform>();
        if (transform != nullptr && transform->GetParent() == nullptr)
            Object::DestroyImmediateChecked(gameObject);
    }
    // Then whatever did not go with a root.
    for (InstanceID id : ids)
    {
        // Catches game objects without a Transform and children whose parent was left out of the
        // list, and tries again any that are still registered.
        if (Object* object = FindObjectInRegistry(id))
            Object::DestroyImmediateChecked(object);
    }

    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->ReleaseLoadedScenes();
    GlobalCallbacks::Get().didUnloadSceneObjects.Invoke();

    const uint64_t elapsed = GetHostTicks() - start;
    // Nanoseconds to seconds to milliseconds: 2,500,000 ns gives 2.5.
    const double milliseconds = static_cast<double>(TicksToNanoseconds(elapsed)) * 1e-9 * 1000.0;
    if (AreDurationLogLinesEnabled())
        ConsolePrintf("UnloadTime: %f ms\n", milliseconds);
}
