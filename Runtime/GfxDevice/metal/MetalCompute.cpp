/*
 * Runs compute kernels on the device's command context and moves data in and out of compute
 * buffers. The usual path is CreateProgram, then SetProgram, which opens a fresh encoder,
 * UpdateResources, which binds through it, and a dispatch, which ends it; another dispatch needs
 * SetProgram again. Buffers bound for writing remember the command buffer that writes them, and
 * the CPU access methods wait on that record. Random write targets are kept apart from this path:
 * they are stored by slot and bound to the fragment stage of a render pass.
 */
#include "Runtime/GfxDevice/metal/MetalCompute.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalProgramData.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
void LogComputeError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// A range of size bytes at offset lies inside a buffer of length bytes.
bool ComputeRangeInside(size_t offset, size_t size, size_t length)
{
    // Subtracting after the first test avoids the overflow that offset + size could have. With
    // length 16, offset 12 takes a size up to 4; offset 20 fails before 16 - 20 could wrap. An
    // empty range at offset 16 passes.
    return offset <= length && size <= length - offset;
}
} // namespace

// The blob is source text followed by a fixed trailer with the three thread group dimensions, so
// the source length is whatever the trailer leaves, possibly 0. On false the outputs are left as
// they were.
bool ParseMetalComputeKernelBlob(const uint8_t* blob, size_t size, size_t& sourceLength, uint32_t threadGroupSize[3])
{
    if (blob == nullptr || size < kMetalComputeKernelTrailerSize)
        return false;
    sourceLength = size - kMetalComputeKernelTrailerSize;
    std::memcpy(threadGroupSize, blob + sourceLength, kMetalComputeKernelTrailerSize);
    return true;
}

MetalComputeProgram* MetalComputeState::CreateProgram(const uint8_t* blob, size_t size)
{
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
        return nullptr;
    size_t sourceLength = 0;
    uint32_t groupSize[3] = {};
    mtl::Ref<mtl::Library> library;
    if (ParseMetalComputeKernelBlob(blob, size, sourceLength, groupSize))
        library = CreateMetalLibraryFromSource(GetMetalDevice(), reinterpret_cast<const char*>(blob), sourceLength,
                                               true, kMetalNoRemapKey);
    if (!library)
    {
        ConsolePrintf("Metal: Failed to create compute library\n");
        return nullptr;
    }
    mtl::Ref<mtl::Function> function = library->NewFunctionWithName("computeMain");
    if (!function)
    {
        ConsolePrintf("Metal: Failed to get shader entry point\n");
        return nullptr;
    }
    mtl::ComputePipelineState* pipeline = GetPipelineState(function.Get());
    if (pipeline == nullptr)
        return nullptr;
    MetalComputeProgram* program = NewMetalObject<MetalComputeProgram>();
    if (program == nullptr)
        return nullptr;
    program->pipeline = pipeline;
    std::memcpy(program->threadGroupSize, groupSize, sizeof groupSize);
    // Widened before multiplying: 2048 x 2048 x 1024 is 2^32, which would wrap to 0 in 32 bits and
    // pass the limit.
    const uint64_t threads = uint64_t(groupSize[0]) * groupSize[1] * groupSize[2];
    if (threads > pipeline->MaxTotalThreadsPerThreadgroup())
    {
        char message[256];
        std::snprintf(message, sizeof message,
                      "Metal: Compute shader has %d threads in a threadgroup which is more than the supported max of "
                      "%d in this device\n",
                      int(threads > uint64_t(INT32_MAX) ? INT32_MAX : threads),
                      int(pipeline->MaxTotalThreadsPerThreadgroup()));
        ConsolePrintf("%s", message);
        // DestroyProgram also takes the pipeline out of the cache, where GetPipelineState put it.
        DestroyProgram(program);
        return nullptr;
    }
    return program;
}

void MetalComputeState::DestroyProgram(MetalComputeProgram*& program)
{
    if (program == nullptr)
        return;
    // The cache is keyed by function, which CreateProgram does not store in the program, so
    // entries are found by their pipeline. erase returns the next entry, so only the other branch
    // advances.
    for (auto it = m_Pipelines.begin(); it != m_Pipelines.end();)
    {
        if (it->second.pipeline == program->pipeline.Get())
            it = m_Pipelines.erase(it);
        else
            ++it;
    }
    if (m_Current == program)
        m_Current = nullptr;
    // The last pipeline is compared by address, so a stale value could match a later pipeline made
    // at the same address, and Prepare would skip setting it.
    if (m_LastPipeline == program->pipeline.Get())
        m_LastPipeline = nullptr;
    DeleteMetalObject(program);
    program = nullptr;
}

