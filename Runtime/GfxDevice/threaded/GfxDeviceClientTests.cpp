// The device client in client mode over a recording device: the same frame
// submitted through the client and straight on the recording device leaves
// the same log; the mirrors answer without asking the real device; the
// setters that change nothing forward nothing; creation through the
// creation path.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/CommandStream.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A client in client mode (creation mode 2) in front of a recording device.
struct ClientOverRecording
{
    GfxDeviceNull null;
    GfxDeviceRecording recording{null};
    GfxDeviceClient* client = nullptr;

    ClientOverRecording()
    {
        SetGfxDeviceCreationMode(2);
        client = new GfxDeviceClient(0);
        client->SetRealDevice(&recording);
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

    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(21), 64, 32, 1, 1, 0, 0);
    RenderSurfaceHandle depthSurface = device.CreateRenderDepthSurface(TextureID(22), 64, 32, 1, 1, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.depth = depthSurface.object;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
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
    device.BeforeDrawCall();
    device.DrawBuffers(indices, nullptr, 0, &range, 1, nullptr);
    device.AfterDrawCall();

    const float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    BatchVertexSource vertices;
    vertices.streams[0] = reinterpret_cast<const uint8_t*>(positions);
    vertices.strides[0] = 12;
    vertices.layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    vertices.vertexCount = 4;
    const uint16_t batchIndices[6] = {0, 1, 2, 2, 1, 3};
    device.BeginDynamicBatching(0x01u, 0x01u, 12, nullptr, 16, 16, kPrimitiveTriangles);
    device.DynamicBatchMesh(world, vertices, 0, 4, batchIndices, 6);
    device.DynamicBatchMesh(view, vertices, 0, 4, batchIndices, 6);
    device.EndDynamicBatching(0);

    device.DeleteBuffer(indices);
    device.DeleteTexture(TextureID(30));
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depthSurface);
    device.EndFrame();
    device.PresentFrame(-1);
}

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
    EXPECT_EQ(client.GetScissorState(), -1);
    EXPECT_FALSE(client.IsScissorEnabled());
    EXPECT_EQ(client.GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(client.GetActiveRenderTargetWidth(), 0); // no surface

    client.SetViewport(RectInt{3, 4, 50, 60});
    client.SetScissorRect(RectInt{1, 2, 3, 4});
    client.SetWireframe(true);
    client.SetSRGBWrite(true);
    RenderSurfaceHandle color = client.CreateRenderColorSurface(TextureID(40), 64, 32, 1, 1, 0, 0);
    RenderSurfaceHandle depth = client.CreateRenderDepthSurface(TextureID(41), 16, 16, 1, 1, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.depth = depth.object;
    setup.colorCount = 1;
    {
        LogCapture log;
        client.SetRenderTargets(setup);
        EXPECT_EQ(log.Count(LogType_Error, "Dimensions of color surface does not match dimensions of depth surface"),
                  1u);
    }
    client.SetRandomWriteTargetBuffer(0, ComputeBufferID(3));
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
    EXPECT_EQ(d.recording.GetLog(), std::vector<std::string>{"ClearRandomWriteTargets()"}) << d.recording.GetLogText();

    // A colour count of 0 leaves every slot empty.
    RenderTargetSetup none;
    none.depth = depth.object;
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
    client.SetInvertProjectionMatrix(client.GetInvertProjectionMatrix());
    client.SetStereoActiveEyeMask(client.GetStereoActiveEyeMask());
    client.SetSinglePassStereo(client.GetSinglePassStereo());
    EXPECT_TRUE(d.recording.GetLog().empty()) << d.recording.GetLogText();

    client.SetInvertProjectionMatrix(!client.GetInvertProjectionMatrix());
    EXPECT_EQ(d.recording.GetLog().size(), 1u) << d.recording.GetLogText();
    EXPECT_EQ(client.GetInvertProjectionMatrix(), d.null.GetInvertProjectionMatrix());
}

TEST(GfxDeviceClient, VertexDeclarationsResolveToTheRealOnesOncePerLayout)
{
    struct Declarations : GfxDeviceNull
    {
        VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
        {
            ++asked;
            return &real;
        }
        ThreadedVertexDeclaration real{VertexChannelsLayout()};
        int asked = 0;
    } device;
    SetGfxDeviceCreationMode(2);
    GfxDeviceClient client(0);
    client.SetRealDevice(&device);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    EXPECT_EQ(client.GetVertexDeclaration(layout), &device.real);
    EXPECT_EQ(client.GetVertexDeclaration(layout), &device.real);
    EXPECT_EQ(device.asked, 1);
    SetGfxDeviceCreationMode(0);
}

TEST(GfxDeviceClient, CreationPathMakesAClientInClientModeAndDirectOnRequest)
{
    // The null renderer is made in batch mode.
    const bool wasBatchmode = IsBatchmode();
    SetIsBatchmode(true);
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
        EXPECT_EQ(client->GetRealDevice(), GetRealGfxDevice());
        EXPECT_EQ(client->GetRenderer(), kGfxRendererNull);
        // The client owns the real device and frees it with itself.
        device->~GfxDevice();
        MemoryFree(device, kMemGfxDevice);
        EXPECT_EQ(GetRealGfxDevice(), nullptr);
    }
    {
        // Threaded: no render thread can start yet, and nothing stays installed.
        LogCapture log;
        EXPECT_EQ(CreateClientGfxDevice(kGfxRendererNull, GfxDeviceClient::kFlagThreaded), nullptr);
        EXPECT_EQ(GetGfxDeviceCreationMode(), 0);
        EXPECT_EQ(GetRealGfxDevice(), nullptr);
    }
    {
        GfxDevice* direct = CreateClientGfxDevice(kGfxRendererNull, kGfxCreateRealDeviceOnly);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(dynamic_cast<GfxDeviceClient*>(direct), nullptr);
        EXPECT_EQ(GetGfxDeviceCreationMode(), 0);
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
    client.SubmitCommands();

    // Nothing reached the real device; the mirrors and the base state answer.
    EXPECT_TRUE(recording.GetLog().empty()) << recording.GetLogText();
    EXPECT_EQ(client.GetViewport(), (RectInt{1, 2, 30, 40}));
    EXPECT_TRUE(CompareApproximately(client.GetWorldMatrix(), world));
    EXPECT_EQ(client.GetScissorState(), 0);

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
    EXPECT_EQ(targets.cubeFace, -1);
    EXPECT_EQ(reader.ReadId(), uint32_t(kGfxCmd_DisableScissor));
    EXPECT_EQ(reader.ReadId(), uint32_t(kGfxCmd_EndFrame));
    EXPECT_EQ(ring.GetReadOffset(), ring.GetWriteOffset());
    reader.ReleaseReads();
}
} // namespace
