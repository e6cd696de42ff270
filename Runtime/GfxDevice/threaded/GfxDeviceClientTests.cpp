// The device client in client mode over a recording device: the same frame
// submitted through the client and straight on the recording device leaves
// the same log; the mirrors answer without asking the real device; the
// setters that change nothing forward nothing; creation through the
// creation path.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/CommandStream.h"
#include "Runtime/GfxDevice/threaded/CommandVisit.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/TimeSinceStartup.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <type_traits>

#include <string>
#include <vector>

namespace
{
// The real buffer behind a threaded client's proxy (read once the render
// thread has run its commands); other buffers are real already.
GfxBuffer* RealBufferOf(GfxBuffer* buffer)
{
    // The cast gives null for a buffer that is no proxy and for a null pointer, so both come back
    // unchanged and callers can use this for a direct device, client mode and a threaded client
    // alike. For a proxy, real is filled in by the render thread, so a caller has to run
    // FinishRendering first; reading earlier would race with the creation command.
    ThreadedBuffer* proxy = dynamic_cast<ThreadedBuffer*>(buffer);
    return proxy != nullptr ? proxy->real : buffer;
}

// A client in client mode (creation mode 2) in front of a recording device.
struct ClientOverRecording
{
    // The order of these members matters. recording is built over null and so must come after it,
    // and members are destroyed in reverse order. The client is a raw pointer deleted in the
    // destructor's body, which runs before any member goes, so it never outlives the two devices
    // it calls.
    GfxDeviceNull null;
    GfxDeviceRecording recording{null};
    GfxDeviceClient* client = nullptr;

    ClientOverRecording()
    {
        // The creation mode is global state. This fixture leaves it at 2 for its whole life and
        // puts it back to 0 in the destructor, whereas the threaded fixtures below reset it
        // straight after the constructor. A test that used both kinds at once would have to watch
        // which mode is in force.
        SetGfxDeviceCreationMode(2);
        client = new GfxDeviceClient(0);
        client->SetRealDevice(&recording);
        // Whatever attaching the device caused to be logged is dropped here, so that a log read by
        // a test starts with that test's own first call.
        recording.ClearLog();
    }
    ~ClientOverRecording()
    {
        delete client;
        SetGfxDeviceCreationMode(0);
    }
};

// States, targets, buffers, uploads, draws and a dynamic batch.
void ScriptedFrame(GfxDevice& device)
{
    device.BeginFrame();
    GfxBlendState blend;
    blend.srcBlend = 5;
    DeviceBlendState* blendState = device.CreateBlendState(blend);
    device.SetBlendState(blendState);
    GfxDepthState depth;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxStencilState stencil;
    device.SetStencilState(device.CreateStencilState(stencil), 3);
    GfxRasterState raster;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetWireframe(true);
    device.SetSRGBWrite(true);

    // Both surfaces are 64 by 32. The sizes have to match, because binding a colour and a depth
    // surface of different dimensions logs an error, as MirrorsAnswerWithoutTheRealDevice shows
    // with 64 by 32 against 16 by 16.
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(21), 64, 32, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle depthSurface = device.CreateRenderDepthSurface(TextureID(22), 64, 32, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.depth = depthSurface.object;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    // The four numbers of the viewport all differ, so a command that swapped two fields on its way
    // to the render thread would leave a different log line.
    device.SetViewport(RectInt{1, 2, 60, 28});
    device.SetScissorRect(RectInt{4, 4, 8, 8});
    device.Clear(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    device.DisableScissor();

    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    device.SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetScale(Vector3f(2, 2, 2));
    device.SetViewMatrix(view);
    Matrix4x4f projection;
    projection.SetOrtho(-1, 1, -1, 1, -1, 1);
    device.SetProjectionMatrix(projection);
    device.UpdateViewProjectionMatrix();

    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The 16 bytes are 2 by 2 texels of 4 bytes each. The sub-upload after it sends the first 4
    // bytes again as the single texel at (1, 1), which exercises the path with an offset and a
    // smaller size.
    device.UploadTexture2D(TextureID(30), kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0);
    device.UploadTextureSubData2D(TextureID(30), pixels, 4, 0, 1, 1, 1, 1, 4, 0);

    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    GfxBuffer* indices = device.CreateBuffer(desc);
    const uint16_t data[6] = {0, 1, 2, 2, 1, 3};
    device.UpdateBuffer(indices, data, sizeof(data));
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};
    // The write starts at byte 4, the place of the third 16-bit index, and covers 8 bytes, so 4 +
    // 8 reaches exactly the end of the 12-byte buffer. It copies from data + 2, which puts back
    // the same indices UpdateBuffer wrote; the draw below sees the same six indices either way.
    if (void* mapped = device.BeginBufferWrite(indices, 4, 8))
        std::memcpy(mapped, data + 2, 8);
    device.EndBufferWrite(indices, 8);
    device.BeforeDrawCall();
    device.DrawBuffers(indices, nullptr, 0, &range, 1, nullptr);
    device.AfterDrawCall();
    // Readbacks of the colour target and the back buffer, a grab, a discard.
    uint8_t readback[4 * 4 * 4] = {};
    // A row is 16 bytes, 4 texels of 4 bytes. The returned pixels are not checked in this frame,
    // which compares only the logged calls; ReadbacksAnswerWithWhatTheRenderThreadRead checks the
    // bytes.
    device.ReadbackImage(readback, 16, 0, 0, 4, 4, 4);
    uint8_t screenshot[2 * 2 * 4] = {};
    device.CaptureScreenshot(0, 0, 2, 2, screenshot);
    device.GrabIntoRenderTexture(color, RenderSurfaceHandle(), 0, 0, 8, 8);
    device.DiscardContents(depthSurface);

    // Read by pointer behind a render thread, after this frame has returned.
    static const float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    // This struct is a local, yet the batch below may run after the function has returned. That
    // works because the arrays it points to are static; only the small description itself goes
    // away with the frame.
    BatchVertexSource vertices;
    vertices.streams[0] = reinterpret_cast<const uint8_t*>(positions);
    vertices.strides[0] = 12;
    vertices.layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    vertices.vertexCount = 4;
    static const uint16_t batchIndices[6] = {0, 1, 2, 2, 1, 3};
    // The two meshes below bring 4 vertices and 6 indices each, 8 and 12 together, which stays
    // under the 16 and 16 given here. The world and view matrices are reused simply as two
    // different transforms.
    device.BeginDynamicBatching(0x01u, 0x01u, 12, nullptr, 16, 16, kPrimitiveTriangles);
    device.DynamicBatchMesh(world, vertices, 0, 4, batchIndices, 6);
    device.DynamicBatchMesh(view, vertices, 0, 4, batchIndices, 6);
    device.EndDynamicBatching(0);

    // The buffer, the texture and both surfaces are released inside the frame, so that the order
    // of releases against the draws is part of the compared log too.
    device.DeleteBuffer(indices);
    device.DeleteTexture(TextureID(30));
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depthSurface);
    device.EndFrame();
    device.PresentFrame(-1);
}

// The frame runs first on a recording device of its own, which is gone before the client exists,
// and its log and statistics are kept as the expected result. In client mode every call should be
// forwarded as it is made, so the logs are compared line for line without the translation that the
// threaded tests need.
TEST(GfxDeviceClient, ClientModeFrameReachesTheRealDeviceAsDirectDoes)
{
    std::vector<std::string> direct;
    GfxDeviceStats directStats;
    {
        GfxDeviceNull null;
        GfxDeviceRecording recording(null);
        ScriptedFrame(recording);
        direct = recording.GetLog();
        directStats = recording.GetFrameStatsRecord();
    }
    // This guards the comparison below: two empty logs would also be equal. The check on
    // dynamicBatches at the end does the same for the statistics, where 0 on both sides would
    // prove nothing.
    ASSERT_GT(direct.size(), 20u);

    ClientOverRecording d;
    ScriptedFrame(*d.client);
    EXPECT_EQ(d.recording.GetLog(), direct) << d.recording.GetLogText();
    // The base state the client answers from followed the real device's.
    EXPECT_EQ(d.client->GetFrameStatsRecord().GetDrawStats().triangles, directStats.GetDrawStats().triangles);
    EXPECT_EQ(d.client->GetFrameStatsRecord().GetDrawStats().drawCalls, directStats.GetDrawStats().drawCalls);
    EXPECT_EQ(d.client->GetFrameStatsRecord().GetDrawStats().dynamicBatches,
              directStats.GetDrawStats().dynamicBatches);
    EXPECT_GT(directStats.GetDrawStats().dynamicBatches, 0u);
}

// Three calls are made for two different descriptions. The second call finds the record of the
// first and returns the same pointer without reaching the real device, so the cache counts 2 blend
// states and the log has 2 lines, not 3.
TEST(GfxDeviceClient, EqualStateDescriptionsGiveOneRecordAndOneCreation)
{
    ClientOverRecording d;
    GfxBlendState blend;
    blend.srcBlend = 5;
    DeviceBlendState* first = d.client->CreateBlendState(blend);
    EXPECT_EQ(d.client->CreateBlendState(blend), first);
    blend.srcBlend = 6;
    EXPECT_NE(d.client->CreateBlendState(blend), first);
    EXPECT_EQ(d.client->GetStateCaches().GetBlendCount(), 2u);
    EXPECT_EQ(d.recording.GetLog().size(), 2u) << d.recording.GetLogText();
    // The record begins with the description the caller asked for.
    EXPECT_EQ(first->sourceState.srcBlend, 5);
}

TEST(GfxDeviceClient, MirrorsAnswerWithoutTheRealDevice)
{
    ClientOverRecording d;
    GfxDeviceClient& client = *d.client;
    // Before any scissor call the state reads -1, which is distinct from the 0 that
    // ThreadedModeWritesCommandsThatReadBack sees after DisableScissor. Code that only needs a yes
    // or no should ask IsScissorEnabled, which answers false here.
    EXPECT_EQ(client.GetScissorState(), -1);
    EXPECT_FALSE(client.IsScissorEnabled());
    EXPECT_EQ(client.GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(client.GetActiveRenderTargetWidth(), 0); // no surface

    client.SetViewport(RectInt{3, 4, 50, 60});
    client.SetScissorRect(RectInt{1, 2, 3, 4});
    client.SetWireframe(true);
    client.SetSRGBWrite(true);
    RenderSurfaceHandle color = client.CreateRenderColorSurface(TextureID(40), 64, 32, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle depth = client.CreateRenderDepthSurface(TextureID(41), 16, 16, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.depth = depth.object;
    setup.colorCount = 1;
    {
        // The depth surface is 16 by 16 on purpose, against a colour surface of 64 by 32. The
        // mismatch is reported once and the targets are bound all the same, which the checks on
        // the active surfaces further down rely on.
        LogCapture log;
        client.SetRenderTargets(setup);
        EXPECT_EQ(log.Count(LogType_Error, "Dimensions of color surface does not match dimensions of depth surface"),
                  1u);
    }
    client.SetRandomWriteTargetBuffer(0, ComputeBufferID(3));
    // All the state so far was set through the client and has been logged. The log is emptied here
    // so that the single line expected at the end shows that none of the getters between here and
    // there reached the real device.
    d.recording.ClearLog();

    EXPECT_EQ(client.GetViewport(), (RectInt{3, 4, 50, 60}));
    EXPECT_TRUE(client.IsScissorEnabled());
    EXPECT_EQ(client.GetScissorRect(), (RectInt{1, 2, 3, 4}));
    EXPECT_TRUE(client.GetWireframe());
    EXPECT_TRUE(client.GetSRGBWrite());
    // The targets stay set despite the size mismatch.
    EXPECT_EQ(client.GetActiveRenderColorSurface(0), color.object);
    EXPECT_EQ(client.GetActiveRenderDepthSurface(), depth.object);
    EXPECT_EQ(client.GetActiveRenderTargetWidth(), 64);
    EXPECT_EQ(client.GetActiveRenderTargetHeight(), 32);
    EXPECT_FALSE(client.IsActiveRenderTargetBackBuffer());
    // Random-write targets count only where the device can bind any.
    const int saved = GetGraphicsCaps().maxRandomWriteTargets;
    // The capabilities are shared by the whole process, so the limit is saved above and restored
    // below. Only EXPECT checks stand in between; an ASSERT would leave the test early and carry
    // the changed limit into the tests that follow.
    GetGraphicsCaps().maxRandomWriteTargets = 0;
    EXPECT_FALSE(client.HasRandomWriteTargets());
    GetGraphicsCaps().maxRandomWriteTargets = 8;
    EXPECT_TRUE(client.HasRandomWriteTargets());
    client.ClearRandomWriteTargets();
    EXPECT_FALSE(client.HasRandomWriteTargets());
    GetGraphicsCaps().maxRandomWriteTargets = saved;
    // Client mode: fences and ownership windows do nothing.
    EXPECT_EQ(client.InsertCPUFence(), 0u);
    client.WaitOnCPUFence(5);
    client.AcquireThreadOwnership();
    client.ReleaseThreadOwnership();
    // Of everything called since the log was cleared, only ClearRandomWriteTargets changes
    // something on the device. The fence calls, the ownership calls and all the getters must add
    // no line in client mode.
    EXPECT_EQ(d.recording.GetLog(), std::vector<std::string>{"ClearRandomWriteTargets()"}) << d.recording.GetLogText();

    // A colour count of 0 leaves every slot empty.
    RenderTargetSetup none;
    none.depth = depth.object;
    // The count here comes from a setup whose colorCount was never assigned. The width then reads
    // 0 although a 16 by 16 depth surface is bound, so the active size is not taken from the depth
    // surface in this case.
    client.SetRenderTargets(none);
    EXPECT_EQ(client.GetActiveRenderTargetCount(), 0);
    EXPECT_EQ(client.GetActiveRenderColorSurface(0), nullptr);
    EXPECT_EQ(client.GetActiveRenderTargetWidth(), 0);
    client.DestroyRenderSurface(color);
    client.DestroyRenderSurface(depth);
}

TEST(GfxDeviceClient, SettersThatChangeNothingForwardNothing)
{
    ClientOverRecording d;
    GfxDeviceClient& client = *d.client;
    // Each setter is handed the value its own getter just returned, which makes the test
    // independent of what the defaults are. The flipped value further down proves that the same
    // setter does forward once the value really changes.
    client.SetInvertProjectionMatrix(client.GetInvertProjectionMatrix());
    client.SetStereoActiveEyeMask(client.GetStereoActiveEyeMask());
    client.SetSinglePassStereo(client.GetSinglePassStereo());
    EXPECT_TRUE(d.recording.GetLog().empty()) << d.recording.GetLogText();

    client.SetInvertProjectionMatrix(!client.GetInvertProjectionMatrix());
    EXPECT_EQ(d.recording.GetLog().size(), 1u) << d.recording.GetLogText();
    // The recording device passes its calls on to the null device behind it, so the client's own
    // copy and the state of the real device can be compared directly.
    EXPECT_EQ(client.GetInvertProjectionMatrix(), d.null.GetInvertProjectionMatrix());
}

TEST(GfxDeviceClient, VertexDeclarationsResolveToTheRealOnesOncePerLayout)
{
    struct Declarations : GfxDeviceNull
    {
        // The real device counts how often it is asked and hands out the address of one member.
        // The test can therefore tell a declaration taken from the client's cache from one asked
        // for again: two lookups of the same layout must leave asked at 1.
        VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
        {
            ++asked;
            return &real;
        }
        ThreadedVertexDeclaration real{VertexChannelsLayout()};
        int asked = 0;
    } device;
    SetGfxDeviceCreationMode(2);
    // The client lives on the stack and is declared after the device, so it is destroyed first and
    // never holds a pointer to a device that has gone.
    GfxDeviceClient client(0);
    client.SetRealDevice(&device);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    EXPECT_EQ(client.GetVertexDeclaration(layout), &device.real);
    EXPECT_EQ(client.GetVertexDeclaration(layout), &device.real);
    EXPECT_EQ(device.asked, 1);
    SetGfxDeviceCreationMode(0);
}

TEST(GfxDeviceClient, DeclarationsMadeDuringAFrameJoinTheSharedTableWhenItEnds)
{
    // Client mode and behind the render thread alike.
    struct Declarations : GfxDeviceNull
    {
        VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout&) override { return &real; }
        ThreadedVertexDeclaration real{VertexChannelsLayout()};
    };
    // Both modes go through the same steps, because the cache of declarations is shared by them.
    // The streamed value of threaded in the failure messages tells which pass of the loop went
    // wrong.
    for (const bool threaded : {false, true})
    {
        Declarations null;
        SetGfxDeviceCreationMode(threaded ? 1 : 2);
        GfxDeviceClient* client = new GfxDeviceClient(threaded ? GfxDeviceClient::kFlagThreaded : 0);
        // The mode is global and is needed here only while the constructor runs. Setting it back
        // at once means that an ASSERT leaving this loop early does not leave a wrong mode behind
        // for the next test.
        SetGfxDeviceCreationMode(0);
        client->SetRealDevice(&null);
        if (threaded)
        {
            ASSERT_TRUE(client->StartWorkerThread());
        }
        // The shared cache is fetched after the client has been made and before its first lookup.
        // A declaration made inside a frame is counted as pending, here 1, until EndFrame merges
        // it into the shared table and the count drops to 0.
        ThreadedVertexDeclarationCache* cache = ThreadedVertexDeclarationCache::GetShared();
        ASSERT_NE(cache, nullptr);
        client->BeginFrame();
        VertexChannelsLayout layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
        VertexDeclaration* first = client->GetVertexDeclaration(layout);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(cache->GetPendingCount(), 1u) << threaded;
        client->EndFrame();
        EXPECT_EQ(cache->GetPendingCount(), 0u) << threaded;
        // The merged entry answers the next frame's lookups.
        EXPECT_EQ(client->GetVertexDeclaration(layout), first);
        EXPECT_EQ(cache->GetPendingCount(), 0u);
        delete client;
        // Starting a render thread moves the ownership of the real device to that thread. Once the
        // client has been deleted the calling thread has to claim it back, or later tests would
        // find that they do not own the device they call. In client mode the call merely confirms
        // the owner.
        SetRealGfxDeviceThreadOwner();
    }
}

TEST(GfxDeviceClient, CreationPathMakesAClientInClientModeAndDirectOnRequest)
{
    // The null renderer is made in batch mode.
    const bool wasBatchmode = IsBatchmode();
    SetIsBatchmode(true);
    // The creation path makes its client through an installed factory, which is global like the
    // batch-mode flag. Both are put back at the end of the test, so that later tests see the state
    // they started with.
    InstallGfxDeviceClientFactory();
    {
        ConsoleCapture console;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererNull, 0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(console.Text(), "GfxDevice: creating device client; threaded=0\n");
        EXPECT_EQ(GetGfxDeviceCreationMode(), 2);
        GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr);
        EXPECT_FALSE(client->IsThreaded());
        // The client is made around the process-wide real device rather than one given by the
        // test. That is why the check after the destruction asks GetRealGfxDevice for null: the
        // client must have taken the real device down with it.
        EXPECT_EQ(client->GetRealDevice(), GetRealGfxDevice());
        EXPECT_EQ(client->GetRenderer(), kGfxRendererNull);
        // The client owns the real device and frees it with itself.
        device->~GfxDevice();
        MemoryFree(device, kMemGfxDevice);
        EXPECT_EQ(GetRealGfxDevice(), nullptr);
    }
    {
        // Threaded: the render thread starts and takes the real device.
        ConsoleCapture console;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererNull, GfxDeviceClient::kFlagThreaded);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(console.Text(), "GfxDevice: creating device client; threaded=1\n");
        EXPECT_EQ(GetGfxDeviceCreationMode(), 1);
        GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr);
        ASSERT_NE(client->GetWorker(), nullptr);
        EXPECT_TRUE(client->GetWorker()->HasThread());
        EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
        // The device is placed in memory labelled kMemGfxDevice, so it is destroyed in two steps,
        // destructor and then MemoryFree with the same label. A plain delete would hand the memory
        // to the wrong allocator.
        device->~GfxDevice();
        MemoryFree(device, kMemGfxDevice);
        EXPECT_EQ(GetRealGfxDevice(), nullptr);
        EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    }
    {
        GfxDevice* direct = CreateClientGfxDevice(kGfxRendererNull, kGfxCreateRealDeviceOnly);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(dynamic_cast<GfxDeviceClient*>(direct), nullptr);
        EXPECT_EQ(GetGfxDeviceCreationMode(), 0);
        // With kGfxCreateRealDeviceOnly no client stands in front, as the failed cast shows, so
        // nothing owns the real device and the test has to destroy it through
        // DestroyRealGfxDevice.
        DestroyRealGfxDevice();
    }
    SetGfxDeviceClientFactory(nullptr);
    SetIsBatchmode(wasBatchmode);
}
} // namespace

