// The device base: the defaults every back end starts from, the default
// vertex streams, the dynamic vertex buffer's one-time creation, the buffer
// list, ids, render-target validation and surfaces, statistics, and the
// process-wide device slots. The null device stands in where a back end must
// answer a pure operation.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Testing/GfxDeviceTest.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Counts what the base asks of the back end.
class CountingDevice : public GfxDeviceNull
{
public:
    DynamicVBO* CreateDynamicVBO() override
    {
        // Atomic because the creation test calls GetDynamicVBO from eight threads at once; a plain
        // counter could lose the very second creation it is there to reveal.
        ++m_VBOsCreated;
        // Widens the window in which a second thread could slip past.
        std::this_thread::yield();
        return GfxDeviceNull::CreateDynamicVBO();
    }
    void NewDynamicVBOFrame(uint32_t frameNumber) override
    {
        // Notes the frame number before passing it on, so the base behaviour is unchanged and the
        // order of frames can be read back.
        m_VBOFrames.push_back(frameNumber);
        GfxDeviceNull::NewDynamicVBOFrame(frameNumber);
    }
    // A switch for the tests: it decides whether the device step has to begin the next dynamic
    // vertex buffer frame itself.
    bool FinishesFrameInRenderStep() const override { return m_FinishesInRenderStep; }

    std::atomic<int> m_VBOsCreated{0};
    std::vector<uint32_t> m_VBOFrames;
    bool m_FinishesInRenderStep = true;
};

TEST_F(GfxDeviceTest, ANewDeviceStartsFromTheSharedDefaults)
{
    GfxDeviceNull device;
    const GfxDeviceFrameState& frame = device.GetFrameFlags();
    EXPECT_EQ(frame.activeCubeFace, -1);
    EXPECT_EQ(frame.activeMipLevel, 0);
    EXPECT_EQ(frame.activeDepthSlice, 0);
    EXPECT_EQ(frame.singlePassStereoMode, 0);
    EXPECT_EQ(device.GetStereoActiveEyeMask(), 3);
    EXPECT_EQ(frame.cullModeOverride, -1);
    EXPECT_FALSE(frame.insideFrame);
    EXPECT_FALSE(frame.invertProjectionMatrix);
    EXPECT_FALSE(frame.userBackfaceMode);
    EXPECT_TRUE(frame.stateDirty);
    // Both start at 1 so that the zeros below must have been written by the call.
    float bias = 1, slope = 1;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 0.0f);
    EXPECT_EQ(slope, 0.0f);

    // Vectors zero except x of 8 to 15; every texture entry {0, 0, 1, 0, -1}.
    const BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    for (int i = 0; i < kBuiltinShaderVectorCount; ++i)
    {
        const Vector4f& v = builtins.vectors[i];
        EXPECT_EQ(v.x, i >= 8 && i <= 15 ? 1.0f : 0.0f) << "vector " << i;
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 0.0f);
    }
    for (const BuiltinTextureValue& texture : builtins.textures)
    {
        // The five words are compared as raw bytes, so a change in their order or width in
        // BuiltinTextureValue fails here as well as a changed value.
        const int32_t expected[5] = {0, 0, 1, 0, -1};
        EXPECT_EQ(std::memcmp(texture.words, expected, sizeof(expected)), 0);
    }

    // The answers of the base that no back end changes.
    EXPECT_EQ(device.GetRendererLevel(), 0);
    EXPECT_EQ(device.GetDefaultRTFormat(), 0);
    EXPECT_EQ(device.GetDefaultHDRRTFormat(), 2);
    EXPECT_EQ(device.GetMinRenderNodesPerJob(), 128);
    EXPECT_EQ(device.GetRenderJobCount(), 1);
    EXPECT_TRUE(device.FinishesFrameInRenderStep());
    EXPECT_FALSE(device.UsesGraphicsJobs());
    EXPECT_TRUE(device.SupportsStereoInstancing());
    EXPECT_FALSE(device.IsDisplayBackBufferHDR());
    EXPECT_FALSE(device.HasRandomWriteTargets());
    EXPECT_EQ(device.GetStereoDeviceHandle(), 0);
    EXPECT_EQ(device.InsertCPUFence(), 0u);
    EXPECT_EQ(device.GetNextCPUFence(), 0u);
    GpuProgramCreateInfo info;
    // With no program type and no code the answer is null, so callers have to be ready for a null
    // program.
    EXPECT_EQ(device.CreateGpuProgram(kGpuProgramNone, nullptr, 0, info), nullptr);
    EXPECT_EQ(device.GetNativeGfxDevice(), nullptr);
    int tileWidth = 0, tileHeight = 0;
    device.GetSparseTextureTileSize(4, tileWidth, tileHeight);
    EXPECT_EQ(tileWidth, 1);
    EXPECT_EQ(tileHeight, 1);
    RenderSurfaceBase surface = {};
    // The surface comes back as the same pointer: the base does no translation between a surface
    // and its real counterpart.
    EXPECT_EQ(device.GetRealRenderSurface(&surface), &surface);
}

