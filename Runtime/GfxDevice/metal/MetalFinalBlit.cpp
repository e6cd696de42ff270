/*
 * Draws one texture onto another through a quad and a small shader compiled from the string below.
 * Prepare makes the device objects, keeps one pipeline for the destination's pixel format and
 * remembers the destination; Blit then takes both from the object, so Prepare has to run before
 * Blit whenever the target changes. Failures along the way leave null references, which Prepare
 * tests to decide what to rebuild and Blit tests before it draws. The copy callback at the end
 * runs both steps for one slice and level, stretching instead of fitting.
 */
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"

#include "Runtime/GfxDevice/FitRectKeepingRatio.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalProgramData.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <string>

namespace
{
const char kFinalBlitSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct BlitVertexInput { float4 pos [[attribute(0)]]; };\n"
    "struct BlitStageData { float4 pos [[position]]; float2 uv; };\n"
    "struct BlitFragmentOutput { half4 color [[color(0)]]; };\n"
    "vertex BlitStageData vprog(BlitVertexInput input [[stage_in]])\n"
    "{\n"
    "    BlitStageData out;\n"
    "    out.pos = float4(input.pos.xy, 0.0, 1.0);\n"
    "    out.uv = input.pos.zw;\n"
    "    return out;\n"
    "}\n"
    "constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);\n"
    "fragment BlitFragmentOutput fshader(BlitStageData input [[stage_in]], texture2d<half> tex [[texture(0)]])\n"
    "{\n"
    "    BlitFragmentOutput out;\n"
    "    out.color = tex.sample(blitSampler, input.uv);\n"
    "    return out;\n"
    "}\n";

// Each vertex is x, y, u, v. Clip space has y pointing up while texture rows run downwards, so the
// top left corner (-1, 1) takes uv (0, 0) and the bottom left (-1, -1) takes (0, 1); swapping the
// v values would turn the image upside down.
const float kFinalBlitQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
const uint16_t kFinalBlitIndices[6] = {0, 1, 2, 2, 3, 0};
constexpr uint32_t kFinalBlitVertexFormatFloat4 = 31;
} // namespace

MetalFinalBlit& MetalFinalBlit::Get()
{
    // Held through a pointer that is not deleted here, so no static destructor releases Metal
    // references at process exit.
    static MetalFinalBlit* s_FinalBlit = new MetalFinalBlit();
    return *s_FinalBlit;
}

void MetalFinalBlit::Release()
{
    // A null vertex function is what makes the next Prepare build everything again, and a null
    // destination makes Blit return at once until then.
    m_VertexFunction = nullptr;
    m_FragmentFunction = nullptr;
    m_QuadVertices = nullptr;
    m_QuadIndices = nullptr;
    m_Pipeline = nullptr;
    m_VertexDescriptor = nullptr;
    m_Destination = nullptr;
}

bool MetalFinalBlit::MakeShaderObjects(mtl::Device* device)
{
    // If compilation fails, the members stay null as Release left them, and the next Prepare tries
    // again.
    mtl::Ref<mtl::Library> library =
        CreateMetalLibraryFromSource(device, kFinalBlitSource, std::strlen(kFinalBlitSource), true, kMetalNoRemapKey);
    if (!library)
        return false;
    m_VertexFunction = library->NewFunctionWithName("vprog");
    m_FragmentFunction = library->NewFunctionWithName("fshader");
    m_QuadVertices = device->NewBuffer(kFinalBlitQuad, sizeof kFinalBlitQuad, 0);
    m_QuadIndices = device->NewBuffer(kFinalBlitIndices, sizeof kFinalBlitIndices, 0);
    m_VertexDescriptor = NewMetalDescriptor<mtl::VertexDescriptor>(kMetalClassVertexDescriptor);
    if (m_VertexDescriptor)
    {
        mtl::VertexAttributeDescriptor* position = m_VertexDescriptor->Attribute(0);
        position->format = kFinalBlitVertexFormatFloat4;
        position->offset = 0;
        position->bufferIndex = 0;
        mtl::VertexBufferLayoutDescriptor* layout = m_VertexDescriptor->Layout(0);
        // Four floats of 4 bytes per vertex, matching the rows of kFinalBlitQuad and the float4 at
        // attribute 0 in the shader.
        layout->stride = 16;
        layout->stepFunction = 1;
        layout->stepRate = 1;
    }
    return true;
}

bool MetalFinalBlit::Prepare(mtl::Texture* destination)
{
    mtl::Device* device = GetMetalDevice();
    if (device == nullptr || destination == nullptr)
        return false;
    // A new device (or none made yet) starts from fresh objects.
    if (!m_VertexFunction || m_VertexFunction->GetDevice() != device)
    {
        Release();
        MakeShaderObjects(device);
    }
    // The remembered destination stands for the format the pipeline was built for, since both are
    // updated together. A pipeline that failed to build is null, so it is tried again on the next
    // call.
    if (m_Pipeline && m_Destination && m_Destination->GetPixelFormat() == destination->GetPixelFormat())
    {
        // Same format does not mean same texture: without this, Blit would draw onto the previous
        // target.
        m_Destination = destination;
        return bool(m_VertexFunction);
    }
    // Dropped before the new one is built, so a failure leaves no pipeline rather than one for the
    // wrong format.
    m_Pipeline = nullptr;
    mtl::Ref<mtl::RenderPipelineDescriptor> descriptor =
        NewMetalDescriptor<mtl::RenderPipelineDescriptor>(kMetalClassRenderPipelineDescriptor);
    if (descriptor && m_VertexFunction)
    {
        // Blit's pass has a single colour attachment, and Metal wants the pipeline's attachment
        // formats to agree with the pass.
        descriptor->depthAttachmentPixelFormat = mtl::kPixelFormatInvalid;
        descriptor->stencilAttachmentPixelFormat = mtl::kPixelFormatInvalid;
        descriptor->sampleCount = 1;
        descriptor->ColorAttachment(0)->pixelFormat = destination->GetPixelFormat();
        descriptor->ColorAttachment(0)->blendingEnabled = false;
        descriptor->vertexFunction = m_VertexFunction;
        descriptor->fragmentFunction = m_FragmentFunction;
        descriptor->vertexDescriptor = m_VertexDescriptor;
        descriptor->label = "Final Blit";
        mtl::Ref<mtl::Error> error;
        m_Pipeline = device->NewRenderPipelineState(descriptor.Get(), &error);
        if (error)
        {
            const std::string text = "Metal: Error creating pipeline state: " + error->LocalizedDescription() + "\n" +
                                     error->LocalizedFailureReason() + "\n";
            ConsolePrintf("%s", text.c_str());
        }
    }
    m_Destination = destination;
    // True vouches for the vertex function only; the pipeline may still be null, and Blit checks
    // it separately.
    return bool(m_VertexFunction);
}

