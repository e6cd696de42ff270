// DorodEngine.SceneManagement.Scene and SceneManager: a loaded scene by its
// handle, the active scene, and starting scene loads.
#pragma once

#include "Managed/DorodEngine/Object.h"

#include <cstdint>

namespace DorodEngine
{
struct AsyncOperation_o;

// The value type Scene: the handle of a loaded scene, 0 for none.
#define DORODENGINE_SCENE_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Handle, vo::kFieldPrivate)
struct Scene_o
{
    VO_FIELDS(DORODENGINE_SCENE_FIELDS)
    VO_CLASS();
};

int32_t Scene_get_handle(Scene_o* self);
// The scene's name, null when no loaded scene has the handle.
vo::Vo2ZozString* Scene_get_name(Scene_o* self);
vo::Vo2ZozString* Scene_GetNameInternal(int32_t sceneHandle);
// Equal only to a boxed Scene with the same handle.
bool Scene_Equals(Scene_o* self, vo::Vo2ZozObject* other);
// The handle itself.
int32_t Scene_GetHashCode(Scene_o* self);

// LoadSceneMode: 0 replaces the loaded scenes, 1 adds to them.
enum LoadSceneMode : int32_t
{
    LoadSceneMode_Single = 0,
    LoadSceneMode_Additive = 1,
};

// The scene events scripts listen to: sceneLoaded (Scene, LoadSceneMode),
// sceneUnloaded (Scene) and activeSceneChanged (previous, new), each null
// until a handler is set.
#define DORODENGINE_SCENEMANAGER_FIELDS(FIELD, STATIC)                         \
    STATIC(vo::Vo2ZozDelegate*, sceneLoaded, vo::kFieldPrivate)                \
    STATIC(vo::Vo2ZozDelegate*, sceneUnloaded, vo::kFieldPrivate)              \
    STATIC(vo::Vo2ZozDelegate*, activeSceneChanged, vo::kFieldPrivate)
struct SceneManager_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct SceneManager_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_SCENEMANAGER_FIELDS)
};
SceneManager_Statics* SceneManager_GetStatics();

// Called by the engine when a scene finished loading, was unloaded, or the
// active scene changed: each invokes its event when a handler is set.
void SceneManager_Internal_SceneLoaded(Scene_o scene, int32_t mode);
void SceneManager_Internal_SceneUnloaded(Scene_o scene);
void SceneManager_Internal_ActiveSceneChanged(Scene_o previousActiveScene, Scene_o newActiveScene);

// The explicitly active scene, else the last one loaded; handle 0 for none.
Scene_o SceneManager_GetActiveScene();
// LoadScene finishes by the next frame; LoadSceneAsync runs in the
// background and answers its operation (null when no load started, which is
// logged). A scene by build index or by name or path.
void SceneManager_LoadScene(int32_t sceneBuildIndex, int32_t mode);
void SceneManager_LoadSceneByName(vo::Vo2ZozString* sceneName, int32_t mode);
AsyncOperation_o* SceneManager_LoadSceneAsync(int32_t sceneBuildIndex, int32_t mode);
AsyncOperation_o* SceneManager_LoadSceneAsyncByName(vo::Vo2ZozString* sceneName, int32_t mode);
AsyncOperation_o* SceneManager_LoadSceneAsyncNameIndexInternal(vo::Vo2ZozString* sceneName, int32_t sceneBuildIndex,
                                                              bool isAdditive, bool mustCompleteNextFrame);
} // namespace DorodEngine
