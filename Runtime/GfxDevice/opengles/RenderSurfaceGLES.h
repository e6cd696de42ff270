// The OpenGL ES device's render surfaces: the record behind every colour and
// depth surface, and the description the shell hands over for the surfaces
// that wrap its display framebuffer. The operations on them (storage,
// sharing, resolves, readbacks, grabs, uploads) are members of the device,
// defined in RenderSurfaceGLES.cpp.
//
// A surface's GL objects are either a texture (the record of its TextureID
// in the texture id map) or a renderbuffer, and are shared by every surface
// registered under another TextureID for them: one reference count, changed
// atomically, decides when they are deleted. GL thread only otherwise.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"

#include <cstdint>

// Surface flag bits this back end reads.
enum RenderSurfaceFlagsGLES : uint32_t
{
    kSurfaceMipsGLES = 0x2,
    kSurfaceSRGBGLES = 0x4,
    kSurfaceShadowCompareGLES = 0x8,
    // The surface has no storage of its own: it was made as a placeholder,
    // or the platform could not create its storage (kSurfaceCreateFailed).
    kSurfaceNoStorageGLES = 0x40,
    // Mip levels are generated after the surface was rendered to.
    kSurfaceAutoMipsGLES = 0x80,
    kSurfaceMultiviewGLES = 0x200,
};

// Depth formats of depth surfaces: 0 none, 1 depth, 2 depth and stencil.
enum DepthFormatGLES : int32_t
{
    kDepthFormatNoneGLES = 0,
    kDepthFormatDepthGLES = 1,
    kDepthFormatDepthStencilGLES = 2,
};

// Zeroed when allocated (GfxDevice::AllocRenderSurface); copied whole by
// CopyRenderSurfaceDesc.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    // TextureDimension; 0 reads as 2D.
    int32_t dimension;
    // Shared by every surface over the same GL objects; null until the
    // surface is set up.
    int32_t* sharedCount;
    // The GL renderbuffer (a multisampled surface renders into it and
    // resolves into its texture); 0 or 0xFFFFFFFF: none.
    uint32_t renderbuffer;
    uint32_t stencilRenderbuffer;
};

// What the shell knows of a display surface.
struct DisplaySurfaceDescGLES
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;
    bool backBuffer = false;
};

inline bool HasRenderbufferGLES(uint32_t name)
{
    return name != 0 && name != 0xFFFFFFFFu;
}

// The graphics format of a colour surface's render-texture format (the sRGB
// member with sRGB set), or of a depth surface's depth format; 0 for none.
int GetColorSurfaceGraphicsFormatGLES(int renderTextureFormat, bool srgb);
int GetDepthSurfaceGraphicsFormatGLES(int depthFormat);

class GfxDevice;
class GfxDeviceGLES;

// A display surface record: TextureID 0, one sample, no storage of its own,
// 2D, load and store actions 0, the description's size and back-buffer flag;
// a shared count is given when it has none.
void InitDisplaySurfaceRecord(RenderSurfaceGLES& surface, bool colorSurface, const DisplaySurfaceDescGLES& desc);
// A new surface of device (AllocRenderSurface) made a display surface.
RenderSurfaceGLES* CreateDisplaySurfaceGLES(GfxDevice& device, bool colorSurface,
                                            const DisplaySurfaceDescGLES& desc);
// Fills surface (a new one when null) around the display's GL objects. A
// format of 0x1000 and above is a GL internal format. With the no-storage
// flag it is CreateDisplaySurfaceGLES. Answers the surface.
RenderSurfaceGLES* SetupDisplaySurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool colorSurface,
                                           int dimension, TextureID texture, uint32_t renderbuffer, int format,
                                           uint32_t flags, const DisplaySurfaceDescGLES& desc);
// Records the GL texture name under the surface's TextureID (a new id when
// the surface has none); answers the id, 0 when there is nothing to do.
TextureID RegisterSystemTextureGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface, uint32_t textureName,
                                    const DisplaySurfaceDescGLES& desc);
