#include "Runtime/Graphics/ComputeBindings.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Shaders/ComputeBuffer.h"

#include <cstdint>
#include <new>

namespace
{
ComputeBuffer* NativeBuffer(ScriptingObjectPtr buffer)
{
    return static_cast<ComputeBuffer*>(GetScriptingNativePtrField(buffer));
}

// static ComputeBuffer.InitBuffer(ComputeBuffer buf, int count, int stride,
// ComputeBufferType type): buf gets a new native buffer.
void ComputeBuffer_CUSTOM_InitBuffer(ScriptingObjectPtr self, int32_t count, int32_t stride, int32_t type)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    if (count <= 0 || stride <= 0)
    {
        RaiseArgumentException("ComputeBuffer count and stride must be greater than 0");
        return;
    }
    ComputeBuffer* buffer = new (std::nothrow)
        ComputeBuffer(kMemGfxDevice, uint64_t(count), uint64_t(stride), static_cast<uint32_t>(type));
    SetScriptingNativePtrField(self, buffer);
}

// static ComputeBuffer.DestroyBuffer(ComputeBuffer buf): releases the native
// buffer; a second release finds none.
void ComputeBuffer_CUSTOM_DestroyBuffer(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    delete NativeBuffer(self);
    SetScriptingNativePtrField(self, nullptr);
}

// ComputeBuffer.InternalSetData(Array data, int managedBufferStartIndex,
// int computeBufferStartIndex, int count, int elemSize).
void ComputeBuffer_CUSTOM_InternalSetData(ScriptingObjectPtr self, ScriptingArrayPtr data,
                                          int32_t managedBufferStartIndex, int32_t computeBufferStartIndex,
                                          int32_t count, int32_t elementSize)
{
    ComputeBuffer* buffer = GetScriptingNativeDataOrThrow<ComputeBuffer>(self);
    if (buffer == nullptr || elementSize <= 0)
        return;
    size_t length = 0;
    const uint8_t* elements =
        static_cast<const uint8_t*>(ScriptingArrayElementsOrThrow(data, size_t(elementSize), &length));
    if (managedBufferStartIndex < 0 || computeBufferStartIndex < 0 || count < 0 ||
        uint64_t(managedBufferStartIndex) + uint64_t(count) > length)
    {
        RaiseArgumentException("Bad indices/count arguments (managedBufferStartIndex:%d computeBufferStartIndex:%d "
                               "count:%d)",
                               managedBufferStartIndex, computeBufferStartIndex, count);
        return;
    }
    if (count == 0)
        return;
    buffer->SetData(elements + size_t(managedBufferStartIndex) * size_t(elementSize),
                    size_t(count) * size_t(elementSize), size_t(computeBufferStartIndex) * size_t(elementSize));
}

// static ComputeBuffer.CopyCount(ComputeBuffer src, ComputeBuffer dst, int
// dstOffsetBytes).
void ComputeBuffer_CUSTOM_CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination,
                                    int32_t dstOffsetBytes)
{
    ComputeBuffer* from = GetScriptingNativeDataOrThrow<ComputeBuffer>(source);
    ComputeBuffer* to = from != nullptr ? GetScriptingNativeDataOrThrow<ComputeBuffer>(destination) : nullptr;
    if (from == nullptr || to == nullptr)
        return;
    if (dstOffsetBytes < 0)
    {
        RaiseArgumentException("dstOffsetBytes must not be negative");
        return;
    }
    ComputeBuffer::CopyCount(from, to, uint32_t(dstOffsetBytes));
}

const ScriptingInternalCallEntry s_ComputeEntries[] = {
    {"DorodEngine.ComputeBuffer::InitBuffer", reinterpret_cast<const void*>(&ComputeBuffer_CUSTOM_InitBuffer)},
    {"DorodEngine.ComputeBuffer::DestroyBuffer", reinterpret_cast<const void*>(&ComputeBuffer_CUSTOM_DestroyBuffer)},
    {"DorodEngine.ComputeBuffer::InternalSetData",
     reinterpret_cast<const void*>(&ComputeBuffer_CUSTOM_InternalSetData)},
    {"DorodEngine.ComputeBuffer::CopyCount", reinterpret_cast<const void*>(&ComputeBuffer_CUSTOM_CopyCount)},
};
} // namespace

void RegisterInternalCalls_Compute()
{
    ScriptingAddInternalCalls(s_ComputeEntries, sizeof(s_ComputeEntries) / sizeof(s_ComputeEntries[0]));
}
