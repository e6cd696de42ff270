#include "Managed/DorodEngine/SceneManager.h"

#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t Scene_get_handle(Scene_o* self)
{
    return self->m_Handle;
}

vo::Vo2ZozString* Scene_GetNameInternal(int32_t sceneHandle)
{
    typedef vo::Vo2ZozString* (*Native)(int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.SceneManagement.Scene::GetNameInternal(System.Int32)")(sceneHandle);
}

vo::Vo2ZozString* Scene_get_name(Scene_o* self)
{
    return Scene_GetNameInternal(self->m_Handle);
}

bool Scene_Equals(Scene_o* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Scene_o::vo_Class())
        return false;
    return self->m_Handle == static_cast<Scene_o*>(vo::Unbox(other))->m_Handle;
}

int32_t Scene_GetHashCode(Scene_o* self)
{
    return self->m_Handle;
}

#define DORODENGINE_SCENE_METHODS(METHOD)                                                   \
    METHOD(get_handle, Scene_get_handle, vo::kMethodPublic | vo::kMethodSpecialName)        \
    METHOD(get_name, Scene_get_name, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(GetHashCode, Scene_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)          \
    METHOD(Equals, Scene_Equals, vo::kMethodPublic | vo::kMethodVirtual)                    \
    METHOD(GetNameInternal, Scene_GetNameInternal, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(Scene_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.SceneManagement", "Scene",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_SCENE_FIELDS,
                DORODENGINE_SCENE_METHODS, nullptr)

Scene_o SceneManager_GetActiveScene()
{
    typedef void (*Native)(void*);
    return InternalCallWithResult<Scene_o>(VO_INTERNAL_CALL(
        Native, "DorodEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene(DorodEngine.SceneManagement.Scene&)"));
}

AsyncOperation_o* SceneManager_LoadSceneAsyncNameIndexInternal(vo::Vo2ZozString* sceneName, int32_t sceneBuildIndex,
                                                              bool isAdditive, bool mustCompleteNextFrame)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*, int32_t, int32_t, int32_t);
    return static_cast<AsyncOperation_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal("
                                    "System.String,System.Int32,System.Boolean,System.Boolean)")(
        sceneName, sceneBuildIndex, ToInternalBool(isAdditive), ToInternalBool(mustCompleteNextFrame)));
}

void SceneManager_LoadScene(int32_t sceneBuildIndex, int32_t mode)
{
    SceneManager_LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode_Additive, true);
}

void SceneManager_LoadSceneByName(vo::Vo2ZozString* sceneName, int32_t mode)
{
    SceneManager_LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode_Additive, true);
}

AsyncOperation_o* SceneManager_LoadSceneAsync(int32_t sceneBuildIndex, int32_t mode)
{
    return SceneManager_LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode_Additive,
                                                        false);
}

AsyncOperation_o* SceneManager_LoadSceneAsyncByName(vo::Vo2ZozString* sceneName, int32_t mode)
{
    return SceneManager_LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode_Additive, false);
}

SceneManager_Statics* SceneManager_GetStatics()
{
    return VO_STATICS_OF(SceneManager_o, SceneManager_Statics);
}

void SceneManager_Internal_SceneLoaded(Scene_o scene, int32_t mode)
{
    if (vo::Vo2ZozDelegate* handler = SceneManager_GetStatics()->sceneLoaded)
    {
        void* args[] = {&scene, &mode};
        vo::DelegateInvoke(handler, args);
    }
}

void SceneManager_Internal_SceneUnloaded(Scene_o scene)
{
    if (vo::Vo2ZozDelegate* handler = SceneManager_GetStatics()->sceneUnloaded)
    {
        void* args[] = {&scene};
        vo::DelegateInvoke(handler, args);
    }
}

void SceneManager_Internal_ActiveSceneChanged(Scene_o previousActiveScene, Scene_o newActiveScene)
{
    if (vo::Vo2ZozDelegate* handler = SceneManager_GetStatics()->activeSceneChanged)
    {
        void* args[] = {&previousActiveScene, &newActiveScene};
        vo::DelegateInvoke(handler, args);
    }
}

#define DORODENGINE_SCENEMANAGER_METHODS(METHOD)                                                          \
    METHOD(Internal_SceneLoaded, SceneManager_Internal_SceneLoaded, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(Internal_SceneUnloaded, SceneManager_Internal_SceneUnloaded, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(Internal_ActiveSceneChanged, SceneManager_Internal_ActiveSceneChanged,                         \
           vo::kMethodPrivate | vo::kMethodStatic)                                                        \
    METHOD(GetActiveScene, SceneManager_GetActiveScene, vo::kMethodPublic | vo::kMethodStatic)            \
    METHOD(LoadScene, SceneManager_LoadScene, vo::kMethodPublic | vo::kMethodStatic)                      \
    METHOD(LoadScene, SceneManager_LoadSceneByName, vo::kMethodPublic | vo::kMethodStatic)                \
    METHOD(LoadSceneAsync, SceneManager_LoadSceneAsync, vo::kMethodPublic | vo::kMethodStatic)            \
    METHOD(LoadSceneAsync, SceneManager_LoadSceneAsyncByName, vo::kMethodPublic | vo::kMethodStatic)      \
    METHOD(LoadSceneAsyncNameIndexInternal, SceneManager_LoadSceneAsyncNameIndexInternal,                 \
           vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(SceneManager_o, SceneManager_Statics, kCoreModuleAssembly, "DorodEngine.SceneManagement",
                "SceneManager", vo::ObjectParent, vo::kClassPublic, DORODENGINE_SCENEMANAGER_FIELDS,
                DORODENGINE_SCENEMANAGER_METHODS, nullptr)
} // namespace DorodEngine
