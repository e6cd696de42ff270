// The Metal back end's render surfaces: colour and depth surfaces with their
// main textures, the single-sample resolve textures of multisampled
// surfaces, the separate stencil texture of depth format 2, memoryless
// storage, placeholders (creation flag 0x40) that never get textures, and
// the display surfaces the shell wraps around its drawables.
//
// Surfaces are allocated zeroed by the device, so the records hold plain
// retained pointers (null: none). Surface operations run on the thread that
// executes device commands.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalFormats.h"

#include <cstddef>
#include <cstdint>

class GfxDevice;

struct RenderSurfaceMetal : RenderSurfaceBase
{
    // TextureDimension; 0 reads as 2D.
    int32_t dimension;
    // GfxDevice::SetSurfaceFlags; kMetalSurfaceFlagResolve renders
    // single-sampled.
    int32_t surfaceFlags;
    mtl::Texture* mainTexture;
    // Colour surfaces: the resolve texture; depth surfaces: the stencil
    // texture.
    mtl::Texture* secondTexture;
    // Colour surfaces: the display surface whose next drawable supplies the
    // main texture when a pass begins (Runtime code keeps it opaque).
    void* drawableSource;

    mtl::Texture* ResolveTexture() const { return colorSurface ? secondTexture : nullptr; }
    mtl::Texture* StencilTexture() const { return colorSurface ? nullptr : secondTexture; }
};

struct RenderSurfaceMetalDepth : RenderSurfaceMetal
{
    // 0 none, 1 depth only, 2 depth and stencil.
    int32_t depthFormat;
    mtl::Texture* depthResolveTexture;
    mtl::Texture* stencilResolveTexture;
};

// GfxDevice::RenderSurfaceStructMemorySize: the colour record is the smaller.
size_t GetMetalSurfaceStructSize(bool colorSurface);

// What the device supports that surfaces depend on.
struct MetalSurfaceSupport
{
    // Memoryless render targets (system version 10 or later).
    bool memoryless = false;
    // Resolving multisampled depth and stencil in the pass.
    bool depthResolve = false;
};

// The device's answers, from the Metal section of the capabilities.
MetalSurfaceSupport GetMetalSurfaceSupport();

// Always succeeds; a missing or placeholder surface gets no texture.
bool CreateMetalColorSurface(mtl::Device* device, const MetalSurfaceSupport& support, RenderSurfaceMetal* surface,
                             int renderTextureFormat);
// Always succeeds; depth format 0 makes no depth texture.
bool CreateMetalDepthSurface(mtl::Device* device, const MetalSurfaceSupport& support, RenderSurfaceMetal* surface,
                             int depthFormat);
// For devices without depth resolve: remembers the depth format and, for a
// non-placeholder surface with the resolve flag, makes single-sample depth
// (and, for format 2, stencil) resolve textures.
void CreateMetalDepthResolveTextures(mtl::Device* device, const MetalSurfaceSupport& support,
                                     RenderSurfaceMetal* surface, int depthFormat);
// Releases the main texture, the resolve or stencil texture and a depth
// surface's resolve textures.
void ReleaseMetalSurfaceTextures(RenderSurfaceMetal* surface);
// Removes the surface's texture record, then releases its textures.
void DestroyMetalSurface(RenderSurfaceMetal* surface);

// Clears the surface flags of the active multisampled targets that are not
// at the same place in the new set (all: every one of them).
void ResetMetalSurfaceFlags(RenderSurfaceMetal* const* activeColors, int activeColorCount,
                            RenderSurfaceMetal* activeDepth, RenderSurfaceMetal* const* newColors, int newColorCount,
                            RenderSurfaceMetal* newDepth, bool all);

// The pipeline's view of a surface: the main texture's pixel format, and the
// stencil texture's for depth surfaces; invalid for missing or placeholder
// surfaces.
mtl::PixelFormat GetMetalSurfacePixelFormat(const RenderSurfaceMetal* surface);
mtl::PixelFormat GetMetalSurfaceStencilPixelFormat(const RenderSurfaceMetal* surface);

// The display shell's calls.
// Registers texture under the surface's id, or under a new id when the
// surface has none and a texture is given; answers the id (0 for neither).
TextureID RegisterDisplayTexture(GfxDevice& device, TextureID surfaceID, mtl::Texture* texture);

struct MetalDisplaySurfaceDesc
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;
    bool backBuffer = false;
};

// Makes (through the device's allocation) or resets a display surface and the
// real surface behind it: placeholders with flag 0x40, else the id, flags,
// dimension and size given, memoryless load and store actions where asked and
// supported, and at most four samples (0 counting as 1).
RenderSurfaceMetal* CreateDisplayRenderSurface(GfxDevice& device, const MetalSurfaceSupport& support,
                                               RenderSurfaceMetal* surface, bool colorSurface, int dimension,
                                               TextureID id, uint32_t creationFlags,
                                               const MetalDisplaySurfaceDesc& desc);

// The process-wide placeholder surfaces that stand for the back buffer before
// the display installs its own.
RenderSurfaceMetal* GetMetalPlaceholderSurface(bool colorSurface);
