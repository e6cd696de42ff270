// The Metal device's pipelines: the key of every draw, the render pipeline
// and depth-stencil caches, and the encoder settings sent only on change.
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalFormats.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// The cast is unchecked, so a surface passed here must be one of the Metal device's own. Null
// stays null, which PrepareDraw relies on when there is no depth target.
const RenderSurfaceMetal* AsMetalSurface(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceMetal*>(surface);
}

// When this holds, GetRenderPipelineState leaves the attachment's blend fields at the descriptor's
// defaults. The write mask counts too: source 1, destination 0 and mask 7 is not neutral, because
// the mask still has to reach the attachment.
bool IsNeutralBlend(const GfxBlendState& blend)
{
    return blend.srcBlend == 1 && blend.srcBlendAlpha == 1 && blend.dstBlend == 0 && blend.dstBlendAlpha == 0 &&
           blend.blendOp == 0 && blend.blendOpAlpha == 0 && blend.renderTargetWriteMask == 15;
}

// setDepthClipMode: exists on newer systems only; whether the encoder class
// answers it is asked once for the process.
bool MetalEncoderHasDepthClipMode()
{
    static const bool kHasDepthClipMode =
        mtl::ProtocolHasInstanceMethod("MTLRenderCommandEncoder", "setDepthClipMode:");
    return kHasDepthClipMode;
}

// Builds one face from the front or back half of the stencil state; the read and write masks are
// shared by both. A compare value of 0 gives null, as does a descriptor that cannot be created,
// and Metal runs no stencil test for a face left null.
mtl::Ref<mtl::StencilDescriptor> NewMetalStencilFace(const GfxStencilState& stencil, bool front)
{
    const uint8_t compare = front ? stencil.stencilFuncFront : stencil.stencilFuncBack;
    if (compare == 0)
        return nullptr;
    mtl::Ref<mtl::StencilDescriptor> face = NewMetalDescriptor<mtl::StencilDescriptor>(kMetalClassStencilDescriptor);
    if (!face)
        return nullptr;
    face->stencilCompareFunction = MetalStencilCompareFunction(compare);
    face->stencilFailureOperation =
        MetalStencilOperation(front ? stencil.stencilFailOpFront : stencil.stencilFailOpBack);
    face->depthFailureOperation =
        MetalStencilOperation(front ? stencil.stencilZFailOpFront : stencil.stencilZFailOpBack);
    face->depthStencilPassOperation =
        MetalStencilOperation(front ? stencil.stencilPassOpFront : stencil.stencilPassOpBack);
    face->readMask = stencil.readMask;
    face->writeMask = stencil.writeMask;
    return face;
}
} // namespace

// Closes the open pass first, because a command buffer can have one active encoder at a time. The
// state is invalidated after the new encoder begins: it inherits no settings from the previous
// one, so whatever was tracked as already sent no longer holds. If no encoder could be made, the
// pass counts as closed and null is returned.
mtl::RenderCommandEncoder* GfxDeviceMetal::OpenRenderEncoder(mtl::RenderPassDescriptor* descriptor)
{
    CloseRenderPass();
    mtl::RenderCommandEncoder* encoder = m_Context.BeginRenderEncoder(descriptor, false);
    m_RenderPassOpen = encoder != nullptr;
    InvalidateState();
    return encoder;
}

