/*
 * Tests the compute natives the way scripts reach them: registers them, looks them up by name and
 * calls them on fake managed objects. A recording device wraps a null one, so the copy can be
 * checked in a log. The live buffer count before and after shows that creation and release
 * balance.
 */
#include "Runtime/Graphics/ComputeBindings.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Shaders/ComputeBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Stand-ins for managed ComputeBuffer objects: only the native pointer field
// is read and written.
struct alignas(16) FakeManagedBuffer
{
    // The bytes start at zero, so a pointer field inside them reads as null until InitBuffer
    // writes it.
    unsigned char bytes[32] = {};
    ScriptingObjectPtr Get() { return reinterpret_cast<ScriptingObjectPtr>(bytes); }
};

// The lookup gives a bare address, so the caller must name the exact signature; a wrong one would
// still compile.
template <class Function> Function Resolve(const char* name)
{
    return reinterpret_cast<Function>(const_cast<void*>(ScriptingResolveInternalCall(name)));
}

TEST(ComputeBindings, TheBufferRowsMakeCopyAndReleaseNativeBuffers)
{
    // The null device fills the capability record: compute goes in after.
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    // The capability record is global, so its bits are saved here and put back at the end for
    // later tests.
    const uint32_t savedCaps = GetGraphicsCaps().shaderCaps;
    GetGraphicsCaps().shaderCaps |= 0x4000;
    SetGfxDevice(&device);
    RegisterInternalCalls_Compute();

    typedef void (*InitFn)(ScriptingObjectPtr, int32_t, int32_t, int32_t);
    typedef void (*DestroyFn)(ScriptingObjectPtr);
    typedef void (*CopyFn)(ScriptingObjectPtr, ScriptingObjectPtr, int32_t);
    const InitFn init = Resolve<InitFn>("DorodEngine.ComputeBuffer::InitBuffer");
    const DestroyFn destroy = Resolve<DestroyFn>("DorodEngine.ComputeBuffer::DestroyBuffer");
    const CopyFn copy = Resolve<CopyFn>("DorodEngine.ComputeBuffer::CopyCount");
    ASSERT_NE(init, nullptr);
    ASSERT_NE(destroy, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(ScriptingResolveInternalCall("DorodEngine.ComputeBuffer::InternalSetData"), nullptr);

    FakeManagedBuffer source, destination;
    // Compared as a difference, because buffers from elsewhere in the process may be alive too.
    const size_t before = ComputeBuffer::GetLiveBufferCount();
    init(source.Get(), 4, 4, kComputeBufferAppend);
    init(destination.Get(), 4, 4, kComputeBufferIndirectArgs);
    ComputeBuffer* native = static_cast<ComputeBuffer*>(GetScriptingNativePtrField(source.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetCount(), 4u);
    EXPECT_EQ(native->GetStride(), 4u);
    EXPECT_EQ(native->GetType(), uint32_t(kComputeBufferAppend));
    EXPECT_EQ(ComputeBuffer::GetLiveBufferCount(), before + 2);
    EXPECT_NE(native->GetDeviceBuffer(), nullptr);

    // Emptied so that entries from creating the buffers do not count towards the single one
    // expected from the copy.
    device.ClearLog();
    copy(source.Get(), destination.Get(), 4);
    ASSERT_EQ(device.GetLog().size(), 1u);
    // A reverse search limited to position 0 is a prefix test; the arguments of the call are not
    // compared.
    EXPECT_EQ(device.GetLog()[0].rfind("CopyComputeBufferCount(", 0), 0u) << device.GetLogText();

    destroy(source.Get());
    destroy(source.Get());
    destroy(destination.Get());
    EXPECT_EQ(GetScriptingNativePtrField(source.Get()), nullptr);
    EXPECT_EQ(ComputeBuffer::GetLiveBufferCount(), before);

    // The device is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    SetGfxDevice(nullptr);
    GetGraphicsCaps().shaderCaps = savedCaps;
}
} // namespace
