// The scene of renderers as the player loop reaches it: visibility
// bookkeeping, intermediate renderers and the per-frame preparation for
// culling. The renderer subsystem installs its scene into the slot; until
// then the slot is empty and these passes are skipped. This base holds no
// renderers and does nothing.
#pragma once

class RendererScene
{
public:
    RendererScene() = default;
    virtual ~RendererScene() {}
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // Sends became-invisible notifications to renderers seen last frame and
    // not in this one, shifts each renderer's visibility bits and applies
    // pending scene changes.
    virtual void NotifyInvisible() {}
    // Clears the intermediate renderers of this frame.
    virtual void ClearIntermediateRenderers() {}
    // Runs the update callbacks of every renderer type before culling.
    virtual void UpdateRenderersBeforeCulling() {}
};

// The installed scene, or null. The slot does not own it. Main thread.
RendererScene* GetRendererScenePtr();
void SetRendererScene(RendererScene* scene);