// Turns the active targets into a small index that fits the pipeline key. The member keeps the
// answer between draws, and -1 there means it must be worked out again, so a change of targets has
// to reset it.
int32_t GfxDeviceMetal::GetActiveFormatSetIndex()
{
    if (m_RenderTargetFormatSetIndex != -1)
        return m_RenderTargetFormatSetIndex;
    MetalTargetFormatSet set;
    // Clears unused colour slots and any padding, so that equal target setups give equal bytes in
    // the lookup below.
    std::memset(&set, 0, sizeof set);
    const int count = std::min<int>(m_ActiveTargets.colorCount, RenderTargetSetup::kMaxColorSurfaces);
    for (int i = 0; i < count; ++i)
        set.colorFormats[i] = uint16_t(GetMetalSurfacePixelFormat(AsMetalSurface(m_ActiveTargets.color[i])));
    set.colorCount = uint8_t(std::max(count, 0));
    const RenderSurfaceMetal* depth = AsMetalSurface(m_ActiveTargets.depth);
    set.depthFormat = uint16_t(GetMetalSurfacePixelFormat(depth));
    // A colour surface bound in the depth slot contributes no stencil format; the field stays
    // zero.
    if (depth != nullptr && !depth->colorSurface)
        set.stencilFormat = uint16_t(GetMetalSurfaceStencilPixelFormat(depth));
    // The count is taken from colour target 0 and stays 1 when there is none. A surface that
    // reports 0 samples is also raised to 1.
    uint32_t samples = 1;
    if (count > 0 && m_ActiveTargets.color[0] != nullptr)
    {
        const RenderSurfaceMetal* color = AsMetalSurface(m_ActiveTargets.color[0]);
        samples = uint32_t(std::max(color->samples, 1));
        // Without store-and-resolve a resolving surface renders single-sampled.
        if ((color->surfaceFlags & kMetalSurfaceFlagResolve) != 0 &&
            !GetGraphicsCapsMetal().hasStoreAndMultisampleResolve)
            samples = 1;
    }
    // The field is one byte wide, so the count is capped rather than allowed to wrap.
    set.sampleCount = uint8_t(std::min<uint32_t>(samples, 255));

    auto found = m_FormatSetIndices.find(set);
    if (found != m_FormatSetIndices.end())
        return m_RenderTargetFormatSetIndex = found->second;
    if (m_FormatSets.size() >= kMetalPipelineMaxFormatSets)
    {
        MetalConsolePrintf("too many distinct render target format sets (%zu); the draw is skipped\n",
                           m_FormatSets.size());
        // The member is still -1 here, so the next draw searches again instead of reusing a failed
        // answer.
        return -1;
    }
    // Indices follow the order of insertion and are stored inside cached pipeline keys. Removing
    // or reordering entries would make an old key refer to other formats.
    const int32_t index = int32_t(m_FormatSets.size());
    m_FormatSets.push_back(set);
    m_FormatSetIndices.emplace(set, index);
    return m_RenderTargetFormatSetIndex = index;
}

// Returns null for an index out of range; the sign is tested before the cast, which would turn -1
// into a huge number. The result points into m_FormatSets, so do not hold it while a new set may
// be added.
const MetalTargetFormatSet* GfxDeviceMetal::GetFormatSet(int32_t index) const
{
    return index >= 0 && size_t(index) < m_FormatSets.size() ? &m_FormatSets[size_t(index)] : nullptr;
}