mtl::ComputePipelineState* MetalComputeState::GetPipelineState(mtl::Function* function)
{
    if (function == nullptr)
        return nullptr;
    auto found = m_Pipelines.find(function);
    if (found != m_Pipelines.end())
        return found->second.pipeline.Get();
    mtl::Ref<mtl::ComputePipelineState> pipeline;
    mtl::Ref<mtl::ComputePipelineDescriptor> descriptor =
        NewMetalDescriptor<mtl::ComputePipelineDescriptor>(kMetalClassComputePipelineDescriptor);
    if (descriptor)
    {
        descriptor->computeFunction = function;
        mtl::Ref<mtl::Error> error;
        pipeline = GetMetalDevice()->NewComputePipelineState(descriptor.Get(), &error);
        if (error)
        {
            const std::string text = "Metal: Error creating compute pipeline state: " +
                                     error->LocalizedDescription() + "\n" + error->LocalizedFailureReason() + "\n";
            ConsolePrintf("%s", text.c_str());
        }
    }
    // A refused function is not kept: its program is refused with it, and a
    // kept entry would hold the function for good.
    if (!pipeline)
        return nullptr;
    // The key is the function's address. The entry's own reference keeps the function alive, so
    // that address cannot pass to a different function while the entry exists.
    CachedPipeline& entry = m_Pipelines[function];
    entry.function = function;
    entry.pipeline = pipeline;
    return entry.pipeline.Get();
}

// Order matters: the render pass and any compute encoder end before the new one opens. The new
// encoder starts without bindings, so the device's remembered state is dropped, or it could skip
// binds that this encoder still needs. Clearing m_LastPipeline makes Prepare set the pipeline
// again for the same reason.
void MetalComputeState::SetProgram(MetalComputeProgram* program)
{
    if (program == nullptr)
        return;
    MetalCommandContext& context = m_Device.GetCommandContext();
    m_Device.CloseRenderPass();
    context.EndComputeEncoder();
    context.AcquireCommandBuffer();
    context.BeginComputeEncoder();
    m_Device.InvalidateState();
    m_Current = program;
    m_LastPipeline = nullptr;
}

// Sets the current program's pipeline on the open encoder if it is not there yet. It does not open
// an encoder: once a dispatch has ended the one from SetProgram, it returns false and
// UpdateResources binds nothing.
bool MetalComputeState::Prepare()
{
    if (m_Current == nullptr)
        return false;
    MetalCommandContext& context = m_Device.GetCommandContext();
    if (context.GetCommandBuffer() == nullptr)
        context.AcquireCommandBuffer();
    mtl::ComputeCommandEncoder* encoder = context.GetComputeEncoder();
    if (encoder == nullptr)
        return false;
    if (m_Current->pipeline.Get() != m_LastPipeline)
    {
        encoder->SetComputePipelineState(m_Current->pipeline.Get());
        m_LastPipeline = m_Current->pipeline.Get();
    }
    return true;
}

void MetalComputeState::UpdateResources(const MetalComputeResources& resources)
{
    if (!Prepare())
        return;
    auto bindTexture = [this](uint32_t id, int32_t unit, int32_t sampler) {
        GfxTextureParam param;
        param.textureID = TextureID(id);
        param.bindPoint = unit;
        param.samplerBindPoint = sampler;
        m_Device.SetTextures(kShaderCompute, 1, &param);
    };
    for (const MetalComputeResourceBind& t : resources.textures)
    {
        if (t.id == 0)
            continue;
        // The low 16 bits are the texture unit and the high 16 the sampler, sign-extended through
        // int16_t. 0x00020001 gives unit 1 and sampler 2; 0xffff0003 gives unit 3 and sampler -1.
        const uint32_t word = uint32_t(t.bind);
        const int32_t sampler = int32_t(int16_t(word >> 16));
        bindTexture(t.id, int32_t(word & 0xffff), sampler);
    }
    for (const MetalComputeResourceBind& b : resources.buffers)
        BindBuffer(b.id, uint32_t(b.bind), false);
    for (const MetalComputeResourceBind& r : resources.randomWrites)
    {
        // The top bit marks a texture: 0x80000002 is a texture at unit 2, plain 2 a buffer at
        // index 2 that the kernel writes.
        if (r.bind < 0)
            bindTexture(r.id, int32_t(uint32_t(r.bind) & 0x7fffffffu), -1);
        else
            BindBuffer(r.id, uint32_t(r.bind), true);
    }
}

BufferMetal* MetalComputeState::FindBuffer(uint32_t id) const
{
    return id != 0 ? m_Device.FindComputeBuffer(id) : nullptr;
}

