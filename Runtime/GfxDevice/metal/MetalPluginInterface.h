// The Metal objects native rendering plug-ins draw with inside the engine's
// frame: a table of nine functions published in the plug-in interface
// registry under a fixed identifier. Every object result is autoreleased;
// plug-ins must not release it. Entries 2 to 6 need the Metal device to
// exist (they answer null before). Called on the thread that executes device
// commands; no locks.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

namespace mtl
{
class Bundle;
}

constexpr uint64_t kMetalPluginInterfaceGUIDHigh = 0x992C8EAEA95811E5ull;
constexpr uint64_t kMetalPluginInterfaceGUIDLow = 0x9A62C4B5B9876117ull;

struct MetalPluginInterface
{
    const mtl::Bundle* (*GetMetalBundle)();
    mtl::Device* (*GetMetalDevice)();
    // The command buffer being filled, or null.
    mtl::CommandBuffer* (*GetCurrentCommandBuffer)();
    // The open render encoder, or null between passes.
    mtl::RenderCommandEncoder* (*GetCurrentCommandEncoder)();
    // Closes the open render pass, if any.
    void (*EndCurrentCommandEncoder)();
    // The real surface behind a render-buffer handle (the client's proxy).
    RenderSurfaceBase* (*GetRenderSurfaceFromHandle)(RenderSurfaceBase* handle);
    // The surface's main texture.
    mtl::Texture* (*GetTextureFromRenderSurface)(RenderSurfaceBase* surface);
    // A colour surface's resolve texture (null when not multisampled); null
    // for depth surfaces.
    mtl::Texture* (*GetResolvedTextureFromRenderSurface)(RenderSurfaceBase* surface);
    // A depth surface's stencil texture (null without stencil); null for
    // colour surfaces.
    mtl::Texture* (*GetStencilTextureFromRenderSurface)(RenderSurfaceBase* surface);
};

// Fills the table and registers it under the identifier. Runs once at engine
// start (from the runtime initialisers), whatever graphics API is chosen.
void RegisterMetalPluginInterface();
const MetalPluginInterface& GetMetalPluginInterface();
