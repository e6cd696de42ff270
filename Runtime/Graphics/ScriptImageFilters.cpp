/*
 * Connects scripts to the camera's image effect list through a pair of hooks. Adding or removing
 * an effect looks up the Camera beside the script, and the entry carries RenderScriptImageFilter,
 * which passes the source and destination on to the script. A script with no Camera beside it is
 * skipped silently.
 */
#include "Runtime/Graphics/ScriptImageFilters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptImageEffectHooks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
Camera* CameraOfScript(MonoBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

void AddScriptImageEffect(MonoBehaviour& behaviour, bool afterOpaque, bool transformsToLDR)
{
    if (Camera* camera = CameraOfScript(behaviour))
        camera->AddImageEffect(behaviour, &RenderScriptImageFilter, afterOpaque, transformsToLDR);
}

void RemoveScriptImageEffect(MonoBehaviour& behaviour)
{
    // The Camera is looked up afresh, so an entry can be removed only while the script's game
    // object still has it.
    if (Camera* camera = CameraOfScript(behaviour))
        camera->RemoveImageEffect(behaviour, &RenderScriptImageFilter);
}

void InstallScriptImageFilters(void*)
{
    ScriptImageEffectHooks hooks;
    hooks.addImageEffect = &AddScriptImageEffect;
    hooks.removeImageEffect = &RemoveScriptImageEffect;
    SetScriptImageEffectHooks(&hooks);
}

void CleanupScriptImageFilters(void*)
{
    // Hooks that another installer has set since are left in place.
    if (GetScriptImageEffectHooks().addImageEffect == &AddScriptImageEffect)
        SetScriptImageEffectHooks(nullptr);
}
} // namespace

void RenderScriptImageFilter(void* component, RenderTexture* source, RenderTexture* destination)
{
    // The pointer must have been stored as a Behaviour: a void pointer has to be cast back to the
    // type it came from before the downcast.
    if (component != nullptr)
        static_cast<MonoBehaviour*>(static_cast<Behaviour*>(component))->RenderImageFilter(source, destination);
}

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_ScriptImageFiltersRegistration;
RegisterRuntimeInitializeAndCleanup g_ScriptImageFiltersRegistration(&InstallScriptImageFilters,
                                                                     &CleanupScriptImageFilters, 0);