namespace
{
// Threaded mode without a worker (flag 8): the ring is read back here.
TEST(GfxDeviceClient, ThreadedModeWritesCommandsThatReadBack)
{
    GfxDeviceNull null;
    GfxDeviceRecording recording(null);
    SetGfxDeviceCreationMode(1);
    // Without a worker nothing drains the ring except the reader further down, so everything the
    // test writes has to fit into its 64 KiB. In exchange the test can look at the exact commands
    // before any thread has consumed them.
    GfxDeviceClient client(GfxDeviceClient::kFlagThreaded | GfxDeviceClient::kFlagNoWorker, 1u << 16);
    SetGfxDeviceCreationMode(0);
    client.SetRealDevice(&recording);
    recording.ClearLog();
    ASSERT_TRUE(client.IsThreaded());
    ASSERT_NE(client.GetRing(), nullptr);
    ThreadedStreamBuffer& ring = *client.GetRing();

    // The setters that change nothing write nothing.
    const uint32_t start = ring.GetWriteOffset();
    client.SetInvertProjectionMatrix(client.GetInvertProjectionMatrix());
    client.SetStereoActiveEyeMask(client.GetStereoActiveEyeMask());
    client.SetSinglePassStereo(client.GetSinglePassStereo());
    EXPECT_EQ(ring.GetWriteOffset(), start);

    client.BeginFrame();
    GfxBlendState blend;
    blend.srcBlend = 5;
    DeviceBlendState* state = client.CreateBlendState(blend);
    EXPECT_EQ(client.CreateBlendState(blend), state); // one record, one command
    client.SetBlendState(state);
    client.SetViewport(RectInt{1, 2, 30, 40});
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    client.SetWorldMatrix(world);
    client.SetInvertProjectionMatrix(!client.GetInvertProjectionMatrix());
    client.Clear(1, ColorRGBAf(0.5f, 0.25f, 0, 1), 1.0f, 7);
    RenderTargetSetup setup;
    setup.colorCount = 0;
    client.SetRenderTargets(setup);
    client.DisableScissor();
    client.EndFrame();
    // The commands are submitted before the reader below goes over the ring. The recording
    // device's log stays empty all the same, because nothing in this mode executes what was
    // submitted.
    client.SubmitCommands();

    // Nothing reached the real device; the mirrors and the base state answer.
    EXPECT_TRUE(recording.GetLog().empty()) << recording.GetLogText();
    EXPECT_EQ(client.GetViewport(), (RectInt{1, 2, 30, 40}));
    EXPECT_TRUE(CompareApproximately(client.GetWorldMatrix(), world));
    EXPECT_EQ(client.GetScissorState(), 0);

    // The ids must come back in the order of the calls, and each payload must be read in full
    // before the next id. The stream is a plain sequence, so reading the wrong payload type would
    // shift everything that follows. BeginFrame, DisableScissor and EndFrame consist of an id
    // alone.
    CmdReader reader(ring);
    EXPECT_EQ(reader.ReadId(), uint32_t(kGfxCmd_BeginFrame));
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_CreateBlendState));
    GfxCmdCreateBlendState created;
    ASSERT_TRUE(reader.Read(created));
    EXPECT_EQ(created.state, state);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetBlendState));
    GfxCmdSetBlendState set;
    ASSERT_TRUE(reader.Read(set));
    EXPECT_EQ(set.state, state);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetViewport));
    GfxCmdSetViewport viewport;
    ASSERT_TRUE(reader.Read(viewport));
    // The rectangle travels as x, y, width, height: the viewport {1, 2, 30, 40} gives 1 in the
    // first place and 40 in the last.
    EXPECT_EQ(viewport.rect[0], 1);
    EXPECT_EQ(viewport.rect[3], 40);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetWorldMatrix));
    GfxCmdSetWorldMatrix matrix;
    ASSERT_TRUE(reader.Read(matrix));
    EXPECT_EQ(matrix.matrix[12], 1.0f); // column-major: the translation in 12..14
    EXPECT_EQ(matrix.matrix[14], 3.0f);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetInvertProjectionMatrix));
    GfxCmdSetInvertProjectionMatrix invert;
    ASSERT_TRUE(reader.Read(invert));
    EXPECT_TRUE(invert.value);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_Clear));
    GfxCmdClear clear;
    ASSERT_TRUE(reader.Read(clear));
    EXPECT_EQ(clear.flags, 1u);
    EXPECT_EQ(clear.color[1], 0.25f);
    EXPECT_EQ(clear.stencil, 7);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetRenderTargetsImpl));
    GfxCmdSetRenderTargetsImpl targets;
    ASSERT_TRUE(reader.Read(targets));
    EXPECT_EQ(targets.colorCount, 0);
    // The setup given above never touched the cube face, and -1 is what arrives for it. The
    // targets are sent under the Impl command, so the render thread runs the device's inner entry
    // rather than the public one.
    EXPECT_EQ(targets.cubeFace, -1);
    EXPECT_EQ(reader.ReadId(), uint32_t(kGfxCmd_DisableScissor));
    EXPECT_EQ(reader.ReadId(), uint32_t(kGfxCmd_EndFrame));
    // Equal offsets mean that nothing is left in the ring. Together with the ids read above this
    // also proves that the second CreateBlendState of the same description wrote no command.
    EXPECT_EQ(ring.GetReadOffset(), ring.GetWriteOffset());
    reader.ReleaseReads();
}
} // namespace

// ---- Behind the render thread -------------------------------------------------

namespace
{
// A threaded client whose render thread runs over a recording device. The
// log starts empty once the thread has taken the device.
struct ThreadedClientOverRecording
{
    GfxDeviceNull null;
    GfxDeviceRecording recording{null};
    GfxDeviceClient* client = nullptr;

    // The steps have to come in this order: the mode before the constructor, the real device
    // before the thread starts, and a wait before the log is cleared. Without the wait the render
    // thread could still be logging its take-over while this thread empties the log.
    explicit ThreadedClientOverRecording(size_t ringSize = GfxDeviceClient::kRingSize)
    {
        SetGfxDeviceCreationMode(1);
        client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded, ringSize);
        SetGfxDeviceCreationMode(0);
        client->SetRealDevice(&recording);
        // A constructor cannot use ASSERT, which returns from the function it stands in, so a
        // thread that fails to start is reported by EXPECT and construction goes on.
        EXPECT_TRUE(client->StartWorkerThread());
        client->FinishRendering();
        recording.ClearLog();
    }
    ~ThreadedClientOverRecording()
    {
        // Deleting the client comes first, since it ends the render thread's use of the device.
        // Only then can this thread claim ownership, and only after that are recording and null
        // destroyed as members.
        delete client;
        SetRealGfxDeviceThreadOwner();
    }
    // The log of everything the render thread ran so far, without the
    // hand-overs of the ownership windows and the final wait.
    std::vector<std::string> Log()
    {
        // The render thread writes the log, so it has to be idle before this thread copies it.
        // Tests that want to count the hand-overs read recording.GetLog() themselves, because the
        // three filtered lines never appear in the result of this method.
        client->FinishRendering();
        std::vector<std::string> lines;
        for (const std::string& line : recording.GetLog())
            if (line != "AcquireThreadOwnership()" && line != "ReleaseThreadOwnership()" && line != "FinishRendering()")
                lines.push_back(line);
        return lines;
    }
};

// A threaded client makes and destroys a surface through its steps (the
// render thread allocates, creates the platform surface, destroys it and
// frees it); the direct device logs each as one call. The direct line
// "CreateRenderColorSurface(tex 21, 64, 32, 1, 1, 0, 2, 0 -> surface#1)"
// stands for "AllocRenderSurface(true -> surface#1)" and
// "CreateColorRenderSurfacePlatform(surface#1, 2 -> true)".
std::vector<std::string> SurfaceStepsOf(const std::string& line)
{
    // The line is tried against the colour prefix first, then against the depth prefix. A line
    // that begins with neither falls out of the loop and is tested for a destruction, and whatever
    // is left passes through unchanged as a single step.
    for (const bool color : {true, false})
    {
        const std::string create = color ? "CreateRenderColorSurface(" : "CreateRenderDepthSurface(";
        if (line.compare(0, create.size(), create) != 0)
            continue;
        const size_t arrow = line.find(" -> ");
        // The name runs from behind the arrow to the closing bracket: 4 characters for the arrow
        // with its spaces and 1 for the bracket make the 5 taken off. For the line above this
        // leaves surface#1.
        const std::string name = line.substr(arrow + 4, line.size() - arrow - 5);
        const std::string arguments = line.substr(0, arrow);
        // The search walks back from the end of the arguments over two separators. In "tex 21, 64,
        // 32, 1, 1, 0, 2, 0" the first step stops in front of the last 0 and the second in front
        // of the 2, so the text between that separator and the next is the dimension, 2. A change
        // to the order of the logged arguments breaks this.
        size_t comma = arguments.size();
        for (int i = 0; i < 2; ++i)
            comma = arguments.rfind(", ", comma - 1);
        const std::string dimension = arguments.substr(comma + 2, arguments.find(", ", comma + 2) - comma - 2);
        // A creation that failed is logged with a name containing the word failed. Threaded, the
        // allocation step still happens and only the platform step answers false, so the two
        // expected lines differ in their result.
        const bool failed = name.find("failed") != std::string::npos;
        return {std::string("AllocRenderSurface(") + (color ? "true" : "false") + " -> " + name + ")",
                std::string(color ? "CreateColorRenderSurfacePlatform(" : "CreateDepthRenderSurfacePlatform(") + name +
                    ", " + dimension + " -> " + (failed ? "false" : "true") + ")"};
    }
    const std::string destroy = "DestroyRenderSurface(";
    if (line.compare(0, destroy.size(), destroy) == 0)
    {
        const std::string name = line.substr(destroy.size(), line.size() - destroy.size() - 1);
        return {"DestroyRenderSurfacePlatform(" + name + ")", "DeallocRenderSurface(" + name + ")"};
    }
    return {line};
}

// The protocol carries PresentFrame(-1) and PresentBackBuffer as one
// command, which the render thread runs as PresentBackBuffer (the base
// device's PresentFrame does the same).
std::vector<std::string> DirectLogOf(void (*frame)(GfxDevice&))
{
    // The frame is run on a fresh recording device called directly, and each line is then
    // rewritten into the form a render thread leaves. Only PresentFrame(-1) becomes
    // PresentBackBuffer(); a present with another argument, such as PresentFrame(2), keeps its own
    // line.
    GfxDeviceNull null;
    GfxDeviceRecording recording(null);
    frame(recording);
    std::vector<std::string> log;
    for (const std::string& line : recording.GetLog())
        for (const std::string& step : SurfaceStepsOf(line == "PresentFrame(-1)" ? "PresentBackBuffer()" : line))
            log.push_back(step);
    return log;
}

// Equal logs, or the first line where they part.
void ExpectSameLog(const std::vector<std::string>& threaded, const std::vector<std::string>& direct)
{
    // The size is checked with EXPECT so that a difference in length does not stop the search. The
    // loop runs to the end of the shorter log and reports the first line that differs, since after
    // one missing line all the later ones would differ as well.
    EXPECT_EQ(threaded.size(), direct.size());
    for (size_t i = 0; i < threaded.size() && i < direct.size(); ++i)
        if (threaded[i] != direct[i])
        {
            ADD_FAILURE() << "first difference at line " << i << ": " << threaded[i] << " / " << direct[i];
            return;
        }
}

TEST(GfxDeviceWorker, ThreadedFrameReachesTheRealDeviceAsDirectDoes)
{
    // Behind the render thread BeforeDrawCall only marks the client's
    // surfaces; the real device runs its own inside its draws.
    std::vector<std::string> direct = DirectLogOf(&ScriptedFrame);
    // remove moves the lines that stay to the front and erase cuts off the rest. Only the expected
    // log is changed; if the client did send BeforeDrawCall to the render thread, the comparison
    // below would fail.
    direct.erase(std::remove(direct.begin(), direct.end(), std::string("BeforeDrawCall()")), direct.end());
    ThreadedClientOverRecording d;
    ScriptedFrame(*d.client);
    // Every call ran on the thread that owned the device at the time (no
    // line carries the recording device's mark of a foreign thread).
    ExpectSameLog(d.Log(), direct);
}

// A frame of draws that are all written as commands.
void DrawLoopFrame(GfxDevice& device, const DeviceRasterState* state)
{
    // Everything in this frame is written into the ring as commands and needs no answer, apart
    // from the buffer's creation, so the main thread can run ahead and fill a small ring.
    device.BeginFrame();
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    GfxBuffer* indices = device.CreateBuffer(desc);
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};
    // Each of the 40 draws comes with its own matrix, 16 floats or 64 bytes. That makes 2560 bytes
    // of matrices a frame and 20480 over the eight frames, five times the 4096-byte ring of the
    // test below. The translation by i makes each draw recognisable, so a lost or reordered
    // command shows in the log.
    for (int i = 0; i < 40; ++i)
    {
        device.SetRasterState(state);
        Matrix4x4f world;
        world.SetTranslate(Vector3f(float(i), 0, 0));
        device.SetWorldMatrix(world);
        device.DrawBuffers(indices, nullptr, 0, &range, 1, nullptr);
    }
    device.DeleteBuffer(indices);
    device.EndFrame();
    device.PresentFrame(-1);
}

void EightDrawLoopFrames(GfxDevice& device)
{
    // One state record serves every frame (a client makes one per description).
    GfxRasterState raster;
    const DeviceRasterState* state = device.CreateRasterState(raster);
    for (int frame = 0; frame < 8; ++frame)
        DrawLoopFrame(device, state);
}

TEST(GfxDeviceWorker, RingWrapsAndDrawsArriveInOrder)
{
    // A small ring: the frames pass its end several times.
    const std::vector<std::string> direct = DirectLogOf(&EightDrawLoopFrames);
    ThreadedClientOverRecording d(4096);
    EightDrawLoopFrames(*d.client);
    ExpectSameLog(d.Log(), direct);
}

TEST(GfxDeviceWorker, PresentsPaceTheMainThreadOneFrameAhead)
{
    ThreadedClientOverRecording d;
    // Two presents without a frame between them signal once; the next
    // frame waits once (a second wait would never return).
    d.client->PresentFrame(-1);
    d.client->PresentFrame(2);
    d.client->BeginFrame();
    d.client->EndFrame();
    d.client->PresentFrame(-1);
    d.client->BeginFrame();
    d.client->EndFrame();
    // The argument decides the command: -1 arrives as PresentBackBuffer, any other value shown
    // here as PresentFrame with its number. All three presents must appear, including the second
    // of the pair that signals only once.
    EXPECT_EQ(d.Log(), (std::vector<std::string>{"PresentBackBuffer()", "PresentFrame(2)", "BeginFrame()", "EndFrame()",
                                                 "PresentBackBuffer()", "BeginFrame()", "EndFrame()"}));
}

// Fences count from 1, and the number announced by GetNextCPUFence is the one the next insertion
// returns. Waiting for the second fence is enough for the first as well, because the render thread
// passes them in order.
TEST(GfxDeviceWorker, FencesAreNumberedAndPassed)
{
    ThreadedClientOverRecording d;
    EXPECT_EQ(d.client->GetNextCPUFence(), 1u);
    const uint32_t first = d.client->InsertCPUFence();
    const uint32_t second = d.client->InsertCPUFence();
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    d.client->WaitOnCPUFence(second);
    EXPECT_EQ(d.client->GetWorker()->GetPassedFence(), 2u);
    // Waiting on a fence already passed returns at once.
    d.client->WaitOnCPUFence(first);
    LogCapture log;
    // The number 7 was never inserted, as the last fence is 2. Such a fence is reported and the
    // call returns; waiting for it would block the main thread for good.
    d.client->WaitOnCPUFence(second + 5);
    EXPECT_TRUE(log.Contains(LogType_Error, "CPU fence is invalid or very old!"));
}

TEST(GfxDeviceWorker, FencesWrapPastZeroAndPassedOnesAreNotWaitedFor)
{
    ThreadedClientOverRecording d;
    // Both counters are moved together, the client's last inserted fence and the worker's last
    // passed one. If only one were moved, the worker would look either far behind or far ahead and
    // the waits below would mean something else.
    d.client->SetLastFenceForTests(0xFFFFFFFEu);
    d.client->GetWorker()->SetPassedFenceForTests(0xFFFFFFFEu);
    LogCapture log;
    EXPECT_EQ(d.client->GetNextCPUFence(), 0xFFFFFFFFu);
    const uint32_t last = d.client->InsertCPUFence();
    const uint32_t wrapped = d.client->InsertCPUFence();
    EXPECT_EQ(last, 0xFFFFFFFFu);
    // After 0xFFFFFFFF the count goes to 1 and leaves out 0, which is what InsertCPUFence answers
    // in client mode, where there is nothing to wait for.
    EXPECT_EQ(wrapped, 1u);
    EXPECT_EQ(d.client->GetNextCPUFence(), 2u);
    d.client->WaitOnCPUFence(wrapped);
    EXPECT_EQ(d.client->GetWorker()->GetPassedFence(), 1u);
    // Both are behind the passed count now: neither waits (a wait would
    // never end, nothing signals again) and neither is refused.
    d.client->WaitOnCPUFence(last);
    d.client->WaitOnCPUFence(wrapped);
    // As a plain number 0xFFFFFFFE is far larger than the passed count of 1, yet it is the older
    // fence. Subtracting with wrap-around gives 1 - 0xFFFFFFFE = 3, a small distance behind, so it
    // counts as passed. A simple less-than comparison in the client would wait here forever.
    d.client->WaitOnCPUFence(0xFFFFFFFEu);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(GfxDeviceWorker, NestedOwnershipHandsTheDeviceOverOnce)
{
    ThreadedClientOverRecording d;
    // Ownership is counted. The first acquisition makes the render thread stand aside, the second
    // only raises the count, and the device goes back when the last release brings the count to
    // zero. That is why this thread is still the owner after the first release.
    d.client->AcquireThreadOwnership();
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    // Inside the window the client does not write commands but calls the real device on this
    // thread. IsSerializing is the question to ask which of the two happens, and it turns true
    // again only after the outermost release.
    EXPECT_FALSE(d.client->IsSerializing());
    d.client->AcquireThreadOwnership();
    d.client->SetViewport(RectInt{0, 0, 5, 5}); // straight on the device
    d.client->ReleaseThreadOwnership();
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    d.client->ReleaseThreadOwnership();
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    EXPECT_TRUE(d.client->IsSerializing());
    d.client->FinishRendering();
    // One release by the render thread and one acquisition by this one,
    // then back: two hand-overs in all, whatever the nesting.
    const std::vector<std::string>& log = d.recording.GetLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("ReleaseThreadOwnership()")), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("AcquireThreadOwnership()")), 2);
}

