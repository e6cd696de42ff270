/*
 * Connects script calls to native ComputeBuffer objects, whose pointer sits in a field of the
 * managed object. InitBuffer fills that field, InternalSetData and CopyCount read it back, and
 * DestroyBuffer deletes the object and clears the field. A refused argument raises a managed
 * exception and returns before the native buffer is touched. The table at the end pairs the
 * functions with their managed names for the scripting layer.
 */
#include "Runtime/Graphics/ComputeBindings.h"

#include "Runtime/Mono/CollectorOwnedAllocation.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Shaders/ComputeBuffer.h"

#include <cstdint>
#include <climits>
#include <new>

namespace
{
// The field is untyped, so the cast relies on InitBuffer having stored a ComputeBuffer there.
// After DestroyBuffer the result is null.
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
    // Both values become unsigned 64-bit below, where a negative one would turn into a huge size.
    if (count <= 0 || stride <= 0)
    {
        RaiseArgumentException("ComputeBuffer count and stride must be greater than 0");
        return;
    }
    [[maybe_unused]] CollectorOwnedAllocation owned;
    // The nothrow form gives null when there is no memory for the object. That null is then
    // stored, so later calls find no buffer.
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
    // Deleting null does nothing, so a repeated call has no effect as long as the field is cleared
    // right after. Without the clearing, the next call would delete the same object twice.
    delete NativeBuffer(self);
    SetScriptingNativePtrField(self, nullptr);
}

// ComputeBuffer.InternalSetData(Array data, int managedBufferStartIndex,
// int computeBufferStartIndex, int count, int elemSize): count elements of
// elemSize bytes from element managedBufferStartIndex of the array, written
// from element computeBufferStartIndex of the buffer. Every argument is
// checked against the array before a byte moves; the buffer clamps its own
// end.
void ComputeBuffer_CUSTOM_InternalSetData(ScriptingObjectPtr self, ScriptingArrayPtr data,
                                          int32_t managedBufferStartIndex, int32_t computeBufferStartIndex,
                                          int32_t count, int32_t elementSize)
{
    ComputeBuffer* buffer = GetScriptingNativeDataOrThrow<ComputeBuffer>(self);
    if (buffer == nullptr)
        return;
    // Values and names are paired so that one loop can report the first negative argument by name.
    // This runs before the casts to unsigned.
    const struct
    {
        int32_t value;
        const char* name;
    } arguments[] = {{managedBufferStartIndex, "managedBufferStartIndex"},
                     {computeBufferStartIndex, "computeBufferStartIndex"},
                     {count, "count"},
                     {elementSize, "elemSize"}};
    for (const auto& argument : arguments)
        if (argument.value < 0)
        {
            RaiseArgumentException("Argument %s must not be negative (%d)", argument.name, argument.value);
            return;
        }
    if (elementSize == 0)
    {
        RaiseArgumentException("Argument elemSize must be greater than 0");
        return;
    }
    // Both factors are below 2^31, so the 64-bit products cannot wrap. A count of 65536 with an
    // elemSize of 65536 gives 4294967296 here; in 32 bits it would become 0 and pass the limit.
    const uint64_t byteCount = uint64_t(count) * uint64_t(elementSize);
    const uint64_t destination = uint64_t(computeBufferStartIndex) * uint64_t(elementSize);
    if (byteCount > uint64_t(INT32_MAX) || destination > uint64_t(INT32_MAX))
    {
        RaiseArgumentException("Argument %s times elemSize (%d) does not fit in 32 bits",
                               byteCount > uint64_t(INT32_MAX) ? "count" : "computeBufferStartIndex", elementSize);
        return;
    }
    size_t length = 0;
    const uint8_t* elements =
        static_cast<const uint8_t*>(ScriptingArrayElementsOrThrow(data, size_t(elementSize), &length));
    // The sum is made in 64 bits because two large int32 values would overflow. A range may end
    // exactly at the array's end: start 6 with count 4 fits 10 elements, start 7 does not.
    if (uint64_t(managedBufferStartIndex) + uint64_t(count) > length)
    {
        RaiseArgumentException("Argument count (%d) from managedBufferStartIndex (%d) runs past the %zu elements of "
                               "the array",
                               count, managedBufferStartIndex, length);
        return;
    }
    // An empty write ends here, after the checks, so bad arguments are still reported when count
    // is 0.
    if (byteCount == 0 || elements == nullptr)
        return;
    // The start is turned into bytes: index 3 with elements of 16 bytes begins 48 bytes in.
    buffer->SetData(elements + size_t(managedBufferStartIndex) * size_t(elementSize), size_t(byteCount),
                    size_t(destination));
}

// static ComputeBuffer.CopyCount(ComputeBuffer src, ComputeBuffer dst, int
// dstOffsetBytes): nothing unless both have device buffers.
void ComputeBuffer_CUSTOM_CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination,
                                    int32_t dstOffsetBytes)
{
    ComputeBuffer* from = NativeBuffer(source);
    ComputeBuffer* to = NativeBuffer(destination);
    // A handle of 0 counts as no device buffer. This test precedes the offset check, so a negative
    // offset raises nothing when either buffer is missing.
    if (from == nullptr || to == nullptr || from->GetBufferHandle() == 0 || to->GetBufferHandle() == 0)
        return;
    if (dstOffsetBytes < 0)
    {
        RaiseArgumentException("dstOffsetBytes must not be negative");
        return;
    }
    ComputeBuffer::CopyCount(from, to, uint32_t(dstOffsetBytes));
}

// The casts drop each function's type, so the compiler cannot compare a parameter list with its
// managed declaration. A change to either side has to be made by hand on the other.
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
