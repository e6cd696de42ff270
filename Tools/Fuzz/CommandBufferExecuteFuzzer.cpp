// Fuzzes the execution of command buffers: the input's first six bytes give
// the sizes of the buffer's five lists (textures, materials, render
// textures, property sheets, draw setups; each below 8, their entries naming
// nothing) and the execution flags, the rest is the command stream, run as
// it stands on the recording device over a null device with a node queue
// and a temporary pool. Whatever the bytes, no read leaves the stream or a
// list, every temporary goes back to the pool, and without flag bit 0 the
// device's depth bias, matrices and viewport and the pass context's flag
// are what they were before.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/CommandBufferExecute.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"

#include <cstring>

namespace
{
struct CommandFuzzDevices
{
    GfxDeviceNull inner;
    GfxDeviceRecording recording{inner};
    RenderBufferPool pool;
};

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static CommandFuzzDevices* devices = nullptr;
    if (devices == nullptr)
    {
        StartEngineClassesForTests();
        devices = new CommandFuzzDevices();
        SetGfxDevice(&devices->recording);
        SetRenderBufferManager(&devices->pool);
        InstallCommandBufferExecution();
    }
    if (size < 6)
        return 0;
    GfxDevice& device = devices->recording;
    devices->recording.SetRecording(false);

    RenderingCommandBuffer* buffer = CreateRenderingCommandBuffer(kMemDefault, "fuzz");
    buffer->SetListSizesForTesting(data[0] & 7, data[1] & 7, data[2] & 7, data[3] & 7, data[4] & 7);
    const uint32_t flags = data[5] & 1u;
    // The stream in a block of exactly its size.
    buffer->AppendRawBytes(data + 6, size - 6);

    GlobalShaderState context(kMemShader);
    RenderNodeQueue queue(kMemDefault);
    device.SetGlobalDepthBias(0.25f, 0.5f);
    device.SetViewport(RectInt{0, 0, 32, 16});
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();

    buffer->Execute(context, &queue, flags, nullptr);

    DOROD_FUZZ_CHECK((context.stateWord & kPassContextInsideCommandBuffer) == 0);
    if (flags == 0)
    {
        float bias = 0;
        float slope = 0;
        device.GetGlobalDepthBias(bias, slope);
        DOROD_FUZZ_CHECK(bias == 0.25f && slope == 0.5f);
        const RectInt viewport = device.GetViewport();
        DOROD_FUZZ_CHECK(viewport.x == 0 && viewport.y == 0 && viewport.width == 32 && viewport.height == 16);
        DOROD_FUZZ_CHECK(SameMatrix(device.GetViewMatrix(), view));
        DOROD_FUZZ_CHECK(SameMatrix(device.GetProjectionMatrix(), projection));
        DOROD_FUZZ_CHECK(SameMatrix(device.GetWorldMatrix(), world));
    }
    DOROD_FUZZ_CHECK(queue.size() == buffer->GetDrawSetups().size());
    buffer->ReleaseTemporaries();
    DOROD_FUZZ_CHECK(devices->pool.GetTakenCount() == 0);
    buffer->Release();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    devices->pool.GarbageCollect(0);
    return 0;
}
