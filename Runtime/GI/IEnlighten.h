// The interface through which the engine reaches realtime global illumination. Its module
// object (EnlightenRuntimeManager) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class BaseRenderer;
struct ColorRGBAf;

class IEnlighten
{
public:
    IEnlighten() = default;
    virtual ~IEnlighten() {}
    IEnlighten(const IEnlighten&) = delete;
    IEnlighten& operator=(const IEnlighten&) = delete;

    // A renderer with a realtime lightmap has a new emission colour (an
    // animated "_EmissionColor"); the module brings its realtime lighting up
    // to date. Main thread.
    virtual void UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& emission)
    {
        (void)renderer;
        (void)emission;
    }
    // The renderer's GI system is rendered again for its albedo and emission:
    // false when no GI system holds the renderer. Main thread.
    virtual bool MarkRendererSystemDirty(int32_t rendererInstanceID)
    {
        (void)rendererInstanceID;
        return false;
    }
    // A scene's objects were integrated with the scene loader's load mode;
    // the module loads the scene's realtime GI. Main thread.
    virtual void LoadSceneGI(int32_t sceneHandle, int32_t loadMode)
    {
        (void)sceneHandle;
        (void)loadMode;
    }
    // The current lightmap settings' mapping changed (a scene's part was
    // taken out): the module rebuilds its GI data from it, from dataFolder
    // when not empty. Main thread.
    virtual void LoadGIData(int32_t sceneHandle, bool additive, const core::string& dataFolder)
    {
        (void)sceneHandle;
        (void)additive;
        (void)dataFolder;
    }
    // Every GI system is rendered again for its albedo and emission. Main
    // thread.
    virtual void MarkAllSystemsDirty() {}
    // The environment is sent to the solver again at the next frame, changed
    // or not. Main thread.
    virtual void InvalidateEnvironment() {}
    // A scene load started: the module sends nothing until its GI data is
    // preloaded. Any thread (the loading thread).
    virtual void SetSceneLoadPending() {}
};
