// The device buffer of the OpenGL ES back end: a GfxBuffer over a pooled
// GL data buffer (BufferManagerGLES.h), with a hidden 4-byte counter buffer
// for append and counter compute buffers. The device creates, updates and
// deletes them; everything runs on the thread that owns the GL context.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class BufferGLES;

// Target flags of a buffer description: vertex, index, then the compute
// kinds; append and counter buffers carry a hidden counter.
enum BufferTargetFlagsGLES : uint32_t
{
    kBufferTargetFlagVertexGLES = 0x01,
    kBufferTargetFlagIndexGLES = 0x02,
    kBufferTargetFlagStructuredGLES = 0x04,
    kBufferTargetFlagRawGLES = 0x08,
    kBufferTargetFlagAppendGLES = 0x10,
    kBufferTargetFlagCounterGLES = 0x20,
    kBufferTargetFlagIndirectArgumentsGLES = 0x40,
    kBufferTargetFlagsComputeGLES = 0x7C,
    kBufferTargetFlagsHiddenCounterGLES = 0x30
};

// Usage modes of a buffer description.
enum BufferUsageModeGLES : uint32_t
{
    kBufferUsageModeStaticGLES = 0,
    kBufferUsageModeDynamicGLES = 1,
    kBufferUsageModeStreamGLES = 2,
    kBufferUsageModeGPUWrittenGLES = 3
};

// What a BufferGLES is made from.
struct BufferDescGLES
{
    uint64_t size = 0;
    uint32_t targetFlags = 0;
    uint32_t usageMode = 0;
    uint32_t stride = 0;
    uint32_t bufferId = 0;
};

// The engine's description in these terms: a vertex, index or compute
// (structured) target; immutable, dynamic or streamed mode, and vertex
// buffers that GPU skinning writes as written by the GPU.
BufferDescGLES MakeBufferDescGLES(const GfxBufferDesc& desc);

// The usage of a description's data buffer: vertex buffers take their mode
// (0..3, else 1), index buffers mode + 4 (modes 0..2, else 5; the index rule
// wins over the vertex one), compute kinds 9 over both, anything else 0.
int GetBufferUsageGLES(const BufferDescGLES& desc);

// The per-buffer record of compute buffers, kept by the device in its map
// from compute-buffer id.
struct ComputeBufferRecordGLES
{
    BufferGLES* owner = nullptr;
    // The barrier counter value at which the GPU last wrote the buffer.
    uint64_t lastWriteCounter = 0;
    // The counter's binding and its byte offset in the shared counter buffer.
    int32_t counterBinding = -1;
    int32_t counterOffset = -1;
    int32_t counterTableSlot = -1;
    // The barrier counter value at which its counter was last bound.
    uint64_t lastBindCounter = 0;
    // The buffer texture made for the buffer (0: none).
    int32_t bufferTexture = 0;
};

// The device side a compute buffer reaches: its map of compute records, its
// counter table and its texture deletion.
class ComputeBufferRegistryGLES
{
public:
    virtual ~ComputeBufferRegistryGLES() {}
    virtual void RegisterComputeBuffer(uint32_t id, ComputeBufferRecordGLES* record) = 0;
    virtual void UnregisterComputeBuffer(uint32_t id) = 0;
    // Clears the counter-table slot that still names record.
    virtual void ForgetCounterSlot(ComputeBufferRecordGLES* record) = 0;
    virtual void DeleteBufferTexture(int32_t texture) = 0;
};

class BufferGLES : public GfxBuffer
{
public:
    // A buffer with compute kinds is set up only when the capability record
    // has compute shaders (otherwise it has no storage, logged). registry
    // may be null (no compute records are made then).
    BufferGLES(const BufferDescGLES& desc, const void* initialData, ComputeBufferRegistryGLES* registry = nullptr);
    ~BufferGLES() override;

    // Keeps the buffer in slot when it is at least size bytes and not in
    // flight; otherwise releases it and acquires another (cleared for
    // compute kinds). GPU-written vertex buffers are allocated at once.
    void EnsureDataBuffer(DataBufferGLES*& slot, uint64_t size, int usage);

    const BufferDescGLES& GetDescGLES() const { return m_DescGLES; }
    DataBufferGLES* GetDataBuffer() const { return m_Data; }
    DataBufferGLES* GetCounterBuffer() const { return m_Counter; }
    // The GL name of the data buffer; 0 without one.
    uint32_t GetGLName() const { return m_Data != nullptr ? m_Data->GetName() : 0; }
    int GetUsage() const { return m_Usage; }
    ComputeBufferRecordGLES* GetComputeRecord() const { return m_ComputeRecord; }

    // Fields after the GfxBuffer part, in order.
    BufferDescGLES m_DescGLES;
    DataBufferGLES* m_Data = nullptr;
    DataBufferGLES* m_Counter = nullptr;
    int32_t m_Usage = 0;
    ComputeBufferRecordGLES* m_ComputeRecord = nullptr;
    dynamic_array<uint8_t> m_Staging;
    bool m_Mapped = false;
    uint64_t m_WriteOffset = 0;
    ComputeBufferRegistryGLES* m_Registry = nullptr;
};
