/*
 * Gives each storage-owning buffer a pool of its own and sends CPU writes through BeginWrite,
 * which picks the slice and returns its address. A write is a pair: BeginWrite, then
 * StampWithCurrentFrame, whose frame number decides whether the next write may reuse the slice.
 * GPU writes are tracked apart, by the last command buffers recorded on the buffer, which the wait
 * methods submit if needed and wait for. The device's operations at the end check ranges against
 * the engine's size, skip the counter bytes and then use the same pair.
 */
#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

uint32_t GetMetalBufferTargetBits(const GfxBufferDesc& desc)
{
    switch (desc.target)
    {
        case kGfxBufferTargetIndex: return kMetalBufferIndex;
        // Structured (0x04) lies inside the compute mask 0x7c but outside the counter mask 0x30,
        // so such a buffer still reserves the four leading bytes while HasCounter stays false.
        case kGfxBufferTargetCompute: return kMetalBufferStructured;
        default: return kMetalBufferVertex;
    }
}

BufferMetal::BufferMetal(GfxDeviceMetal* device, const GfxBufferDesc& desc, uint32_t targetBits, uint32_t computeID,
                         const void* data, bool isWrapper)
    : GfxBuffer(desc), m_Device(device), m_OwnsStorage(!isWrapper), m_TargetBits(targetBits), m_ComputeID(computeID)
{
    uint64_t size = desc.size;
    if (size == 0)
    {
        ConsolePrintf("Metal: buffer with 0 size was requested\n");
        // One byte keeps the pool's request above zero; GetBufferSize still reports the
        // description's size.
        size = 1;
    }
    const bool compute = (targetBits & kMetalBufferComputeKinds) != 0;
    m_HasCounter = (targetBits & kMetalBufferCounterKinds) != 0;
    // Compute kinds are dynamic even when described as immutable; a wrapper never is, so
    // BeginWrite leaves its allocation in place.
    m_Dynamic = m_OwnsStorage && (desc.mode != kGfxBufferModeImmutable || compute);
    if (compute)
    {
        m_DataOffset = 4;
        size += 4;
    }
    // Tested after the counter is added: 4294967292 bytes fit as a vertex buffer, but as a compute
    // buffer come to 4294967296 and are refused.
    if (size > UINT32_MAX)
    {
        MetalConsolePrintf("buffer of %llu bytes is larger than a Metal buffer can be\n",
                           static_cast<unsigned long long>(size));
        // The object stays usable but empty: it has no pool or slice, is not in the compute map,
        // and its writes return early.
        return;
    }
    const uint32_t total = static_cast<uint32_t>(size);
    if (m_OwnsStorage)
    {
        m_Pool = NewMetalObject<MetalScratchBuffer>(compute ? 4 : 1, total, m_Dynamic ? 16u : 1u,
                                                    m_Dynamic ? 4u : 1u);
        // A dynamic buffer with initial data skips this, since BeginWrite below finds no slice and
        // takes the first one itself.
        if (m_Pool != nullptr && !(m_Dynamic && data != nullptr))
            m_Pool->Allocate(total, &m_Allocation, 1);
        if (data != nullptr)
        {
            // The caller's bytes are the buffer's own data: after the counter
            // of a compute buffer, never over it.
            if (uint8_t* to = BeginWrite(m_DataOffset, static_cast<uint32_t>(desc.size)))
            {
                std::memcpy(to, data, desc.size);
                StampWithCurrentFrame();
            }
        }
    }
    if (compute)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Compute_%d", static_cast<int>(m_ComputeID));
        m_DebugName = name;
        ApplyDebugName();
        // Zero-filled, counter included; initial data keeps its bytes.
        if (uint8_t* bytes = m_Allocation.Data())
        {
            // The counter needs its own clear even with initial data, because that write began
            // after it and a first slice has no old contents to carry over.
            std::memset(bytes, 0, m_DataOffset);
            if (data == nullptr)
                std::memset(bytes + m_DataOffset, 0, total - m_DataOffset);
        }
        if (m_Device != nullptr)
            m_Device->RegisterComputeBuffer(m_ComputeID, this);
    }
}

BufferMetal::~BufferMetal()
{
    ReleaseStorage();
}

void BufferMetal::Update(const void* data, uint32_t byteCount)
{
    if (data == nullptr || m_Pool == nullptr)
        return;
    // With a count of 0, data must hold a whole chunk. The copy starts at byte 0 of the slice, so
    // in a compute buffer its first four bytes land on the counter.
    if (byteCount == 0)
        byteCount = m_Pool->GetMinimumChunkSize();
    uint8_t* to = BeginWrite(0, byteCount);
    if (to == nullptr)
        return;
    std::memcpy(to, data, byteCount);
    StampWithCurrentFrame();
}