TEST(GfxDeviceWorker, UnknownCommandStopsExecutionAndNothingWaitsForIt)
{
    // The capture is declared before the client, so it is destroyed after it and still listens
    // when the render thread reports its error.
    LogCapture log;
    ThreadedClientOverRecording d;
    ThreadedStreamBuffer& ring = *d.client->GetRing();
    // An unused id, then what would be its payload.
    CmdWriter writer(ring);
    writer.WriteId(10045);
    // This valid id stands where the payload of the unknown command would be. The render thread
    // cannot know how long that payload is, so it must not try to go on reading: the words after
    // an unknown id could be taken for commands that were never written.
    writer.WriteId(kGfxCmd_FinishRendering);
    writer.Publish();
    // Each wait returns (the first may be the failure's wake-up).
    d.client->FinishRendering();
    d.client->FinishRendering();
    d.client->AcquireThreadOwnership();
    d.client->ReleaseThreadOwnership();
    d.client->BeginFrame();
    d.client->PresentFrame(-1);
    d.client->BeginFrame();
    EXPECT_TRUE(d.client->GetWorker()->HasFailed());
    // The failure shows in two places: HasFailed on the worker, and IsValidState on the client,
    // which answers false so that callers can notice it through the normal device interface.
    EXPECT_FALSE(d.client->IsValidState());
    EXPECT_TRUE(log.Contains(LogType_Error, "Gfx command not handled: 10045 (Last command: 10092)"));
    // Nothing after the unknown id ran.
    for (const std::string& line : d.recording.GetLog())
        EXPECT_NE(line, "BeginFrame()");
}

struct ProgramCountingDevice : GfxDeviceNull
{
    // The count is raised on the render thread while test threads read it, in one test in a loop
    // that waits for it to grow, so it has to be atomic.
    std::atomic<int> created{0};
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info) override
    {
        EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
        // Distinct stand-ins, never dereferenced.
        return reinterpret_cast<GpuProgram*>(static_cast<uintptr_t>(0x1000 + 0x10 * ++created));
    }
};

// Four threads and the main thread each ask for a program at the same time. Only the thread owning
// the device may create one, which the device itself checks, so each request has to travel to the
// render thread and its caller has to wait there for the answer.
TEST(GfxDeviceWorker, ProgramsAskedFromOtherThreadsAreMadeOnTheRenderThread)
{
    ProgramCountingDevice device;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&device);
    ASSERT_TRUE(client->StartWorkerThread());
    const uint8_t code[4] = {1, 2, 3, 4};
    GpuProgram* programs[5] = {};
    std::vector<std::thread> threads;
    // The index is captured by value because the loop variable changes while the threads run. Each
    // thread writes its own slot of programs, so the array needs no lock, and joining the threads
    // makes the slots readable below.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            GpuProgramCreateInfo info;
            programs[i] = client->CreateGpuProgram(1, code, sizeof(code), info);
        });
    {
        GpuProgramCreateInfo info;
        programs[4] = client->CreateGpuProgram(1, code, sizeof(code), info);
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(device.created.load(), 5);
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(programs[i], programs[j]);
    delete client;
    SetRealGfxDeviceThreadOwner();
}

// Programs, their names and the sub-programs dropped, each counted with
// whether it ran on the thread that made the programs (the render thread).
struct ProgramLifeDevice : ProgramCountingDevice
{
    // The lock guards the maker and all the counters. They are written by the device's calls and
    // read by the test, which takes the same lock.
    std::mutex lock;
    std::thread::id maker;
    int destroyed = 0;
    int named = 0;
    int subProgramsDropped = 0;
    int elsewhere = 0;
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize,
                                 GpuProgramCreateInfo& info) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            maker = std::this_thread::get_id();
        }
        return ProgramCountingDevice::CreateGpuProgram(programType, code, codeSize, info);
    }
    // A call is counted as elsewhere if it runs on another thread than the latest creation, or on
    // a thread that does not own the device. The tests expect 0, which covers a call made directly
    // by the drawing thread as well as one made by the main thread.
    void Count(int& counter)
    {
        std::lock_guard<std::mutex> guard(lock);
        ++counter;
        if (std::this_thread::get_id() != maker || !IsRealGfxDeviceThreadOwner())
            ++elsewhere;
    }
    void DestroyGpuProgram(GpuProgram*) override { Count(destroyed); } // stand-ins: nothing to free
    void SetGpuProgramName(GpuProgram*, const char* name) override
    {
        EXPECT_STREQ(name, "Lost variant");
        Count(named);
    }
    void DestroySubProgram(ShaderLab::SubProgram*) override { Count(subProgramsDropped); }
};

TEST(GfxDeviceWorker, ProgramsNamedAndDestroyedOnADrawingThreadReachTheRenderThreadThroughTheWriter)
{
    // A drawing thread makes, names and drops programs (as the loser of a
    // variant's creation race does) while the main thread submits frames.
    ProgramLifeDevice device;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded, 1u << 16);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&device);
    ASSERT_TRUE(client->StartWorkerThread());
    constexpr int kPrograms = 100;
    // The flag lets the main thread go on submitting frames for exactly as long as the other
    // thread is busy, so that both use the client at the same time. With a fixed number of frames
    // one side could be finished before the other began.
    std::atomic<bool> done{false};
    std::thread drawing([&] {
        const uint8_t code[4] = {1, 2, 3, 4};
        for (int i = 0; i < kPrograms; ++i)
        {
            GpuProgramCreateInfo info;
            // The program is needed before it can be named, so the creation waits for its result.
            // The name, the destruction and the dropped sub-program return nothing and may be
            // carried out later, which is why the totals are read only after the wait at the end.
            GpuProgram* program = client->CreateGpuProgram(1, code, sizeof(code), info);
            client->SetGpuProgramName(program, "Lost variant");
            client->DestroyGpuProgram(program);
            client->DestroySubProgram(reinterpret_cast<ShaderLab::SubProgram*>(uintptr_t(0x2000 + i))); // a name only
        }
        done.store(true);
    });
    while (!done.load())
    {
        client->BeginFrame();
        client->SetViewport(RectInt{0, 0, 4, 4});
        client->EndFrame();
        client->PresentFrame(-1);
    }
    // The join comes before FinishRendering. Only when the drawing thread has stopped asking can
    // the wait cover all of its requests; in the other order some could still be on their way
    // while the totals are compared.
    drawing.join();
    client->FinishRendering();
    {
        std::lock_guard<std::mutex> guard(device.lock);
        EXPECT_EQ(device.destroyed, kPrograms);
        EXPECT_EQ(device.named, kPrograms);
        EXPECT_EQ(device.subProgramsDropped, kPrograms);
        EXPECT_EQ(device.elsewhere, 0);
    }
    delete client;
    SetRealGfxDeviceThreadOwner();
}

struct RenderThreadProgramLife
{
    GfxDeviceClient* client = nullptr;
    int round = 0;
};

// The render thread runs this as a callback. A creation that queued a request and waited for the
// render thread would wait for itself here, so the client has to recognise the owning thread and
// call the device directly.
void MakeNameAndDropAProgramOnTheRenderThread(int, void* data)
{
    RenderThreadProgramLife& life = *static_cast<RenderThreadProgramLife*>(data);
    const uint8_t code[4] = {4, 3, 2, 1};
    GpuProgramCreateInfo info;
    GpuProgram* program = life.client->CreateGpuProgram(1, code, sizeof(code), info);
    life.client->SetGpuProgramName(program, "Lost variant");
    life.client->DestroyGpuProgram(program);
    life.client->DestroySubProgram(reinterpret_cast<ShaderLab::SubProgram*>(uintptr_t(0x3000 + life.round)));
}

TEST(GfxDeviceWorker, ProgramsMadeNamedAndDroppedOnTheRenderThreadStayOnIt)
{
    // The render thread owns the device: it calls it itself, and writes
    // nothing into the ring the main thread goes on writing.
    ProgramLifeDevice device;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded, 1u << 16);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&device);
    ASSERT_TRUE(client->StartWorkerThread());
    constexpr int kRounds = 50;
    // The callback gets the address of an element and runs later, so each round needs an element
    // of its own, and the array has to live until FinishRendering has returned. A single local
    // reused by each round would be overwritten while the render thread reads it.
    RenderThreadProgramLife lives[kRounds];
    for (int i = 0; i < kRounds; ++i)
    {
        lives[i].client = client;
        lives[i].round = i;
        client->InvokeRenderCallback(&MakeNameAndDropAProgramOnTheRenderThread, 0, &lives[i]);
        client->BeginFrame();
        // The 20 viewports keep the main thread writing into the ring while the callback runs on
        // the other side. A callback that also wrote there would mix its bytes with these
        // commands.
        for (int j = 0; j < 20; ++j)
            client->SetViewport(RectInt{0, 0, 4 + j, 4});
        client->EndFrame();
        client->PresentFrame(-1);
    }
    client->FinishRendering();
    {
        std::lock_guard<std::mutex> guard(device.lock);
        EXPECT_EQ(device.destroyed, kRounds);
        EXPECT_EQ(device.named, kRounds);
        EXPECT_EQ(device.subProgramsDropped, kRounds);
        EXPECT_EQ(device.elsewhere, 0);
    }
    delete client;
    SetRealGfxDeviceThreadOwner();
}

TEST(GfxDeviceWorker, ProgramRequestsMadeAsTheRenderThreadFailsAreAllAnswered)
{
    // Threads keep asking for programs while the render thread fails at a
    // different moment each round; every request must be answered. A
    // request left unanswered is answered here, after the wait gives up,
    // so that the threads can be joined.
    LogCapture log;
    for (int round = 0; round < 300; ++round)
    {
        ProgramCountingDevice device;
        SetGfxDeviceCreationMode(1);
        GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded, 1u << 16);
        SetGfxDeviceCreationMode(0);
        client->SetRealDevice(&device);
        ASSERT_TRUE(client->StartWorkerThread());
        // The requesting threads stop only when failed is set, and that happens after the worker
        // has reported its failure. They therefore ask before, during and after that moment, and
        // finished counts the ones that have returned from their last request.
        std::atomic<bool> failed{false};
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                const uint8_t code[4] = {1, 2, 3, 4};
                while (!failed.load())
                {
                    GpuProgramCreateInfo info;
                    client->CreateGpuProgram(1, code, sizeof(code), info);
                }
                finished.fetch_add(1);
            });
        // The round decides how many programs exist before the failure is provoked: 2 + round % 8
        // gives 2 to 9. Waiting for at least 2 also makes sure that the requests are really being
        // served.
        while (device.created.load() < 2 + round % 8)
            std::this_thread::yield();
        CmdWriter writer(*client->GetRing());
        writer.WriteId(10045); // unknown: the render thread fails on it
        writer.Publish();
        client->FinishRendering();
        ASSERT_TRUE(client->GetWorker()->HasFailed());
        failed.store(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // A thread that waits for an unanswered request never raises finished, so joining it would
        // hang the test. The steady clock bounds the wait to five seconds even if the system time
        // is changed meanwhile.
        while (finished.load() < 4 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        if (finished.load() < 4)
        {
            ADD_FAILURE() << "round " << round << ": a request is never answered";
            // The failed render thread serves nothing more: this thread is
            // the queue's only reader now.
            while (finished.load() < 4)
            {
                // The queued node carries the request in its first data slot. The result has to be
                // stored before the signal, since the waiting thread may go on as soon as it is
                // signalled and the request may then be gone. The node itself belongs to the
                // reader and is freed with the label kMemThread.
                while (AtomicNode* node = client->GetWorker()->GetProgramRequests().Dequeue())
                {
                    GpuProgramRequest* request = static_cast<GpuProgramRequest*>(node->GetData(0));
                    *request->result = nullptr;
                    request->done.Signal();
                    MemoryFree(node, kMemThread);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        for (std::thread& thread : threads)
            thread.join();
        delete client;
        SetRealGfxDeviceThreadOwner();
        // One round that fails is enough. Going on could spend another five seconds in each of the
        // remaining rounds.
        if (HasFailure())
            break;
    }
}
} // namespace

namespace
{
// A threaded client over a plain null device with a ring of ringSize bytes.
struct ThreadedClientOverNull
{
    // The device is declared before the pointer to its client, and the destructor's body deletes
    // the client first, so the render thread is done with the device before it goes. Unlike the
    // recording fixture, the constructor does not wait for the thread to settle; tests call
    // FinishRendering where they need it.
    GfxDeviceNull null;
    GfxDeviceClient* client = nullptr;
    explicit ThreadedClientOverNull(size_t ringSize)
    {
        SetGfxDeviceCreationMode(1);
        client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded, ringSize);
        SetGfxDeviceCreationMode(0);
        client->SetRealDevice(&null);
        EXPECT_TRUE(client->StartWorkerThread());
    }
    ~ThreadedClientOverNull()
    {
        delete client;
        SetRealGfxDeviceThreadOwner();
    }
};

TEST(GfxDeviceWorker, UploadsAndBufferDataArriveWholeInlineAndChunked)
{
    // Half the 64 KiB ring goes inline, one byte more in chunks, and a block
    // larger than the ring streams through it.
    ThreadedClientOverNull d(1u << 16);
    // The ring holds 65536 bytes, so 32768 is exactly the half that still goes inline and 32769
    // the first size sent in chunks. 200000 is about three times the ring, so the main thread can
    // only finish writing while the render thread is reading.
    const size_t sizes[] = {16, 32768, 32769, 200000};
    for (size_t i = 0; i < 4; ++i)
    {
        std::vector<uint8_t> pixels(sizes[i]);
        // The bytes follow a pattern that changes from one to the next, and adding i gives each of
        // the four uploads its own. A chunk copied to the wrong place or left over from the size
        // before would not match.
        for (size_t b = 0; b < pixels.size(); ++b)
            pixels[b] = static_cast<uint8_t>(b * 7 + i);
        const std::vector<uint8_t> expected = pixels;
        d.client->UploadTexture2D(TextureID(40 + uint32_t(i)), kTexDim2D, pixels.data(), pixels.size(), 4, 4, 4, 1, 0, 0);
        // The caller may reuse its memory at once: the ring holds a copy.
        std::fill(pixels.begin(), pixels.end(), 0);
        d.client->FinishRendering();
        // The stored size must equal the size passed to the upload, not the 4 by 4 texels named
        // beside it. That allows one small texture description to carry blocks of any length.
        const dynamic_array<uint8_t>* bytes = d.null.GetTextureBytes(TextureID(40 + uint32_t(i)));
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(bytes->size(), expected.size());
        EXPECT_EQ(std::memcmp(bytes->data(), expected.data(), expected.size()), 0) << sizes[i];
        // A chunked block leaves no storage behind once it has been used.
        EXPECT_EQ(d.client->GetWorker()->GetScratchCapacity(), 0u) << sizes[i];
    }

    GfxBufferDesc desc;
    // 40000 bytes are more than half the ring, so the buffer's data takes the chunked way too.
    desc.size = 40000;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 4;
    GfxBuffer* buffer = d.client->CreateBuffer(desc);
    ASSERT_NE(buffer, nullptr);
    std::vector<uint8_t> data(desc.size);
    for (size_t b = 0; b < data.size(); ++b)
        data[b] = static_cast<uint8_t>(b ^ 0x5A);
    d.client->UpdateBuffer(buffer, data.data(), data.size());
    d.client->FinishRendering();
    const dynamic_array<uint8_t>& stored = GfxDeviceNull::GetBufferBytes(*RealBufferOf(buffer));
    ASSERT_EQ(stored.size(), data.size());
    EXPECT_EQ(std::memcmp(stored.data(), data.data(), data.size()), 0);
    d.client->DeleteBuffer(buffer);
}

// Frame times leave out what each thread waited on the other: the main
// thread its stalls on a full ring (a render thread slow to clear), the
// render thread its wait for commands (a main thread that sleeps).
struct SlowClearNull : GfxDeviceNull
{
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        // The 2 milliseconds make the render thread the slower side: 150 clears need at least 0.3
        // seconds, while writing them takes the main thread next to no time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        GfxDeviceNull::Clear(clearFlags, color, depth, stencil);
    }
};

TEST(GfxDeviceWorker, FrameTimesLeaveOutTheStallsAndTheIdleTime)
{
    SlowClearNull slow;
    SetGfxDeviceCreationMode(1);
    // A ring of only 1024 bytes fills up quickly, and the main thread then has to wait for space.
    // That wait is the stall the test wants to measure.
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded, 1024);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&slow);
    ASSERT_TRUE(client->StartWorkerThread());
    client->FinishRendering();

    const double start = GetTimeSinceStartup();
    client->GetFrameStats();
    for (int i = 0; i < 150; ++i)
        client->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    client->GetFrameStatsTiming();
    // The wall time is taken around the two statistics calls, so it is never shorter than the span
    // they measure. The stall is read in ticks and turned into nanoseconds and then seconds.
    // Subtracting it gives the upper limit for the main thread's time, with one millisecond of
    // tolerance.
    const double wall = GetTimeSinceStartup() - start;
    const double stall = static_cast<double>(TicksToNanoseconds(GfxDeviceWorker::GetWriterStallTicks())) * 1e-9;
    // The ring holds a few dozen clears: most of the 0.3 s was a stall.
    EXPECT_GT(stall, 0.1);
    const float mainTime = client->GetFrameStatsRecord().GetTiming().mainThreadFrameTime;
    EXPECT_LE(mainTime, wall - stall + 1e-3);

    // The render thread was busy for the whole of the clears.
    client->FinishRendering();
    // The render thread's time is kept in the real device's own record, not in the client's, so it
    // is read from slow after a wait. At 2 milliseconds a clear it should come near 0.3 seconds;
    // the limit of 0.2 leaves room for the clock.
    const float busy = slow.GetFrameStatsRecord().GetTiming().renderThreadFrameTime;
    EXPECT_GT(busy, 0.2f);
    client->GetFrameStats();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    client->GetFrameStatsTiming();
    client->FinishRendering();
    // Of the 0.2 s between its two commands it waited nearly all.
    EXPECT_LT(slow.GetFrameStatsRecord().GetTiming().renderThreadFrameTime - busy, 0.1f);
    delete client;
    SetRealGfxDeviceThreadOwner();
}

// Cube, volume and sub-rectangle uploads written as commands leave the same
// texture bytes as the same uploads made straight on the null device, even
// though the caller overwrites its pixels at once.
void TextureKindsUploads(GfxDevice& device, std::vector<uint8_t>& pixels)
{
    // The sizes follow from 4 bytes per texel: 4 by 4 is 64 bytes, the 2 by 2 rectangle 16, the
    // six cube faces 384 and the three slices 192. The largest takes up the whole vector, and the
    // volume starts at byte 7 and ends at 199, well inside it.
    device.UploadTexture2D(TextureID(60), kTexDim2D, pixels.data(), 64, 4, 4, kTexFormatRGBA32, 1, 0, 0);
    // The source starts at byte 100 and the volume's at byte 7, so the bytes are not just the
    // beginning of the vector, and an odd start shows whether a copy assumes alignment.
    device.UploadTextureSubData2D(TextureID(60), pixels.data() + 100, 16, 0, 1, 2, 2, 2, kTexFormatRGBA32, 0);
    device.UploadTextureCube(TextureID(61), pixels.data(), 6 * 64, 64, 4, kTexFormatRGBA32, 1, 0, 0);
    device.UploadTexture3D(TextureID(62), pixels.data() + 7, 3 * 64, 4, 4, 3, kTexFormatRGBA32, 1, 0);
    std::fill(pixels.begin(), pixels.end(), 0);
}

