// The runtime scene manager as far as the object model uses it: the list of
// loaded scenes and the active scene. Loading and unloading scenes build on
// it.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>

class Scene;

class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // Appends scene to the loaded list (nothing for null or a scene already
    // listed). The manager does not own the scene's memory. Main thread.
    void AddScene(Scene* scene);
    // Takes scene out of the list; when it was the explicitly active scene,
    // no scene is explicitly active any more. Main thread.
    void RemoveScene(Scene* scene);
    // A scene that is not listed is refused (nothing changes); null clears
    // the explicit choice. Main thread.
    void SetActiveScene(Scene* scene);
    // The explicitly active scene, else the last scene of the list, else
    // null. Main thread.
    Scene* GetActiveScene() const;
    size_t GetSceneCount() const { return m_Scenes.size(); }
    Scene* GetSceneAt(size_t index) const { return index < m_Scenes.size() ? m_Scenes[index] : nullptr; }

private:
    dynamic_array<Scene*> m_Scenes;
    Scene* m_ActiveScene;
};

// The engine-wide instance. Main thread.
RuntimeSceneManager& GetRuntimeSceneManager();