// The requested range is not preserved when the slice moves, so the caller must fill all of it. A
// move also makes earlier addresses, Metal buffer pointers and bind offsets stale: fetch them
// again after a write.
uint8_t* BufferMetal::BeginWrite(uint32_t offset, uint32_t size)
{
    if (m_Pool != nullptr && size == 0)
        size = offset < m_Pool->GetMinimumChunkSize() ? m_Pool->GetMinimumChunkSize() - offset : 0;
    // A stamp equal to the completed frame still counts as in use: with stamp 7 the slice moves
    // while the completed frame is 7 and is reused once it reaches 8.
    if (m_Dynamic && m_Pool != nullptr &&
        (!m_Allocation.buffer || static_cast<uint32_t>(m_Allocation.frameStamp) >= GetMetalCompletedFrame()))
    {
        // The GPU may still read the slice: write into a fresh one that
        // starts with the old contents.
        m_Pool->Update();
        ScratchAllocation fresh;
        const uint32_t length = m_Pool->GetMinimumChunkSize();
        // On failure the current slice and its stamp are left untouched.
        if (m_Pool->Allocate(length, &fresh, 1) == nullptr)
            return nullptr;
        if (m_Allocation.buffer)
        {
            // The old contents carry over except where the caller is about
            // to write.
            const uint32_t carried = std::min(fresh.size, m_Allocation.size);
            const uint32_t from = std::min(offset, carried);
            // For offset 4 and size 8 in a 32-byte slice, bytes 0 to 3 and 12 to 31 are copied.
            // The sum is taken in 64 bits so that a large offset plus size cannot wrap to a small
            // end.
            const uint32_t to = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(offset) + size, carried));
            std::memcpy(fresh.Data(), m_Allocation.Data(), from);
            std::memcpy(fresh.Data() + to, m_Allocation.Data() + to, carried - to);
        }
        m_Allocation = std::move(fresh);
        // The fresh slice may sit in another Metal buffer, which does not have the label yet.
        ApplyDebugName();
    }
    if (!m_Allocation.buffer)
        return nullptr;
    return m_Allocation.Data() + offset;
}

// Call it after the bytes are written and before the GPU can use them; with an old stamp, a later
// BeginWrite could reuse the slice in place.
void BufferMetal::StampWithCurrentFrame()
{
    m_Allocation.frameStamp = static_cast<int32_t>(GetMetalFrameNumber());
}

uint8_t* BufferMetal::GetData() const
{
    uint8_t* data = m_Allocation.Data();
    return data != nullptr ? data + m_DataOffset : nullptr;
}

void BufferMetal::ReleaseStorage()
{
    // The slice came from the pool, so it is let go before the pool is deleted.
    m_Allocation.Clear();
    m_LastWriter = nullptr;
    m_LastCounterUser = nullptr;
    m_DataOffset = 0;
    DeleteMetalObject(m_Pool);
    m_Pool = nullptr;
    // The entry goes only if it still points here; another buffer registered under the same id
    // keeps its place.
    if ((m_TargetBits & kMetalBufferComputeKinds) != 0 && m_Device != nullptr &&
        m_Device->FindComputeBuffer(m_ComputeID) == this)
        m_Device->UnregisterComputeBuffer(m_ComputeID);
}

void BufferMetal::ApplyDebugName()
{
    if (m_Allocation.buffer && !m_DebugName.empty())
        m_Allocation.buffer->SetLabel(m_DebugName);
}

void BufferMetal::SetDebugName(const char* name)
{
    m_DebugName = name != nullptr ? name : "";
    ApplyDebugName();
}

// The reference keeps the command buffer alive until a wait or a release drops it. The written
// flag is shared with the counter user, so one wait can settle both.
void BufferMetal::SetLastWriter(mtl::CommandBuffer* commandBuffer)
{
    m_LastWriter = commandBuffer;
    m_GpuWritten = true;
}

void BufferMetal::SetLastCounterUser(mtl::CommandBuffer* commandBuffer)
{
    m_LastCounterUser = commandBuffer;
    m_GpuWritten = true;
}

void BufferMetal::WaitForLastWriter()
{
    if (m_LastWriter)
        WaitForGpuWrites(m_LastWriter);
    m_LastWriter = nullptr;
}

void BufferMetal::WaitForCounterUser()
{
    if (m_LastCounterUser)
        WaitForGpuWrites(m_LastCounterUser);
    m_LastCounterUser = nullptr;
}