// Records the current command buffer as the one to wait for before the CPU touches the data or the
// counter. It must run while the command buffer that holds the write is still current.
void MetalComputeState::MarkWritten(BufferMetal* buffer)
{
    mtl::CommandBuffer* commandBuffer = m_Device.GetCommandContext().GetCommandBuffer();
    buffer->SetLastWriter(commandBuffer);
    if (buffer->HasCounter())
        buffer->SetLastCounterUser(commandBuffer);
}

void MetalComputeState::BindBuffer(uint32_t id, uint32_t index, bool written)
{
    BufferMetal* buffer = FindBuffer(id);
    mtl::ComputeCommandEncoder* encoder = m_Device.GetCommandContext().GetComputeEncoder();
    if (buffer == nullptr || encoder == nullptr || buffer->GetMetalBuffer() == nullptr)
        return;
    buffer->StampWithCurrentFrame();
    // The bind offset is used without GetDataOffset, so the kernel also sees the bytes ahead of
    // the data, where CopyBufferCount reads the counter.
    encoder->SetBuffer(buffer->GetMetalBuffer(), buffer->GetBindOffset(), index);
    if (written)
        MarkWritten(buffer);
}

// x, y and z count thread groups, not threads: x = 4 with a group width of 8 runs 32 threads
// across.
void MetalComputeState::Dispatch(MetalComputeProgram* program, uint32_t x, uint32_t y, uint32_t z)
{
    if (program == nullptr)
        return;
    MetalCommandContext& context = m_Device.GetCommandContext();
    mtl::ComputeCommandEncoder* encoder = context.GetComputeEncoder();
    if (encoder == nullptr)
        return;
    if (program == m_Current)
        Prepare();
    encoder->DispatchThreadgroups(mtl::Size{x, y, z}, mtl::Size{program->threadGroupSize[0],
                                                                program->threadGroupSize[1],
                                                                program->threadGroupSize[2]});
    context.EndComputeEncoder();
}

void MetalComputeState::DispatchIndirect(MetalComputeProgram* program, uint32_t bufferID, uint32_t offset)
{
    BufferMetal* buffer = FindBuffer(bufferID);
    if (program == nullptr || buffer == nullptr || buffer->GetMetalBuffer() == nullptr)
        return;
    if (!ComputeRangeInside(offset, 12, buffer->GetBufferSize()))
    {
        LogComputeError("Metal: indirect dispatch arguments lie outside the compute buffer");
        return;
    }
    MetalCommandContext& context = m_Device.GetCommandContext();
    mtl::ComputeCommandEncoder* encoder = context.GetComputeEncoder();
    if (encoder == nullptr)
        return;
    if (program == m_Current)
        Prepare();
    const mtl::Size group{program->threadGroupSize[0], program->threadGroupSize[1], program->threadGroupSize[2]};
    // Metal counts the offset from the start of its buffer, so three parts add up: bind offset
    // 256, data offset 16 and argument offset 12 would give 284. GetData already points at the
    // data, so the other branch adds the caller's offset alone.
    if (GetGraphicsCapsMetal().hasIndirectDraws)
        encoder->DispatchThreadgroupsIndirect(buffer->GetMetalBuffer(),
                                              uint64_t(buffer->GetBindOffset()) + buffer->GetDataOffset() + offset,
                                              group);
    else
    {
        uint32_t counts[3];
        std::memcpy(counts, buffer->GetData() + offset, sizeof counts);
        encoder->DispatchThreadgroups(mtl::Size{counts[0], counts[1], counts[2]}, group);
    }
    buffer->StampWithCurrentFrame();
    context.EndComputeEncoder();
}

bool MetalComputeState::SetBufferData(uint32_t id, const void* data, size_t size, size_t offset)
{
    BufferMetal* buffer = FindBuffer(id);
    if (buffer == nullptr || buffer->GetData() == nullptr || (data == nullptr && size != 0))
        return false;
    if (!ComputeRangeInside(offset, size, buffer->GetBufferSize()))
    {
        LogComputeError("Metal: compute buffer data range lies outside the buffer");
        return false;
    }
    // A GPU write still under way could land on top of the new bytes, so the last writer and the
    // last counter user finish first.
    buffer->WaitForLastWriter();
    buffer->WaitForCounterUser();
    // An empty request may come with a null pointer, which memcpy must not be given even for 0
    // bytes.
    if (size != 0)
        std::memcpy(buffer->GetData() + offset, data, size);
    buffer->StampWithCurrentFrame();
    return true;
}

bool MetalComputeState::GetBufferData(uint32_t id, void* destination, size_t size, size_t offset)
{
    BufferMetal* buffer = FindBuffer(id);
    if (buffer == nullptr || buffer->GetData() == nullptr || (destination == nullptr && size != 0))
        return false;
    if (!ComputeRangeInside(offset, size, buffer->GetBufferSize()))
    {
        LogComputeError("Metal: compute buffer data range lies outside the buffer");
        return false;
    }
    buffer->WaitForLastWriter();
    if (size != 0)
        std::memcpy(destination, buffer->GetData() + offset, size);
    return true;
}