// Builds the key from the bound state, gets the pipeline, then sends the encoder what has changed.
// It returns false, and the draw must be skipped, when there is no encoder, a stride is too large,
// or no format set or pipeline can be had. Nothing is set on the encoder before the pipeline is
// known, and setup is written on success alone.
bool GfxDeviceMetal::PrepareDraw(const VertexChannelsLayout* layout, const uint32_t* strides, int streamCount,
                                 uint32_t channelMask, MetalDrawSetup* setup)
{
    mtl::RenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (encoder == nullptr)
        return false;
    const RenderSurfaceMetal* depthSurface = AsMetalSurface(m_ActiveTargets.depth);
    const bool depthPresent = GetMetalSurfacePixelFormat(depthSurface) != mtl::kPixelFormatInvalid;
    const bool stencilPresent = depthSurface != nullptr && !depthSurface->colorSurface &&
                                GetMetalSurfaceStencilPixelFormat(depthSurface) != mtl::kPixelFormatInvalid;

    MetalPipelineKey key;
    // Padding and unset fields must hold fixed values, or equal draws could miss each other in the
    // cache.
    std::memset(&key, 0, sizeof key);
    key.vertexProgram = m_BoundPrograms[kShaderVertex];
    key.fragmentProgram = m_BoundPrograms[kShaderFragment];
    key.layout = layout;
    key.blendState = m_BlendState;
    // The output remap takes the high half and the input remap the low half: output 2 and input 5
    // give 0x0000000200000005.
    key.remap = uint64_t(m_OutputRemap) << 32 | m_InputRemap;
    MetalDrawSetup values;
    uint64_t strideWord = 0;
    for (int i = 0; i < std::min(streamCount, 4); ++i)
    {
        if (strides == nullptr)
            break;
        // The key holds 16 bits per stride. A stride of 65536 would be cut to 0 there and spill
        // into the next stream's field of strideWord.
        if (strides[i] > 0xFFFFu)
        {
            MetalConsolePrintf("vertex stream %d stride %u is too large; the draw is skipped\n", i,
                               strides[i]);
            return false;
        }
        values.strides[i] = uint16_t(strides[i]);
        // Stream i lands at bit 16 * i: strides 12 and 20 give 0x0014000C, which the loop below
        // splits back into 12, 20, 0, 0.
        strideWord |= uint64_t(strides[i]) << (16 * i);
    }
    // One store of the four strides in memory order, so the cache's
    // comparison reads them back as one word.
    uint16_t strideValues[4];
    for (int i = 0; i < 4; ++i)
        strideValues[i] = uint16_t(strideWord >> (16 * i));
    std::memcpy(key.strides, strideValues, sizeof key.strides);
    const int32_t formatSet = GetActiveFormatSetIndex();
    if (formatSet < 0)
        return false;
    bool missing = false;
    // Looks for a channel the program wants and the layout lacks, among channels 0 to 7. With mask
    // 5 it tests bits 1 and 4, skips 2, and ends at 8. A mask of 0 finds nothing missing, while a
    // null layout lacks whatever is asked for.
    for (uint32_t i = 0, bit = 1; bit <= channelMask && i <= 7; ++i, bit <<= 1)
        if ((channelMask & bit) != 0 && (layout == nullptr || layout->channels[i].dimension == 0))
        {
            missing = true;
            break;
        }
    // Vertex streams are numbered after the program's own buffers: two buffer parameters and three
    // constant buffers put the first stream at index 5.
    uint32_t firstBuffer = 0;
    if (const GpuProgramParameters* parameters = m_BoundParameters[kShaderVertex])
        firstBuffer = uint32_t(parameters->GetBufferParams().size() + parameters->GetConstantBuffers().size());
    key.packed = MetalPipelinePackedWord(missing, firstBuffer, channelMask, uint32_t(formatSet));

    mtl::RenderPipelineState* pipeline = GetRenderPipelineState(key);
    if (pipeline == nullptr)
        return false;
    BeforeDrawCall();
    if (pipeline != m_LastRenderPipeline)
    {
        encoder->SetRenderPipelineState(pipeline);
        m_LastRenderPipeline = pipeline;
    }

    // Inversion affects both blocks below, but they run only when their dirty flags are set, so a
    // change of inversion must also mark both states dirty.
    const bool invert = GetInvertProjectionMatrix();
    if (m_DepthStencilStateDirty)
    {
        m_DepthStencilStateDirty = false;
        MetalDepthStencilKey dsKey;
        std::memset(&dsKey, 0, sizeof dsKey);
        dsKey.depthState = m_DepthState;
        dsKey.stencilState = m_StencilState;
        dsKey.invertProjection = invert ? 1 : 0;
        dsKey.depthPresent = depthPresent ? 1 : 0;
        dsKey.stencilPresent = stencilPresent ? 1 : 0;
        mtl::DepthStencilState* state = GetDepthStencilState(dsKey);
        // Without a depth attachment the state is looked up but not set. The reference value is
        // sent either way, with negatives raised to 0 because a cast of -1 would give 4294967295.
        if (depthPresent)
            encoder->SetDepthStencilState(state);
        encoder->SetStencilReferenceValue(uint32_t(std::max(m_StencilRef, 0)));
    }

    // With no raster state bound the flag stays set, so the settings go out at the first draw that
    // has one.
    if (m_RasterStateDirty && m_RasterState != nullptr)
    {
        m_RasterStateDirty = false;
        const GfxRasterState& raster = m_RasterState->sourceState;
        const int32_t cull = m_CullOverride != -1 ? m_CullOverride : raster.cullMode;
        // Odd negative scale, user backface and projection inversion each flip the winding, so two
        // of them cancel out. With none set, true is compared with false and the winding is
        // clockwise; with one set it is counter-clockwise. With culling off it stays clockwise.
        const bool counterClockwise =
            cull != 0 && ((m_OddNegativeScale ^ m_UserBackface ^ true) == invert);
        encoder->SetCullMode(MetalCullMode(cull));
        encoder->SetFrontFacingWinding(counterClockwise ? 1u : 0u);
        float globalBias = 0.0f, globalSlope = 0.0f;
        GetGlobalDepthBias(globalBias, globalSlope);
        // The raster and global biases are added and then negated: 2 plus 1 is sent as -3. A clamp
        // of 0 sets no limit.
        encoder->SetDepthBias(-(float(raster.depthBias) + globalBias), -(raster.slopeScaledDepthBias + globalSlope),
                              0.0f);
        // Here 0 clips and 1 clamps. Encoders that lack the method are left at their default,
        // since calling it would raise an unknown selector error.
        if (MetalEncoderHasDepthClipMode())
            encoder->SetDepthClipMode(raster.depthClip != 0 ? 0u : 1u);
        encoder->SetTriangleFillMode(m_Wireframe ? 1u : 0u);
    }

    if (setup != nullptr)
    {
        values.firstVertexBuffer = firstBuffer;
        values.missingChannel = missing;
        values.formatSetIndex = formatSet;
        *setup = values;
    }
    return true;
}

