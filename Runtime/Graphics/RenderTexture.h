// RenderTexture (ClassID 84): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Graphics/Texture.h"

struct RenderTargetSetup;

class RenderTexture : public Texture
{
    DOROD_DECLARE_OBJECT(RenderTexture, Texture)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    RenderTexture(MemLabel label, ObjectCreationMode mode);

    // Makes texture (null: the back buffer) the active render target at the
    // given mip level and cube face (-1: none), through the installed
    // activator; without one nothing changes. Main thread.
    static void SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags);
    // Makes setup the active render targets; textures[i] is the render
    // texture behind colour surface i (null for the screen). Through the
    // installed setup activator; without one the setup is bound on the
    // device directly and the viewport covers its first surface at the mip
    // level. Main thread.
    static void SetActiveSetup(const RenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags);
};

// What RenderTexture::SetActive does: the render-target code installs it once
// render textures have surfaces; unfilled (or null), no target changes. Main
// thread, at start-up.
typedef void (*RenderTextureActivator)(RenderTexture* texture, int mipLevel, int face, uint32_t flags);
void SetRenderTextureActivator(RenderTextureActivator activator);
typedef void (*RenderTextureSetupActivator)(const RenderTargetSetup& setup, RenderTexture* const* textures,
                                            uint32_t flags);
void SetRenderTextureSetupActivator(RenderTextureSetupActivator activator);
