// The runtime scene manager: the records of the scenes the player has loaded
// or is loading, the active scene, the stack of scenes being integrated, and
// one scene of its own that holds the roots marked DontDestroyOnLoad.
//
// Scene requests (a name or build index resolved to files, a record and its
// load operation) are made by scene loading, which adds the record with
// AddLoadingScene and brackets the scene's integration with
// BeginSceneIntegration and EndSceneIntegration.
//
// Scene events reach the managed SceneManager ("Internal_SceneLoaded",
// "Internal_SceneUnloaded", "Internal_ActiveSceneChanged") through the calls
// the scripting bridge installs with SetSceneManagerScriptingCalls; until it
// does, nobody is told.
//
// Main thread only, except the scenes' reference counts.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <set>

class GameObject;
class Object;
class Scene;

// The part of the manager that transforms and game objects read: the active
// scene and the stack of scenes being integrated. A plain base, so that
// reading it needs none of the manager's code.
class RuntimeSceneManagerScenePointers
{
public:
    // The active scene; else the innermost scene being integrated; else
    // null.
    Scene* GetActiveScene() const { return m_ActiveScene != nullptr ? m_ActiveScene : GetIntegratingScene(); }
    // The innermost scene being integrated, null when none.
    Scene* GetIntegratingScene() const { return m_IntegrationStack.empty() ? nullptr : m_IntegrationStack.back(); }

protected:
    RuntimeSceneManagerScenePointers();

    // No reference.
    Scene* m_ActiveScene;
    // Innermost last; no references.
    dynamic_array<Scene*> m_IntegrationStack;
};

class RuntimeSceneManager : public RuntimeSceneManagerScenePointers
{
public:
    // Empty lists, no active scene, the DontDestroyOnLoad scene (path
    // "DontDestroyOnLoad", build index -1, loaded), and the manager's
    // callbacks registered: the per-scene managers as unload roots, the
    // unloaded and active-scene-changed announcements to the managed side.
    // Also installs the quit path's UnloadAllScenes, which reaches the one
    // instance (GetRuntimeSceneManagerPtr) and does nothing without it.
    RuntimeSceneManager();
    // Unregisters the callbacks and releases the lists' references and the
    // DontDestroyOnLoad scene.
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // Searches the scenes list, then the DontDestroyOnLoad scene; null for a
    // handle of no scene.
    virtual Scene* GetSceneByHandle(int32_t handle) const;
    // Moves every root of source to the end of destination's roots and
    // announces the merge (scenesMerged); then, when source may be unloaded
    // (CanUnloadScene), marks it unloading, unloads it and removes it from
    // the list. A null scene, or source equal to destination, is logged as
    // an error and changes nothing.
    virtual void MergeScenes(Scene* source, Scene* destination);

    // A new loaded scene without path or name (build index -1), appended to
    // the list, with a default manager of each per-scene class.
    Scene* CreateEmptyScene();
    // CreateEmptyScene, then SetActiveScene with it.
    void CreateAndActivateEmptyScene();

    // False when scene is null, not loaded or already active. Otherwise it
    // becomes active, installs its per-scene managers, the change is
    // announced (activeSceneChanged: previous, possibly null, and new) and
    // the answer is true.
    bool SetActiveScene(Scene* scene);

    // Appends every listed scene whose state is not "not loaded".
    void GetLoadedScenes(dynamic_array<Scene*>& output) const;
    size_t GetSceneCount() const { return m_Scenes.size(); }
    Scene* GetSceneAt(size_t index) const { return index < m_Scenes.size() ? m_Scenes[index] : nullptr; }
    size_t GetLoadingSceneCount() const { return m_LoadingScenes.size(); }
    Scene* GetLoadingSceneAt(size_t index) const
    {
        return index < m_LoadingScenes.size() ? m_LoadingScenes[index] : nullptr;
    }
    Scene* GetDontDestroyOnLoadScene() const { return m_DontDestroyOnLoadScene; }

    // Scene loading: lists a new scene record in the scenes and the loading
    // scenes, taking a reference for each list. Nothing for null or a scene
    // already listed.
    void AddLoadingScene(Scene* scene);