void MetalComputeState::SetBufferCounterValue(uint32_t id, uint32_t value)
{
    BufferMetal* buffer = FindBuffer(id);
    if (buffer == nullptr || !buffer->HasCounter() || buffer->GetAllocation().Data() == nullptr)
        return;
    // The counter sits at the start of the allocation. Waiting keeps a kernel that is still
    // counting from overwriting the new value.
    buffer->WaitForCounterUser();
    std::memcpy(buffer->GetAllocation().Data(), &value, sizeof value);
}

void MetalComputeState::CopyBufferCount(uint32_t sourceID, uint32_t destinationID, uint32_t offset)
{
    BufferMetal* source = FindBuffer(sourceID);
    BufferMetal* destination = FindBuffer(destinationID);
    if (source == nullptr || destination == nullptr || source->GetMetalBuffer() == nullptr ||
        destination->GetMetalBuffer() == nullptr)
        return;
    if (!ComputeRangeInside(offset, 4, destination->GetBufferSize()))
    {
        LogComputeError("Metal: counter copy lies outside the destination buffer");
        return;
    }
    // A blit encoder cannot open beside another encoder, so the render pass and the compute
    // encoder end first.
    m_Device.CloseRenderPass();
    MetalCommandContext& context = m_Device.GetCommandContext();
    context.EndComputeEncoder();
    mtl::BlitCommandEncoder* blit = context.BeginBlitEncoder();
    if (blit == nullptr)
        return;
    blit->CopyFromBuffer(source->GetMetalBuffer(), source->GetBindOffset(), destination->GetMetalBuffer(),
                         uint64_t(destination->GetBindOffset()) + destination->GetDataOffset() + offset, 4);
    blit->EndEncoding();
    // Makes a later GetBufferData on the destination wait for this copy.
    destination->SetLastWriter(context.GetCommandBuffer());
}

mtl::Buffer* MetalComputeState::GetNativeBufferPointer(uint32_t id)
{
    BufferMetal* buffer = FindBuffer(id);
    if (buffer == nullptr)
        return nullptr;
    buffer->StampWithCurrentFrame();
    return buffer->GetMetalBuffer();
}

bool MetalComputeState::CheckRandomWriteIndex(int index) const
{
    if (index >= 0 && index < kRandomWriteSlots)
        return true;
    LogComputeError("Random write target index out of bounds");
    return false;
}

// A slot holds a texture or a buffer, and setting one zeroes the other: BindRandomWriteTargets
// looks at the texture first, so a leftover texture id would hide the buffer.
void MetalComputeState::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!CheckRandomWriteIndex(index))
        return;
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, int32_t(index));
    m_RandomWrites[index].texture = int32_t(texture.m_ID);
    m_RandomWrites[index].buffer = 0;
}

void MetalComputeState::SetRandomWriteTargetBuffer(int index, uint32_t buffer)
{
    if (!CheckRandomWriteIndex(index))
        return;
    // The highest index only grows until ClearRandomWriteTargets: after slots 4 and 1 are set it
    // is still 4, and the empty slots below it are skipped when binding.
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, int32_t(index));
    m_RandomWrites[index].buffer = int32_t(buffer);
    m_RandomWrites[index].texture = 0;
}

void MetalComputeState::ClearRandomWriteTargets()
{
    for (RandomWriteSlot& slot : m_RandomWrites)
        slot = RandomWriteSlot();
    m_HighestRandomWrite = -1;
}

// The slot number serves as the bind index for both kinds. Textures go through the device's
// SetTextures and are bound even when encoder is null; buffers go straight to the encoder and need
// it.
void MetalComputeState::BindRandomWriteTargets(mtl::RenderCommandEncoder* encoder)
{
    for (int32_t slot = 0; slot <= m_HighestRandomWrite; ++slot)
    {
        const RandomWriteSlot& target = m_RandomWrites[slot];
        if (target.texture != 0)
        {
            GfxTextureParam param;
            param.textureID = TextureID(uint32_t(target.texture));
            param.bindPoint = slot;
            param.samplerBindPoint = -1;
            m_Device.SetTextures(kShaderFragment, 1, &param);
        }
        else if (target.buffer != 0 && encoder != nullptr)
        {
            BufferMetal* buffer = FindBuffer(uint32_t(target.buffer));
            if (buffer == nullptr || buffer->GetMetalBuffer() == nullptr)
                continue;
            buffer->StampWithCurrentFrame();
            encoder->SetFragmentBuffer(buffer->GetMetalBuffer(), buffer->GetBindOffset(), uint32_t(slot));
            MarkWritten(buffer);
        }
    }
}
