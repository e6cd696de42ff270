// DorodEngine.SceneManagement.Scene and SceneManager: a loaded scene by its
// handle, the active scene, and starting scene loads.
#pragma once

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"

#include <cstdint>

namespace DorodEngine
{
// The value type Scene: the handle of a loaded scene, 0 for none.
VO_MANAGED_STRUCT(Scene, kCoreModuleAssembly, "DorodEngine.SceneManagement", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_Handle),
    METHOD(Public | SpecialName, int32_t, get_handle, ()),
    // The scene's name, null when no loaded scene has the handle.
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_name, ()),
    // The handle itself.
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // Equal only to a boxed Scene with the same handle.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    STATIC_METHOD(Private, vo::Vo2ZozString*, GetNameInternal, (int32_t sceneHandle)));

// LoadSceneMode: 0 replaces the loaded scenes, 1 adds to them.
enum LoadSceneMode : int32_t
{
    LoadSceneMode_Single = 0,
    LoadSceneMode_Additive = 1,
};

// The scene events scripts listen to: sceneLoaded (Scene, LoadSceneMode),
// sceneUnloaded (Scene) and activeSceneChanged (previous, new), each null
// until a handler is set.
VO_MANAGED_CLASS(SceneManager, vo::Object_o, kCoreModuleAssembly, "DorodEngine.SceneManagement", vo::kClassPublic,
    NO_CTOR(),
    STATIC_FIELD(Private, vo::Vo2ZozDelegate*, sceneLoaded),
    STATIC_FIELD(Private, vo::Vo2ZozDelegate*, sceneUnloaded),
    STATIC_FIELD(Private, vo::Vo2ZozDelegate*, activeSceneChanged),
    // Called by the engine when a scene finished loading, was unloaded, or the
    // active scene changed: each invokes its event when a handler is set.
    STATIC_METHOD(Private, void, Internal_SceneLoaded, (Scene_v scene, int32_t mode)),
    STATIC_METHOD(Private, void, Internal_SceneUnloaded, (Scene_v scene)),
    STATIC_METHOD(Private, void, Internal_ActiveSceneChanged, (Scene_v previousActiveScene, Scene_v newActiveScene)),
    // The explicitly active scene, else the last one loaded; handle 0 for none.
    STATIC_METHOD(Public, Scene_v, GetActiveScene, ()),
    // LoadScene finishes by the next frame; LoadSceneAsync runs in the
    // background and answers its operation (null when no load started, which is
    // logged). A scene by build index or by name or path.
    STATIC_METHOD(Public, void, LoadScene, (int32_t sceneBuildIndex, int32_t mode)),
    STATIC_METHOD(Public, void, LoadScene, (vo::Vo2ZozString* sceneName, int32_t mode)),
    STATIC_METHOD(Public, AsyncOperation_o*, LoadSceneAsync, (int32_t sceneBuildIndex, int32_t mode)),
    STATIC_METHOD(Public, AsyncOperation_o*, LoadSceneAsync, (vo::Vo2ZozString* sceneName, int32_t mode)),
    STATIC_METHOD(Private, AsyncOperation_o*, LoadSceneAsyncNameIndexInternal,
                  (vo::Vo2ZozString* sceneName, int32_t sceneBuildIndex, bool isAdditive, bool mustCompleteNextFrame)));
SceneManager_o::vo_Statics* SceneManager_GetStatics();
} // namespace DorodEngine