TEST(GfxDeviceWorker, CubeVolumeAndSubRectangleUploadsLeaveTheBytesADirectUploadLeaves)
{
    std::vector<uint8_t> pixels(6 * 64);
    // TextureKindsUploads leaves the vector zeroed, so it has to be filled again with the same
    // pattern before the second run. Without that the client would upload zeros and the comparison
    // would fail for the wrong reason.
    const auto fill = [&pixels] {
        for (size_t b = 0; b < pixels.size(); ++b)
            pixels[b] = static_cast<uint8_t>(b * 13 + 5);
    };
    GfxDeviceNull direct;
    fill();
    TextureKindsUploads(direct, pixels);
    ThreadedClientOverNull d(1u << 16);
    fill();
    TextureKindsUploads(*d.client, pixels);
    d.client->FinishRendering();
    for (uint32_t id : {60u, 61u, 62u})
    {
        const dynamic_array<uint8_t>* expected = direct.GetTextureBytes(TextureID(id));
        const dynamic_array<uint8_t>* got = d.null.GetTextureBytes(TextureID(id));
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(got, nullptr) << id;
        ASSERT_EQ(got->size(), expected->size()) << id;
        EXPECT_EQ(std::memcmp(got->data(), expected->data(), expected->size()), 0) << id;
    }
}
} // namespace

// ---- Dynamic geometry behind the render thread ------------------------------------

namespace
{
// Chunks of a frame: indexed (drawn whole, and in a range), vertices only,
// and one released empty. The null device's buffer draws a chunk once.
void DynamicChunkFrame(GfxDevice& device)
{
    // A chunk goes through a fixed order: reserve it, write through the pointers in the handle,
    // release it with the counts really written, then draw it. An ASSERT in this helper leaves
    // only the helper; the calling test goes on and its own comparisons have to notice.
    DynamicVBO& vbo = device.GetDynamicVBO();
    const float quad[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    for (int part = 0; part < 2; ++part)
    {
        DynamicVBOChunkHandle indexed;
        ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &indexed));
        std::memcpy(indexed.vertexData, quad, sizeof(quad));
        std::memcpy(indexed.indexData, indices, sizeof(indices));
        vbo.ReleaseChunk(indexed, 4, 6);
        // The range takes 3 of the 6 indices, the first triangle of the quad. The first pass of
        // the loop draws the whole chunk without a range, the second only this half. A fresh chunk
        // is reserved in each pass because one chunk is drawn once.
        DynamicVBODrawRange half;
        half.stride = 12;
        half.vertexCount = 4;
        half.indexCount = 3;
        if (part == 0)
            vbo.DrawChunk(indexed, 1, 1, nullptr);
        else
            vbo.DrawChunk(indexed, 1, 1, nullptr, &half, 1);
    }

    DynamicVBOChunkHandle strip;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 0, kPrimitiveTriangleStrip, &strip));
    std::memcpy(strip.vertexData, quad, sizeof(quad));
    vbo.ReleaseChunk(strip, 4, 0);
    vbo.DrawChunk(strip, 1, 1, nullptr);

    DynamicVBOChunkHandle empty;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &empty));
    // Released with no vertices and no indices, this chunk must leave nothing to draw, and it is
    // not drawn. Four chunks are thus reserved in the frame and three of them drawn.
    vbo.ReleaseChunk(empty, 0, 0);
}

TEST(GfxDeviceWorker, DynamicChunksDrawOnTheRealDeviceAsDirect)
{
    GfxDeviceNull direct;
    DynamicChunkFrame(direct);
    ThreadedClientOverNull d(1u << 16);
    DynamicChunkFrame(*d.client);
    d.client->FinishRendering();
    const GfxDeviceStats::DrawStats& expected = direct.GetFrameStatsRecord().GetDrawStats();
    const GfxDeviceStats::DrawStats& threaded = d.null.GetFrameStatsRecord().GetDrawStats();
    // Without this check two devices that drew nothing would compare equal.
    EXPECT_GT(expected.drawCalls, 0u);
    EXPECT_EQ(threaded.drawCalls, expected.drawCalls);
    EXPECT_EQ(threaded.triangles, expected.triangles);
    EXPECT_EQ(threaded.vertices, expected.vertices);
    EXPECT_EQ(threaded.dynamicVertexBytes, expected.dynamicVertexBytes);
}

TEST(GfxDeviceWorker, DynamicChunksOnALostDeviceKeepTheStreamInStep)
{
    ThreadedClientOverNull d(1u << 16);
    // The device is marked as lost before the frame, while the client goes on accepting chunks:
    // GetChunk has to succeed, as the frame asserts. The render thread still has to read each
    // chunk's data out of the ring even though it cannot use it, or the viewport after it would be
    // read from the middle of vertex bytes.
    d.null.SetInvalidState(true, true);
    DynamicChunkFrame(*d.client);
    // The commands after them still run.
    d.client->SetViewport(RectInt{1, 2, 3, 4});
    d.client->FinishRendering();
    EXPECT_EQ(d.null.GetFrameStatsRecord().GetDrawStats().drawCalls, 0u);
    EXPECT_EQ(d.null.GetViewport(), (RectInt{1, 2, 3, 4}));
}

// Which commands a chunk's release and draw write (read back from the ring
// of a client without a render thread).
TEST(ThreadedDynamicVBO, ReleasesAndDrawsSendOnlyWhatDraws)
{
    // Each case gives the reserved counts, the counts written at release, an optional range and
    // the ids expected in the ring. The numbers of vertices and indices vary separately because a
    // release without vertices and one without the reserved indices are treated differently: after
    // the first, not even the draw is sent.
    struct Case
    {
        const char* name;
        uint32_t reserveVertices, reserveIndices, writeVertices, writeIndices;
        bool withRange;
        uint32_t rangeVertices;
        std::vector<uint32_t> commands;
    };
    const Case cases[] = {
        {"indexed", 4, 6, 4, 6, false, 0, {kGfxCmd_ReleaseDynamicVBOChunk, kGfxCmd_DrawDynamicVBOChunk}},
        {"vertices only", 4, 0, 4, 0, false, 0, {kGfxCmd_ReleaseDynamicVBOChunk, kGfxCmd_DrawDynamicVBOChunk}},
        {"no vertices", 4, 6, 0, 6, false, 0, {}},
        // Nothing is released; the draw still goes (vertices were released)
        // and finds no chunk on the render thread.
        {"indices reserved, none written", 4, 6, 4, 0, false, 0, {kGfxCmd_DrawDynamicVBOChunk}},
        {"a range of no vertices", 4, 6, 4, 6, true, 0, {kGfxCmd_ReleaseDynamicVBOChunk}},
        {"a range", 4, 6, 4, 6, true, 4, {kGfxCmd_ReleaseDynamicVBOChunk, kGfxCmd_DrawDynamicVBOChunk}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetGfxDeviceCreationMode(1);
        // Each case has its own client and ring, so its commands start from an empty stream and a
        // case that fails leaves nothing behind for the next.
        GfxDeviceClient client(GfxDeviceClient::kFlagThreaded | GfxDeviceClient::kFlagNoWorker, 1u << 16);
        SetGfxDeviceCreationMode(0);
        ThreadedDynamicVBO vbo(client);
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(8, c.reserveVertices, c.reserveIndices, kPrimitiveTriangles, &handle));
        // Where nothing is reserved the pointer may be null, as for the indices of the case with
        // vertices only, so each is checked before it is filled. The value 7 is looked for again
        // in the released vertices below.
        if (handle.vertexData != nullptr)
            std::memset(handle.vertexData, 7, 8 * c.reserveVertices);
        if (handle.indexData != nullptr)
            std::memset(handle.indexData, 0, 2 * c.reserveIndices);
        vbo.ReleaseChunk(handle, c.writeVertices, c.writeIndices);
        DynamicVBODrawRange range;
        range.stride = 8;
        range.vertexCount = c.rangeVertices;
        vbo.DrawChunk(handle, 1, 1, nullptr, c.withRange ? &range : nullptr, c.withRange ? 1 : 0);
        client.SubmitCommands();

        ThreadedStreamBuffer& ring = *client.GetRing();
        CmdReader reader(ring);
        std::vector<uint32_t> seen;
        // The loop ends when the read offset has caught up with the write offset, so an unexpected
        // extra command is found and shows up in seen.
        while (ring.GetReadOffset() != ring.GetWriteOffset())
        {
            const uint32_t id = reader.ReadId();
            seen.push_back(id);
            // The visitor picks the payload type that belongs to the id and calls the lambda with
            // it, so commands of different length can be read in one loop. It answers false for an
            // id it has no type for, and the test then stops, since the position of the next id
            // would be unknown.
            bool read = VisitGfxCommandPayload(id, [&](auto& payload) {
                ASSERT_TRUE(reader.Read(payload));
                // The lambda is compiled once for each payload type. The branch has to be decided
                // at compile time, because the other payloads have no member called vertices and
                // would not compile.
                if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, GfxCmdReleaseDynamicVBOChunk>)
                {
                    EXPECT_EQ(payload.vertexCount, int32_t(c.writeVertices));
                    EXPECT_EQ(static_cast<const uint8_t*>(payload.vertices)[0], 7);
                }
                if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, GfxCmdDrawDynamicVBOChunk>)
                {
                    // A draw count of 0 stands for a draw without ranges, that is the whole chunk.
                    // A range that covers no vertices is a different case: there the draw is not
                    // sent at all.
                    EXPECT_EQ(payload.drawCount, c.withRange ? 1 : 0);
                }
            });
            ASSERT_TRUE(read);
        }
        reader.ReleaseReads();
        EXPECT_EQ(seen, c.commands);
    }
}

TEST(ThreadedDynamicVBO, AReleaseOfMoreThanWasReservedIsCutToIt)
{
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient client(GfxDeviceClient::kFlagThreaded | GfxDeviceClient::kFlagNoWorker, 1u << 16);
    SetGfxDeviceCreationMode(0);
    ThreadedDynamicVBO vbo(client);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(8, 2, 3, kPrimitiveTriangles, &handle));
    // The fills stay inside what was reserved: 2 vertices of 8 bytes are 16 bytes, 3 indices of 2
    // bytes are 6. Only the counts given at the release are too large.
    std::memset(handle.vertexData, 1, 16);
    std::memset(handle.indexData, 0, 6);
    LogCapture log;
    vbo.ReleaseChunk(handle, 100, 50);
    EXPECT_TRUE(log.Contains(LogType_Error, "released with more than it reserved"));
    client.SubmitCommands();
    CmdReader reader(*client.GetRing());
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_ReleaseDynamicVBOChunk));
    GfxCmdReleaseDynamicVBOChunk payload;
    ASSERT_TRUE(reader.Read(payload));
    // The requested 100 vertices and 50 indices come out as 2 and 3. Sending the larger counts
    // would make the command copy memory beyond the chunk.
    EXPECT_EQ(payload.vertexCount, 2);
    EXPECT_EQ(payload.indexCount, 3);
    reader.ReleaseReads();
}
} // namespace

namespace
{
// A device that takes prepared values and keeps the vertex stage's of every
// pass it binds.
struct ValueCapturingNull : GfxDeviceNull
{
    ValueCapturingNull() { m_IsThreadable = true; }
    // A test sets this to the length of one value stream before the first pass, since the device
    // is given only a pointer and cannot know how far to read. Left at 0, each pass is kept as an
    // empty entry.
    size_t valueSize = 0;
    std::vector<std::vector<uint8_t>> vertexValues;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const data[kShaderTypeCount]) override
    {
        EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
        // The bytes are copied out during the call and the pointer is not kept, so the captured
        // passes can be compared after the render thread has moved on.
        if (data[kShaderVertex] != nullptr)
            vertexValues.emplace_back(data[kShaderVertex], data[kShaderVertex] + valueSize);
        GfxDeviceNull::SetShadersThreadable(programs, parameters, data);
    }
};

TEST(GfxDeviceWorker, PassValuesAreTakenWhenThePassIsSetNotWhenItRuns)
{
    GpuProgramParameters layout;
    layout.AddVectorParam("_Color", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    layout.Finalize();
    ShaderPropertySheet global{kMemShader};
    const int32_t color = ShaderLab_Property("_Color").index;
    const float colors[2][4] = {{1, 0.5f, 0.25f, 1}, {0, 0, 1, 1}};

    // By hand: the stream of each colour.
    std::vector<std::vector<uint8_t>> expected;
    // The same layout that the pass uses writes the expected stream for each colour. The two
    // streams must differ, which is asserted below; if they were equal, a value read too late
    // would go unnoticed.
    for (const auto& value : colors)
    {
        global.SetVector(color, value);
        dynamic_array<uint8_t> values;
        layout.WriteValues(nullptr, &global, values, 0, nullptr, nullptr);
        expected.emplace_back(values.begin(), values.end());
    }
    ASSERT_NE(expected[0], expected[1]);

    ValueCapturingNull device;
    device.valueSize = expected[0].size();
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&device);
    ASSERT_TRUE(client->StartWorkerThread());
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    programs[kShaderVertex] = reinterpret_cast<GpuProgram*>(uintptr_t(0x1000)); // never dereferenced
    parameters[kShaderVertex] = &layout;
    // The sheet changes right after each call: the command carries the
    // values of the moment.
    for (const auto& value : colors)
    {
        global.SetVector(color, value);
        client->SetShadersMainThread(programs, parameters, nullptr, &global);
    }
    // The sheet goes back to the first colour before the render thread is waited for. If the
    // values were read when the pass runs, the second pass could show the first colour instead of
    // its own.
    global.SetVector(color, colors[0]);
    // Only the vertex place was given a program, so the client answers true for that stage and
    // false for the fragment stage without waiting for the render thread.
    EXPECT_TRUE(client->IsShaderActive(kShaderVertex));
    EXPECT_FALSE(client->IsShaderActive(kShaderFragment));
    client->FinishRendering();
    EXPECT_EQ(device.vertexValues, expected);
    delete client;
    SetRealGfxDeviceThreadOwner();
}
} // namespace

namespace
{
// A pass hands its programs by the places of its serialized stages (1
// vertex, 2 fragment, 3 geometry, 4 hull, 5 domain; 0 none). Serializing,
// the client answers IsShaderActive from its own marks, which must read
// those places as the stages they are.
TEST(GfxDeviceWorker, ActiveStagesReadThePassesStagePlaces)
{
    const struct
    {
        int place;
        ShaderType stage;
    } kCases[] = {{1, kShaderVertex}, {2, kShaderFragment}, {3, kShaderGeometry}, {4, kShaderHull}, {5, kShaderDomain}};
    const ShaderType kStages[] = {kShaderVertex, kShaderFragment, kShaderGeometry, kShaderHull, kShaderDomain};

    ValueCapturingNull device;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&device);
    ASSERT_TRUE(client->StartWorkerThread());
    GpuProgramParameters layout;
    layout.Finalize();
    for (const auto& c : kCases)
    {
        // The arrays are made anew for each case, so exactly one place is filled at a time. Each
        // stage is then asked in turn and only the one belonging to the place may answer true; the
        // compute stage has no place in a pass and must stay false.
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        programs[c.place] = reinterpret_cast<GpuProgram*>(uintptr_t(0x1000)); // never dereferenced
        parameters[c.place] = &layout;
        client->SetShadersMainThread(programs, parameters, nullptr, nullptr);
        for (ShaderType stage : kStages)
            EXPECT_EQ(client->IsShaderActive(stage), stage == c.stage) << "place " << c.place << ", stage " << stage;
        EXPECT_FALSE(client->IsShaderActive(kShaderCompute));
    }
    client->FinishRendering();
    delete client;
    SetRealGfxDeviceThreadOwner();
}
} // namespace

namespace
{
struct AsyncDeviceSeen : GfxDeviceAsyncCommand::ArgScratch
{
    AsyncDeviceSeen() : GfxDeviceAsyncCommand::ArgScratch(kMemTempAlloc) {}
    GfxDevice* seenDevice = nullptr;
};

void NoteAsyncDevice(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg*)
{
    // The cast back is valid because the test passes an AsyncDeviceSeen as the only scratch. The
    // job does nothing but note the device it was told to draw with.
    static_cast<AsyncDeviceSeen*>(scratch)->seenDevice = scratch->device;
}

// The render loops' prepared jobs run on the caller's thread; with a render
// thread they must draw through the client (whose proxies the real device
// cannot take, and which the render thread uses meanwhile).
TEST(GfxDeviceWorker, AsyncJobsDrawThroughTheClient)
{
    GfxDeviceNull device;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&device);
    ASSERT_TRUE(client->StartWorkerThread());
    AsyncDeviceSeen seen;
    GfxDeviceAsyncCommand::ArgScratch* scratches[] = {&seen};
    client->ExecuteAsync(1, &NoteAsyncDevice, scratches, nullptr, JobGroupHandle());
    // The result is read before any wait for the render thread, which is possible because the job
    // has run on this thread by the time ExecuteAsync returns. The expected device is the client,
    // not the null device behind it.
    EXPECT_EQ(seen.seenDevice, client);
    client->FinishRendering();
    delete client;
    SetRealGfxDeviceThreadOwner();
}
} // namespace

namespace
{
TEST(GfxDeviceWorker, InvalidStateRecoversInAnOwnershipWindowAndBeginsTheFrameAgain)
{
    ThreadedClientOverRecording d;
    d.client->BeginFrame();
    // A valid device: nothing is written.
    const uint64_t written = d.client->GetRing()->GetWrittenTotal();
    EXPECT_TRUE(d.client->HandleInvalidState());
    EXPECT_EQ(d.client->GetRing()->GetWrittenTotal(), written);

    struct Case
    {
        bool recovers;
        std::vector<std::string> log;
    };
    // The client first closes the geometry-job frame and the open frame, then lets the device try
    // to recover. Only a device that recovers gets a new BeginFrame; after a failure the client is
    // left outside a frame, which IsInsideFrame has to report.
    const Case cases[] = {
        {true, {"EndGeometryJobFrame()", "EndFrame()", "HandleInvalidState() -> true", "BeginFrame()"}},
        {false, {"EndGeometryJobFrame()", "EndFrame()", "HandleInvalidState() -> false"}},
    };
    for (const Case& c : cases)
    {
        d.client->FinishRendering();
        d.recording.ClearLog();
        d.null.SetInvalidState(true, c.recovers);
        // The case that recovers leaves its frame open, and the next case goes on with it. The
        // check starts a frame only where none is open, so that each case begins inside one. The
        // BeginFrame is waited for and then cleared from the log, so the expected lines start at
        // the recovery.
        if (!d.client->IsInsideFrame())
            d.client->BeginFrame();
        d.client->FinishRendering();
        d.recording.ClearLog();
        EXPECT_EQ(d.client->HandleInvalidState(), c.recovers);
        EXPECT_EQ(d.client->IsInsideFrame(), c.recovers);
        std::vector<std::string> log = d.Log();
        // The validity question is one of the getters the client forwards
        // from its own thread (the recording device marks it as such).
        log.erase(std::remove_if(log.begin(), log.end(),
                                 [](const std::string& line) { return line == "!not-owner IsValidState() -> false"; }),
                  log.end());
        EXPECT_EQ(log, c.log);
    }
}
} // namespace

