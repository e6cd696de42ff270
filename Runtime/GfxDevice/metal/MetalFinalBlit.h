// The final blit: one slice and level of a texture drawn onto a render target
// with a full-screen quad, from a small shader compiled at run time. The shell
// puts the rendered image on the drawable with it when the sizes differ, and
// texture copies between formats draw through it.
//
// One process-wide record, made on first use; its objects are made anew when
// the Metal device changes. Used on the thread that executes device commands
// (or the main thread in direct mode).
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"

#include <cstdint>

class MetalFinalBlit
{
public:
    static MetalFinalBlit& Get();
    // Compiles the shader and makes the quad on first use, then builds the
    // "Final Blit" pipeline unless one exists for the destination's pixel
    // format. Records the destination. False without the vertex function.
    bool Prepare(mtl::Texture* destination);
    // Draws source (slice, level) onto the prepared destination (slice,
    // level); fit keeps the source's aspect ratio centred on opaque black.
    // Ends the context's open render encoder first and leaves none open.
    void Blit(MetalCommandContext& context, mtl::Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
              uint32_t destinationSlice, uint32_t destinationLevel, bool fit);
    // Blit of slice 0, level 0 of the id's texture, aspect-fitted.
    void BlitTextureID(MetalCommandContext& context, TextureID texture);

    mtl::RenderPipelineState* GetPipeline() const { return m_Pipeline.Get(); }
    // Drops every object (device destruction, tests).
    void Release();

private:
    bool MakeShaderObjects(mtl::Device* device);

    mtl::Ref<mtl::Function> m_VertexFunction;
    mtl::Ref<mtl::Function> m_FragmentFunction;
    mtl::Ref<mtl::Buffer> m_QuadVertices;
    mtl::Ref<mtl::Buffer> m_QuadIndices;
    mtl::Ref<mtl::RenderPipelineState> m_Pipeline;
    mtl::Ref<mtl::VertexDescriptor> m_VertexDescriptor;
    mtl::Ref<mtl::Texture> m_Destination;
};

// The shader copy of texture copies (MetalShaderCopyFunction) over the final
// blit; user is the MetalCommandContext.
void MetalFinalBlitShaderCopy(void* user, mtl::Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                              mtl::Texture* destination, uint32_t destinationSlice, uint32_t destinationLevel);