// The stored defaults seen through a forwarding device, so that a forwarder
// that kept the base body instead of forwarding would answer its own zeros.
TEST_F(GfxDeviceTest, BackEndDefaultsStoreTheirValuesAndAnswerTheirConstants)
{
    // The recording device wraps the inner one and must be declared after it, so that it is
    // destroyed first. Values are set through one of the two and read through the other, or
    // through both, to show that calls pass between them.
    GfxDeviceNull inner;
    GfxDeviceRecording device(inner);

    device.SetFrameResourceCount(3);
    device.SetStencilReferenceBits(0x80u);
    EXPECT_EQ(inner.GetFrameResourceCount(), 3);
    EXPECT_EQ(device.GetFrameResourceCount(), 3);
    EXPECT_EQ(device.GetStencilReferenceBits(), 0x80u);

    // SetCapsValue writes into the process-wide caps, so the old value is put back afterwards. The
    // check in between is an EXPECT, which does not leave the test, so the restore is always
    // reached.
    const uint32_t savedCapsValue = GetGraphicsCaps().deviceValue;
    device.SetCapsValue(0x1234u);
    EXPECT_EQ(GetGraphicsCaps().deviceValue, 0x1234u);
    GetGraphicsCaps().deviceValue = savedCapsValue;

    // Set on the inner device and read through the wrapper, which shows that the getter forwards
    // and does not answer from the wrapper's own state.
    inner.SetViewport(RectInt{1, 2, 30, 40});
    const RectInt current = device.GetCurrentViewport();
    EXPECT_EQ(current.x, 1);
    EXPECT_EQ(current.height, 40);

    int tileWidth = 0, tileHeight = 0;
    device.CreateSparseTexture(TextureID(12), 1000, 1024, 4, 1, tileWidth, tileHeight);
    EXPECT_EQ(tileWidth, 1);
    EXPECT_EQ(tileHeight, 1);

    // InvokeRenderEvent is the render callback with event 6.
    static int s_EventSeen;
    // The callback is a plain function pointer, and only a lambda without captures converts to
    // one; statics are how it can still report what it received. They outlive the test, so they
    // are reset before use in case it runs again in the same process.
    static void* s_DataSeen;
    s_EventSeen = -1;
    s_DataSeen = nullptr;
    int payload = 0;
    device.InvokeRenderEvent([](int eventID, void* data) { s_EventSeen = eventID; s_DataSeen = data; }, &payload);
    EXPECT_EQ(s_EventSeen, 6);
    EXPECT_EQ(s_DataSeen, &payload);

    EXPECT_EQ(device.GetContextLevel(), 0);
    EXPECT_EQ(device.ResolveObjectName(77), 77);
    EXPECT_TRUE(device.IsDeviceFeatureEnabled());
    EXPECT_TRUE(device.IsDeviceReady());
    EXPECT_EQ(device.GetDeviceCounter(), 0u);
    EXPECT_EQ(device.GetDeviceValue(), 0u);
    EXPECT_EQ(device.CreateDeviceRecord(), nullptr);
    device.SetConstantBufferInfo(5, 64);
    // The recording device writes each call as text. The third argument was left to its default,
    // which appears as null.
    EXPECT_NE(device.GetLogText().find("SetConstantBufferInfo(5, 64, null)"), std::string::npos);
}