namespace
{
void FillGeometryJobOutput(void* data)
{
    GeometryJobOutput& out = *static_cast<GeometryJobOutput*>(data);
    // A job whose output has no vertex memory writes nothing. Otherwise it fills exactly the
    // number of bytes the output states, with a value that can be recognised later.
    if (out.vertices != nullptr)
        std::memset(out.vertices, 0xAB, out.vertexSize);
}

// A geometry job fills a buffer behind a fence of the device it is given;
// once the fence is put the bytes are in the real buffer.
std::vector<uint8_t> GeometryJobBytes(GfxDevice& device)
{
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 16;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    GeometryJobOutput output;
    GeometryJobInstruction instruction;
    // The fence is made before the job is scheduled, because the instruction carries it. Putting
    // it is what completes the job's output into the buffer, and FinishRendering then makes sure
    // that the render thread has done so before the bytes are read.
    instruction.fence = device.CreateGeometryJobFence();
    instruction.output = &output;
    instruction.vertexBuffer = buffer;
    // The job covers bytes 16 to 47 of the 64-byte buffer. The 16 bytes on either side must keep
    // their zeros, which shows that the offset is applied and that nothing runs over the end.
    instruction.vertexOffset = 16;
    instruction.vertexSize = 32;
    device.ScheduleGeometryJobs(&FillGeometryJobOutput, &instruction, 1);
    device.PutGeometryJobFence(instruction.fence);
    device.FinishRendering();
    const dynamic_array<uint8_t>& bytes = GfxDeviceNull::GetBufferBytes(*RealBufferOf(buffer));
    // The bytes are copied because the buffer is deleted before the function returns, and the
    // reference above would then point to freed storage.
    std::vector<uint8_t> result(bytes.begin(), bytes.end());
    device.EndGeometryJobFrame();
    device.DeleteBuffer(buffer);
    return result;
}

TEST(GfxDeviceWorker, GeometryJobFencesAreTheClientsAndPutOnTheRealDevice)
{
    std::vector<uint8_t> expected(64, 0);
    std::fill(expected.begin() + 16, expected.begin() + 48, 0xAB);
    {
        GfxDeviceNull direct;
        EXPECT_EQ(GeometryJobBytes(direct), expected);
    }
    {
        GfxDeviceNull null;
        SetGfxDeviceCreationMode(2);
        GfxDeviceClient client(0);
        SetGfxDeviceCreationMode(0);
        client.SetRealDevice(&null);
        EXPECT_EQ(GeometryJobBytes(client), expected);
    }
    {
        ThreadedClientOverNull d(1u << 16);
        EXPECT_EQ(GeometryJobBytes(*d.client), expected);
        // A fence that is not the client's is not put.
        LogCapture log;
        d.client->PutGeometryJobFence(0x12345);
        d.client->FinishRendering();
        EXPECT_EQ(log.Count(), 0u);
    }
}
} // namespace

namespace
{
// The six 16-bit indices of a quad's draw (contents left to the device).
GfxBuffer* CreateQuadIndexBuffer(GfxDevice& device)
{
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    return device.CreateBuffer(desc);
}

// A pass of one vertex program reading _Color, and the value stream a live
// pass writes for a sheet (the oracle of every replay).
struct ColorPass
{
    // parameters points to this member, so a copied ColorPass would still refer to the layout of
    // the one it was copied from. Tests make one and use it in place.
    GpuProgramParameters layout;
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    const int32_t color = ShaderLab_Property("_Color").index;
    ColorPass()
    {
        layout.AddVectorParam("_Color", 0, 0, kShaderParamFloat, 4, -1, nullptr);
        layout.Finalize();
        programs[kShaderVertex] = reinterpret_cast<GpuProgram*>(uintptr_t(0x1000)); // never dereferenced
        parameters[kShaderVertex] = &layout;
    }
    // The stream is computed on the spot with the same layout and the two sheets given, either of
    // which may be null. Its length also serves to set valueSize on the capturing device.
    std::vector<uint8_t> Live(const ShaderPropertySheet* material, const ShaderPropertySheet* global) const
    {
        dynamic_array<uint8_t> values;
        layout.WriteValues(material, global, values, 0, nullptr, nullptr);
        return std::vector<uint8_t>(values.begin(), values.end());
    }
};

// A client over a device that keeps the vertex values of every pass: in
// client mode, or threaded with its render thread.
struct ClientOverCapturing
{
    ValueCapturingNull device;
    GfxDeviceClient* client = nullptr;
    explicit ClientOverCapturing(bool threaded, size_t valueSize)
    {
        device.valueSize = valueSize;
        SetGfxDeviceCreationMode(threaded ? 1 : 2);
        client = new GfxDeviceClient(threaded ? GfxDeviceClient::kFlagThreaded : 0);
        SetGfxDeviceCreationMode(0);
        client->SetRealDevice(&device);
        if (threaded)
        {
            EXPECT_TRUE(client->StartWorkerThread());
        }
    }
    ~ClientOverCapturing()
    {
        delete client;
        // The ownership is claimed in both modes. After a threaded client it is needed, since the
        // render thread had the device; in client mode this thread is the owner already.
        SetRealGfxDeviceThreadOwner();
    }
};

TEST(ThreadedDisplayList, EachCallReplaysWithTheValuesOfItsOwnSheet)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "client mode");
        ColorPass pass;
        ShaderPropertySheet sheets[3] = {ShaderPropertySheet{kMemShader}, ShaderPropertySheet{kMemShader},
                                         ShaderPropertySheet{kMemShader}};
        const float colors[3][4] = {{1, 0.5f, 0.25f, 1}, {0, 0, 1, 1}, {0.125f, 1, 0, 0.5f}};
        for (int i = 0; i < 3; ++i)
            sheets[i].SetVector(pass.color, colors[i]);
        ClientOverCapturing d(threaded, pass.Live(nullptr, &sheets[0]).size());

        // Between BeginRecording and EndRecording the pass and the stencil reference go into the
        // list. EndRecording hands out the list and also plays it once with the sheet given to it,
        // which is why three results are expected below though the list is called only twice.
        ASSERT_TRUE(d.client->BeginRecording());
        d.client->SetShadersMainThread(pass.programs, pass.parameters, nullptr, &sheets[0]);
        d.client->SetCurrentStencilRef(7);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(d.client->EndRecording(&list, &sheets[0]));
        ASSERT_NE(list, nullptr);
        // Two calls in a row, then the holder lets go before the render
        // thread has replayed them: each replays its own sheet's values.
        GfxDevice* const installed = GetGfxDevice();
        // ThreadedDisplayList::Call takes no device and goes through the current one, so the
        // client is installed just for this call and the former device put back. CallDisplayList
        // on the client is the direct way and needs no such step.
        SetGfxDevice(d.client);
        list->Call(&sheets[1]); // through the current device
        SetGfxDevice(installed);
        d.client->CallDisplayList(*list, &sheets[2]);
        // This gives up only the holder's reference. Each call written into the ring keeps a
        // reference of its own, so the list lives until the render thread has replayed the last of
        // them.
        list->Release();
        if (threaded)
        {
            // The client's own flags, taken from the list (in client mode
            // the device answers).
            EXPECT_TRUE(d.client->IsShaderActive(kShaderVertex));
            EXPECT_FALSE(d.client->IsShaderActive(kShaderFragment));
        }
        // The recorded stencil reference has to be known on the calling side right after the call,
        // without waiting for the render thread to replay it.
        EXPECT_EQ(d.client->GetCurrentStencilRef(), 7);
        d.client->FinishRendering();
        const std::vector<std::vector<uint8_t>> expected = {pass.Live(nullptr, &sheets[0]),
                                                            pass.Live(nullptr, &sheets[1]),
                                                            pass.Live(nullptr, &sheets[2])};
        EXPECT_EQ(d.device.vertexValues, expected);
    }
}

TEST(ThreadedDisplayList, ACallCarriesItsPointerAndOnlyThePatchedValues)
{
    // No render thread (flag 8): the calls stay in the ring to be read here.
    ColorPass pass;
    ShaderPropertySheet material{kMemShader};
    const float red[4] = {1, 0, 0, 1};
    material.SetVector(pass.color, red);
    GfxDeviceNull null;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient client(GfxDeviceClient::kFlagThreaded | GfxDeviceClient::kFlagNoWorker);
    SetGfxDeviceCreationMode(0);
    client.SetRealDevice(&null);
    struct Case
    {
        const ShaderPropertySheet* material;
        uint32_t vectorValues;
    };
    // From the material's sheet the value is the list's own; missing, it
    // is patched at each call.
    for (const Case& c : {Case{&material, 0u}, Case{nullptr, 1u}})
    {
        ASSERT_TRUE(client.BeginRecording());
        client.SetShadersMainThread(pass.programs, pass.parameters, c.material, nullptr);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list, nullptr));
        uint32_t counts[ThreadedDisplayList::kKindCount];
        list->GetValueCounts(counts);
        EXPECT_EQ(counts[ThreadedDisplayList::kVectors], c.vectorValues);
        EXPECT_EQ(counts[ThreadedDisplayList::kFloats] + counts[ThreadedDisplayList::kMatrices] +
                      counts[ThreadedDisplayList::kTextures] + counts[ThreadedDisplayList::kBuffers],
                  0u);

        ThreadedStreamBuffer& ring = *client.GetRing();
        const uint64_t before = ring.GetWrittenTotal();
        client.CallDisplayList(*list, nullptr);
        // Id, padding to the 8-aligned pointer, the pointer, 16 bytes per vector.
        const uint64_t callBytes = ring.GetWrittenTotal() - before;
        // The id takes 4 bytes and the pointer 8, with 0 or 4 bytes of padding between them
        // depending on where the command starts. A call is thus 12 to 16 bytes long without a
        // patched vector and 28 to 32 bytes with one.
        EXPECT_LE(callBytes, 16u + 16u * c.vectorValues);
        EXPECT_GE(callBytes, 12u + 16u * c.vectorValues);

        CmdReader reader(ring);
        // The length of this command depends on the list it names, so the reader cannot know it
        // from the id alone. The resolver lets it ask the list for its five value counts once it
        // has read the pointer.
        CmdReaderResolver resolver = {nullptr, [](const void* l, uint32_t n[5]) {
                                          static_cast<const ThreadedDisplayList*>(l)->GetValueCounts(n);
                                      }};
        reader.SetResolver(resolver);
        for (int call = 0; call < 2; ++call) // EndRecording's call, then ours
        {
            ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_CallDisplayList));
            GfxCmdCallDisplayList payload;
            ASSERT_TRUE(reader.Read(payload));
            EXPECT_EQ(payload.list, list);
            if (c.vectorValues != 0)
            {
                // Nothing in either sheet: the patched value is zeros.
                const float zeros[4] = {};
                EXPECT_EQ(std::memcmp(payload.values[ThreadedDisplayList::kVectors], zeros, 16), 0);
            }
        }
        reader.ReleaseReads();
        // The holder's and the two commands' references.
        EXPECT_EQ(list->GetRefCount(), 3);
        // No render thread will ever run these two calls and give back their references, so the
        // test releases all three itself. Otherwise the list would be left allocated after each
        // case.
        list->Release();
        list->Release();
        list->Release();
    }
}

TEST(ThreadedDisplayList, PatchValuesComeFromTheSheetByNameOrAreZerosAndIdentity)
{
    ShaderPropertySheet sheet{kMemShader};
    const int32_t pair = ShaderLab_Property("_Pair").index;
    const int32_t other = ShaderLab_Property("_Other").index;
    const float values[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const float otherValue[4] = {9, 9, 9, 9};
    sheet.SetVector(other, otherValue);
    sheet.SetArrayProperty(pair, kShaderPropVector, values, 2);
    sheet.SetBuffer(ShaderLab_Property("_Buffer").index, 42);

    GpuProgramPatchLists patches;
    // The helper fills the fields shared by all kinds of patch: where the value goes in the list's
    // data, the property's name, the offset remembered from recording, and the two element counts.
    // The two zeros are the fields that only the texture patch sets afterwards.
    auto patch = [](uint64_t position, int32_t name, int32_t offset, uint16_t available, uint16_t declared) {
        DisplayListPatch p = {position, name, offset, 0, 0, available, declared};
        return p;
    };
    // 4 elements of a property holding 2; its recorded offset is that of
    // another property, which a call's sheet may well hold there.
    patches.vectors.push_back(patch(0, pair, sheet.FindVectorOffset(other), 4, 4));
    // The four patch kinds after the vectors follow one another without gaps: vectors at 0 to 63,
    // the matrix at 64, the float at 128, the texture at 132 with 12 bytes and the buffer at 144.
    // The last 4 bytes end at 148, the size of the data below.
    patches.vectorValueCount = 4;
    patches.matrices.push_back(patch(64, ShaderLab_Property("_Absent").index, -1, 1, 1));
    patches.matrixValueCount = 1;
    patches.floats.push_back(patch(128, ShaderLab_Property("_AbsentFloat").index, -1, 1, 1));
    patches.floatValueCount = 1;
    DisplayListPatch texture = patch(132, ShaderLab_Property("_AbsentTex").index, -1, 1, 1);
    texture.word = 3;
    texture.word16 = 2;
    patches.textures.push_back(texture);
    patches.texturePatchCount = 1;
    patches.buffers.push_back(patch(144, ShaderLab_Property("_Buffer").index, -1, 1, 1));
    patches.bufferPatchCount = 1;
    const std::vector<uint8_t> data(148, 0xAB);
    ThreadedDisplayList* list = NewSharedObject<ThreadedDisplayList>(kMemGfxDevice, data.data(), data.size(), patches);

    GfxDeviceNull null;
    dynamic_array<uint8_t> out;
    list->ComputeValues(&sheet, null.GetBuiltinParamValues(), out);
    // The result holds 64 bytes of vectors, 64 of the matrix, 4 of the float, 12 of the texture
    // and 4 of the buffer, 148 in all. Within it the floats come first, so an offset in this block
    // is not the position in the list's data.
    ASSERT_EQ(out.size(), size_t(4 * 16 + 64 + 4 + 12 + 4));
    // Blocks in the order floats, vectors, matrices, textures, buffers.
    const uint8_t* floatsBlock = out.data();
    const uint8_t* vectorsBlock = floatsBlock + 4;
    const uint8_t* matricesBlock = vectorsBlock + 64;
    const uint8_t* texturesBlock = matricesBlock + 64;
    const uint8_t* buffersBlock = texturesBlock + 12;
    // The property has two elements, and the two missing ones are filled with zeros. A row of
    // nines here would mean that the remembered offset was trusted without comparing the name,
    // since that offset leads to the other property.
    const float expectedVectors[16] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const uint32_t zeros[3] = {};
    const int32_t buffer = 42;
    EXPECT_EQ(std::memcmp(floatsBlock, zeros, 4), 0);
    EXPECT_EQ(std::memcmp(vectorsBlock, expectedVectors, 64), 0);
    EXPECT_EQ(std::memcmp(matricesBlock, identity, 64), 0);
    EXPECT_EQ(std::memcmp(texturesBlock, zeros, 12), 0);
    EXPECT_EQ(std::memcmp(buffersBlock, &buffer, 4), 0);

    // Applied, each value lands at its patch's place.
    const uint8_t* ordered[ThreadedDisplayList::kKindCount] = {floatsBlock, vectorsBlock, matricesBlock,
                                                              texturesBlock, buffersBlock};
    // The pointers are given by kind, in the same order as the blocks. The values are taken apart
    // and written to the patch positions, so the vectors land at byte 0 of the data although they
    // came second in the block.
    list->ApplyValues(ordered);
    EXPECT_EQ(std::memcmp(list->GetData(), expectedVectors, 64), 0);
    EXPECT_EQ(std::memcmp(list->GetData() + 64, identity, 64), 0);
    EXPECT_EQ(std::memcmp(list->GetData() + 144, &buffer, 4), 0);
    list->Release();
}

TEST(ThreadedDisplayList, WhatAListCannotReplayFailsTheRecordingAfterHappeningOnce)
{
    ClientOverRecording d;
    GfxBuffer* indices = CreateQuadIndexBuffer(*d.client);
    d.recording.ClearLog();
    const uint8_t pixels[16] = {};
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};

    ASSERT_TRUE(d.client->BeginRecording());
    EXPECT_FALSE(d.client->BeginRecording()) << "recordings do not nest";
    // In client mode a draw is not recorded: it reaches the device now.
    d.client->DrawBuffers(indices, nullptr, 0, &range, 1, nullptr);
    ASSERT_EQ(d.recording.GetLog().size(), 1u);
    d.client->UploadTexture2D(TextureID(30), kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0);
    // The pointer starts with a value that is not null, so the check after the call proves that
    // EndRecording itself clears it when the recording fails. A caller may thus test the pointer
    // or the result.
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(uintptr_t(1));
    EXPECT_FALSE(d.client->EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    size_t uploads = 0;
    // A search for the prefix that starts and ends at position 0 is a test for the beginning of
    // the line. Its result counts as 0 or 1, so the sum is the number of uploads that reached the
    // device: exactly one, although the recording failed.
    for (const std::string& line : d.recording.GetLog())
        uploads += line.rfind("UploadTexture2D(", 0) == 0;
    EXPECT_EQ(uploads, 1u);
    EXPECT_FALSE(d.client->IsRecording());
    d.client->DeleteBuffer(indices);
}
} // namespace

namespace
{
TEST(ThreadedDisplayList, ThreadedRecordingsHoldTheirDrawsAndEachCallRunsThemOnTheRenderThread)
{
    ThreadedClientOverRecording d;
    GfxBuffer* indices = CreateQuadIndexBuffer(*d.client);
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};
    // The log up to here holds the buffer's creation. It is kept so that the recording can be
    // shown to add nothing to it, and so that its length can be cut off again below.
    const std::vector<std::string> before = d.Log();

    ASSERT_TRUE(d.client->BeginRecording());
    d.client->SetWireframe(true);
    d.client->DrawBuffers(indices, nullptr, 0, &range, 1, nullptr);
    d.client->SetWireframe(false);
    // Nothing of the recording has run yet.
    EXPECT_EQ(d.Log(), before);
    ThreadedDisplayList* list = nullptr;
    // Ending the recording plays it once and the call after it plays it again. Three commands were
    // recorded, so six new lines are expected, in the same order twice.
    ASSERT_TRUE(d.client->EndRecording(&list, nullptr));
    d.client->CallDisplayList(*list, nullptr);
    list->Release();

    std::vector<std::string> log = d.Log();
    log.erase(log.begin(), log.begin() + std::ptrdiff_t(before.size()));
    ASSERT_EQ(log.size(), 6u) << d.recording.GetLogText();
    for (int call = 0; call < 2; ++call)
    {
        EXPECT_EQ(log[call * 3], "SetWireframe(true)");
        EXPECT_EQ(log[call * 3 + 1].rfind("DrawBuffers(", 0), 0u) << log[call * 3 + 1];
        EXPECT_EQ(log[call * 3 + 2], "SetWireframe(false)");
    }
    d.client->DeleteBuffer(indices);
}
} // namespace

namespace
{
// Keeps _Color of every sheet applied to it.
struct SheetCapturingNull : GfxDeviceNull
{
    std::vector<std::vector<float>> colors;
    void ApplyShaderProperties(const ShaderPropertySheet& properties) override
    {
        EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
        const int index = properties.FindPropertyIndex(ShaderLab_Property("_Color").index, kShaderPropVector);
        // The four values start at -1, so a sheet that arrived without the colour can be told from
        // one whose colour is all zeros.
        std::vector<float> color(4, -1.0f);
        if (index >= 0)
            properties.GetVectorAt(index, color.data());
        colors.push_back(color);
    }
};

TEST(GfxDeviceWorker, SheetsAreAppliedAsTheyWereWhenSetEvenIfTheCallerFreesThem)
{
    SheetCapturingNull device;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&device);
    ASSERT_TRUE(client->StartWorkerThread());
    const int32_t color = ShaderLab_Property("_Color").index;
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    {
        ShaderPropertySheet sheet{kMemShader};
        sheet.SetVector(color, red);
        // The sheet is changed between the two calls and destroyed after the second, while the
        // render thread may not have run either. Each command therefore has to carry a copy of the
        // sheet. Both calls end in ApplyShaderProperties on the device, which explains the two
        // expected entries.
        client->SetShaderProperties(sheet);
        sheet.SetVector(color, blue);
        client->ApplyShaderProperties(sheet);
        // The sheet goes before the render thread is asked to finish.
    }
    client->FinishRendering();
    const std::vector<std::vector<float>> expected = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    EXPECT_EQ(device.colors, expected);
    delete client;
    SetRealGfxDeviceThreadOwner();
}

// Names, markers, plug-in events, compute counters, random-write targets,
// procedural draws, stereo targets, texture uploads and copies, compute
// dispatches and immediate mode, all written as commands.
std::atomic<int> g_FamiliesCallbackSum{0};
void AddFamiliesCallbackEvent(int eventID, void* data)
{
    g_FamiliesCallbackSum += eventID * *static_cast<int*>(data);
}