mtl::RenderPipelineState* GfxDeviceMetal::GetRenderPipelineState(const MetalPipelineKey& key)
{
    if (mtl::Ref<mtl::RenderPipelineState>* found = m_PipelineCache.Find(key))
        return found->Get();
    // The key stores untyped pointers, so they go back to GpuProgram before the checked cast. A
    // null program or one of another kind ends as null and is refused below.
    GpuProgramMetal* vertex = dynamic_cast<GpuProgramMetal*>(
        static_cast<GpuProgram*>(const_cast<void*>(key.vertexProgram)));
    GpuProgramMetal* fragment = dynamic_cast<GpuProgramMetal*>(
        static_cast<GpuProgram*>(const_cast<void*>(key.fragmentProgram)));
    const MetalTargetFormatSet* formats = GetFormatSet(int32_t(key.FormatSetIndex()));
    mtl::Device* device = GetMetalDevice();
    if (vertex == nullptr || fragment == nullptr || formats == nullptr || device == nullptr)
        return nullptr;
    mtl::Ref<mtl::RenderPipelineDescriptor> descriptor =
        NewMetalDescriptor<mtl::RenderPipelineDescriptor>(kMetalClassRenderPipelineDescriptor);
    if (!descriptor)
        return nullptr;
    descriptor->depthAttachmentPixelFormat = formats->depthFormat;
    descriptor->stencilAttachmentPixelFormat = formats->stencilFormat;
    descriptor->sampleCount = formats->sampleCount;
    const DeviceBlendState* blendState = static_cast<const DeviceBlendState*>(key.blendState);
    descriptor->alphaToCoverageEnabled =
        formats->sampleCount >= 2 && blendState != nullptr && blendState->sourceState.alphaToMask != 0;

    for (uint32_t i = 0; i < formats->colorCount && i < mtl::kMaxColorAttachments; ++i)
    {
        mtl::RenderPipelineColorAttachmentDescriptor* attachment = descriptor->ColorAttachment(i);
        const uint32_t format = formats->colorFormats[i];
        attachment->pixelFormat = format;
        // The engine's blend description is one for every target.
        if (format != 0 && blendState != nullptr && !IsNeutralBlend(blendState->sourceState))
        {
            const GfxBlendState& blend = blendState->sourceState;
            if (IsBlendablePixelFormat(format))
            {
                attachment->blendingEnabled = true;
                attachment->rgbBlendOperation = MetalBlendOperation(blend.blendOp);
                attachment->alphaBlendOperation = MetalBlendOperation(blend.blendOpAlpha);
                attachment->sourceRGBBlendFactor = MetalBlendFactor(blend.srcBlend);
                attachment->destinationRGBBlendFactor = MetalBlendFactor(blend.dstBlend);
                attachment->sourceAlphaBlendFactor = MetalBlendFactor(blend.srcBlendAlpha);
                attachment->destinationAlphaBlendFactor = MetalBlendFactor(blend.dstBlendAlpha);
                attachment->writeMask = blend.renderTargetWriteMask;
            }
            else
                MetalConsolePrintf("Blending not supported for format %d\n", int(format));
        }
    }

    // The remap applies to the fragment function alone. Because it is part of the key, another
    // remap gives another pipeline with the same vertex function.
    descriptor->vertexFunction = vertex->GetFunction(kMetalNoRemapKey);
    descriptor->fragmentFunction = fragment->GetFunction(MetalRemapKey(key.remap));
    if (!fragment->GetDebugName().empty())
        descriptor->label = fragment->GetDebugName().c_str();
    descriptor->vertexDescriptor = BuildMetalVertexDescriptor(key, vertex->GetChannelAttributes());

    mtl::Ref<mtl::Error> error;
    mtl::Ref<mtl::RenderPipelineState> state = device->NewRenderPipelineState(descriptor.Get(), &error);
    if (error)
    {
        const std::string message = std::string("Error creating pipeline state (") +
                                    vertex->GetDebugName().c_str() + "): " + error->LocalizedDescription() + "\n" +
                                    error->LocalizedFailureReason();
        // The text is passed as an argument, not as the format, since a percent sign in an error
        // message would otherwise be read as a directive.
        MetalConsolePrintf("%s", message.c_str());
    }
    // The result is stored even when creation failed and it is null, whereas the early returns
    // above store nothing. The cache holds its own reference, which keeps the returned pointer
    // alive after the local one is released.
    m_PipelineCache.Store(key, state.Get());
    return state.Get();
}

