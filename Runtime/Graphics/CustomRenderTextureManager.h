// The custom render textures as the player loop reaches them. The texture
// subsystem installs its manager into the slot; until then the slot is empty
// and nothing is updated. This base holds no textures.
#pragma once

class CustomRenderTextureManager
{
public:
    CustomRenderTextureManager() = default;
    virtual ~CustomRenderTextureManager() {}
    CustomRenderTextureManager(const CustomRenderTextureManager&) = delete;
    CustomRenderTextureManager& operator=(const CustomRenderTextureManager&) = delete;

    // Updates the custom render textures due in this frame.
    virtual void UpdateForFrame() {}
};

// The installed manager, or null. The slot does not own it. Main thread.
CustomRenderTextureManager* GetCustomRenderTextureManagerPtr();
void SetCustomRenderTextureManager(CustomRenderTextureManager* manager);
