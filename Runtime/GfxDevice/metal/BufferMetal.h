// The Metal back end's device buffers and vertex declarations.
//
// A BufferMetal never owns a fixed Metal buffer: its contents live in a slice
// of a scratch pool of its own. A dynamic buffer whose slice the GPU may
// still read moves to a fresh slice on write and carries its old contents
// over, so the CPU never waits and never overwrites what a frame in flight
// reads. Compute kinds carry a hidden 32-bit counter in their first four bytes
// and are found by their compute id through the device's map.
//
// Used from the thread that executes device commands.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <map>
#include <string>

class GfxDeviceMetal;

// The back end's target bits: bit 0 vertex, bit 1 index, bits 2 to 6 the
// compute kinds (0x04 structured, 0x08 raw, 0x10 append, 0x20 counter, 0x40
// indirect arguments); the kinds of 0x30 carry the hidden counter.
enum : uint32_t
{
    kMetalBufferVertex = 0x01,
    kMetalBufferIndex = 0x02,
    kMetalBufferComputeKinds = 0x7c,
    kMetalBufferStructured = 0x04,
    kMetalBufferCounterKinds = 0x30,
};
// The bits of an engine buffer description (compute targets are structured).
uint32_t GetMetalBufferTargetBits(const GfxBufferDesc& desc);

class BufferMetal : public GfxBuffer
{
public:
    // targetBits as above; computeID names a compute-kind buffer in the
    // device's map. data (the description's size, or null) is the initial
    // contents; a compute buffer's starts after its counter. A wrapper owns no
    // storage: the dynamic VBO sets its allocation.
    BufferMetal(GfxDeviceMetal* device, const GfxBufferDesc& desc, uint32_t targetBits, uint32_t computeID,
                const void* data, bool isWrapper);
    ~BufferMetal() override;

    // Copies byteCount bytes (0: the pool's minimum chunk size) through
    // BeginWrite(0, byteCount) and stamps the slice with the frame number.
    // Nothing without data or pool.
    void Update(const void* data, uint32_t byteCount);
    // The CPU address of byte offset of the slice (size 0: to the end),
    // moving a dynamic buffer to a fresh slice first when the GPU may read the
    // current one. Null when no slice could be had.
    uint8_t* BeginWrite(uint32_t offset, uint32_t size);
    // Stamps the slice with the current frame: a later write moves it.
    void StampWithCurrentFrame();
    void ReleaseStorage();
    void ApplyDebugName();
    void SetDebugName(const char* name);

    // Waits for the command buffer that last wrote the buffer (or used its
    // counter) on the GPU, then forgets it.
    void WaitForLastWriter();
    void WaitForCounterUser();
    void SetLastWriter(mtl::CommandBuffer* commandBuffer);
    void SetLastCounterUser(mtl::CommandBuffer* commandBuffer);

    const ScratchAllocation& GetAllocation() const { return m_Allocation; }
    ScratchAllocation& GetAllocation() { return m_Allocation; }
    MetalScratchBuffer* GetPool() const { return m_Pool; }
    const std::string& GetDebugName() const { return m_DebugName; }
    bool IsDynamic() const { return m_Dynamic; }
    bool OwnsStorage() const { return m_OwnsStorage; }
    uint32_t GetDataOffset() const { return m_DataOffset; }
    bool HasCounter() const { return m_HasCounter; }
    uint32_t GetTargetBits() const { return m_TargetBits; }
    uint32_t GetComputeID() const { return m_ComputeID; }
    // The bytes of the buffer's own data (after the counter), or null.
    uint8_t* GetData() const;
    // The slice's Metal buffer and the offset to bind it at.
    mtl::Buffer* GetMetalBuffer() const { return m_Allocation.buffer.Get(); }
    uint32_t GetBindOffset() const { return m_Allocation.offset; }

private:
    void WaitForGpuWrites(mtl::Ref<mtl::CommandBuffer>& commandBuffer);

    GfxDeviceMetal* m_Device;
    ScratchAllocation m_Allocation;
    MetalScratchBuffer* m_Pool = nullptr;
    std::string m_DebugName;
    bool m_Dynamic = false;
    bool m_OwnsStorage = true;
    uint32_t m_DataOffset = 0;
    mtl::Ref<mtl::CommandBuffer> m_LastWriter;
    mtl::Ref<mtl::CommandBuffer> m_LastCounterUser;
    bool m_GpuWritten = false;
    bool m_HasCounter = false;
    uint32_t m_TargetBits;
    uint32_t m_ComputeID;
};

// A vertex layout kept as it is; the pipeline cache makes the Metal vertex
// descriptor from it.
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const VertexChannelsLayout& layout) : m_Layout(layout) {}
    const VertexChannelsLayout& GetLayout() const { return m_Layout; }

private:
    VertexChannelsLayout m_Layout;
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
