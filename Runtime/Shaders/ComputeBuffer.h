// A GPU buffer that scripts create and fill and that compute kernels, random
// write targets and materials read and write through its 32-bit buffer
// handle. Every live buffer is linked into one process-wide list.
//
// Without compute support on the device a buffer has no device buffer and
// every operation on it does nothing. Main thread only.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>

class GfxBuffer;

// The script's buffer type bits.
enum ComputeBufferType : uint32_t
{
    kComputeBufferDefault = 0,
    kComputeBufferRaw = 1u << 0,
    kComputeBufferAppend = 1u << 1,
    kComputeBufferCounter = 1u << 2,
    kComputeBufferIndirectArgs = 1u << 8,
};

// The target bits of a compute buffer's description.
enum ComputeBufferTargetFlags : uint32_t
{
    kComputeTargetStructured = 0x04,
    kComputeTargetRaw = 0x08,
    kComputeTargetAppend = 0x10,
    kComputeTargetCounter = 0x20,
    kComputeTargetIndirectArgs = 0x40,
};

// What a compute buffer asks the device for, in the order the device reads
// it: the byte size, the target bits, two reserved words, the element size
// and the buffer handle.
struct ComputeBufferDesc
{
    uint64_t size = 0;
    uint32_t targetFlags = 0;
    uint32_t reserved0 = 0;
    uint32_t reserved1 = 0;
    uint32_t stride = 0;
    ComputeBufferID bufferID = 0;
};

// The target bits of a script buffer type.
uint32_t ComputeBufferTargetFlagsForType(uint32_t type);

class ComputeBuffer
{
public:
    // Stores the three values, links the buffer into the global list and
    // creates the device buffer (none without compute support, or when
    // count x stride overflows).
    ComputeBuffer(MemLabel label, uint64_t count, uint64_t stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    uint64_t GetCount() const { return m_Count; }
    uint64_t GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    MemLabel GetMemLabel() const { return m_Label; }
    // The description the device buffer was made with (all 0 without one).
    const ComputeBufferDesc& GetDesc() const { return m_Desc; }
    GfxBuffer* GetDeviceBuffer() const { return m_DeviceBuffer; }
    // The handle the device knows the buffer by; 0 without a device buffer.
    ComputeBufferID GetBufferHandle() const { return m_DeviceBuffer != nullptr ? m_Desc.bufferID : 0; }

    // Creates the device buffer when the device reports compute support.
    void CreateBuffer();
    // Deletes the device buffer when there is one.
    void ReleaseBuffer();

    // Writes byteCount bytes of data at destinationOffset. Nothing for null
    // data, no bytes, no device buffer, a zero stride, or an offset that is
    // past the end or not a multiple of the stride; the size is clamped to
    // the end of the buffer and rounded down to whole elements.
    void SetData(const void* data, size_t byteCount, size_t destinationOffset);
    // Sets the hidden counter of an append or counter buffer.
    void SetCounterValue(uint32_t value);

    // Copies the counter of an append or counter source into destination at
    // dstOffsetBytes. A misaligned offset is warned about and still copied;
    // an offset whose 4 bytes do not fit inside the destination is refused
    // with an error.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t dstOffsetBytes);

    // The live buffers, in creation order.
    static ComputeBuffer* GetFirstLiveBuffer();
    ComputeBuffer* GetNextLiveBuffer() const;
    static size_t GetLiveBufferCount();

private:
    struct ListNode
    {
        ListNode* prev;
        ListNode* next;
        ComputeBuffer* owner;
    };
    static ListNode& ListHead();

    uint64_t m_Count;
    uint64_t m_Stride;
    uint32_t m_Type;
    GfxBuffer* m_DeviceBuffer = nullptr;
    ListNode m_ListNode;
    MemLabel m_Label;
    ComputeBufferDesc m_Desc;
};
