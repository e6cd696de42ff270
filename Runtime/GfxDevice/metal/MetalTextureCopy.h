// Texture copies and mip generation of the Metal back end: blit-encoder work
// between render passes. Copies between pixel formats either go through a
// view of the destination in the source's format (direct) or, for whole
// levels into a colour-renderable destination, through the final blit shader.
//
// Runs on the thread that executes device commands.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include <cstdint>

struct RenderSurfaceMetal;

// Draws one whole source level onto one whole destination level with the
// final blit shader (format-converting copies). The device installs it; a
// copy that needs it while none is installed copies nothing.
typedef void (*MetalShaderCopyFunction)(void* user, mtl::Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                                        mtl::Texture* destination, uint32_t destinationSlice, uint32_t destinationLevel);

// What a copy works on: the command context, the device's render-pass-open
// flag (cleared: the next draw opens a new pass) and the shader copy.
struct MetalCopyTarget
{
    MetalCommandContext& context;
    bool& renderPassOpen;
    MetalShaderCopyFunction shaderCopy = nullptr;
    void* shaderCopyUser = nullptr;
};

struct MetalCopyRegionArgs
{
    uint32_t sourceElement = 0, sourceMip = 0, sourceX = 0, sourceY = 0, sourceZ = 0;
    uint32_t destinationElement = 0, destinationMip = 0, destinationX = 0, destinationY = 0, destinationZ = 0;
    uint32_t elementCount = 1, mipCount = 1;
    uint32_t width = 0, height = 0, depth = 1;
};

// The PVRTC pixel formats (160 to 167) refuse partial copies.
bool IsMetalPVRTCPixelFormat(mtl::PixelFormat format);

// Copies elements and levels from the pair's source to its destination: the
// render encoder is ended first; partial regions of PVRTC textures are
// refused with the console message; element and mip counts are clamped to
// both textures.
void CopyMetalTextureRegion(const MetalCopyTarget& target, const MetalCopyPair& pair, const MetalCopyRegionArgs& args);

// GfxDevice::CopyTexture in its three forms.
void CopyMetalTexture(const MetalCopyTarget& target, TextureID source, TextureID destination);
void CopyMetalTextureElement(const MetalCopyTarget& target, TextureID source, int sourceElement, int sourceMip,
                             TextureID destination, int destinationElement, int destinationMip);
void CopyMetalTextureSubRegion(const MetalCopyTarget& target, TextureID source, int sourceElement, int sourceMip,
                               int sourceX, int sourceY, int width, int height, TextureID destination,
                               int destinationElement, int destinationMip, int destinationX, int destinationY);

// GfxDevice::GenerateMips for a surface that asks for mipmaps and has a main
// texture: ends the render encoder and generates the chain on a blit encoder.
void GenerateMetalSurfaceMips(const MetalCopyTarget& target, const RenderSurfaceMetal* surface);
// The same for a texture record's texture (GfxDevice::GenerateMips by id).
void GenerateMetalTextureMips(const MetalCopyTarget& target, TextureID texture);