TEST_F(GfxDeviceTest, DeviceRecordSlotsKeepRecordsAndRefuseSlotsOutOfRange)
{
    GfxDeviceNull device;
    int record = 0;
    device.FillDeviceRecord(0, &record, 9);
    // The last valid index, one below the slot count, so both ends of the range are exercised.
    device.FillDeviceRecord(GfxDevice::kDeviceRecordSlotCount - 1, &record, 0);
    EXPECT_EQ(device.GetDeviceRecord(0), &record);
    EXPECT_EQ(device.GetDeviceRecord(GfxDevice::kDeviceRecordSlotCount - 1), &record);
    device.FreeDeviceRecord(0);
    EXPECT_EQ(device.GetDeviceRecord(0), nullptr);

    LogCapture log;
    // The values just outside each end, -1 and 16. Each goes through three calls but logs only two
    // errors, so one of the calls refuses without a message.
    for (int slot : {-1, GfxDevice::kDeviceRecordSlotCount})
    {
        device.FillDeviceRecord(slot, &record, 0);
        device.FreeDeviceRecord(slot);
        EXPECT_EQ(device.GetDeviceRecord(slot), nullptr);
    }
    EXPECT_EQ(log.Count(LogType_Error, "Device record slot -1 is out of range (0..15)"), 2u);
    EXPECT_EQ(log.Count(LogType_Error, "Device record slot 16 is out of range (0..15)"), 2u);
    // The refused calls must not have touched the neighbouring valid slot.
    EXPECT_EQ(device.GetDeviceRecord(GfxDevice::kDeviceRecordSlotCount - 1), &record);
}

TEST_F(GfxDeviceTest, InvalidateStateForgetsBackfaceAndCullOverride)
{
    GfxDeviceNull device;
    // Both values are moved off their defaults and the dirty flag is cleared first, so that what
    // is read afterwards can only come from the invalidation that BeginPluginRendering triggers.
    device.SetUserBackfaceMode(true);
    device.SetCullModeOverride(1);
    device.ClearStateDirty();
    device.BeginPluginRendering();
    EXPECT_FALSE(device.GetFrameFlags().userBackfaceMode);
    EXPECT_EQ(device.GetFrameFlags().cullModeOverride, -1);
    EXPECT_TRUE(device.IsStateDirty());
}

