// DorodEngine.ComputeBuffer: a GPU buffer owned through its native pointer
// (0 once released), released explicitly (Dispose, Release) or, with a
// warning, by its finaliser. DorodEngine.ComputeBufferType: the buffer's
// kind (0 default, 1 raw, 2 append, 4 counter, 256 indirect arguments).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/PersistentListenerMode.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_ENUM(ComputeBufferType, int32_t, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic, FLAGS,
    VALUE(Default, 0), VALUE(Raw, 1), VALUE(Append, 2), VALUE(Counter, 4), VALUE(IndirectArguments, 256));

VO_MANAGED_CLASS(ComputeBuffer, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, intptr_t, m_Ptr),
    // count above 0 and stride not below 0, checked before the native.
    CTOR(Public, (int32_t count, int32_t stride, ComputeBufferType_v type)),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public | Virtual, void, Dispose, ()),
    // The native buffer destroyed when disposing; from the finaliser a
    // warning that the collector releases a buffer nobody released.
    METHOD(Private, void, Dispose, (bool disposing)),
    METHOD(Public, void, Release, ()),
    // The whole array, element by element. The elements' size in the array
    // must be the size they have in native code, without references.
    METHOD(Public, void, SetData, (vo::Vo2ZozArray* data)),
    METHOD(Private, void, InternalSetData,
           (vo::Vo2ZozArray* data, int32_t managedBufferStartIndex, int32_t computeBufferStartIndex, int32_t count,
            int32_t elemSize)),
    STATIC_METHOD(Private, void, InitBuffer,
                  (ComputeBuffer_o* buf, int32_t count, int32_t stride, ComputeBufferType_v type)),
    STATIC_METHOD(Private, void, DestroyBuffer, (ComputeBuffer_o* buf)),
    STATIC_METHOD(Public, void, CopyCount, (ComputeBuffer_o* src, ComputeBuffer_o* dst, int32_t dstOffsetBytes)));

ComputeBuffer_o* NewComputeBuffer(int32_t count, int32_t stride, int32_t type);
} // namespace DorodEngine
