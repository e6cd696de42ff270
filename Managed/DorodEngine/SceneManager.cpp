/*
 * Wraps scene handles, starts scene loads and passes the engine's scene events on to script
 * handlers. The four public load forms differ only in the arguments they give to
 * LoadSceneAsyncNameIndexInternal, which makes the one native call. Events run the other way: each
 * Internal_ method reads its delegate from the class's static fields and invokes it with the
 * scenes it was given. A Scene holds nothing but its handle, so its name is asked of the engine on
 * each read.
 */
#include "Managed/DorodEngine/SceneManager.h"

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t Scene_v::get_handle()
{
    return m_Handle;
}

vo::Vo2ZozString* Scene_v::GetNameInternal(int32_t sceneHandle)
{
    typedef vo::Vo2ZozString* (*Native)(int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.SceneManagement.Scene::GetNameInternal(System.Int32)")(sceneHandle);
}

vo::Vo2ZozString* Scene_v::get_name()
{
    return Scene_v::GetNameInternal(m_Handle);
}

bool Scene_v::Equals(vo::Vo2ZozObject* other)
{
    // Null has to be ruled out before klass is read, and the class has to match before the unboxed
    // bytes may be read as a Scene.
    if (other == nullptr || other->klass != Scene_v::vo_Class())
        return false;
    return m_Handle == static_cast<Scene_v*>(vo::Unbox(other))->m_Handle;
}

int32_t Scene_v::GetHashCode()
{
    // Consistent with Equals: scenes with equal handles get equal hash codes.
    return m_Handle;
}

Scene_v SceneManager_o::GetActiveScene()
{
    typedef void (*Native)(void*);
    // The native returns nothing and writes the Scene through a pointer; InternalCallWithResult
    // turns that into a returned value.
    return InternalCallWithResult<Scene_v>(VO_INTERNAL_CALL(
        Native, "DorodEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene(DorodEngine.SceneManagement.Scene&)"));
}

// A scene is chosen by name or by index: the callers here pass a null name with an index, or a
// name with index -1.
AsyncOperation_o* SceneManager_o::LoadSceneAsyncNameIndexInternal(vo::Vo2ZozString* sceneName, int32_t sceneBuildIndex,
                                                                  bool isAdditive, bool mustCompleteNextFrame)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*, int32_t, int32_t, int32_t);
    return static_cast<AsyncOperation_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal("
                                    "System.String,System.Int32,System.Boolean,System.Boolean)")(
        sceneName, sceneBuildIndex, ToInternalBool(isAdditive), ToInternalBool(mustCompleteNextFrame)));
}

void SceneManager_o::LoadScene(int32_t sceneBuildIndex, int32_t mode)
{
    // Only mode 1 counts as additive, so a mode of 2 loads as 0 does. The operation is dropped,
    // because this form returns nothing to wait on.
    SceneManager_o::LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode_Additive, true);
}

void SceneManager_o::LoadScene(vo::Vo2ZozString* sceneName, int32_t mode)
{
    SceneManager_o::LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode_Additive, true);
}

AsyncOperation_o* SceneManager_o::LoadSceneAsync(int32_t sceneBuildIndex, int32_t mode)
{
    return SceneManager_o::LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode_Additive,
                                                        false);
}

AsyncOperation_o* SceneManager_o::LoadSceneAsync(vo::Vo2ZozString* sceneName, int32_t mode)
{
    return SceneManager_o::LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode_Additive, false);
}

SceneManager_o::vo_Statics* SceneManager_GetStatics()
{
    return SceneManager_o::vo_GetStatics();
}

void SceneManager_o::Internal_SceneLoaded(Scene_v scene, int32_t mode)
{
    // The delegate is read once into a local, so the one tested for null is the one invoked.
    if (vo::Vo2ZozDelegate* handler = SceneManager_GetStatics()->sceneLoaded)
    {
        // Value types are passed by address, in the order of the event's parameters. The addresses
        // are those of this method's own copies and hold only until it returns.
        void* args[] = {&scene, &mode};
        vo::DelegateInvoke(handler, args);
    }
}

void SceneManager_o::Internal_SceneUnloaded(Scene_v scene)
{
    if (vo::Vo2ZozDelegate* handler = SceneManager_GetStatics()->sceneUnloaded)
    {
        void* args[] = {&scene};
        vo::DelegateInvoke(handler, args);
    }
}

void SceneManager_o::Internal_ActiveSceneChanged(Scene_v previousActiveScene, Scene_v newActiveScene)
{
    if (vo::Vo2ZozDelegate* handler = SceneManager_GetStatics()->activeSceneChanged)
    {
        // Both entries have the same type, so only their position tells the handler which scene is
        // the previous one.
        void* args[] = {&previousActiveScene, &newActiveScene};
        vo::DelegateInvoke(handler, args);
    }
}
} // namespace DorodEngine