void CommandFamiliesFrame(GfxDevice& device)
{
    // The callback gets only this address and may run after the function has returned, so the
    // factor is static. Each run adds 5 * 3 = 15 to the sum, and the two runs of the test below
    // give 30.
    static int callbackFactor = 3;
    device.InvokeRenderCallback(&AddFamiliesCallbackEvent, 5, &callbackFactor);
    device.BeginFrame();
    // Distinct bytes, so that an upload cut short or shifted shows in the log.
    std::vector<uint8_t> pixels(6 * 4 * 4 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 + 1);
    device.UploadTexture2D(TextureID(46), kTexDim2D, pixels.data(), 64, 4, 4, kTexFormatRGBA32, 1, 0, 0);
    device.UploadTextureSubData2D(TextureID(46), pixels.data() + 3, 16, 0, 1, 1, 2, 2, kTexFormatRGBA32, 0);
    device.UploadTextureCube(TextureID(47), pixels.data(), pixels.size(), 64, 4, kTexFormatRGBA32, 1, 0, 0);
    device.UploadTexture3D(TextureID(48), pixels.data(), 128, 4, 4, 2, kTexFormatRGBA32, 1, 0);
    device.CopyTexture(TextureID(46), TextureID(49));
    device.DispatchComputeProgram(nullptr, 4, 2, 1);
    device.DrawProceduralIndirect(kPrimitiveLines, ComputeBufferID(5), 16);
    device.ImmediateBegin(kPrimitiveQuads);
    // Colour, normal and texture coordinates are set before the first vertex and apply to all four
    // vertices that follow, which make up one quad.
    device.ImmediateColor(1, 0.5f, 0.25f, 1);
    device.ImmediateNormal(0, 0, 1);
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateTexCoord(1, 0.5f, 0.5f, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateVertex(1, 1, 0);
    device.ImmediateVertex(0, 1, 0);
    device.ImmediateEnd();
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 4;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    RenderSurfaceHandle surface = device.CreateRenderColorSurface(TextureID(44), 8, 8, 1, 1, 0, kTexDimCUBE, 0);
    device.SetTextureName(TextureID(44), "Reflection");
    device.SetRenderSurfaceName(surface.object, "Reflection face");
    device.SetBufferName(buffer, "Particles");
    device.SetGpuProgramName(nullptr, "Unnamed program");
    device.InsertNamedMarker(buffer, "before the draw");
    // A null name has to be accepted as well as a text. The command that carries a name stores its
    // length, so this is the case without any text behind it.
    device.SetTextureName(TextureID(45), nullptr);
    device.SendPluginRenderEvent(7);
    device.SetComputeBufferCounterValue(ComputeBufferID(3), 42);
    device.CopyComputeBufferCount(ComputeBufferID(3), ComputeBufferID(4), 12);
    device.SetRandomWriteTargetTexture(1, TextureID(44));
    device.SetRandomWriteTargetBuffer(2, ComputeBufferID(4));
    device.DrawProceduralInstanced(kPrimitiveTriangles, 6, 3);
    device.ClearRandomWriteTargets();
    Matrix4x4f eyeView;
    eyeView.SetTranslate(Vector3f(-0.03f, 0, 0));
    device.SetStereoMatrix(kStereoEyeLeft, kShaderMatView, eyeView);
    device.UpdateStereoViewProjectionMatrix();
    device.SetStereoTarget(1);
    device.StereoRenderingDone();
    device.DestroyRenderSurface(surface);
    device.DeleteBuffer(buffer);
    device.EndFrame();
    device.PresentFrame(-1);
}

TEST(GfxDeviceWorker, NamesPluginEventsComputeCountersAndStereoTargetsRunAsCommands)
{
    g_FamiliesCallbackSum = 0;
    const std::vector<std::string> direct = DirectLogOf(&CommandFamiliesFrame);
    ThreadedClientOverRecording d;
    CommandFamiliesFrame(*d.client);
    ExpectSameLog(d.Log(), direct);
    // The callback ran once in each run, with its event and data.
    EXPECT_EQ(g_FamiliesCallbackSum.load(), 2 * 5 * 3);
}

TEST(GfxDeviceClient, NamesPluginEventsComputeCountersAndStereoTargetsAreWrittenNotCalled)
{
    GfxDeviceNull null;
    GfxDeviceRecording recording(null);
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient client(GfxDeviceClient::kFlagThreaded | GfxDeviceClient::kFlagNoWorker, 1u << 16);
    SetGfxDeviceCreationMode(0);
    client.SetRealDevice(&recording);
    recording.ClearLog();
    ThreadedStreamBuffer& ring = *client.GetRing();

    // The address of this variable serves as the marked object and later as the callback's data.
    // Nothing runs the commands, so it is only compared and never used.
    int marked = 0;
    client.SetTextureName(TextureID(44), "Reflection");
    client.InsertNamedMarker(&marked, "before the draw");
    client.SendPluginRenderEvent(7);
    client.SetComputeBufferCounterValue(ComputeBufferID(3), 42);
    client.CopyComputeBufferCount(ComputeBufferID(3), ComputeBufferID(4), 12);
    client.SetRandomWriteTargetTexture(1, TextureID(44));
    client.SetRandomWriteTargetBuffer(2, ComputeBufferID(4));
    client.DrawProceduralInstanced(kPrimitiveTriangles, 6, 3);
    client.SetStereoTarget(1);
    client.StereoRenderingDone();
    Matrix4x4f eyeView;
    eyeView.SetTranslate(Vector3f(-0.03f, 0, 0));
    client.SetStereoMatrix(kStereoEyeLeft, kShaderMatView, eyeView);
    client.InvokeRenderCallback(&AddFamiliesCallbackEvent, 9, &marked);
    client.SubmitCommands();
    EXPECT_TRUE(recording.GetLog().empty()) << recording.GetLogText();
    // The client's own copy answers.
    Matrix4x4f answered;
    // The matrix was written as a command that no thread has run, so the answer can only come from
    // the client's own copy.
    ASSERT_TRUE(client.GetStereoMatrix(kStereoEyeLeft, kShaderMatView, answered));
    EXPECT_TRUE(CompareApproximately(answered, eyeView));

    CmdReader reader(ring);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetTextureName));
    GfxCmdSetTextureName name;
    ASSERT_TRUE(reader.Read(name));
    EXPECT_EQ(name.textureID, 44);
    // Reflection has 10 letters, and the terminating zero makes 11. Because it is sent along, the
    // text in the ring can be used as a C string without another copy.
    ASSERT_EQ(name.length, 11); // with its terminating zero
    EXPECT_STREQ(static_cast<const char*>(name.text), "Reflection");
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_InsertNamedMarker));
    GfxCmdInsertNamedMarker marker;
    ASSERT_TRUE(reader.Read(marker));
    EXPECT_EQ(marker.object, &marked);
    EXPECT_STREQ(static_cast<const char*>(marker.text), "before the draw");
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SendPluginRenderEvent));
    GfxCmdSendPluginRenderEvent event;
    ASSERT_TRUE(reader.Read(event));
    EXPECT_EQ(event.eventID, 7);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetComputeBufferCounterValue));
    GfxCmdSetComputeBufferCounterValue counter;
    ASSERT_TRUE(reader.Read(counter));
    EXPECT_EQ(counter.args[0], 3);
    EXPECT_EQ(counter.args[1], 42);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_CopyComputeBufferCount));
    GfxCmdCopyComputeBufferCount copy;
    ASSERT_TRUE(reader.Read(copy));
    EXPECT_EQ(copy.args[2], 12);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetRandomWriteTargetTexture));
    GfxCmdSetRandomWriteTargetTexture randomTexture;
    ASSERT_TRUE(reader.Read(randomTexture));
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetRandomWriteTargetBuffer));
    GfxCmdSetRandomWriteTargetBuffer randomBuffer;
    ASSERT_TRUE(reader.Read(randomBuffer));
    EXPECT_EQ(randomBuffer.args[1], 4);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_DrawProceduralInstanced));
    GfxCmdDrawProceduralInstanced draw;
    ASSERT_TRUE(reader.Read(draw));
    // The arguments keep the order of the call: the topology first, then 6 vertices and 3
    // instances.
    EXPECT_EQ(draw.args[1], 6);
    EXPECT_EQ(draw.args[2], 3);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetStereoTarget));
    GfxCmdSetStereoTarget stereo;
    ASSERT_TRUE(reader.Read(stereo));
    EXPECT_EQ(stereo.eye, 1);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_StereoRenderingDone));
    GfxCmdStereoRenderingDone done;
    ASSERT_TRUE(reader.Read(done));
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_SetStereoMatrix));
    GfxCmdSetStereoMatrix stereoMatrix;
    ASSERT_TRUE(reader.Read(stereoMatrix));
    EXPECT_EQ(stereoMatrix.eye, int32_t(kStereoEyeLeft));
    EXPECT_EQ(stereoMatrix.kind, int32_t(kShaderMatView));
    EXPECT_EQ(stereoMatrix.matrix[12], -0.03f);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_InvokeRenderCallback));
    GfxCmdInvokeRenderCallback callback;
    ASSERT_TRUE(reader.Read(callback));
    EXPECT_EQ(callback.eventID, 9);
    // A size of 0 says that no data was copied into the ring. The render thread would hand the
    // callback the caller's own pointer, so whatever it points to must stay alive until the
    // callback has run.
    EXPECT_EQ(callback.size, 0u);
    EXPECT_EQ(callback.data, &marked); // the caller's pointer, passed through
    EXPECT_EQ(ring.GetReadOffset(), ring.GetWriteOffset());
    reader.ReleaseReads();
}
} // namespace

// ---- Surfaces and buffers behind the render thread -------------------------------