// The constant streams for channels a mesh lacks, checked against the words
// and floats written out by hand.
TEST_F(GfxDeviceTest, DefaultVertexStreamsHoldTheirConstantsAndGrowByPowersOfTwo)
{
    GfxDeviceNull device;
    struct Case
    {
        GfxDefaultVertexBufferType type;
        uint32_t stride;
        std::vector<uint8_t> vertex;
    };
    // Lays out the values as bytes in the host's own order, the same way the stream holds them in
    // memory, so the comparison needs no byte swapping.
    auto words = [](std::initializer_list<uint32_t> list) {
        std::vector<uint8_t> bytes(list.size() * 4);
        size_t i = 0;
        for (uint32_t w : list)
            std::memcpy(&bytes[4 * i++], &w, 4);
        return bytes;
    };
    auto floats = [](std::initializer_list<float> list) {
        std::vector<uint8_t> bytes(list.size() * 4);
        size_t i = 0;
        for (float f : list)
            std::memcpy(&bytes[4 * i++], &f, 4);
        return bytes;
    };
    // The stride is the size of the listed constant: two words are 8 bytes, seven floats are 28.
    const Case cases[] = {
        {kDefaultVertexBufferColor, 8, words({0xFFFFFFFFu, 0u})},
        {kDefaultVertexBufferNormalTangent, 8, words({0x00FF0000u, 0x000000FFu})},
        {kDefaultVertexBufferFull, 28, floats({0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        uint32_t stride = 0;
        // Zero vertices is sized for one.
        GfxBuffer* one = device.GetDefaultVertexBuffer(c.type, 0, stride);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(stride, c.stride);
        EXPECT_EQ(one->GetBufferSize(), c.stride);
        // Five vertices: a new buffer for eight, every vertex the constant.
        GfxBuffer* eight = device.GetDefaultVertexBuffer(c.type, 5, stride);
        ASSERT_NE(eight, nullptr);
        // An ASSERT, because the loop below reads eight strides and would run past the end of a
        // smaller buffer. From here on the pointer to the one-vertex buffer must not be used,
        // since growing deleted that buffer.
        ASSERT_EQ(eight->GetBufferSize(), 8 * c.stride);
        const dynamic_array<uint8_t>& bytes = GfxDeviceNull::GetBufferBytes(*eight);
        for (size_t v = 0; v < 8; ++v)
            EXPECT_EQ(std::memcmp(bytes.data() + v * c.stride, c.vertex.data(), c.stride), 0) << "vertex " << v;
        // Fewer, or as many as it holds: the same buffer.
        EXPECT_EQ(device.GetDefaultVertexBuffer(c.type, 3, stride), eight);
        EXPECT_EQ(device.GetDefaultVertexBuffer(c.type, 8, stride), eight);
    }
    // One live buffer per kind: each replaced buffer was deleted.
    EXPECT_EQ(device.GetLiveBufferCount(), 3);

    LogCapture log;
    // Starts at a nonzero value so that the 0 has to be written by the failing call; callers may
    // rely on it after a null result.
    uint32_t stride = 7;
    EXPECT_EQ(device.GetDefaultVertexBuffer(static_cast<GfxDefaultVertexBufferType>(3), 1, stride), nullptr);
    EXPECT_EQ(stride, 0u);
    EXPECT_EQ(log.Count(LogType_Error, "GetDefaultVertexBuffer: unknown default stream kind"), 1u);
    // On a 64-bit host SIZE_MAX / 4 is 2^62 - 1, which rounds up to 2^62 vertices; at 28 bytes
    // each the size no longer fits in size_t. The request must be refused before a wrapped, much
    // too small size is allocated.
    EXPECT_EQ(device.GetDefaultVertexBuffer(kDefaultVertexBufferFull, SIZE_MAX / 4, stride), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "GetDefaultVertexBuffer: vertex count too large"), 1u);
}

TEST_F(GfxDeviceTest, DynamicVBOAskedForFirstFromManyThreadsIsCreatedOnce)
{
    // Creation happens once in a device's life unless the buffer is released, so each round takes
    // a new device to get another chance at the race.
    for (int round = 0; round < 20; ++round)
    {
        CountingDevice device;
        std::atomic<bool> go{false};
        std::vector<DynamicVBO*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] {
                // Holds the threads until all have been started, so that they reach the first
                // request close together. Without the gate the first thread could finish before
                // the last one exists.
                while (!go.load(std::memory_order_acquire))
                    std::this_thread::yield();
                // The vector has its full size beforehand and each thread writes only its own
                // element; the main thread reads them after the joins, so no lock is needed.
                seen[i] = &device.GetDynamicVBO();
            });
        go.store(true, std::memory_order_release);
        for (std::thread& thread : threads)
            thread.join();
        // A count of 1 alone is not enough: a thread could still have been handed a different or
        // half-published pointer, so the addresses are compared too.
        EXPECT_EQ(device.m_VBOsCreated.load(), 1);
        for (DynamicVBO* vbo : seen)
            EXPECT_EQ(vbo, seen[0]);
    }
}

