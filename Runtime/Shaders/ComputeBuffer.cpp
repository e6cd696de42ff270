/*
 * Turns a count, stride and type into a description and a device buffer, and forwards data writes,
 * counter writes and counter copies to the device by buffer handle. Construction links the object
 * into a circular list and then tries to create the device buffer; destruction releases that
 * buffer and unlinks. A null m_DeviceBuffer is the shared sign that there is nothing to operate
 * on, and the operations test it before they use m_Desc. Objects without a device buffer are in
 * the list too, so a walk over it must not assume one.
 */
#include "Runtime/Shaders/ComputeBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

#include <limits>

namespace
{
bool DeviceSupportsCompute()
{
    return IsGfxDevice() && (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
}

// The logged file and line are those of this helper, so the message text has to tell the callers
// apart.
void LogComputeBufferMessage(const char* message, int32_t mode)
{
    LogStringToConsole(message, 0, __FILE__, __LINE__, mode, 0, 0, nullptr);
}
} // namespace

// Append and counter types keep the structured bit; raw and indirect-argument types lose it.
// Append alone (2) gives 0x10 | 0x04 = 0x14, raw with indirect arguments (0x101) gives 0x08 | 0x40
// = 0x48, and the default type 0 gives 0x04.
uint32_t ComputeBufferTargetFlagsForType(uint32_t type)
{
    uint32_t flags = 0;
    if ((type & kComputeBufferRaw) != 0)
        flags |= kComputeTargetRaw;
    if ((type & kComputeBufferAppend) != 0)
        flags |= kComputeTargetAppend;
    if ((type & kComputeBufferCounter) != 0)
        flags |= kComputeTargetCounter;
    if ((type & kComputeBufferIndirectArgs) != 0)
        flags |= kComputeTargetIndirectArgs;
    if ((type & (kComputeBufferRaw | kComputeBufferIndirectArgs)) == 0)
        flags |= kComputeTargetStructured;
    return flags;
}

// The list is circular through this sentinel, so linking and unlinking need no test for an empty
// list. Its owner is null, which is why a walk compares with the head before it reads owner.
ComputeBuffer::ListNode& ComputeBuffer::ListHead()
{
    // A function-local sentinel: ready before any buffer is made, whatever
    // the order of static initialisation.
    static ListNode s_Head = {&s_Head, &s_Head, nullptr};
    return s_Head;
}

ComputeBuffer::ComputeBuffer(MemLabel label, uint64_t count, uint64_t stride, uint32_t type)
    : m_Count(count), m_Stride(stride), m_Type(type), m_Label(label)
{
    ListNode& head = ListHead();
    m_ListNode.owner = this;
    m_ListNode.next = &head;
    // The node goes in just before the head, which is the tail, so a walk runs in creation order.
    // The old head.prev must be used here and in the next step before it is overwritten.
    m_ListNode.prev = head.prev;
    head.prev->next = &m_ListNode;
    head.prev = &m_ListNode;
    CreateBuffer();
}

ComputeBuffer::~ComputeBuffer()
{
    ReleaseBuffer();
    m_ListNode.prev->next = m_ListNode.next;
    m_ListNode.next->prev = m_ListNode.prev;
}

ComputeBuffer* ComputeBuffer::GetFirstLiveBuffer()
{
    ListNode& head = ListHead();
    return head.next != &head ? head.next->owner : nullptr;
}

// The link is read from this buffer, so a loop that deletes buffers must fetch the next one before
// the delete.
ComputeBuffer* ComputeBuffer::GetNextLiveBuffer() const
{
    return m_ListNode.next != &ListHead() ? m_ListNode.next->owner : nullptr;
}

size_t ComputeBuffer::GetLiveBufferCount()
{
    size_t count = 0;
    for (ComputeBuffer* buffer = GetFirstLiveBuffer(); buffer != nullptr; buffer = buffer->GetNextLiveBuffer())
        ++count;
    return count;
}

void ComputeBuffer::CreateBuffer()
{
    // An existing device buffer is kept, so a repeated call does not lose it or its handle.
    if (m_DeviceBuffer != nullptr || !DeviceSupportsCompute())
        return;
    // A size that does not fit in 64 bits, or an element size beyond the
    // description's 32 bits, is no buffer rather than a wrapped one.
    if (m_Stride != 0 && m_Count > std::numeric_limits<uint64_t>::max() / m_Stride)
    {
        // A count of 2^62 with stride 4 ends here: the largest count that passes for that stride
        // is 2^62 - 1. A zero stride skips the test, since it would divide by zero.
        LogComputeBufferMessage("ComputeBuffer size (count x stride) is too large", kLogModeError);
        return;
    }
    if (m_Stride > std::numeric_limits<uint32_t>::max())
    {
        LogComputeBufferMessage("ComputeBuffer stride is too large", kLogModeError);
        return;
    }
    GfxDevice& device = *GetGfxDevice();
    ComputeBufferDesc desc;
    desc.size = m_Count * m_Stride;
    desc.targetFlags = ComputeBufferTargetFlagsForType(m_Type);
    desc.stride = static_cast<uint32_t>(m_Stride);
    // The handle is taken before the buffer exists because the device description below has to
    // carry it.
    desc.bufferID = device.CreateComputeBufferID();

    // The device's description carries the compute target, the size, the
    // element size and the handle the device registers the buffer under.
    GfxBufferDesc deviceDesc;
    deviceDesc.size = static_cast<size_t>(desc.size);
    deviceDesc.target = kGfxBufferTargetCompute;
    deviceDesc.mode = kGfxBufferModeImmutable;
    deviceDesc.stride = desc.stride;
    deviceDesc.id = desc.bufferID;
    m_DeviceBuffer = device.CreateBuffer(deviceDesc);
    if (m_DeviceBuffer == nullptr)
    {
        // The handle goes back on failure, and m_Desc is left untouched, so it stays all 0 as it
        // is whenever there is no device buffer.
        device.FreeComputeBufferID(desc.bufferID);
        return;
    }
    m_Desc = desc;
}

void ComputeBuffer::ReleaseBuffer()
{
    if (m_DeviceBuffer == nullptr)
        return;
    // Once the device is gone, only this object's own state is cleared.
    if (IsGfxDevice())
    {
        GfxDevice& device = *GetGfxDevice();
        device.DeleteBuffer(m_DeviceBuffer);
        device.FreeComputeBufferID(m_Desc.bufferID);
    }
    m_DeviceBuffer = nullptr;
    // With the pointer and description reset, a second release does nothing, the handle is not
    // freed twice, and CreateBuffer can run again.
    m_Desc = ComputeBufferDesc();
}

void ComputeBuffer::SetData(const void* data, size_t byteCount, size_t destinationOffset)
{
    if (data == nullptr || byteCount == 0 || m_DeviceBuffer == nullptr || m_Stride == 0)
        return;
    const uint64_t total = m_Desc.size;
    // Testing the offset against the total first keeps the unsigned subtraction below from
    // wrapping.
    if (destinationOffset >= total || destinationOffset % m_Stride != 0)
        return;
    uint64_t size = byteCount;
    if (size > total - destinationOffset)
        size = total - destinationOffset;
    // With stride 16 and 10 elements (160 bytes), 50 bytes at offset 128 are clamped to 32, and 40
    // bytes at offset 0 are rounded down to 32.
    size -= size % m_Stride;
    if (size == 0)
        return;
    GetGfxDevice()->SetComputeBufferData(m_Desc.bufferID, data, static_cast<size_t>(size), destinationOffset);
}

void ComputeBuffer::SetCounterValue(uint32_t value)
{
    if (m_DeviceBuffer == nullptr || (m_Type & (kComputeBufferAppend | kComputeBufferCounter)) == 0)
        return;
    GetGfxDevice()->SetComputeBufferCounterValue(m_Desc.bufferID, value);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t dstOffsetBytes)
{
    if (source == nullptr || destination == nullptr || source->m_DeviceBuffer == nullptr ||
        destination->m_DeviceBuffer == nullptr)
        return;
    if (dstOffsetBytes % 4 != 0)
        LogComputeBufferMessage("dstOffsetBytes must be a multiple of 4", kLogModeWarning);
    // The counter is 4 bytes: all of them must land inside the destination.
    if (uint64_t(dstOffsetBytes) + 4 > destination->m_Desc.size)
    {
        // A destination of 16 bytes accepts offset 12 and refuses 13. The sum is made in 64 bits
        // because 0xFFFFFFFC + 4 would wrap to 0 in 32 bits and pass.
        LogComputeBufferMessage("dstOffsetBytes plus the 4-byte count must not exceed the destination buffer's size",
                                kLogModeError);
        return;
    }
    // This is tested last, so the offset messages appear even when the source has no counter to
    // copy.
    if ((source->m_Type & (kComputeBufferAppend | kComputeBufferCounter)) == 0)
        return;
    GetGfxDevice()->CopyComputeBufferCount(source->m_Desc.bufferID, destination->m_Desc.bufferID, dstOffsetBytes);
}