namespace
{
TEST(GfxDeviceWorker, SurfaceProxiesCarryTheDevicesAnswerAtOnceAndFreeBehindTheRenderThread)
{
    ThreadedClientOverNull d(1u << 16);
    // The second creation fails on the device: the caller reads the failure
    // in the flags as soon as the call returns, as it would direct.
    d.null.SetFailSurfaceCreation(0);
    // The creation returns only after the render thread has answered. That also makes it possible
    // to change the failure switch between the two calls: the first creation is finished when the
    // switch is thrown for the second.
    RenderSurfaceHandle good = d.client->CreateRenderColorSurface(TextureID(51), 16, 8, 1, 1, 0, kTexDim2D, 0);
    d.null.SetFailSurfaceCreation(1);
    RenderSurfaceHandle failed = d.client->CreateRenderDepthSurface(TextureID(52), 16, 8, 1, 1, 0, kTexDim2D, 0);
    d.null.SetFailSurfaceCreation(0);
    ASSERT_TRUE(good.IsValid());
    // A failed creation still gives a valid handle with a proxy behind it. Only the flag tells of
    // the failure, and the handle has to be destroyed like any other.
    ASSERT_TRUE(failed.IsValid());
    EXPECT_EQ(good.object->flags & kSurfaceCreateFailed, 0u);
    EXPECT_NE(failed.object->flags & kSurfaceCreateFailed, 0u);
    EXPECT_EQ(d.client->RenderSurfaceStructMemorySize(true), 48u);

    // The proxy holds the description; the real surface behind it has the same.
    d.client->FinishRendering();
    RenderSurfaceBase* real = d.client->GetRealRenderSurface(good.object);
    ASSERT_NE(real, nullptr);
    EXPECT_NE(real, good.object);
    EXPECT_EQ(real->width, 16);
    EXPECT_EQ(real->height, 8);
    size_t bytes = 0;
    EXPECT_NE(GfxDeviceNull::GetSurfaceBytes(real, &bytes), nullptr);
    // 16 by 8 texels of 4 bytes are 512 bytes, so the real surface was made from the description
    // given to the client.
    EXPECT_EQ(bytes, 16u * 8u * 4u);
    EXPECT_NE(d.client->GetRealRenderSurface(failed.object)->flags & kSurfaceCreateFailed, 0u);

    // A copied description leaves the destination's real surface its own.
    RenderSurfaceBase* copy = d.client->AllocRenderSurface(true);
    d.client->CopyRenderSurfaceDesc(copy, good.object);
    EXPECT_EQ(copy->width, 16);
    d.client->FinishRendering();
    EXPECT_NE(d.client->GetRealRenderSurface(copy), real);
    EXPECT_EQ(d.client->GetRealRenderSurface(copy)->width, 16);

    // Destruction hands the proxies to the render thread, which frees them
    // after their real surfaces (the sanitizer build checks the order).
    d.client->DeallocRenderSurface(copy);
    d.client->DestroyRenderSurface(good);
    d.client->DestroyRenderSurface(failed);
    EXPECT_FALSE(good.IsValid());
    d.client->FinishRendering();
}

TEST(GfxDeviceWorker, ProxiesAreMarkedClearedDrawnAndUnboundOnTheMainThread)
{
    ThreadedClientOverRecording d;
    RenderSurfaceBase* colors[2] = {d.client->AllocRenderSurface(true), d.client->AllocRenderSurface(true)};
    RenderSurfaceBase* depth = d.client->AllocRenderSurface(false);
    // The mark lives in the proxy, not in the common base, so the surface has to be cast. As read
    // here it is 0 for an unused surface, 1 once it has been cleared, 2 once it has been drawn to
    // and 3 once it has been unbound after that.
    const auto mark = [](RenderSurfaceBase* surface) { return static_cast<ClientRenderSurface*>(surface)->usageMark; };
    RenderTargetSetup setup;
    setup.colorCount = 2;
    setup.color[0] = colors[0];
    setup.color[1] = colors[1];
    setup.depth = depth;
    d.client->SetRenderTargets(setup);
    // Depth only: the colours stay unused.
    d.client->Clear(2, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    EXPECT_EQ(mark(colors[0]), 0u);
    EXPECT_EQ(mark(depth), 1u);
    d.client->Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    EXPECT_EQ(mark(colors[1]), 1u);
    // The call only raises the marks of the bound surfaces, which is main-thread work on the
    // proxies. The loop over the log further down makes sure that no BeforeDrawCall was sent to
    // the render thread for it.
    d.client->BeforeDrawCall();
    EXPECT_EQ((std::vector<uint32_t>{mark(colors[0]), mark(colors[1]), mark(depth)}), (std::vector<uint32_t>{2, 2, 2}));
    // Slot 1 and the depth unbound; slot 0 stays bound and keeps its mark.
    d.client->ResetSurfaceFlag(depth);
    setup.colorCount = 1;
    setup.depth = nullptr;
    d.client->SetRenderTargets(setup);
    // The first colour is still bound and stays at 2, and the second went from 2 to 3 when it was
    // unbound. The depth was unbound as well but had been reset to 0 just before, and a surface
    // without use is not marked as unbound.
    EXPECT_EQ((std::vector<uint32_t>{mark(colors[0]), mark(colors[1]), mark(depth)}), (std::vector<uint32_t>{2, 3, 0}));
    // None of it reached the render thread.
    for (const std::string& line : d.Log())
        EXPECT_NE(line, "BeforeDrawCall()");

    // A back-buffer description without a size answers the back buffer's.
    RenderSurfaceBase* back = d.client->GetBackBufferColorSurface();
    const int width = back->width;
    const int height = back->height;
    ASSERT_GT(width, 0);
    // The copy keeps everything of the back buffer's description except the size. After it has
    // been set, the proxy itself reads a width of 0, and the active target's size has to come from
    // the size of the real back buffer remembered by the client.
    ClientRenderSurface sizeless = *static_cast<ClientRenderSurface*>(back);
    sizeless.width = 0;
    sizeless.height = 0;
    d.client->SetBackBufferColorDepthSurface(&sizeless, nullptr);
    setup.color[0] = back;
    d.client->SetRenderTargets(setup);
    EXPECT_EQ(back->width, 0);
    EXPECT_EQ(d.client->GetActiveRenderTargetWidth(), width);
    EXPECT_EQ(d.client->GetActiveRenderTargetHeight(), height);
    // The render thread has read the description before it goes.
    d.client->FinishRendering();
    for (RenderSurfaceBase* surface : {colors[0], colors[1], depth})
        d.client->DeallocRenderSurface(surface);
}

TEST(GfxDeviceWorker, TargetsOfProxiesBindTheirRealSurfacesAndTheBackBufferAnswersItsSize)
{
    ThreadedClientOverRecording d;
    RenderSurfaceBase* back = d.client->GetBackBufferColorSurface();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->backBuffer);
    EXPECT_EQ(back->width, d.null.GetBackBufferColorSurface()->width);
    RenderSurfaceHandle color = d.client->CreateRenderColorSurface(TextureID(61), 32, 16, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    d.client->SetRenderTargets(setup);
    EXPECT_EQ(d.client->GetActiveRenderTargetWidth(), 32);
    // A null depth entry binds the back buffer's depth on the device.
    const std::vector<std::string> log = d.Log();
    ASSERT_FALSE(log.empty());
    // The log names the real surface, surface#1, not the proxy the client was given. For the back
    // buffer the proxies are likewise turned into the device's own surfaces, which the second
    // check looks for.
    EXPECT_NE(log.back().find("SetRenderTargetsImpl(surface#1, depth backbuffer-depth"), std::string::npos) << log.back();
    RenderTargetSetup backSetup;
    backSetup.color[0] = back;
    backSetup.depth = d.client->GetBackBufferDepthSurface();
    backSetup.colorCount = 1;
    d.client->SetRenderTargets(backSetup);
    EXPECT_EQ(d.client->GetActiveRenderTargetWidth(), back->width);
    EXPECT_TRUE(d.client->IsActiveRenderTargetBackBuffer());
    EXPECT_NE(d.Log().back().find("SetRenderTargetsImpl(backbuffer-color, depth backbuffer-depth"), std::string::npos);
    d.client->DestroyRenderSurface(color);
}

TEST(GfxDeviceWorker, BufferWritesTravelAsCommandsIntoTheRealBuffer)
{
    ThreadedClientOverNull d(1u << 16);
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 4;
    GfxBuffer* buffer = d.client->CreateBuffer(desc);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetBufferSize(), 64u);

    // Offset 0 and size 0 cover the whole buffer.
    uint8_t* whole = static_cast<uint8_t*>(d.client->BeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(whole, nullptr);
    // Each byte gets its own index as value, so the check below can see for the first 60 bytes
    // that they arrived in place, and for the last 4 that the later write replaced them.
    for (int i = 0; i < 64; ++i)
        whole[i] = static_cast<uint8_t>(i);
    d.client->EndBufferWrite(buffer, 64);
    // A part at the end; a write of 0 bytes sends nothing and frees the area.
    uint8_t* tail = static_cast<uint8_t*>(d.client->BeginBufferWrite(buffer, 60, 4));
    ASSERT_NE(tail, nullptr);
    std::memset(tail, 0xEE, 4);
    d.client->EndBufferWrite(buffer, 4);
    uint8_t* unused = static_cast<uint8_t*>(d.client->BeginBufferWrite(buffer, 0, 8));
    ASSERT_NE(unused, nullptr);
    // The area is filled with 0x11 and then closed with a length of 0. Had anything been sent, the
    // first eight stored bytes would no longer read 0 to 7.
    std::memset(unused, 0x11, 8);
    d.client->EndBufferWrite(buffer, 0);
    EXPECT_FALSE(static_cast<ThreadedBuffer*>(buffer)->HasPendingWrite());
    d.client->FinishRendering();
    const dynamic_array<uint8_t>& stored = GfxDeviceNull::GetBufferBytes(*RealBufferOf(buffer));
    ASSERT_EQ(stored.size(), 64u);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(stored[i], i) << i;
    for (int i = 60; i < 64; ++i)
        EXPECT_EQ(stored[i], 0xEE) << i;

    // The render thread checks the range against the real buffer itself: at
    // its end it is written, one byte further it is refused.
    LogCapture log;
    const uint8_t bytes[5] = {7, 7, 7, 7, 7};
    struct Case
    {
        uint64_t offset;
        uint64_t size;
        bool written;
    } cases[] = {{60, 4, true}, {61, 4, false}, {65, 0, false}};
    for (const Case& c : cases)
    {
        GfxCmdEndBufferWrite cmd;
        cmd.buffer = buffer;
        cmd.offset = c.offset;
        cmd.size = c.size;
        cmd.bytes = bytes;
        CmdWriter writer(*d.client->GetRing());
        writer.Write(kGfxCmd_EndBufferWrite, cmd);
        writer.Publish();
    }
    d.client->FinishRendering();
    EXPECT_EQ(log.Count(LogType_Error, "Illegal offset/size in BeginBufferWrite()"), 2u);
    EXPECT_EQ(stored[60], 7);

    // Deleted behind the render thread, which frees the proxy after the buffer.
    d.client->DeleteBuffer(buffer);
    d.client->FinishRendering();
}
} // namespace

namespace
{
// A threaded client whose render thread runs over the given device; the
// client goes (and the calling thread takes the device back) with it.
struct ThreadedClientOverDevice
{
    // The device is passed in by reference and stays the caller's. It has to be declared before
    // this fixture, so that the client and its render thread are gone before the device is
    // destroyed.
    GfxDeviceClient* client = nullptr;
    explicit ThreadedClientOverDevice(GfxDevice& device)
    {
        SetGfxDeviceCreationMode(1);
        client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded, 1u << 16);
        SetGfxDeviceCreationMode(0);
        client->SetRealDevice(&device);
        EXPECT_TRUE(client->StartWorkerThread());
    }
    ~ThreadedClientOverDevice()
    {
        delete client;
        SetRealGfxDeviceThreadOwner();
    }
};

// A null device that keeps the native passes it is given.
struct PassCapturingNull : GfxDeviceNull
{
    std::vector<RenderPassSetup> passes;
    int nextSubPasses = 0;
    int ends = 0;
    // The whole setup is copied, because the one handed over need not outlive the call. The test
    // compares the copy after the render thread has finished.
    void BeginRenderPassImpl(const RenderPassSetup& setup) override { passes.push_back(setup); }
    void NextSubPassImpl() override { ++nextSubPasses; }
    void EndRenderPassImpl() override { ++ends; }
};

struct NativeRenderPasses
{
    // The old value is saved by the member's initializer, which runs before the constructor's body
    // turns the capability on. The destructor puts it back even when an ASSERT leaves the test
    // early.
    bool saved = GetGraphicsCaps().hasNativeRenderPass;
    NativeRenderPasses() { GetGraphicsCaps().hasNativeRenderPass = true; }
    ~NativeRenderPasses() { GetGraphicsCaps().hasNativeRenderPass = saved; }
};

TEST(GfxDeviceWorker, NativeRenderPassesReachTheDeviceWithTheirRealSurfaces)
{
    // The device sets the capabilities up; the passes are native after that.
    PassCapturingNull device;
    NativeRenderPasses native;
    ThreadedClientOverDevice threaded(device);
    GfxDeviceClient* client = threaded.client;

    RenderSurfaceHandle color = client->CreateRenderColorSurface(TextureID(71), 16, 16, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle gbuffer = client->CreateRenderColorSurface(TextureID(72), 16, 16, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle depth = client->CreateRenderDepthSurface(TextureID(73), 16, 16, 1, 1, 0, kTexDim2D, 0);
    RenderPassSetup setup;
    setup.attachments.resize(3);
    setup.attachments[0].surface = color.object;
    setup.attachments[0].loadAction = kRenderPassClear;
    setup.attachments[0].clearColor[0] = 0.25f;
    setup.attachments[0].clearColor[3] = 1.0f;
    setup.attachments[1].surface = gbuffer.object;
    setup.attachments[1].storeAction = kRenderPassDontStore;
    // The value uses high and low bits at once: 2 shifted by 20 together with 5 is 2097157. Seeing
    // it whole on the device shows that the field is passed on at its full width.
    setup.attachments[1].target = (2u << 20) | 5u;
    setup.attachments[2].surface = depth.object;
    setup.attachments[2].clearDepth = 0.5f;
    setup.attachments[2].clearStencil = 7;
    setup.depthAttachment = 2;
    // The first sub-pass draws into attachment 1, the second reads that attachment as input and
    // draws into attachment 0 with the depth read-only. The numbers are indices into the
    // attachments above, so the order in which those are filled matters.
    setup.subpasses.resize(2);
    setup.subpasses[0].colorAttachments = {1};
    setup.subpasses[1].inputAttachments = {1};
    setup.subpasses[1].colorAttachments = {0};
    setup.subpasses[1].readOnlyDepth = true;

    client->BeginRenderPass(setup);
    // The client answers the bound attachments from its own pass record.
    EXPECT_EQ(client->GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(client->GetActiveRenderColorSurface(0), gbuffer.object);
    EXPECT_EQ(client->GetActiveRenderDepthSurface(), depth.object);
    client->NextSubPass();
    // Moving on to the next sub-pass changes the client's answer at once: the bound colour goes
    // from attachment 1 to attachment 0, although the render thread may not have run the command
    // yet.
    EXPECT_EQ(client->GetActiveRenderColorSurface(0), color.object);
    client->EndRenderPass();
    // No attachments: refused on the client, nothing is sent.
    {
        LogCapture log;
        client->BeginRenderPass(RenderPassSetup());
    }
    client->FinishRendering();

    // Two passes were begun on the client but one arrived, since the empty setup was refused
    // before anything was written.
    ASSERT_EQ(device.passes.size(), 1u);
    const RenderPassSetup& got = device.passes[0];
    ASSERT_EQ(got.attachments.size(), 3u);
    // The device must never see a proxy, which it could not use. Each attachment's surface is
    // therefore compared with the real surface behind the handle, while all the other fields must
    // be the ones set above.
    EXPECT_EQ(got.attachments[0].surface, client->GetRealRenderSurface(color.object));
    EXPECT_EQ(got.attachments[1].surface, client->GetRealRenderSurface(gbuffer.object));
    EXPECT_EQ(got.attachments[2].surface, client->GetRealRenderSurface(depth.object));
    EXPECT_EQ(got.attachments[0].loadAction, kRenderPassClear);
    EXPECT_EQ(got.attachments[0].clearColor[0], 0.25f);
    EXPECT_EQ(got.attachments[0].clearColor[3], 1.0f);
    EXPECT_EQ(got.attachments[1].storeAction, kRenderPassDontStore);
    EXPECT_EQ(got.attachments[1].target, (2u << 20) | 5u);
    EXPECT_EQ(got.attachments[2].clearDepth, 0.5f);
    EXPECT_EQ(got.attachments[2].clearStencil, 7u);
    EXPECT_EQ(got.depthAttachment, 2);
    ASSERT_EQ(got.subpasses.size(), 2u);
    EXPECT_EQ(got.subpasses[0].colorAttachments, std::vector<int32_t>({1}));
    EXPECT_TRUE(got.subpasses[0].inputAttachments.empty());
    EXPECT_EQ(got.subpasses[1].inputAttachments, std::vector<int32_t>({1}));
    EXPECT_EQ(got.subpasses[1].colorAttachments, std::vector<int32_t>({0}));
    EXPECT_TRUE(got.subpasses[1].readOnlyDepth);
    EXPECT_FALSE(got.subpasses[0].readOnlyDepth);
    EXPECT_EQ(device.nextSubPasses, 1);
    EXPECT_EQ(device.ends, 1);

    for (RenderSurfaceHandle* handle : {&color, &gbuffer, &depth})
        client->DestroyRenderSurface(*handle);
}
} // namespace

namespace
{
// Clears a surface and the back buffer, then reads both back.
struct ReadbackResults
{
    bool image = false;
    bool screenshot = false;
    // The arrays start with 0xCD, which the clears do not produce. A readback that left them
    // untouched would not match the values worked out in the test.
    std::vector<uint8_t> imageBytes = std::vector<uint8_t>(4 * 4 * 4, 0xCD);
    std::vector<uint8_t> screenBytes = std::vector<uint8_t>(2 * 2 * 4, 0xCD);
    int tileWidth = 0;
    int tileHeight = 0;
};

ReadbackResults ReadbackFrame(GfxDevice& device)
{
    ReadbackResults r;
    RenderTargetSetup back;
    back.color[0] = device.GetBackBufferColorSurface();
    back.depth = device.GetBackBufferDepthSurface();
    back.colorCount = 1;
    device.SetRenderTargets(back);
    device.Clear(1, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(81), 4, 4, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.Clear(1, ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    r.image = device.ReadbackImage(r.imageBytes.data(), 16, 0, 0, 4, 4, 4);
    // The surface is still bound here, yet the screenshot shows the back buffer: its first byte
    // must be the 255 of the red clear, not the 0 of the surface. The two clears use different
    // colours to keep the sources apart.
    r.screenshot = device.CaptureScreenshot(0, 0, 2, 2, r.screenBytes.data());
    device.GetSparseTextureTileSize(4, r.tileWidth, r.tileHeight);
    // The back buffer is bound again before the surface is destroyed, so that no target that has
    // gone stays bound.
    device.SetRenderTargets(back);
    device.DestroyRenderSurface(color);
    return r;
}

TEST(GfxDeviceWorker, ReadbacksAnswerWithWhatTheRenderThreadRead)
{
    ReadbackResults direct;
    {
        GfxDeviceNull null;
        direct = ReadbackFrame(null);
    }
    ASSERT_TRUE(direct.image);
    ASSERT_TRUE(direct.screenshot);
    // Worked from the clear colours: (0, 0.5, 1, 1) and (1, 0, 0, 1) as bytes.
    EXPECT_EQ(direct.imageBytes[1], 128);
    EXPECT_EQ(direct.screenBytes[0], 255);

    ThreadedClientOverNull d(1u << 16);
    const ReadbackResults threaded = ReadbackFrame(*d.client);
    EXPECT_TRUE(threaded.image);
    EXPECT_TRUE(threaded.screenshot);
    EXPECT_EQ(threaded.imageBytes, direct.imageBytes);
    EXPECT_EQ(threaded.screenBytes, direct.screenBytes);
    EXPECT_EQ(threaded.tileWidth, direct.tileWidth);
    EXPECT_EQ(threaded.tileHeight, direct.tileHeight);

    // Once the render thread has stopped executing, readbacks return their
    // pre-set answers at once.
    LogCapture log;
    CmdWriter writer(*d.client->GetRing());
    // The unknown id makes the render thread stop, as in
    // UnknownCommandStopsExecutionAndNothingWaitsForIt. After that a readback can no longer get an
    // answer: it returns false and leaves the pixels at 0xCD, and the tile size is reported as 1
    // by 1.
    writer.WriteId(10045);
    writer.Publish();
    d.client->FinishRendering();
    std::vector<uint8_t> pixels(4, 0xCD);
    EXPECT_FALSE(d.client->CaptureScreenshot(0, 0, 1, 1, pixels.data()));
    EXPECT_FALSE(d.client->ReadbackImage(pixels.data(), 4, 0, 0, 1, 1, 4));
    EXPECT_EQ(pixels, std::vector<uint8_t>(4, 0xCD));
    int width = 0;
    int height = 0;
    d.client->GetSparseTextureTileSize(4, width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
}
} // namespace

namespace
{
// A null device that keeps the plug-in records it is given.
struct PluginCapturingNull : GfxDeviceNull
{
    std::vector<std::vector<uint8_t>> blits;
    std::vector<std::vector<uint8_t>> updates;
    std::vector<int> updateEvents;
    void InvokePluginCustomBlit(void*, void* commandData) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(commandData);
        // The test treats a plug-in record as 32 bytes and copies it during the call. The caller's
        // record and the command's copy may both be gone by the time the test looks at it.
        blits.emplace_back(bytes, bytes + 32);
    }
    void UpdateTextureByPlugin(void*, int eventID, void* data) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        updates.emplace_back(bytes, bytes + 32);
        updateEvents.push_back(eventID);
    }
};

TEST(GfxDeviceWorker, PluginRecordsAndTransformBlocksReachTheRenderThreadsDevice)
{
    PluginCapturingNull device;
    ThreadedClientOverDevice threaded(device);
    GfxDeviceClient* client = threaded.client;

    RenderSurfaceHandle destination = client->CreateRenderColorSurface(TextureID(91), 8, 8, 1, 1, 0, kTexDim2D, 0);
    uint8_t blit[32] = {};
    const uint32_t source = 17;
    std::memcpy(blit, &source, 4);
    // The destination surface is a pointer in bytes 8 to 15 of the record, which presumes 8-byte
    // pointers. The client is given its proxy here, and the render thread has to replace it with
    // the real surface before the device sees the record.
    std::memcpy(blit + 8, &destination.object, 8);
    blit[16] = 3;
    client->InvokePluginCustomBlit(nullptr, blit);
    // The caller's record may change at once: the command holds a copy.
    std::memset(blit, 0, sizeof(blit));
    uint8_t update[32] = {};
    update[8] = 5;
    update[12] = 6;
    client->UpdateTextureByPlugin(nullptr, 0, update);
    client->UpdateTextureByPlugin(nullptr, 9, update);

    // A restored block answers on the main thread and reaches the device.
    GfxDeviceTransformState block;
    // The current state is saved first and only the world matrix replaced, so the block that is
    // restored has sensible values in its other fields.
    client->SaveTransformState(block);
    block.world.SetTranslate(Vector3f(4, 5, 6));
    client->RestoreTransformState(block);
    EXPECT_EQ(client->GetWorldMatrix().GetPosition(), Vector3f(4, 5, 6));
    client->FinishRendering();
    EXPECT_EQ(device.GetWorldMatrix().GetPosition(), Vector3f(4, 5, 6));

    ASSERT_EQ(device.blits.size(), 1u);
    RenderSurfaceBase* real = nullptr;
    std::memcpy(&real, device.blits[0].data() + 8, 8);
    EXPECT_EQ(real, client->GetRealRenderSurface(destination.object));
    // The caller cleared its record right after the call, so the 17 and the 3 can only come from
    // the command's copy. They also show that replacing the surface pointer left the neighbouring
    // fields alone.
    EXPECT_EQ(device.blits[0][0], 17);
    EXPECT_EQ(device.blits[0][16], 3);
    ASSERT_EQ(device.updates.size(), 2u);
    EXPECT_EQ(device.updates[0][8], 5);
    EXPECT_EQ(device.updates[0][12], 6);
    EXPECT_EQ(device.updateEvents, std::vector<int>({0, 9}));

    client->DestroyRenderSurface(destination);
}
} // namespace

namespace
{
// A null device with pose buffers of its own, which keeps what skinning sees.
struct PoseKeepingNull : GfxDeviceNull
{
    // Switched off, the device answers a creation with null, and created then stays as it is. That
    // gives the client a proxy with nothing behind it.
    bool makesBuffers = true;
    int created = 0;
    int deleted = 0;
    std::vector<GPUSkinPoseBuffer*> updated;
    std::vector<Vector3f> firstPose;
    std::vector<int> boneCounts;
    GPUSkinPoseBuffer* skinnedPoses = nullptr;
    GfxBuffer* skinnedSource = nullptr;
    GfxBuffer* skinnedDestination = nullptr;
    int skinnedVertices = 0;
    int skinnedBones = 0;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        if (!makesBuffers)
            return nullptr;
        ++created;
        return new GPUSkinPoseBuffer;
    }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override
    {
        ++deleted;
        delete buffer;
    }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) override
    {
        updated.push_back(buffer);
        boneCounts.push_back(boneCount);
        // An update without bones may come without matrices, so the first one is read only if the
        // count is above 0.
        firstPose.push_back(boneCount > 0 ? poses[0].GetPosition() : Vector3f(0, 0, 0));
    }
    void SkinOnGPU(GfxBuffer* source, GfxBuffer* destination, int vertexCount, GPUSkinPoseBuffer* poses,
                   int bonesPerVertex) override
    {
        skinnedSource = source;
        skinnedDestination = destination;
        skinnedVertices = vertexCount;
        skinnedPoses = poses;
        skinnedBones = bonesPerVertex;
    }
};

TEST(ThreadedGPUSkinPoseBuffer, PoseBuffersAreMadeFilledUsedAndDeletedOnTheRenderThread)
{
    PoseKeepingNull device;
    ThreadedClientOverDevice threaded(device);
    GfxDeviceClient* client = threaded.client;

    GPUSkinPoseBuffer* poses = client->CreateGPUSkinPoseBuffer();
    ASSERT_NE(poses, nullptr);
    Matrix4x4f matrices[2];
    matrices[0].SetTranslate(Vector3f(1, 2, 3));
    matrices[1].SetTranslate(Vector3f(4, 5, 6));
    // The matrices are changed right after this call, and the device must still see the position
    // (1, 2, 3) in the first of them. The command therefore carries a copy of both.
    client->UpdateSkinPoseBuffer(poses, matrices, 2);
    // The client keeps the count; the caller's matrices may change at once.
    EXPECT_EQ(poses->GetPoseCount(), 2);
    matrices[0].SetTranslate(Vector3f(9, 9, 9));

    GfxBufferDesc desc;
    desc.size = 48;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 12;
    GfxBuffer* source = client->CreateBuffer(desc);
    GfxBuffer* destination = client->CreateBuffer(desc);
    client->SkinOnGPU(source, destination, 4, poses, 2);
    client->FinishRendering();

    ThreadedGPUSkinPoseBuffer* proxy = dynamic_cast<ThreadedGPUSkinPoseBuffer*>(poses);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(device.created, 1);
    ASSERT_EQ(device.updated.size(), 1u);
    // The device gets its own pose buffer, the one stored in the proxy, for the update as for the
    // skinning. The two vertex buffers are likewise passed on as the real ones.
    EXPECT_EQ(device.updated[0], proxy->real);
    EXPECT_EQ(device.boneCounts[0], 2);
    EXPECT_EQ(device.firstPose[0], Vector3f(1, 2, 3));
    EXPECT_EQ(device.skinnedPoses, proxy->real);
    EXPECT_EQ(device.skinnedSource, RealBufferOf(source));
    EXPECT_EQ(device.skinnedDestination, RealBufferOf(destination));
    EXPECT_EQ(device.skinnedVertices, 4);
    EXPECT_EQ(device.skinnedBones, 2);

    client->DeleteGPUSkinPoseBuffer(poses);
    // A proxy whose device made no buffer is only freed.
    device.makesBuffers = false;
    GPUSkinPoseBuffer* empty = client->CreateGPUSkinPoseBuffer();
    ASSERT_NE(empty, nullptr);
    client->DeleteGPUSkinPoseBuffer(empty);
    client->FinishRendering();
    // Two proxies were deleted but only one had a real buffer, so the device is asked to delete
    // once. Calling it for the empty proxy would hand it a null pointer.
    EXPECT_EQ(device.deleted, 1);

    client->DeleteBuffer(source);
    client->DeleteBuffer(destination);
}
} // namespace

namespace
{
TEST(ThreadedDisplayList, ObjectsMadeWhileRecordingAreMadeOnceAndAtOnce)
{
    ThreadedClientOverRecording d;
    ASSERT_TRUE(d.client->BeginRecording());
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    // Creations are carried out at once and are not put into the list. If they were recorded, each
    // replay would make another buffer, while the draws in the list mean this one.
    GfxBuffer* indices = d.client->CreateBuffer(desc);
    // A surface's creation is waited for while recording too.
    RenderSurfaceHandle color = d.client->CreateRenderColorSurface(TextureID(95), 8, 8, 1, 1, 0, kTexDim2D, 0);
    EXPECT_EQ(color.object->flags & kSurfaceCreateFailed, 0u);
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};
    d.client->DrawBuffers(indices, nullptr, 0, &range, 1, nullptr);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(d.client->EndRecording(&list, nullptr));
    d.client->CallDisplayList(*list, nullptr);
    list->Release();

    int creations = 0;
    int surfaces = 0;
    int draws = 0;
    for (const std::string& line : d.Log())
    {
        creations += line.rfind("CreateBuffer(", 0) == 0;
        surfaces += line.rfind("AllocRenderSurface(", 0) == 0;
        draws += line.rfind("DrawBuffers(", 0) == 0;
    }
    // The list runs twice, once when the recording ends and once by the call. Two draws against a
    // single buffer and a single surface show that only the draws were recorded.
    EXPECT_EQ(creations, 1);
    EXPECT_EQ(surfaces, 1);
    EXPECT_EQ(draws, 2);
    d.client->DestroyRenderSurface(color);
    d.client->DeleteBuffer(indices);
}
} // namespace

// ---- Families written as commands rather than run in ownership windows --------

namespace
{
// Stereo state, texture bindings and parameters, array, cube-array and
// sparse uploads, element and region copies, mips, native textures and
// surface sampling.
void CommandFamiliesFrameTwo(GfxDevice& device)
{
    device.BeginFrame();
    device.SetStereoViewport(kStereoEyeLeft, RectInt{0, 0, 32, 16});
    const RectInt scissors[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    device.SetStereoScissorRects(scissors);
    device.SetStereoConstantBuffers(11, 12, 13, 96);
    device.SaveStereoEyeConstants();
    device.RestoreStereoEyeConstants();
    device.SetStereoEyeTexture(1, TextureID(61));

    GfxTextureParam bindings[3];
    bindings[0].textureID = TextureID(61);
    bindings[0].bindPoint = 0;
    bindings[1].textureID = TextureID(62);
    bindings[1].bindPoint = 3;
    bindings[1].samplerBindPoint = 2;
    bindings[1].dimension = kTexDimCUBE;
    bindings[2].textureID = TextureID(63);
    bindings[2].bindPoint = 5;
    device.SetTextures(kShaderFragment, 3, bindings);
    // The first handle has bits set in its upper half, so a command that kept only 32 bits of it
    // would be noticed in the log.
    const uint64_t handles[2] = {0x1122334455667788ull, 7};
    device.SetTextureSamplerHandles(kShaderVertex, 2, handles);
    GfxTextureSamplingParams sampling;
    sampling.filterMode = 2;
    sampling.wrapU = 1;
    sampling.wrapV = 0;
    sampling.wrapW = 1;
    sampling.anisoLevel = 4;
    device.SetTextureParams(TextureID(61), kTexDim3D, sampling);

    // The bytes are made once, on the first run, and shared by all later ones, so each device gets
    // the same data. The 192 bytes are what two cubes of six faces with 2 by 2 texels of 4 bytes
    // need; the array upload uses the first 48.
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> bytes(6 * 2 * 4 * 4);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 5 + 3);
        return bytes;
    }();
    device.UploadTexture2DArray(TextureID(64), pixels.data(), 3 * 16, 2, 2, 3, kTexFormatRGBA32, 1, 0, 0);
    device.UploadTextureCubeArray(TextureID(65), pixels.data(), pixels.size(), 2, 2, kTexFormatRGBA32, 1, 0, 0);
    device.UploadSparseTextureTile(TextureID(66), 1, 2, 0, pixels.data(), 64, 16);
    device.UploadSparseTextureTile(TextureID(66), 0, 0, 1, nullptr, 0, 0);
    device.CopyTextureElement(TextureID(64), 1, 0, TextureID(67), 2, 0);
    device.CopyTextureRegion(TextureID(64), 0, 0, 1, 1, 2, 2, TextureID(67), 1, 0, 3, 4);
    device.GenerateMips(TextureID(67));
    static int nativeTexture = 0;
    device.RegisterNativeTexture(TextureID(68), &nativeTexture);
    device.UnregisterNativeTexture(TextureID(68));

    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(69), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(70), 8, 8, 1, 1, 0, kTexDim2D, 0);
    device.SetColorSurfaceSampling(color.object, sampling);
    // The same struct is changed and used again for the depth surface. The colour surface must
    // keep the filter mode 2 it was given, so the command cannot merely point to this struct.
    sampling.filterMode = 0;
    device.SetDepthSurfaceSampling(depth.object, sampling);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.EndFrame();
    device.PresentFrame(-1);
}

