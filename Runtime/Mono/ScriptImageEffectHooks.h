// Where a script component's OnRenderImage filter joins the image effects of
// the camera on its game object. Cameras sit above the scripting bridge, so
// the bridge only asks; the camera layer fills the hooks at start-up
// (Runtime/Graphics/ScriptImageFilters.cpp).
#pragma once

class MonoBehaviour;

struct ScriptImageEffectHooks
{
    // Adds behaviour's filter (with its class's after-opaque and to-LDR
    // attribute flags) to the Camera of its game object; nothing without one.
    void (*addImageEffect)(MonoBehaviour& behaviour, bool afterOpaque, bool transformsToLDR) = nullptr;
    // Takes behaviour's filter out of that camera's lists again; nothing when
    // it is not there.
    void (*removeImageEffect)(MonoBehaviour& behaviour) = nullptr;
};

// Copies hooks (null: none, and no script joins a camera's filters). Main
// thread, at start-up and shutdown.
void SetScriptImageEffectHooks(const ScriptImageEffectHooks* hooks);
const ScriptImageEffectHooks& GetScriptImageEffectHooks();