TEST_F(GfxDeviceTest, ReleasedDynamicVBOIsMadeAgainAndFramesReachIt)
{
    CountingDevice device;
    DynamicVBO& first = device.GetDynamicVBO();
    // The qualified name skips the override in CountingDevice, so the frame reaches the buffer
    // without being noted in m_VBOFrames.
    device.GfxDeviceNull::NewDynamicVBOFrame(41);
    EXPECT_EQ(first.GetFrameNumber(), 41u);
    // The reference taken above is dead after this and must not be used.
    device.ReleaseDynamicVBO();
    device.GetDynamicVBO();
    // Counts creations and does not compare addresses, because the allocator may hand out the same
    // address again.
    EXPECT_EQ(device.m_VBOsCreated.load(), 2);
}

TEST_F(GfxDeviceTest, ABackEndWithoutADynamicVBOStillGivesCallersOne)
{
    // Plays a back end whose creation fails, which has to lead to a usable substitute since
    // GetDynamicVBO returns a reference and cannot answer null.
    struct NoVBODevice : GfxDeviceNull
    {
        DynamicVBO* CreateDynamicVBO() override { return nullptr; }
    } device;
    LogCapture log;
    device.NewDynamicVBOFrame(3);
    // Frame 3 was begun before this request, so the substitute must be kept between the two calls;
    // a new one each time would have lost the number. The single error below shows the same thing.
    EXPECT_EQ(device.GetDynamicVBO().GetFrameNumber(), 3u);
    EXPECT_EQ(log.Count(LogType_Error, "GetDynamicVBO: the device could not create its dynamic vertex buffer"), 1u);
}

TEST_F(GfxDeviceTest, TheDeviceStepStartsTheNextVBOFrameOnlyWhenRenderingDoesNot)
{
    CountingDevice device;
    // The device step works on the installed device, so the counting device goes into the
    // process-wide slot first.
    SetGfxDevice(&device);
    FinishGfxDeviceFrameWithoutRender();
    // The device says its render step finishes the frame, so this step must leave the buffer
    // alone; otherwise the frame would be advanced twice.
    EXPECT_TRUE(device.m_VBOFrames.empty());
    device.m_FinishesInRenderStep = false;
    FinishGfxDeviceFrameWithoutRender();
    FinishGfxDeviceFrameWithoutRender();
    // An ASSERT, because the next line indexes both entries.
    ASSERT_EQ(device.m_VBOFrames.size(), 2u);
    // Only the difference is checked, since the counter's starting value depends on what ran
    // earlier in the process.
    EXPECT_EQ(device.m_VBOFrames[1], device.m_VBOFrames[0] + 1);
    // Empties the slot before the device on the stack goes out of scope, so that no dangling
    // pointer stays installed. The call after it shows that the step does nothing harmful with an
    // empty slot.
    SetGfxDevice(nullptr);
    FinishGfxDeviceFrameWithoutRender();
}

TEST_F(GfxDeviceTest, BufferListKeepsEveryLiveBufferAndRelinkingMovesOne)
{
    GfxDeviceNull a;
    GfxDeviceNull b;
    GfxBufferDesc desc;
    desc.size = 16;
    GfxBuffer* first = a.CreateBuffer(desc);
    GfxBuffer* second = a.CreateBuffer(desc);
    EXPECT_EQ(a.GetLiveBufferCount(), 2);
    // A buffer linked into another list leaves the first one.
    b.LinkBuffer(first);
    // A buffer is in one list at a time, so linking it elsewhere lowers this count without
    // deleting anything.
    EXPECT_EQ(a.GetLiveBufferCount(), 1);
    EXPECT_EQ(b.GetLiveBufferCount(), 1);
    a.LinkBuffer(first);
    // Linking into the list that already holds the buffer must not count it twice: the total is 2,
    // not 3.
    a.LinkBuffer(first);
    EXPECT_EQ(a.GetLiveBufferCount(), 2);
    EXPECT_EQ(b.GetLiveBufferCount(), 0);
    a.DeleteBuffer(second);
    EXPECT_EQ(a.GetLiveBufferCount(), 1);
    // first dies with its device.
}