// The frame's calls reach the render thread's device as they reach a device
// called directly, and none of them makes the render thread stand aside.
void ExpectCommandsWithoutWindows(void (*frame)(GfxDevice&))
{
    // The frame runs three times in all: directly, behind a render thread and in client mode. A
    // frame passed in here therefore has to be repeatable, and counters raised by its callbacks
    // end up at three times the value of a single run.
    const std::vector<std::string> direct = DirectLogOf(frame);
    ASSERT_GT(direct.size(), 5u);
    {
        ThreadedClientOverRecording d;
        frame(*d.client);
        ExpectSameLog(d.Log(), direct);
        int windows = 0;
        // The unfiltered log is searched, because Log() takes the hand-over lines out. The fixture
        // emptied the log after the render thread had first taken the device, so a single
        // acquisition found here means that some call of the frame opened a window.
        for (const std::string& line : d.recording.GetLog())
            windows += line == "AcquireThreadOwnership()";
        EXPECT_EQ(windows, 0) << d.recording.GetLogText();
    }

    ClientOverRecording c;
    frame(*c.client);
    // In client mode the calls reach the device as they were made, so this log has to be brought
    // into the same form as the direct one: surfaces split into their steps and the present
    // renamed.
    std::vector<std::string> clientLog;
    for (const std::string& line : c.recording.GetLog())
        for (const std::string& step : SurfaceStepsOf(line))
            clientLog.push_back(step == "PresentFrame(-1)" ? "PresentBackBuffer()" : step);
    ExpectSameLog(clientLog, direct);
    if (clientLog != direct)
        ADD_FAILURE() << c.recording.GetLogText();
}

TEST(GfxDeviceWorker, StereoTextureBindingsArrayUploadsCopiesAndSamplingRunAsCommands)
{
    ExpectCommandsWithoutWindows(&CommandFamiliesFrameTwo);
}

// A GPU program asked for by the thread that owns the device (the render
// thread in a callback, the main thread inside an ownership window) is made
// there at once, without a hand-over.
struct OwnershipCountingDevice : ProgramCountingDevice
{
    std::atomic<int> acquisitions{0};
    void AcquireThreadOwnership() override
    {
        ++acquisitions;
        ProgramCountingDevice::AcquireThreadOwnership();
    }
};

struct RenderThreadProgramRequest
{
    GfxDeviceClient* client = nullptr;
    GpuProgram* program = nullptr;
    // The -1 shows a callback that never ran; a creation without a hand-over must turn it into 0.
    int acquisitionsDuring = -1;
    OwnershipCountingDevice* device = nullptr;
};

void CreateProgramOnTheRenderThread(int, void* data)
{
    RenderThreadProgramRequest& request = *static_cast<RenderThreadProgramRequest*>(data);
    const int before = request.device->acquisitions.load();
    const uint8_t code[4] = {4, 3, 2, 1};
    GpuProgramCreateInfo info;
    request.program = request.client->CreateGpuProgram(1, code, sizeof(code), info);
    request.acquisitionsDuring = request.device->acquisitions.load() - before;
}

TEST(GfxDeviceWorker, ProgramsAskedOnTheOwningThreadAreMadeThereAtOnce)
{
    OwnershipCountingDevice device;
    ThreadedClientOverDevice d(device);
    // The render thread acquires the device when it starts. Waiting for that here keeps it out of
    // the acquisitions counted during the callback.
    d.client->FinishRendering();

    RenderThreadProgramRequest request;
    request.client = d.client;
    request.device = &device;
    d.client->InvokeRenderCallback(&CreateProgramOnTheRenderThread, 0, &request);
    d.client->FinishRendering();
    EXPECT_NE(request.program, nullptr);
    EXPECT_EQ(request.acquisitionsDuring, 0);

    d.client->AcquireThreadOwnership();
    // The count is taken inside the window, after the hand-over that opened it. A creation that
    // asked for the device again would raise it.
    const int before = device.acquisitions.load();
    const uint8_t code[4] = {1, 2, 3, 4};
    GpuProgramCreateInfo info;
    EXPECT_NE(d.client->CreateGpuProgram(1, code, sizeof(code), info), nullptr);
    EXPECT_EQ(device.acquisitions.load(), before);
    d.client->ReleaseThreadOwnership();
    EXPECT_EQ(device.created.load(), 2);
}

TEST(GfxDeviceClient, PresentsAreDeferredAndTheStencilReferenceStaysOnTheMainThreadWhenThreaded)
{
    ThreadedClientOverRecording d;
    EXPECT_EQ(d.client->IsPresentDeferred(), 1);
    d.client->SetCurrentStencilRef(9);
    EXPECT_EQ(d.client->GetCurrentStencilRef(), 9);
    EXPECT_TRUE(d.recording.GetLog().empty()) << d.recording.GetLogText();
}
} // namespace

namespace
{
int g_PluginCallbackEvents = 0;
void CountPluginCallbackEvent(int eventID, void*)
{
    g_PluginCallbackEvents += eventID;
}

// Blend barriers, constant-buffer and compute-buffer data, indexed
// procedural draws, displays, plug-in callbacks without data, shared-record
// releases and program destruction.
void CommandFamiliesFrameThree(GfxDevice& device)
{
    device.BeginFrame();
    device.BlendBarrier();
    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device.UpdateConstantBuffer(17, constants, sizeof(constants));
    // Here a size comes without any data. The command has to carry this difference, so that the
    // device gets a null pointer and not 64 bytes of something.
    device.UpdateConstantBuffer(18, nullptr, 64);
    // The 32 bytes make two elements with a stride of 16.
    device.SetComputeBufferData(ComputeBufferID(6), constants, sizeof(constants), 16);
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    GfxBuffer* indices = device.CreateBuffer(desc);
    device.DrawIndexedProceduralInstanced(kPrimitiveTriangles, indices, 6, 2);
    device.DrawIndexedProceduralIndirect(kPrimitiveLines, indices, ComputeBufferID(7), 8);
    device.DeleteBuffer(indices);
    device.SetActiveDisplay(1);
    device.RunPluginCallback(&CountPluginCallbackEvent, 4, nullptr);
    // Each record's last reference goes with the command.
    device.ReleaseSharedMeshData(NewSharedObject<SharedMeshData>(kMemVertexData));
    device.ReleaseSharedTextureData(NewSharedObject<SharedTextureData>(kMemTexture));
    device.ReleaseThreadSharedObject(NewSharedObject<SharedTextureData>(kMemTexture));
    device.DestroyGpuProgram(nullptr);
    device.EndFrame();
    device.PresentFrame(-1);
}

TEST(GfxDeviceWorker, BarriersConstantsProceduralDrawsCallbacksAndReleasesRunAsCommands)
{
    g_PluginCallbackEvents = 0;
    ExpectCommandsWithoutWindows(&CommandFamiliesFrameThree);
    // Once direct, once on the render thread, once in client mode.
    EXPECT_EQ(g_PluginCallbackEvents, 3 * 4);
}
} // namespace

namespace
{
// Cached draws with their ranges, a dynamic batch over a shared mesh that
// its owner lets go of right after the calls (the batch holds it and gives
// it back through the device), and a sub-program's destruction.
void CommandFamiliesFrameFour(GfxDevice& device)
{
    device.BeginFrame();
    GfxBufferDesc desc;
    desc.size = 48;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 12;
    GfxBuffer* vertexBuffer = device.CreateBuffer(desc);
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    GfxBuffer* indexBuffer = device.CreateBuffer(desc);
    VertexStreamSource stream;
    stream.buffer = vertexBuffer;
    stream.stride = 12;
    // The two ranges differ in nearly all their fields, so a range written twice or in the wrong
    // order shows. The second draw passes only the second range, with neither an index buffer nor
    // a vertex stream.
    const DrawBuffersRange ranges[2] = {{kPrimitiveTriangles, 0, 3, 0, 0, 3, 0},
                                        {kPrimitiveLines, 2, 4, 1, 0, 4, 1}};
    device.DrawBuffersCached(indexBuffer, &stream, 1, ranges, 2, nullptr);
    device.DrawBuffersCached(nullptr, nullptr, 0, ranges + 1, 1, nullptr);

    SharedMeshData* mesh = NewSharedObject<SharedMeshData>(kMemVertexData);
    const float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    mesh->vertexBytes.resize_uninitialized(sizeof(positions));
    std::memcpy(mesh->vertexBytes.data(), positions, sizeof(positions));
    // The stream points into the mesh's own bytes and is set after they have got their final size,
    // since a later resize could move them. The mesh has to stay alive for as long as anyone reads
    // through these pointers.
    mesh->vertices.streams[0] = mesh->vertexBytes.data();
    mesh->vertices.strides[0] = 12;
    mesh->vertices.layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    mesh->vertices.vertexCount = 4;
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    mesh->indices.assign(indices, indices + 6);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(4, 5, 6));
    device.BeginDynamicBatching(0x01u, 0x01u, 12, nullptr, 8, 12, kPrimitiveTriangles);
    for (int i = 0; i < 2; ++i)
    {
        // The mesh starts with one reference and gets one more for each batched use, 3 in all. The
        // two ReleaseSharedMeshData calls after the batch give back one each in command order, so
        // behind the draws, and the owner drops the last. Releasing directly instead could free
        // the vertices before the render thread has read them.
        mesh->AddRefThreadSafe();
        device.DynamicBatchMesh(world, mesh->vertices, 0, 4, mesh->indices.data(), 6, i == 0 ? 0u : 0x22u, 0xFF00FF00u);
    }
    device.EndDynamicBatching(1);
    device.ReleaseSharedMeshData(mesh);
    device.ReleaseSharedMeshData(mesh);
    mesh->ReleaseThreadSafe();
    // Freed by its owner at once; the device only hears its address.
    char* subProgram = new char[16];
    device.DestroySubProgram(reinterpret_cast<ShaderLab::SubProgram*>(subProgram));
    delete[] subProgram;

    device.DeleteBuffer(vertexBuffer);
    device.DeleteBuffer(indexBuffer);
    device.EndFrame();
    device.PresentFrame(-1);
}

TEST(GfxDeviceWorker, CachedDrawsDynamicBatchesAndSubProgramDestructionRunAsCommands)
{
    ExpectCommandsWithoutWindows(&CommandFamiliesFrameFour);
}
} // namespace

namespace
{
// A geometry job behind a fence of the device it is given, as a frame.
void GeometryJobsFrame(GfxDevice& device)
{
    device.BeginFrame();
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 16;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    // The job writes through it after this call has returned.
    static GeometryJobOutput output;
    // Each job has its own fence and its own 16 bytes, the first at offset 0 and the second at 16.
    // Both fences are put before the job frame ends and before the buffer is deleted.
    GeometryJobInstruction instructions[2];
    for (int i = 0; i < 2; ++i)
    {
        instructions[i].fence = device.CreateGeometryJobFence();
        instructions[i].output = &output;
        instructions[i].vertexBuffer = buffer;
        instructions[i].vertexOffset = 16 * size_t(i);
        instructions[i].vertexSize = 16;
    }
    device.ScheduleGeometryJobs(&FillGeometryJobOutput, instructions, 2);
    device.PutGeometryJobFence(instructions[0].fence);
    device.PutGeometryJobFence(instructions[1].fence);
    device.EndGeometryJobFrame();
    device.DeleteBuffer(buffer);
    device.EndFrame();
    device.PresentFrame(-1);
}

// A client schedules on the real device's manager (which maps the buffers
// itself) rather than through its virtual entry: the threaded run leaves the
// client-mode run's log, without a hand-over.
TEST(GfxDeviceWorker, GeometryJobsAreScheduledByCommandWithTheirRealBuffers)
{
    std::vector<std::string> clientLog;
    {
        // The expected log comes from a client too, not from DirectLogOf, and goes through the
        // same rewriting as in ExpectCommandsWithoutWindows. The client is gone before the
        // threaded one is made.
        ClientOverRecording c;
        GeometryJobsFrame(*c.client);
        for (const std::string& line : c.recording.GetLog())
            for (const std::string& step : SurfaceStepsOf(line))
                clientLog.push_back(step == "PresentFrame(-1)" ? "PresentBackBuffer()" : step);
    }
    ASSERT_GT(clientLog.size(), 5u);
    ThreadedClientOverRecording d;
    GeometryJobsFrame(*d.client);
    ExpectSameLog(d.Log(), clientLog);
    int windows = 0;
    for (const std::string& line : d.recording.GetLog())
        windows += line == "AcquireThreadOwnership()";
    EXPECT_EQ(windows, 0) << d.recording.GetLogText();
}
} // namespace

namespace
{
// A null device that makes stand-in compute programs and notes which
// program each compute call was given.
struct ComputeCapturingNull : GfxDeviceNull
{
    std::vector<uint8_t> source;
    std::vector<std::string> calls;
    std::atomic<int> acquisitions{0};
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t codeSize) override
    {
        source.assign(code, code + codeSize);
        calls.push_back("create");
        return reinterpret_cast<ComputeProgram*>(uintptr_t(0x5000));
    }
    std::string Of(ComputeProgram* program) const
    {
        return program == reinterpret_cast<ComputeProgram*>(uintptr_t(0x5000)) ? "real" : "other";
    }
    void DestroyComputeProgram(ComputeProgram*& program) override
    {
        calls.push_back("destroy " + Of(program));
        // The caller's pointer is passed by reference and cleared, which ComputeFrame checks after
        // the destruction. A client has to do the same for its own pointer on the calling thread.
        program = nullptr;
    }
    void ResolveComputeProgramResources(ComputeProgram* program) override { calls.push_back("resolve " + Of(program)); }
    void SetComputeProgram(ComputeProgram* program) override { calls.push_back("set " + Of(program)); }
    void DispatchComputeProgram(ComputeProgram* program, int x, int, int) override
    {
        calls.push_back("dispatch " + Of(program) + " " + std::to_string(x));
    }
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID, uint32_t offset) override
    {
        calls.push_back("indirect " + Of(program) + " " + std::to_string(offset));
    }
    void AcquireThreadOwnership() override
    {
        ++acquisitions;
        GfxDeviceNull::AcquireThreadOwnership();
    }
};

void ComputeFrame(GfxDevice& device, const std::vector<uint8_t>& source)
{
    // The program is used right after its creation, without any wait. Behind a render thread the
    // returned pointer must therefore be good for further calls before the real program exists.
    ComputeProgram* program = device.CreateComputeProgram(source.data(), source.size());
    ASSERT_NE(program, nullptr);
    device.ResolveComputeProgramResources(program);
    device.SetComputeProgram(program);
    device.DispatchComputeProgram(program, 8, 1, 1);
    device.DispatchComputeProgramIndirect(program, ComputeBufferID(3), 24);
    device.DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);
}

TEST(GfxDeviceWorker, ComputeProgramsAreCellsWhoseRealProgramsTheRenderThreadMakesUsesAndDestroys)
{
    // A source longer than the chunk size.
    std::vector<uint8_t> source(10000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 13 + 1);
    const std::vector<std::string> expected = {"create",          "resolve real",     "set real",
                                               "dispatch real 8", "indirect real 24", "destroy real"};
    {
        ComputeCapturingNull direct;
        ComputeFrame(direct, source);
        EXPECT_EQ(direct.calls, expected);
    }
    ComputeCapturingNull device;
    {
        ThreadedClientOverDevice d(device);
        d.client->FinishRendering();
        // The acquisitions are counted from after the render thread has taken the device. The
        // count has to be the same at the end, which shows that all six calls went through as
        // commands.
        const int before = device.acquisitions.load();
        ComputeFrame(*d.client, source);
        d.client->FinishRendering();
        EXPECT_EQ(device.acquisitions.load(), before);
    }
    // The calls and the source are read after the client has been destroyed. The render thread
    // that filled them is gone by then, so these plain vectors need no lock.
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(device.source, source);
}
} // namespace