// Has two paths. If the recorded command buffer is still open, it is committed here and the flag
// cleared, so the last block is skipped. If it was committed earlier, it is waited for, and a flag
// still set makes the last block submit the current command buffer.
void BufferMetal::WaitForGpuWrites(mtl::Ref<mtl::CommandBuffer>& commandBuffer)
{
    if (m_Device == nullptr)
        return;
    MetalCommandContext& context = m_Device->GetCommandContext();
    if (commandBuffer->Status() < mtl::kCommandBufferStatusCommitted)
    {
        // Not committed yet: it is the device's current one; send it off and
        // start the next.
        m_Device->CloseRenderPass();
        m_GpuWritten = false;
        context.Commit(0);
        context.AcquireCommandBuffer();
    }
    // Read again because the commit above changes it; a command buffer already finished needs no
    // wait.
    const mtl::CommandBufferStatus status = commandBuffer->Status();
    if (status == mtl::kCommandBufferStatusCommitted || status == mtl::kCommandBufferStatusScheduled)
        commandBuffer->WaitUntilCompleted();
    if (m_GpuWritten)
    {
        m_Device->CloseRenderPass();
        context.Commit(2);
        context.AcquireCommandBuffer();
        m_GpuWritten = false;
    }
}

// ---- Vertex declarations -------------------------------------------------------

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    // Runs under the cache's pending lock, and a null result is cached too.
    return NewMetalObject<VertexDeclarationMetal>(layout);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    // The cast holds because the cache stores only what CreateVertexDeclaration made; Clear skips
    // null entries.
    DeleteMetalObject(static_cast<VertexDeclarationMetal*>(declaration));
}

// ---- The device's buffer operations -------------------------------------------

BufferMetal* GfxDeviceMetal::CreateBufferMetal(const GfxBufferDesc& desc, uint32_t targetBits, uint32_t computeID,
                                               const void* data)
{
    // A non-null result may still lack storage, when the size was refused or the pool could not be
    // made.
    BufferMetal* buffer = NewMetalObject<BufferMetal>(this, desc, targetBits, computeID, data, false);
    if (buffer == nullptr)
        return nullptr;
    LinkBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc)
{
    return CreateBufferMetal(desc, GetMetalBufferTargetBits(desc), desc.id, nullptr);
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size)
{
    if (buffer == nullptr || data == nullptr)
        return;
    BufferMetal& metal = static_cast<BufferMetal&>(*buffer);
    // The caller's bytes go after the counter of a compute buffer, and no
    // further than the buffer's own size.
    const size_t own = buffer->GetBufferSize();
    // Size 0 means the whole buffer, so data must then hold that many bytes. An oversized update
    // is refused whole, not cut short.
    const size_t count = size == 0 ? own : size;
    if (count > own)
    {
        MetalConsolePrintf("UpdateBuffer of %zu bytes into a buffer of %zu bytes is refused\n", count, own);
        return;
    }
    uint8_t* to = metal.BeginWrite(metal.GetDataOffset(), static_cast<uint32_t>(count));
    if (to == nullptr)
        return;
    std::memcpy(to, data, count);
    metal.StampWithCurrentFrame();
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    BufferMetal& metal = static_cast<BufferMetal&>(*buffer);
    const size_t own = buffer->GetBufferSize();
    // Subtracting after the offset test avoids wrap-around: in a 100-byte buffer, offset 60 leaves
    // 40, so a size of 50 is refused.
    if (offset > own || size > own - offset)
    {
        MetalConsolePrintf("BeginBufferWrite of %zu bytes at %zu outside a buffer of %zu bytes is refused\n", size,
                           offset, own);
        return nullptr;
    }
    return metal.BeginWrite(metal.GetDataOffset() + static_cast<uint32_t>(offset),
                            static_cast<uint32_t>(size == 0 ? own - offset : size));
}

// Completes BeginBufferWrite by stamping the whole slice, whatever size is passed.
void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->StampWithCurrentFrame();
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    DeleteMetalObject(static_cast<BufferMetal*>(buffer));
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->SetDebugName(name);
}

void* GfxDeviceMetal::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    // The pointer may be used by GPU work of this frame, so the stamp makes the next write to a
    // dynamic buffer move away. The slice's bind offset is not part of the result.
    metal->StampWithCurrentFrame();
    return metal->GetMetalBuffer();
}

void* GfxDeviceMetal::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    return GetNativeVertexBufferPointer(buffer);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

BufferMetal* GfxDeviceMetal::FindComputeBuffer(uint32_t id) const
{
    auto it = m_ComputeBuffers.find(id);
    return it != m_ComputeBuffers.end() ? it->second : nullptr;
}