TEST_F(GfxDeviceTest, TextureAndComputeBufferIdsAreUniqueAcrossThreads)
{
    GfxDeviceNull device;
    std::vector<std::vector<uint32_t>> ids(4);
    std::vector<std::thread> threads;
    // Each thread appends only to its own inner vector and the outer one is not resized, so the id
    // generators are the only state the threads contend for.
    for (size_t t = 0; t < ids.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
            {
                ids[t].push_back(device.CreateTextureID().m_ID);
                // The top bit keeps compute buffer ids apart from texture ids in the common set
                // below, because the two kinds may use the same numbers. Each kind only has to be
                // unique within itself.
                ids[t].push_back(0x80000000u | device.CreateComputeBufferID());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint32_t> all;
    for (const auto& list : ids)
        for (uint32_t id : list)
        {
            // The mask takes the marker bit off again, so that an id of 0 is caught for compute
            // buffers as well.
            EXPECT_NE(id & 0x7FFFFFFFu, 0u);
            all.insert(id);
        }
    // Four threads times 500 rounds times two ids; a single repeated id would make the set
    // smaller.
    EXPECT_EQ(all.size(), 4000u);
}

TEST_F(GfxDeviceTest, SetRenderTargetsRefusesSurfacesOfTheWrongKindAndChangesNothing)
{
    GfxDeviceNull device;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(1), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(1), 8, 8, 1, 1, 0, kTexDim2D, 0);

    LogCapture log;
    // Carries exactly one fault per call. The mip level, face and slice differ from the defaults,
    // so a refused call that had already stored part of the setup would show in the checks further
    // down.
    RenderTargetSetup wrong;
    wrong.colorCount = 1;
    wrong.color[0] = depth.object;
    wrong.mipLevel = 2;
    wrong.cubemapFace = 3;
    wrong.depthSlice = 4;
    device.SetRenderTargets(wrong);
    EXPECT_EQ(log.Count(LogType_Error, "SetRenderTargets: Cannot set a depth surface as a color render target"), 1u);
    // The colour entry is put right and the depth entry made wrong, so the second message can only
    // come from the depth check.
    wrong.color[0] = color.object;
    wrong.depth = color.object;
    device.SetRenderTargets(wrong);
    EXPECT_EQ(log.Count(LogType_Error, "SetRenderTargets: Cannot set a color surface as a depth render target"), 1u);
    wrong.depth = depth.object;
    // One more than the allowed eight; both surfaces are valid now, so only the count can be the
    // reason for refusal.
    wrong.colorCount = 9;
    device.SetRenderTargets(wrong);
    EXPECT_EQ(log.Count(LogType_Error, "SetRenderTargets: the colour surface count must be 0 to 8"), 1u);
    EXPECT_EQ(device.GetActiveMipLevel(), 0);
    EXPECT_EQ(device.GetActiveCubeFace(), -1);
    EXPECT_EQ(device.GetActiveDepthSlice(), 0);
    // After three refusals the back buffer is still the target: validation comes before any state
    // is changed.
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());

    wrong.colorCount = 1;
    // Cleared so that the dirty flag seen below must come from the accepted call.
    device.ClearStateDirty();
    device.SetRenderTargets(wrong);
    EXPECT_EQ(device.GetActiveMipLevel(), 2);
    EXPECT_EQ(device.GetActiveCubeFace(), 3);
    EXPECT_EQ(device.GetActiveDepthSlice(), 4);
    EXPECT_TRUE(device.IsStateDirty());
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), color.object);
    EXPECT_EQ(device.GetActiveRenderTargetWidth(), 8);
    EXPECT_FALSE(device.IsActiveRenderTargetBackBuffer());

    // No colour target: the count is 0 and the depth is still reported.
    RenderTargetSetup depthOnly;
    depthOnly.depth = depth.object;
    device.SetRenderTargets(depthOnly);
    RenderSurfaceBase* colors[8] = {};
    RenderSurfaceBase* activeDepth = nullptr;
    EXPECT_EQ(device.GetActiveRenderTargets(colors, &activeDepth), 0);
    EXPECT_EQ(activeDepth, depth.object);
    // The active width follows the colour target, so it is 0 here although the depth surface is 8
    // wide. Code that needs a size for depth-only rendering cannot take it from this getter.
    EXPECT_EQ(device.GetActiveRenderTargetWidth(), 0);

    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST_F(GfxDeviceTest, DestroyRenderSurfaceLeavesBackBuffersAndEmptyHandlesAlone)
{
    GfxDeviceNull device;
    RenderSurfaceHandle backBuffer(device.GetBackBufferColorSurface());
    device.DestroyRenderSurface(backBuffer);
    // The handle keeps its object, unlike the one at the end of this test, which is emptied. Back
    // buffers belong to the device, and a caller's destroy request does not end them.
    EXPECT_EQ(backBuffer.object, device.GetBackBufferColorSurface());
    RenderSurfaceHandle empty;
    device.DestroyRenderSurface(empty);
    EXPECT_FALSE(empty.IsValid());
    RenderSurfaceHandle surface = device.CreateRenderColorSurface(TextureID(5), 4, 4, 1, 1, 0, kTexDim2D, 0);
    ASSERT_TRUE(surface.IsValid());
    EXPECT_EQ(surface.object->samples, 1);
    EXPECT_TRUE(surface.object->colorSurface);
    EXPECT_FALSE(surface.object->backBuffer);
    EXPECT_EQ(surface.object->textureID, TextureID(5));
    device.DestroyRenderSurface(surface);
    // Destroying empties the caller's handle, so a second destroy through it would be the empty
    // case shown above. Other copies of the handle are not reached by this.
    EXPECT_FALSE(surface.IsValid());
}

