// RenderTexture (ClassID 84): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Graphics/Texture.h"

struct RenderTargetSetup;
struct RenderSurfaceBase;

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

    // Binds texture (null: the back buffer) as the render target and answers
    // true. A texture without surfaces binds the back buffer. flags: bit 0
    // keeps the viewport, bits 2 and 3 do not load the colour and depth
    // contents, bits 4 and 5 pass on to the device (0x20: no resolve of the
    // targets left), bit 6 resolves the bound targets even when bound again.
    // Ends with the projection flipped for a render texture whose
    // description asks for it. Main thread.
    static bool SetActive(RenderTexture* texture, int mipLevel, int face, int depthSlice, uint32_t flags);
    // The same for count colour surfaces (null: the back buffer's), a depth
    // surface (null: the back buffer's) and the textures they belong to; the
    // first texture decides the mip levels and the flip.
    static bool SetActive(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                          RenderTexture* const* textures, int mipLevel, int face, int depthSlice, uint32_t flags);
    // The texture whose colour surface is bound at index (without one there,
    // the one whose depth surface is bound); null for the back buffer and
    // surfaces no texture registered.
    static RenderTexture* GetActive(int index);
    // The map from a surface to its texture that GetActive reads.
    static void RegisterSurface(const RenderSurfaceBase* surface, RenderTexture* texture);
    static void UnregisterSurface(const RenderSurfaceBase* surface);
    static RenderTexture* FindBySurface(const RenderSurfaceBase* surface);

    // ---- The description the temporary pool applies ----------------------------
    // Copies the whole descriptor into a texture that has no surfaces yet;
    // a texture with surfaces logs the error and keeps its description.
    void SetRenderTextureDesc(const RenderTextureDescriptor& desc);
    const RenderTextureDescriptor& GetRenderTextureDesc() const { return m_Desc; }
    int GetWidth() const { return m_Desc.width; }
    int GetHeight() const { return m_Desc.height; }
    int GetDataWidth() const override { return m_Desc.width; }
    int GetDataHeight() const override { return m_Desc.height; }
    int GetDimension() const override { return m_Desc.dimension; }
    // Sets or clears one flag bit of the description (RenderTextureDescriptorFlags).
    void SetDescFlag(int32_t flag, bool on) { m_Desc.flags = on ? (m_Desc.flags | flag) : (m_Desc.flags & ~flag); }

    // Whether the texture's colour or depth surface exists. Surfaces are made
    // by the render-target code, which does not exist yet: none has any.
    bool HasColorOrDepthSurface() const { return false; }
    // Resolves the multisampled colour surface into the resolved one.
    void ResolveAntiAliasedSurface();

    // Stores the vertical flip in the sign of the vertical texel size; with
    // the OpenGL texture-coordinate convention nothing changes.
    void SetFlippedState(bool flipped);
    bool IsFlipped() const { return m_TexelSizeY < 0.0f; }

private:
    RenderTextureDescriptor m_Desc;
};

// What RenderTexture::SetActive does: the render-target code installs it once
// render textures have surfaces; unfilled (or null), no target changes. Main
// thread, at start-up.
typedef void (*RenderTextureActivator)(RenderTexture* texture, int mipLevel, int face, uint32_t flags);
void SetRenderTextureActivator(RenderTextureActivator activator);
typedef void (*RenderTextureSetupActivator)(const RenderTargetSetup& setup, RenderTexture* const* textures,
                                            uint32_t flags);
void SetRenderTextureSetupActivator(RenderTextureSetupActivator activator);
// The activator that binds through the device (the five-argument
// RenderTexture::SetActive at depth slice 0); the player's graphics start-up
// installs it.
void ActivateRenderTextureOnDevice(RenderTexture* texture, int mipLevel, int face, uint32_t flags);
