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
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CommandBufferExecute.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"

#include <algorithm>
#include <cstring>

namespace
{
// The pool with requests bounded to what the null device holds in memory
// cheaply: at most 4 slices and 2 samples (the sizes are bounded by the
// capabilities below). The null device keeps every surface's pixels, and a
// large request that the render-texture layer allows is no fault of the
// stream.
class CommandFuzzPool : public RenderBufferPool
{
public:
    RenderTexture* GetTempBuffer(RenderTextureDescriptor& descriptor) override
    {
        descriptor.volumeDepth = std::min(std::max(descriptor.volumeDepth, 1), 4);
        descriptor.antiAliasing = std::min(std::max(descriptor.antiAliasing, 1), 2);
        return RenderBufferPool::GetTempBuffer(descriptor);
    }
    using RenderBufferManager::GetTempBuffer;
};

struct CommandFuzzDevices
{
    GfxDeviceNull inner;
    GfxDeviceRecording recording{inner};
    CommandFuzzPool pool;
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
        // Temporaries of at most 256 x 256, and no volumes.
        devices = new CommandFuzzDevices();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 256;
        caps.gles.maxRenderbufferSize = 0;
        caps.has3DTexture = false;
        caps.shaderCaps &= ~(0x400u | 0x2000u);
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
    // Every draw setup gets its node, and an empty stream does nothing.
    DOROD_FUZZ_CHECK(queue.size() == (size > 6 ? buffer->GetDrawSetups().size() : 0u));
    buffer->ReleaseTemporaries();
    DOROD_FUZZ_CHECK(devices->pool.GetTakenCount() == 0);
    buffer->Release();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    devices->pool.GarbageCollect(0);
    return 0;
}
