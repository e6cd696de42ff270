/*
 * Wraps a native compute buffer in a managed object. Construction checks the sizes and asks the
 * engine for the buffer, uploads and count copies go on to native calls, and release runs through
 * Dispose(bool). The shared state is m_Ptr, which starts at 0 and is set back to 0 on disposal.
 * Release and Dispose destroy the buffer and cancel finalisation, while Finalize takes the warning
 * path.
 */
#include "Managed/DorodEngine/ComputeBuffer.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/VoWeakReference.h"

namespace DorodEngine
{
// Both checks raise before the native call is reached. A count of 0 is refused, but a stride of 0
// passes, since only values below 0 raise.
void ComputeBuffer_o::Constructor(int32_t count, int32_t stride, ComputeBufferType_v type)
{
    if (count <= 0)
        support::RaiseArgumentException("Attempting to create a zero length compute buffer", "count");
    if (stride < 0)
        support::RaiseArgumentException("Attempting to create a compute buffer with a negative stride", "stride");
    // InitBuffer returns nothing and is handed the object itself, so the field is cleared before
    // the call; clearing it afterwards would wipe anything the native call had stored there.
    m_Ptr = 0;
    InitBuffer(this, count, stride, type);
}

// Wraps the plain number in the enum struct and runs the managed constructor, so callers from C++
// meet the same argument checks.
ComputeBuffer_o* NewComputeBuffer(int32_t count, int32_t stride, int32_t type)
{
    auto* buffer = static_cast<ComputeBuffer_o*>(vo::ObjectNewChecked(ComputeBuffer_o::vo_Class()));
    ComputeBufferType_v kind;
    kind.value__ = type;
    vo::ConstructorThunk<&ComputeBuffer_o::Constructor>::Call(buffer, count, stride, kind);
    return buffer;
}

void ComputeBuffer_o::Finalize()
{
    FinalizeWithNativeRelease(this, [](ComputeBuffer_o* self) { self->Dispose(false); }, [](ComputeBuffer_o*) {});
}

void ComputeBuffer_o::Dispose()
{
    Dispose(true);
    // Comes after Dispose(true), so an exception raised there leaves finalisation in force.
    vo::GCSuppressFinalize(this);
}

void ComputeBuffer_o::Dispose(bool disposing)
{
    if (disposing)
        DestroyBuffer(this);
    else if (m_Ptr != 0)
        Debug_o::LogWarning(VO_LITERAL("GarbageCollector disposing of ComputeBuffer allocated but not released. Please "
                                    "use ComputeBuffer.Release() or .Dispose() to manually release the buffer."));
    // Cleared on both paths, so a later Dispose(false) finds 0 and logs nothing.
    m_Ptr = 0;
}

void ComputeBuffer_o::Release()
{
    Dispose();
}

void ComputeBuffer_o::SetData(vo::Vo2ZozArray* data)
{
    if (data == nullptr)
        vo::Raise(vo::CreateArgumentNullException("data"));
    // The native copies elements of the array's own size: a type whose
    // native form differs (bool, structs holding one) or that holds
    // references cannot cross as bytes.
    vo::ClassInfo* element = data->klass->elementClass;
    if (vo::MarshaledSizeOf(element) != data->klass->elementSize)
        support::RaiseArgumentException("Array passed to ComputeBuffer.SetData(array) must be blittable: its "
                                        "elements may hold no references and no bool",
                                        "data");
    // A float array of 16 elements goes down as starts 0 and 0, count 16 and element size 4, which
    // is 64 bytes.
    InternalSetData(data, 0, 0, int32_t(vo::ArrayLength(data)), data->klass->elementSize);
}

// The typedef begins with the object, which the signature string leaves out because the managed
// method is an instance one. The typedef, the string and the arguments have to change together.
void ComputeBuffer_o::InternalSetData(vo::Vo2ZozArray* data, int32_t managedBufferStartIndex,
                                      int32_t computeBufferStartIndex, int32_t count, int32_t elemSize)
{
    typedef void (*Native)(ComputeBuffer_o*, vo::Vo2ZozArray*, int32_t, int32_t, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.ComputeBuffer::InternalSetData(System.Array,System.Int32,System.Int32,"
                             "System.Int32,System.Int32)")(this, data, managedBufferStartIndex,
                                                           computeBufferStartIndex, count, elemSize);
}

void ComputeBuffer_o::InitBuffer(ComputeBuffer_o* buf, int32_t count, int32_t stride, ComputeBufferType_v type)
{
    typedef void (*Native)(ComputeBuffer_o*, int32_t, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.ComputeBuffer::InitBuffer(DorodEngine.ComputeBuffer,System.Int32,"
                             "System.Int32,DorodEngine.ComputeBufferType)")(buf, count, stride, type.value__);
}

void ComputeBuffer_o::DestroyBuffer(ComputeBuffer_o* buf)
{
    typedef void (*Native)(ComputeBuffer_o*);
    VO_INTERNAL_CALL(Native, "DorodEngine.ComputeBuffer::DestroyBuffer(DorodEngine.ComputeBuffer)")(buf);
}

void ComputeBuffer_o::CopyCount(ComputeBuffer_o* src, ComputeBuffer_o* dst, int32_t dstOffsetBytes)
{
    typedef void (*Native)(ComputeBuffer_o*, ComputeBuffer_o*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.ComputeBuffer::CopyCount(DorodEngine.ComputeBuffer,"
                             "DorodEngine.ComputeBuffer,System.Int32)")(src, dst, dstOffsetBytes);
}
} // namespace DorodEngine