// The returned pointer is borrowed from the map, which owns the state. A null from a missing
// device or descriptor is not recorded, so that key is tried again next time.
mtl::DepthStencilState* GfxDeviceMetal::GetDepthStencilState(const MetalDepthStencilKey& key)
{
    auto found = m_DepthStencilStates.find(key);
    if (found != m_DepthStencilStates.end())
        return found->second.Get();
    mtl::Device* device = GetMetalDevice();
    mtl::Ref<mtl::DepthStencilDescriptor> descriptor =
        NewMetalDescriptor<mtl::DepthStencilDescriptor>(kMetalClassDepthStencilDescriptor);
    if (device == nullptr || !descriptor)
        return nullptr;
    const DeviceDepthState* depth = static_cast<const DeviceDepthState*>(key.depthState);
    const DeviceStencilState* stencil = static_cast<const DeviceStencilState*>(key.stencilState);
    mtl::Ref<mtl::StencilDescriptor> front, back;
    if (stencil != nullptr && key.stencilPresent != 0)
    {
        front = NewMetalStencilFace(stencil->sourceState, true);
        back = NewMetalStencilFace(stencil->sourceState, false);
    }
    const GfxDepthState depthDesc = depth != nullptr ? depth->sourceState : GfxDepthState();
    descriptor->depthCompareFunction = MetalDepthCompareFunction(depthDesc.depthFunc);
    // Depth writes are turned off when the pass has no depth attachment, whatever the depth state
    // asks for.
    descriptor->depthWriteEnabled = key.depthPresent != 0 && depthDesc.depthWrite != 0;
    // An inverted projection flips the winding, so on devices with this trait the front settings
    // must go to the back face. That is why the inversion is part of the key.
    if (GetGraphicsCapsMetal().stencilFacesSwappedByWinding && key.invertProjection != 0)
        std::swap(front, back);
    descriptor->frontFaceStencil = front;
    descriptor->backFaceStencil = back;
    // The prefix takes 12 characters, an int at most 11 and the terminator 1, so 24 of the 32
    // bytes can be used.
    char label[32];
    std::snprintf(label, sizeof label, "DepthState_#%i", int(m_DepthStencilStates.size()));
    descriptor->label = label;
    mtl::Ref<mtl::DepthStencilState> state = device->NewDepthStencilState(descriptor.Get());
    if (state)
        state->SetLabel(label);
    // A failed creation is recorded as null too, so later lookups of this key return null without
    // trying again.
    m_DepthStencilStates[key] = state;
    return state.Get();
}