TEST_F(GfxDeviceTest, MemorylessSurfacesNeitherLoadNorStoreWhereTheCapsAllowThem)
{
    // The same request is made with and without the capability. Without it the memoryless flag
    // must fall back to an ordinary surface with load and store actions of 0, and not count as a
    // failed creation.
    for (bool memoryless : {false, true})
    {
        GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
        // Set before the device is constructed from these caps.
        caps.hasMemorylessSurfaces = memoryless;
        GfxDeviceNull device(&caps);
        RenderSurfaceHandle surface =
            device.CreateRenderColorSurface(TextureID(2), 4, 4, 1, 1, 0, kTexDim2D, kSurfaceCreateMemoryless);
        EXPECT_EQ(surface.object->loadAction, memoryless ? 2 : 0);
        EXPECT_EQ(surface.object->storeAction, memoryless ? 3 : 0);
        EXPECT_EQ(surface.object->flags & kSurfaceCreateFailed, 0u);
        // Inside the loop, because the surface has to go before the device that made it leaves
        // scope.
        device.DestroyRenderSurface(surface);
    }
}

TEST_F(GfxDeviceTest, IsRenderTargetSizeSupportedFollowsTheCaps)
{
    GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
    caps.maxRenderTextureSize = 2048;
    GfxDeviceNull device(&caps);
    // The limit is inclusive, and the next two checks exceed it by one in each dimension
    // separately, so testing only the width or only the height would be caught.
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(2048, 2048));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(2049, 16));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(16, 2049));
}

// The OpenGL ES device fills in the renderbuffer limit only; it decides.
TEST_F(GfxDeviceTest, IsRenderTargetSizeSupportedTakesTheRenderbufferLimitWhereThereIsOne)
{
    GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
    // With a texture limit of 0 a plain comparison would refuse every size; the renderbuffer limit
    // has to take its place.
    caps.maxRenderTextureSize = 0;
    caps.gles.maxRenderbufferSize = 4096;
    GfxDeviceNull device(&caps);
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(4096, 4096));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(4096, 8192));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(8192, 16));
}

