// Reading rendered pixels back from the Metal back end's render targets:
// screenshots of the back buffer, readback of a rectangle of the active
// target into an engine image, and grabs of the active target into a render
// texture. CPU reads end the render pass, commit the command buffer and wait
// for the GPU; a grab between textures of one pixel format stays on the GPU
// as a single blit.
//
// Runs on the thread that executes device commands.
#pragma once

#include "Runtime/GfxDevice/metal/MetalTextureCopy.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Graphics/Image.h"

// The texture format pixels of a Metal pixel format read as: RGBA8 (70, 71)
// as 4, RGBA16Float as 17, RGBA32Float as 20, anything else as 14 (BGRA).
TextureFormat GetMetalReadbackTextureFormat(mtl::PixelFormat format);
// The texture format whose bytes a texture of the pixel format holds, for
// writing converted pixels into it; 0 when no image format matches.
TextureFormat GetMetalUploadTextureFormat(mtl::PixelFormat format);

// The device state a read or grab works on: the command context, the
// render-pass-open flag, colour target 0 and the depth target of the active
// setup, the active cube face (-1: none) and the device's invert-projection
// flag (set: rows count from the top).
struct MetalReadbackState
{
    MetalCopyTarget copy;
    RenderSurfaceMetal* color = nullptr;
    RenderSurfaceMetal* depth = nullptr;
    int cubeFace = -1;
    bool invertProjection = false;
};

// Marks colour target 0 and the depth target to load and store, so that the
// pass that follows keeps the current contents.
void KeepMetalActiveTargetContents(const MetalReadbackState& state);

// Reads the rectangle (x, y, width, height; y counted from the bottom unless
// the projection is inverted) of level 0 of the surface's resolve texture,
// else its main texture, into image (top row first, in the readback format).
// The render encoder is ended and the command buffer committed and waited
// for first. False, with the image untouched, when the rectangle leaves the
// texture and, with the console message, when the texture is
// framebuffer-only.
bool ReadMetalSurfacePixels(const MetalReadbackState& state, const RenderSurfaceMetal* surface, int x, int y,
                            int width, int height, Image& image);
// ReadMetalSurfacePixels, flipped to bottom row first and converted into the
// destination's format. False when the read failed.
bool ReadMetalSurfaceIntoImage(const MetalReadbackState& state, const ImageReference& destination,
                               const RenderSurfaceMetal* surface, int x, int y, int width, int height);

// GfxDevice::CaptureScreenshot from the back buffer's colour surface into a
// width x height RGBA32 buffer; the caller has made the back buffer the
// active target. Begins a new command buffer. False when nothing was read.
bool CaptureMetalScreenshot(const MetalReadbackState& state, const RenderSurfaceMetal* backBuffer, int x, int y,
                            int width, int height, uint8_t* rgba);

// GfxDevice::ReadbackImage from colour target 0 into image at (dx, dy): both
// rectangles must lie inside their images ("Reading pixels out of bounds of
// the current active render texture" otherwise); a memoryless target answers
// false silently, a framebuffer-only one false with its message.
bool ReadbackMetalImage(const MetalReadbackState& state, const ImageReference& image, int x, int y, int width,
                        int height, int dx, int dy);

// GfxDevice::GrabIntoRenderTexture from colour target 0 into the render
// texture's colour surface. The caller opens the render pass first; without
// an open render encoder nothing happens. Same pixel formats blit; a
// full-size grab at (0, 0) into a colour-renderable destination copies the
// texture; anything else reads on the CPU and writes the pixels converted
// into the destination's format.
void GrabMetalIntoRenderTexture(const MetalReadbackState& state, const RenderSurfaceMetal* destination, int x, int y,
                                int width, int height);
