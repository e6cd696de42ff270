/*
 * Hands native plug-ins the Metal objects of the running device through one constant table of
 * function pointers. A start-up hook puts the table in the plug-in registry. The device is looked
 * up again on each call that needs it, so registering needs no device. Metal objects taken from
 * the device or a surface pass through PluginAutoreleased on their way out.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// Retain comes first so that the pool's later release is balanced. Autorelease alone would give
// away a reference the engine still owns. Null passes through.
template <class T>
T* PluginAutoreleased(T* object)
{
    if (object != nullptr)
    {
        object->Retain();
        object->Autorelease();
    }
    return object;
}

GfxDeviceMetal* GetPluginMetalDevice()
{
    GfxDevice* device = GetRealGfxDevice();
    // The renderer check is what makes the static_cast below valid, since that cast checks nothing
    // at run time.
    if (device == nullptr || device->GetRenderer() != kGfxRendererMetal)
        return nullptr;
    return static_cast<GfxDeviceMetal*>(device);
}

const mtl::Bundle* PluginGetMetalBundle()
{
    return DorodGetMetalBundle();
}

mtl::Device* PluginGetMetalDevice()
{
    return GetPluginMetalDevice() != nullptr ? PluginAutoreleased(GetMetalDevice()) : nullptr;
}

mtl::CommandBuffer* PluginGetCurrentCommandBuffer()
{
    GfxDeviceMetal* device = GetPluginMetalDevice();
    return device != nullptr ? PluginAutoreleased(device->GetCommandContext().GetCommandBuffer()) : nullptr;
}

mtl::RenderCommandEncoder* PluginGetCurrentCommandEncoder()
{
    GfxDeviceMetal* device = GetPluginMetalDevice();
    return device != nullptr ? PluginAutoreleased(device->GetCommandContext().GetRenderEncoder()) : nullptr;
}

void PluginEndCurrentCommandEncoder()
{
    if (GfxDeviceMetal* device = GetPluginMetalDevice())
        device->CloseRenderPass();
}

// The handle is resolved by the device of GetGfxDevice(), while the Metal check asks the real
// device; the two can differ.
RenderSurfaceBase* PluginGetRenderSurfaceFromHandle(RenderSurfaceBase* handle)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || handle == nullptr || GetPluginMetalDevice() == nullptr)
        return nullptr;
    return device->GetRealRenderSurface(handle);
}

mtl::Texture* PluginGetTextureFromRenderSurface(RenderSurfaceBase* surface)
{
    // The cast is unchecked: pass a surface answered by PluginGetRenderSurfaceFromHandle, not the
    // handle itself.
    return surface != nullptr ? PluginAutoreleased(static_cast<RenderSurfaceMetal*>(surface)->mainTexture) : nullptr;
}

mtl::Texture* PluginGetResolvedTextureFromRenderSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? PluginAutoreleased(static_cast<RenderSurfaceMetal*>(surface)->ResolveTexture())
                              : nullptr;
}

mtl::Texture* PluginGetStencilTextureFromRenderSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? PluginAutoreleased(static_cast<RenderSurfaceMetal*>(surface)->StencilTexture())
                              : nullptr;
}

// Initialised by position, so the order must match the struct's fields. The three texture getters
// share a signature, and swapping them would still compile.
const MetalPluginInterface s_MetalPluginInterface = {
    &PluginGetMetalBundle,
    &PluginGetMetalDevice,
    &PluginGetCurrentCommandBuffer,
    &PluginGetCurrentCommandEncoder,
    &PluginEndCurrentCommandEncoder,
    &PluginGetRenderSurfaceFromHandle,
    &PluginGetTextureFromRenderSurface,
    &PluginGetResolvedTextureFromRenderSurface,
    &PluginGetStencilTextureFromRenderSurface,
};

void RegisterMetalPluginInterfaceAtStart(void*)
{
    RegisterMetalPluginInterface();
}

RegisterRuntimeInitializeAndCleanup s_MetalPluginInterfaceRegistration(&RegisterMetalPluginInterfaceAtStart, nullptr,
                                                                       0);
} // namespace

void RegisterMetalPluginInterface()
{
    // The cast only suits the registry's parameter type. The table is a const object and must not
    // be written through this pointer.
    GetPluginInterfaceTable()->AddInterfaceByWords(kMetalPluginInterfaceGUIDHigh, kMetalPluginInterfaceGUIDLow,
                                                   const_cast<MetalPluginInterface*>(&s_MetalPluginInterface));
}

const MetalPluginInterface& GetMetalPluginInterface()
{
    return s_MetalPluginInterface;
}