TEST_F(GfxDeviceTest, SavedFrameStatsComeBackAndSetPassCallsAreCounted)
{
    GfxDeviceNull device;
    device.CountSetPassCall();
    device.CountSetPassCall();
    // Six indices of a triangle list, which is where the 2 triangles expected at the end come
    // from.
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};
    // The null device counts the draw without needing real buffers or a vertex layout.
    device.DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr);
    // Saving has to come before the reset, which clears the current record but leaves the saved
    // copy alone; the restore then brings back both the pass count and the draw's counters.
    device.SaveFrameStats();
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStatsRecord().GetDrawStats().setPassCalls, 0u);
    EXPECT_EQ(device.GetFrameStatsRecord().GetDrawStats().drawCalls, 0u);
    device.RestoreFrameStats();
    EXPECT_EQ(device.GetFrameStatsRecord().GetDrawStats().setPassCalls, 2u);
    EXPECT_EQ(device.GetFrameStatsRecord().GetDrawStats().triangles, 2u);
}

TEST_F(GfxDeviceTest, WorldViewIsViewTimesWorldAndSetViewResetsTheWorld)
{
    GfxDeviceNull device;
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f view;
    view.SetScale(Vector3f(2, 2, 2));
    // The transform type alone tells the device that the world matrix mirrors; the matrix here is
    // a plain translation, so the flag is not worked out from its contents.
    device.SetWorldMatrixAndType(world, kOddNegativeScaleTransform);
    EXPECT_TRUE(device.GetOddNegativeScale());
    device.SetViewMatrix(view);
    // The translation set earlier is gone: setting the view puts the world back to identity, so
    // world-view equals the view. Callers therefore set the view first and the world after it.
    EXPECT_TRUE(CompareApproximately(device.GetWorldViewMatrix(), view));
    device.SetWorldMatrixAndType(world, kNoScaleTransform);
    EXPECT_FALSE(device.GetOddNegativeScale());
    // Scale 2 after translation (1, 2, 3): the translation doubles.
    EXPECT_EQ(device.GetWorldViewMatrix().GetPosition().x, 2.0f);
    // 2 * 3 = 6. With the factors in the other order the translation would not be scaled and z
    // would stay 3.
    EXPECT_EQ(device.GetWorldViewMatrix().GetPosition().z, 6.0f);
}

TEST_F(GfxDeviceTest, DestroyGfxDeviceFreesADirectDeviceAndEmptiesBothSlots)
{
    GfxDeviceNull* device = NewGfxDevice<GfxDeviceNull>();
    ASSERT_NE(device, nullptr);
    // Both slots get the same pointer, as in the mode without a render thread. The destroy call
    // must free the object once and clear both, or the second slot would be left dangling.
    SetGfxDevice(device);
    SetRealGfxDevice(device);
    EXPECT_TRUE(IsGfxDevice());
    EXPECT_EQ(GetGfxDevicePtr(), device);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_EQ(GetRealGfxDevice(), nullptr);
    // Nothing installed: nothing happens.
    DestroyGfxDevice();
    // With both slots empty, each of the two destroy functions has to return without touching a
    // device.
    DestroyRealGfxDevice();
}

TEST_F(GfxDeviceTest, TheRealDeviceOwnerIsTheThreadThatLastClaimedIt)
{
    SetRealGfxDeviceThreadOwner();
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    // Starts as true so that false must have been written by the other thread.
    bool otherIsOwner = true;
    // Joining at once makes the write to the captured local visible before it is read and keeps
    // the local alive while the thread runs.
    std::thread([&] { otherIsOwner = IsRealGfxDeviceThreadOwner(); }).join();
    EXPECT_FALSE(otherIsOwner);
    // The claim outlasts the thread that made it: ownership does not return to the earlier owner
    // when that thread ends.
    std::thread([] { SetRealGfxDeviceThreadOwner(); }).join();
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    // Hands ownership back to the test thread, because the owner is process-wide and would
    // otherwise stay with a finished thread for whatever runs next.
    SetRealGfxDeviceThreadOwner();
}

} // namespace