void MetalFinalBlit::Blit(MetalCommandContext& context, mtl::Texture* source, uint32_t sourceSlice,
                          uint32_t sourceLevel, uint32_t destinationSlice, uint32_t destinationLevel, bool fit)
{
    mtl::Texture* destination = m_Destination.Get();
    if (source == nullptr || destination == nullptr)
        return;
    mtl::Ref<mtl::Texture> view;
    // The shader samples a plain 2D texture and its sampler has no mip filter, so it reads level
    // 0. Any other slice, level or texture type has to be presented as a one-level, one-slice 2D
    // view.
    if (sourceSlice != 0 || sourceLevel != 0 || source->GetTextureType() != mtl::kTextureType2D)
    {
        if (!GetGraphicsCapsMetal().hasTextureViewLevelsSlices)
        {
            ConsolePrintf("Metal: device doesn't support creating texture view with specific slice and level, "
                          "skipping blit\n");
            return;
        }
        view = source->NewTextureView(source->GetPixelFormat(), mtl::kTextureType2D, mtl::Range{sourceLevel, 1},
                                      mtl::Range{sourceSlice, 1});
        if (!view)
            return;
        // From here on the width and height are those of the chosen level, which the fit below
        // relies on. The local reference keeps the view alive until the draw is recorded.
        source = view.Get();
    }
    // A Metal command buffer can have only one encoder open at a time.
    if (context.GetRenderEncoder() != nullptr || context.GetParallelRenderEncoder() != nullptr)
        context.EndRenderEncoder();

    const int32_t width = int32_t(destination->LevelWidth(destinationLevel));
    const int32_t height = int32_t(destination->LevelHeight(destinationLevel));
    FittedRect rect;
    bool needsViewport = false;
    if (fit)
    {
        rect = FitRectWithAspect(int32_t(source->Width()), int32_t(source->Height()), width, height);
        // Equal sizes mean the image covers the whole level. A 40x30 source on a 160x90 level
        // gives 120x90, so bars remain and a viewport is needed.
        needsViewport = rect.width != width || rect.height != height;
    }
    mtl::Ref<mtl::RenderPassDescriptor> pass =
        NewMetalDescriptor<mtl::RenderPassDescriptor>(kMetalClassRenderPassDescriptor);
    if (!pass)
        return;
    mtl::RenderPassColorAttachmentDescriptor* color = pass->ColorAttachment(0);
    color->texture = destination;
    color->slice = destinationSlice;
    color->level = destinationLevel;
    // The clear colours the bars the quad does not reach. With full coverage the quad overwrites
    // each pixel, so the old contents need not be loaded.
    color->loadAction = needsViewport ? mtl::kLoadActionClear : mtl::kLoadActionDontCare;
    color->clearColor = mtl::ClearColor{0, 0, 0, 1};
    color->storeAction = mtl::kStoreActionStore;
    mtl::RenderCommandEncoder* encoder = context.BeginRenderEncoder(pass.Get(), false);
    if (encoder == nullptr)
        return;
    // A new encoder's viewport already covers the whole attachment, so it is narrowed only when
    // there are bars.
    if (needsViewport)
        encoder->SetViewport(mtl::Viewport{double(rect.x), double(rect.y), double(rect.width), double(rect.height),
                                           0.0, 1.0});
    if (m_Pipeline)
        encoder->SetRenderPipelineState(m_Pipeline.Get());
    encoder->SetCullMode(0);
    encoder->SetVertexBuffer(m_QuadVertices.Get(), 0, 0);
    encoder->SetFragmentTexture(source, 0);
    if (m_Pipeline)
        encoder->DrawIndexedPrimitives(mtl::kPrimitiveTypeTriangle, 6, mtl::kIndexTypeUInt16, m_QuadIndices.Get(), 0);
    context.EndRenderEncoder();
}

void MetalFinalBlit::BlitTextureID(MetalCommandContext& context, TextureID texture)
{
    mtl::Texture* source = GetMetalTexture(texture);
    if (source != nullptr)
        Blit(context, source, 0, 0, 0, 0, true);
}

void MetalFinalBlitShaderCopy(void* user, mtl::Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                              mtl::Texture* destination, uint32_t destinationSlice, uint32_t destinationLevel)
{
    MetalCommandContext* context = static_cast<MetalCommandContext*>(user);
    MetalFinalBlit& blit = MetalFinalBlit::Get();
    // The context is tested first, so a null one leaves the prepared destination untouched.
    if (context == nullptr || !blit.Prepare(destination))
        return;
    blit.Blit(*context, source, sourceSlice, sourceLevel, destinationSlice, destinationLevel, false);
}
