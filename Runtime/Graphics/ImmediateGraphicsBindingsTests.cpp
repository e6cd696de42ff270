// The procedural draw row of the script drawing helpers on the recording
// device: a managed compute buffer's device buffer reaches the indirect draw,
// a null buffer or one without a native buffer is logged and draws nothing.
#include "Runtime/Graphics/ImmediateGraphicsBindings.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A stand-in for a managed ComputeBuffer: only its native pointer field is
// read.
struct alignas(16) FakeManagedComputeBuffer
{
    unsigned char bytes[32] = {};
    ScriptingObjectPtr Get() { return reinterpret_cast<ScriptingObjectPtr>(bytes); }
};

std::vector<std::string> IndirectDraws(const GfxDeviceRecording& device)
{
    std::vector<std::string> lines;
    for (const std::string& line : device.GetLog())
        if (line.compare(0, 23, "DrawProceduralIndirect(") == 0)
            lines.push_back(line);
    return lines;
}
} // namespace

TEST(ImmediateGraphicsBindings, DrawProceduralIndirectDrawsFromTheComputeBuffersDeviceBuffer)
{
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().shaderCaps |= 0x4000;
    GetGraphicsCaps().gles.hasIndirectDraw = true;
    SetGfxDevice(&device);
    RegisterInternalCalls_ImmediateGraphics();
    typedef void (*DrawFn)(int32_t, ScriptingObjectPtr, int32_t);
    const DrawFn draw = reinterpret_cast<DrawFn>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.Graphics::DrawProceduralIndirect")));
    ASSERT_NE(draw, nullptr);

    // Deleted while the device is still set.
    std::unique_ptr<ComputeBuffer> owned(new ComputeBuffer(kMemGfxDevice, 4, 4, kComputeBufferIndirectArgs));
    ComputeBuffer& arguments = *owned;
    ASSERT_NE(arguments.GetBufferHandle(), 0u);
    FakeManagedComputeBuffer managed;
    SetScriptingNativePtrField(managed.Get(), &arguments);
    device.ClearLog();
    draw(kPrimitiveLines, managed.Get(), 16);
    EXPECT_EQ(IndirectDraws(device),
              std::vector<std::string>{"DrawProceduralIndirect(3, " + std::to_string(arguments.GetBufferHandle()) +
                                       ", 16)"});
    EXPECT_EQ(device.GetFrameStatsRecord().GetDrawStats().drawCalls, 1u);

    // No buffer, or a managed buffer already released: the row's own error.
    FakeManagedComputeBuffer released;
    for (ScriptingObjectPtr buffer : {ScriptingObjectPtr(nullptr), released.Get()})
    {
        device.ClearLog();
        LogCapture log;
        draw(kPrimitiveTriangles, buffer, 0);
        EXPECT_EQ(log.Count(LogType_Error, "Graphics.DrawProceduralIndirect with null buffer"), 1u);
        EXPECT_TRUE(IndirectDraws(device).empty());
    }
    owned.reset();
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}