    // Pushes scene onto the integration stack (no reference).
    void BeginSceneIntegration(Scene* scene);
    // The innermost integrating scene becomes loaded; scene leaves the
    // loading scenes (that reference released); the stack is popped; with no
    // active scene, scene becomes active; then the managed side hears that
    // scene was loaded with loadMode.
    void EndSceneIntegration(Scene* scene, int32_t loadMode);

    // The single-load teardown, after the scenes' objects are gone: every
    // loaded scene is announced as unloaded, loses its per-scene managers and
    // roots, and leaves the list with the other scenes that are not loading;
    // no scene is active afterwards.
    void ReleaseLoadedScenes();
    // Player shutdown: every scene still loading is unloaded and removed;
    // the loading list ends empty.
    void ReleaseLoadingScenes();

    // Application quit: the scenes still loading are released as above;
    // then every listed scene is unloaded (UnloadScene) and released, and the
    // list ends empty.
    void UnloadAllScenes();

    // Moves the root game object of object (a game object, or a component's
    // game object) to the DontDestroyOnLoad scene. A child or an object
    // without transform is logged as a warning and stays where it is (false);
    // other objects answer false without a message.
    bool DontDestroyOnLoad(Object* object);
    // Empties ids, then adds the game object of each root of the
    // DontDestroyOnLoad scene with everything it reaches through owning
    // references.
    void CollectDontDestroyOnLoadObjects(std::set<InstanceID>& ids) const;

    // False for a scene not in the list; true for one not loaded; false
    // while it loads or unloads; for a loaded scene false, with a warning,
    // when it is the only loaded scene of the list, else true.
    bool CanUnloadScene(Scene* scene) const;
    // When scene is active, the first other loaded scene of the list becomes
    // active (none: no scene is active); then its root game objects are
    // destroyed, its unloading announced (sceneUnloaded), its per-scene
    // managers destroyed, and its state becomes "not loaded".
    void UnloadScene(Scene* scene);
    // Takes scene out of the list and releases that reference; false when it
    // is not listed.
    bool RemoveScene(Scene* scene);

    // A scene whose load failed before anything of it was integrated: it
    // leaves the loading scenes and the scenes list (both references
    // released) and becomes "not loaded"; nothing is announced, the active
    // scene stays. Nothing for a scene that is not loading.
    void AbandonLoadingScene(Scene* scene);

private:
    dynamic_array<Scene*> m_Scenes;
    dynamic_array<Scene*> m_LoadingScenes;
    Scene* m_DontDestroyOnLoadScene;
};

// The one instance, created with the runtime initialisation (and on first
// use before it) and destroyed with the runtime cleanup. Main thread.
RuntimeSceneManager& GetRuntimeSceneManager();
// The instance, or null while none exists; never creates one. This and the
// two queries below live apart from the manager's code, so that the
// transforms and game objects that ask them do not bring the whole manager
// (and the destroy and unused-asset code it calls) into every program.
// Main thread.
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
// Set by the manager's constructor and destructor: the manager and its scene
// pointers.
void SetRuntimeSceneManagerInstance(RuntimeSceneManager* manager, const RuntimeSceneManagerScenePointers* pointers);

// The scene an awoken root transform joins: the innermost scene being
// integrated, else the active scene; null without either.
Scene* GetSceneForAwokenRoot();
// GetActiveScene of the instance; null while no instance exists.
Scene* GetActiveSceneIfAny();

// The managed SceneManager's entries, installed by the scripting bridge.
// Any entry may be null.
struct SceneManagerScriptingCalls
{
    // "Internal_SceneLoaded" (scene handle, load mode).
    void (*sceneLoaded)(int32_t handle, int32_t loadMode);
    // "Internal_SceneUnloaded" (scene handle).
    void (*sceneUnloaded)(int32_t handle);
    // "Internal_ActiveSceneChanged" (old handle, 0 for none; new handle).
    void (*activeSceneChanged)(int32_t oldHandle, int32_t newHandle);
};

// Installs the calls (copied); null removes them. Main thread, at start-up
// and shutdown.
void SetSceneManagerScriptingCalls(const SceneManagerScriptingCalls* calls);
