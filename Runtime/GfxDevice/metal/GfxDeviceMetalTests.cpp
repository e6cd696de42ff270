/*
 * Drives the Metal device through a simulated Metal layer whose profile sets the GPU family, iOS
 * version and available classes, and whose GPU can be held so that committed command buffers stay
 * pending. The core tests cover creation, capabilities, the command context, frame pacing and
 * teardown. The entry tests call the device's texture, surface, program and plug-in functions and
 * then look at the Metal records behind them. Capabilities, texture records, program factories and
 * the completed-frame counter are reached through global functions, so tests destroy devices,
 * reset the shell or delete ids before that state is used again.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
class GfxDeviceMetalCoreTest : public MetalDeviceTest
{
};

TEST_F(GfxDeviceMetalCoreTest, NoDeviceOrAMissingClassMakesNoDevice)
{
    // A default-constructed profile describes no device, so creation must fail by returning null
    // rather than a half-built device.
    mtl::MetalProfile none;
    EXPECT_EQ(MakeDevice(none), nullptr);
    DorodResetMetalShellForTests();

    // Starts from a profile that other tests create a device with, so the missing class is the
    // only reason left for the failure.
    mtl::MetalProfile missing = Family3Profile();
    missing.missingClassName = "MTLCompileOptions";
    EXPECT_EQ(MakeDevice(missing), nullptr);
    // The console keeps its lines across both attempts, so a count of one also shows that the
    // attempt without a device did not log this message.
    EXPECT_EQ(m_Console.Count("Metal: class MTLCompileOptions not found in the Metal framework\n"), 1u);
}

TEST_F(GfxDeviceMetalCoreTest, CapabilitiesFollowTheGpuFamily)
{
    // The two rows hold what must differ between family 1 and family 3. Checks in the loop that
    // use no field of the row must hold for both families.
    struct Case
    {
        uint32_t family;
        int maxMRTs;
        bool eightTargets;
        bool sampled48to59;
        bool depthResolve;
        bool renderable26;
    } cases[] = {
        {1, 4, false, false, false, false},
        {3, 8, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        mtl::MetalProfile profile = Family3Profile();
        // Both rows share one device name, which lets the log line after the loop be counted for
        // the two creations together.
        profile.deviceName = "Apple A7 GPU";
        profile.featureSets = mtl::FeatureSetsOfFamily(c.family);
        ASSERT_NE(MakeDevice(profile), nullptr);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.maxMRTs, c.maxMRTs) << c.family;
        EXPECT_EQ((caps.shaderCaps & 0x200000u) != 0, c.eightTargets) << c.family;
        // Comparing the masked value with the mask itself demands all of its bits, not just one.
        // 0xCFF7 leaves out bits 3, 12 and 13, so their state is not checked here.
        EXPECT_EQ(caps.shaderCaps & 0xCFF7u, 0xCFF7u);
        // Formats 48 to 59 are tested as one block, both ends included: the twelve are either all
        // sampled or all refused, depending on the family.
        for (int f = 48; f <= 59; ++f)
            EXPECT_EQ(caps.supportsTextureFormat[f], c.sampled48to59) << c.family << " format " << f;
        EXPECT_TRUE(caps.supportsTextureFormat[1] && caps.supportsTextureFormat[63]);
        EXPECT_FALSE(caps.supportsTextureFormat[10] || caps.supportsTextureFormat[24]);
        EXPECT_TRUE(caps.supportsRenderTextureFormat[0] && caps.supportsRenderTextureFormat[25]);
        EXPECT_EQ(caps.supportsRenderTextureFormat[26], c.renderable26);
        EXPECT_EQ(GetGraphicsCapsMetal().hasDepthResolve, c.depthResolve);
        // The flag is the inverse of depth resolve for these two rows: family 1 gives true and
        // false, family 3 gives false and true.
        EXPECT_EQ(GetGraphicsCapsMetal().neitherFamily3, !c.depthResolve);
        EXPECT_TRUE(GetGraphicsCapsMetal().isApple);
        EXPECT_FALSE(GetGraphicsCapsMetal().isNVIDIA);
        EXPECT_EQ(caps.maxTexUnits, 31);
        EXPECT_STREQ(caps.vendorString.c_str(), "Apple");
        EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererMetal);
        // The device goes before the shell is reset, and both happen before the next row, because
        // the capabilities read above are global and the next creation has to fill them from its
        // own profile.
        DestroyDevice();
        DorodResetMetalShellForTests();
    }
    EXPECT_EQ(m_Console.Count("Initializing Metal device caps: Apple A7 GPU\n"), 2u);
}

TEST_F(GfxDeviceMetalCoreTest, SampleCountMaskAndVersionRules)
{
    mtl::MetalProfile profile = Family3Profile();
    // Without the sample count query the device cannot be asked, which selects the fallback mask
    // checked below.
    profile.respondsToSupportsTextureSampleCount = false;
    profile.iosVersion = "8.0.2";
    ASSERT_NE(MakeDevice(profile), nullptr);
    // Bits 1 to 32: a device that cannot be asked takes every count.
    EXPECT_EQ(GetGraphicsCapsMetal().sampleCountMask, 0x1FFFFFFFEull);
    // The per-format table carries the same mask. Bit 32 is set in it, so an entry needs more than
    // 32 bits: 0x1FFFFFFFE is 2^33 - 2.
    EXPECT_EQ(GetGraphicsCaps().supportedSampleCounts[58], 0x1FFFFFFFEull);
    EXPECT_FALSE(GetGraphicsCapsMetal().memorylessAllowed);
    EXPECT_TRUE(GetGraphicsCapsMetal().stencilFacesSwappedByWinding);
    DestroyDevice();
    DorodResetMetalShellForTests();

    profile.respondsToSupportsTextureSampleCount = true;
    // Only counts 2 and 4 are reported, which is 0x14. The expected mask is 0x16, because count 1
    // is added even though the profile does not list it.
    profile.sampleCounts = (1u << 2) | (1u << 4);
    // Going from 8.0.2 to 10.0.0 flips both version-dependent flags: memoryless becomes allowed
    // and the stencil face swap is dropped. The test pins these two versions, not the exact
    // version at which either flag changes.
    profile.iosVersion = "10.0.0";
    ASSERT_NE(MakeDevice(profile), nullptr);
    EXPECT_EQ(GetGraphicsCapsMetal().sampleCountMask, (1ull << 1) | (1ull << 2) | (1ull << 4));
    EXPECT_TRUE(GetGraphicsCapsMetal().memorylessAllowed);
    EXPECT_FALSE(GetGraphicsCapsMetal().stencilFacesSwappedByWinding);
}

TEST_F(GfxDeviceMetalCoreTest, TheFifthPresentWaitsForTheGpu)
{
    ASSERT_NE(MakeDevice(), nullptr);
    // While the GPU is held, committed buffers stay pending until the test completes them, so the
    // number of frames in flight is under the test's control.
    mtl::HoldGpu(true);
    // The first frame's command buffer.
    m_Device->GetCommandContext().AcquireCommandBuffer();
    // The frame semaphore starts at 4. Each present takes one count and commits one buffer, so
    // these four return without blocking and leave the count at 0.
    for (int i = 0; i < 4; ++i)
        m_Device->PresentBackBuffer();
    EXPECT_EQ(mtl::PendingCommandBufferCount(), 4u);
    EXPECT_EQ(GetMetalFrameNumber(), 4u);

    // Atomic because this thread reads it while the fifth present may still be running on the
    // other.
    std::atomic<bool> presented{false};
    std::thread fifth([&] {
        // Autorelease pools belong to a thread, so the new thread needs its own for objects
        // autoreleased during the present.
        mtl::AutoreleasePool pool;
        m_Device->PresentBackBuffer();
        presented = true;
    });
    // It waits on the frame semaphore while four buffers are in flight.
    while (m_Device->GetFrameSemaphore().GetCount() != -1)
        std::this_thread::yield();
    // This cannot race: the count of -1 shows that the thread is already waiting, and no buffer
    // completes until the next line.
    EXPECT_FALSE(presented);
    // Completing the oldest buffer signals the semaphore, which is what lets the fifth present go
    // on.
    ASSERT_TRUE(mtl::CompleteNextCommandBuffer());
    fifth.join();
    EXPECT_TRUE(presented);
    // The handler stored the frame that was current at commit: frame 0.
    EXPECT_EQ(GetMetalCompletedFrame(), 0u);
    mtl::CompleteAllCommandBuffers();
    // The five buffers carry frames 0 to 4, so once all of them are complete the last completed
    // frame is 4.
    EXPECT_EQ(GetMetalCompletedFrame(), 4u);
    EXPECT_EQ(DorodMetalPresentCount(), 5u);
    EXPECT_EQ(DorodMetalFrameRenderingStarts(), 5u);
    EXPECT_EQ(DorodMetalFrameRenderingEnds(), 5u);
}

TEST_F(GfxDeviceMetalCoreTest, FinishRenderingDoesNotWaitAndCommitTwoDoes)
{
    ASSERT_NE(MakeDevice(), nullptr);
    mtl::HoldGpu(true);
    MetalCommandContext& context = m_Device->GetCommandContext();
    context.AcquireCommandBuffer();
    // Holding a reference keeps the buffer alive after the context lets go of it. Its status can
    // then be read, and its address cannot be reused, which keeps the pointer comparison below
    // meaningful.
    mtl::Ref<mtl::CommandBuffer> first = context.GetCommandBuffer();
    m_Device->FinishRendering();
    // Scheduled, not completed: the buffer was committed, and FinishRendering returned although
    // the held GPU had not finished it.
    EXPECT_EQ(first->Status(), mtl::kCommandBufferStatusScheduled);
    // FinishRendering leaves a new command buffer current, unlike the commit with 2 further down,
    // which leaves none.
    ASSERT_NE(context.GetCommandBuffer(), nullptr);
    EXPECT_NE(context.GetCommandBuffer(), first.Get());
    // A second acquire with the same queue changes nothing.
    mtl::CommandBuffer* second = context.GetCommandBuffer();
    context.AcquireCommandBuffer();
    EXPECT_EQ(context.GetCommandBuffer(), second);

    mtl::Ref<mtl::CommandBuffer> waited = second;
    // Commit(2) blocks until its buffer completes, and the GPU is held, so another thread has to
    // complete the work or this one would wait forever.
    std::thread gpu([] {
        // Two buffers must be pending first: the one from FinishRendering and the one Commit(2)
        // adds. Completing earlier could miss the second and leave the commit waiting.
        while (mtl::PendingCommandBufferCount() < 2)
            std::this_thread::yield();
        mtl::CompleteAllCommandBuffers();
    });
    context.Commit(2);
    EXPECT_EQ(waited->Status(), mtl::kCommandBufferStatusCompleted);
    gpu.join();
    EXPECT_EQ(context.GetCommandBuffer(), nullptr);
    // The next encoder request begins a new command buffer.
    ASSERT_NE(context.BeginBlitEncoder(), nullptr);
    EXPECT_NE(context.GetCommandBuffer(), waited.Get());
    // Ends the encoder that was just opened, so that the command buffer is not left with an open
    // encoder when the test tears down.
    context.GetCommandBuffer()->Encoders().back()->EndEncoding();
}

TEST_F(GfxDeviceMetalCoreTest, AQueueChangeCommitsThePendingBufferOnTheOldQueue)
{
    ASSERT_NE(MakeDevice(), nullptr);
    // Holding the GPU keeps the old buffer at the scheduled status, so the check shows that it was
    // committed and not that it has finished.
    mtl::HoldGpu(true);
    MetalCommandContext& context = m_Device->GetCommandContext();
    context.AcquireCommandBuffer();
    mtl::Ref<mtl::CommandBuffer> old = context.GetCommandBuffer();
    // Keeps the old queue alive past its replacement, so its address stays distinct from that of
    // the new queue.
    mtl::Ref<mtl::CommandQueue> oldQueue = DorodGetMetalCommandQueue();
    // This replaces the queue only. The context's next acquire notices the difference, commits the
    // pending buffer on its original queue and begins one on the new queue.
    DorodRecreateMainDisplayCommandQueues();
    context.AcquireCommandBuffer();
    EXPECT_EQ(old->Status(), mtl::kCommandBufferStatusScheduled);
    EXPECT_EQ(old->GetCommandQueue(), oldQueue.Get());
    ASSERT_NE(context.GetCommandBuffer(), nullptr);
    EXPECT_EQ(context.GetCommandBuffer()->GetCommandQueue(), DorodGetMetalCommandQueue());
    // The back end's own queue accessor has followed the change as well by the time the acquire
    // returns.
    EXPECT_EQ(GetMetalCommandQueue(), DorodGetMetalCommandQueue());
}

TEST_F(GfxDeviceMetalCoreTest, EncodersOpenOneAtATime)
{
    ASSERT_NE(MakeDevice(), nullptr);
    MetalCommandContext& context = m_Device->GetCommandContext();
    mtl::Ref<mtl::RenderPassDescriptor> pass = NewMetalDescriptor<mtl::RenderPassDescriptor>(kMetalClassRenderPassDescriptor);
    ASSERT_TRUE(pass);
    ASSERT_NE(context.BeginComputeEncoder(), nullptr);
    // The render passes end the compute encoder before a render encoder;
    // Metal refuses a second open encoder.
    EXPECT_EQ(context.BeginRenderEncoder(pass.Get(), false), nullptr);
    // The refusal is counted once. The same total at the end of the test shows that none of the
    // later begin, end and commit calls was refused.
    EXPECT_EQ(mtl::GetRejectedCallCount(), 1u);
    context.EndComputeEncoder();
    ASSERT_NE(context.BeginRenderEncoder(pass.Get(), false), nullptr);
    m_Device->CloseRenderPass();
    // The second argument asks for a parallel encoder. CloseRenderPass ends either kind, which is
    // why another encoder can be opened after it.
    ASSERT_NE(context.BeginRenderEncoder(pass.Get(), true), nullptr);
    EXPECT_TRUE(context.IsParallel());
    m_Device->CloseRenderPass();
    context.Commit(0);
    EXPECT_EQ(mtl::GetRejectedCallCount(), 1u);
}

TEST_F(GfxDeviceMetalCoreTest, FrameSemaphoreNeverRisesAboveItsCeiling)
{
    // Two signals of 3 would add 6, but the count stops at the ceiling of 4. The four waits that
    // follow bring it to 0 without blocking.
    MetalFrameSemaphore semaphore(4);
    semaphore.Signal(3);
    semaphore.Signal(3);
    EXPECT_EQ(semaphore.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        semaphore.Wait();
    EXPECT_EQ(semaphore.GetCount(), 0);
    std::thread waiter([&] { semaphore.Wait(); });
    // A negative count is the number of waiters, so -1 means that the thread has entered the wait
    // and the signal below cannot come too early.
    while (semaphore.GetCount() != -1)
        std::this_thread::yield();
    // One of the two counts releases the waiter and the other stays available: -1 + 2 = 1.
    semaphore.Signal(2);
    waiter.join();
    EXPECT_EQ(semaphore.GetCount(), 1);
}

TEST_F(GfxDeviceMetalCoreTest, LastCompletedFrameOnlyGrows)
{
    StoreMetalCompletedFrame(7);
    // A lower frame is ignored, so completions reported out of order cannot move the counter back:
    // after 7, storing 5 still reads 7.
    StoreMetalCompletedFrame(5);
    EXPECT_EQ(GetMetalCompletedFrame(), 7u);
    StoreMetalCompletedFrame(8);
    EXPECT_EQ(GetMetalCompletedFrame(), 8u);
}

TEST_F(GfxDeviceMetalCoreTest, FactoryIsInstalledForRendererSixteen)
{
    mtl::SetMetalProfile(Family3Profile());
    InstallGfxDeviceFactoryMetal();
    RemoveGfxDeviceFactoryMetal();
    // Creation straight through the factory path with the constant-colour
    // buffer made and the back buffer records set up.
    ASSERT_NE(MakeDevice(), nullptr);
    ASSERT_NE(m_Device->GetConstantColorBuffer(), nullptr);
    // The buffer is read as floats, and index 3 is the fourth component of the first colour.
    EXPECT_EQ(static_cast<const float*>(m_Device->GetConstantColorBuffer()->Contents())[3], 1.0f);
    ASSERT_NE(m_Device->GetBackBufferColorRecord(), nullptr);
    // The flag tells the two back buffer records apart: it is set in the colour record and clear
    // in the depth record.
    EXPECT_TRUE(m_Device->GetBackBufferColorRecord()->colorSurface);
    EXPECT_FALSE(m_Device->GetBackBufferDepthRecord()->colorSurface);
    // Four free counts at creation are the limit on frames in flight that makes a fifth present
    // wait.
    EXPECT_EQ(m_Device->GetFrameSemaphore().GetCount(), 4);
    EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), 2);
    EXPECT_EQ(m_Device->GetDefaultRTFormat(), 0);
    EXPECT_EQ(m_Device->GetNativeGfxDevice(), DorodGetMetalDevice());
}
} // namespace

namespace
{
class GfxDeviceMetalEntryTest : public MetalDeviceTest
{
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves the test body before its DeleteTexture call, so record 71 is
        // removed here as well, ahead of the base class's teardown.
        DeleteMetalTextureRecord(TextureID(71));
        MetalDeviceTest::TearDown();
    }
};

// The device's texture, surface and program entry points reach the Metal
// records: an upload makes the texture, a region update and a name change it,
// a short region is refused, and deletion removes the record.
TEST_F(GfxDeviceMetalEntryTest, TextureEntryPointsReachTheMetalRecords)
{
    ASSERT_NE(MakeDevice(), nullptr);
    // Set by hand in the global capabilities before the upload, so the test does not depend on
    // what the profile reports for this entry.
    GetGraphicsCaps().supportsTextureFormat[4] = true;
    const TextureID id(71);
    // 4 by 4 pixels of 4 bytes: 64 bytes, each 0x11, so bytes changed later stand out.
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x11);
    m_Device->UploadTexture2D(id, kTexDim2D, pixels.data(), pixels.size(), 4, 4, kFormatR8G8B8A8_UNorm, 1, 0, 0);
    mtl::Texture* texture = GetMetalTexture(id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 4u);

    const uint8_t patch[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Level 0, x 1, y 2, size 2 by 2: the patch covers columns 1 and 2 of rows 2 and 3 and leaves
    // the rest of the texture alone.
    m_Device->UploadTextureSubData2D(id, patch, sizeof patch, 0, 1, 2, 2, 2, kFormatR8G8B8A8_UNorm, 0);
    // One byte short: refused, the texture keeps its bytes.
    const uint8_t other[2 * 2 * 4] = {};
    // The region needs 2 * 2 * 4 = 16 bytes and gets 15. It is aimed at the top left corner, so a
    // write that slipped through would turn the first byte read below from 0x11 to 0.
    m_Device->UploadTextureSubData2D(id, other, sizeof other - 1, 0, 0, 0, 2, 2, kFormatR8G8B8A8_UNorm, 0);
    uint8_t read[4 * 4 * 4] = {};
    texture->GetBytes(read, 16, mtl::Region::Make2D(0, 0, 4, 4), 0);
    EXPECT_EQ(read[0], 0x11);
    // With 16 bytes per row, the patch's first byte lands at 2 * 16 + 1 * 4 = 36 and its last at 3
    // * 16 + 2 * 4 + 3 = 59. Checking both corners catches a wrong offset or row pitch.
    EXPECT_EQ(read[2 * 16 + 1 * 4], 1);
    EXPECT_EQ(read[3 * 16 + 2 * 4 + 3], 16);

    m_Device->SetTextureName(id, "Backdrop");
    EXPECT_EQ(texture->GetLabel(), "Backdrop");
    // No texture has id 99; naming it must simply do nothing.
    m_Device->SetTextureName(TextureID(99), "None");

    GfxTextureSamplingParams params;
    params.filterMode = 2;
    m_Device->SetTextureParams(id, kTexDim2D, params);
    // The parameters end up in the record's sampler key, so a key that still equals the default
    // would mean they never arrived.
    EXPECT_FALSE(FindMetalTextureRecord(id)->samplerKey == MetalSamplerKey());

    m_Device->DeleteTexture(id);
    EXPECT_EQ(FindMetalTextureRecord(id), nullptr);
}

TEST_F(GfxDeviceMetalEntryTest, SurfacesAndProgramsGoThroughTheMetalParts)
{
    ASSERT_NE(MakeDevice(), nullptr);
    EXPECT_EQ(m_Device->RenderSurfaceStructMemorySize(true), sizeof(RenderSurfaceMetal));
    EXPECT_EQ(m_Device->RenderSurfaceStructMemorySize(false), sizeof(RenderSurfaceMetalDepth));

    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(TextureID(72), 16, 8, 1, 1, 0, kTexDim2D, 0);
    ASSERT_TRUE(color.IsValid());
    // The handle carries a base object pointer. The cast is valid because a colour surface was
    // requested; depth surfaces use the separate depth struct.
    RenderSurfaceMetal* metal = static_cast<RenderSurfaceMetal*>(color.object);
    ASSERT_NE(metal->mainTexture, nullptr);
    EXPECT_EQ(metal->mainTexture->Width(), 16u);
    EXPECT_EQ(metal->dimension, kTexDim2D);
    m_Device->SetRenderSurfaceName(color.object, "Shadow map");
    EXPECT_EQ(metal->mainTexture->GetLabel(), "Shadow map");
    // Creating the surface also registers its texture under the texture id, and destroying the
    // surface removes that entry again.
    EXPECT_NE(GetMetalTexture(TextureID(72)), nullptr);
    m_Device->DestroyRenderSurface(color);
    EXPECT_EQ(GetMetalTexture(TextureID(72)), nullptr);

    // The program factory is in place once the device exists.
    GfxDevice* previousReal = GetRealGfxDevice();
    // Program creation works with the real device, so the test's device is put in its place for
    // the call. The previous one is restored before the ASSERT below, which could leave the test
    // early.
    SetRealGfxDevice(m_Device);
    // The blob: the source offset, the entry name, the source text.
    const std::string entry = "vertMain";
    const std::string source = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n";
    // The source starts after the offset word, the name and its terminator: 4 + 8 + 1 = 13 for
    // "vertMain".
    const uint32_t offset = uint32_t(4 + entry.size() + 1);
    std::vector<uint8_t> blob(4);
    std::memcpy(blob.data(), &offset, 4);
    blob.insert(blob.end(), entry.begin(), entry.end());
    blob.push_back(0);
    blob.insert(blob.end(), source.begin(), source.end());
    GpuProgramCreateInfo info;
    GpuProgram* program = CreateGpuProgram(kGpuProgramMetalVS, blob.data(), blob.size(), info);
    SetRealGfxDevice(previousReal);
    // The dynamic type proves that the call went through the Metal factory, which creating the
    // device had installed.
    ASSERT_NE(dynamic_cast<GpuProgramMetal*>(program), nullptr);
    m_Device->SetGpuProgramName(program, "Sprite vertex");
    EXPECT_EQ(static_cast<GpuProgramMetal*>(program)->GetDebugName(), "Sprite vertex");
    delete program;
    // The factories are global and would outlast this device, so they are cleared here.
    SetGpuProgramFactories(nullptr, nullptr);
}
// Makes a texture directly on the Metal device, so the engine has no record of it until a test
// registers one. Adopt takes over the reference that new created instead of adding a second, which
// would leak the descriptor.
mtl::Ref<mtl::Texture> NewLayerTexture(uint32_t width, uint32_t height, mtl::PixelFormat format)
{
    mtl::Ref<mtl::TextureDescriptor> descriptor = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
    descriptor->width = width;
    descriptor->height = height;
    descriptor->pixelFormat = format;
    return DorodGetMetalDevice()->NewTexture(descriptor.Get());
}

// A texture made outside the engine lives in the id's Metal record: the
// record holds a reference, the native pointer is the texture retained for
// the current pool only, and unregistering drops the record and its
// reference.
TEST_F(GfxDeviceMetalEntryTest, NativeTexturesLiveInTheMetalRecords)
{
    ASSERT_NE(MakeDevice(), nullptr);
    const mtl::Ref<mtl::Texture> texture = NewLayerTexture(8, 8, mtl::kPixelFormatRGBA8Unorm);
    ASSERT_TRUE(texture);
    const TextureID id(73);
    // An id without a record yields null, not an error.
    EXPECT_EQ(m_Device->GetNativeTexturePointer(id), nullptr);
    m_Device->RegisterNativeTexture(id, texture.Get());
    EXPECT_EQ(GetMetalTexture(id), texture.Get());
    // One reference belongs to this test and one to the record.
    EXPECT_EQ(texture->RetainCount(), 2);
    {
        // The inner pool limits how long the autoreleased reference lives: the count is 3 inside
        // the block and back to 2 once the pool drains.
        mtl::AutoreleasePool pool;
        EXPECT_EQ(m_Device->GetNativeTexturePointer(id), texture.Get());
        EXPECT_EQ(texture->RetainCount(), 3);
    }
    EXPECT_EQ(texture->RetainCount(), 2);

    // Registering again replaces the texture in place.
    const mtl::Ref<mtl::Texture> other = NewLayerTexture(4, 4, mtl::kPixelFormatRGBA8Unorm);
    m_Device->RegisterNativeTexture(id, other.Get());
    EXPECT_EQ(GetMetalTexture(id), other.Get());
    // Replacing the texture released the record's reference to the old one, so only the test's own
    // remains.
    EXPECT_EQ(texture->RetainCount(), 1);
    m_Device->UnregisterNativeTexture(id);
    EXPECT_EQ(FindMetalTextureRecord(id), nullptr);
    EXPECT_EQ(other->RetainCount(), 1);
    // The record is already gone; a second unregister must do nothing.
    m_Device->UnregisterNativeTexture(id);
}

// What the plug-in callback saw and what it should answer. The callback is a plain function that
// captures nothing, so this state lives in a global: texels is the input, events and seen are the
// results.
struct PluginUpdateLog
{
    std::vector<int> events;
    PluginTextureUpdateMetal seen;
    const void* texels = nullptr;
};
PluginUpdateLog s_PluginUpdate;

void RecordPluginUpdate(int eventID, void* record)
{
    PluginTextureUpdateMetal& update = *static_cast<PluginTextureUpdateMetal*>(record);
    s_PluginUpdate.events.push_back(eventID);
    if (eventID == 7)
    {
        // The copy is taken before data is filled in, so it shows the record exactly as the device
        // handed it over.
        s_PluginUpdate.seen = update;
        // Only the first event supplies texels, and a null pointer here means that there is
        // nothing to write. Event 8 is merely logged.
        update.data = const_cast<void*>(s_PluginUpdate.texels);
    }
}

// The plug-in is told the texture's format, size and pixel size between the
// two events, and what it hands over at the first covers level 0.
TEST_F(GfxDeviceMetalEntryTest, APluginTextureUpdateWritesTheTexelsItHandsOver)
{
    ASSERT_NE(MakeDevice(), nullptr);
    // Each row pairs a Metal pixel format with the engine format and pixel size the plug-in must
    // be told. The last row repeats the first but hands over no texels.
    struct Case
    {
        mtl::PixelFormat pixelFormat;
        int format;
        uint32_t bytesPerPixel;
        bool handsTexels;
    } cases[] = {
        {mtl::kPixelFormatRGBA8Unorm, kTexFormatRGBA32, 4, true},
        {mtl::PixelFormat(71), kTexFormatRGBA32, 4, true},
        {mtl::PixelFormat(125), kTexFormatRGBAFloat, 16, true},
        {mtl::kPixelFormatRGBA8Unorm, kTexFormatRGBA32, 4, false},
    };
    const TextureID id(74);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.pixelFormat));
        const mtl::Ref<mtl::Texture> texture = NewLayerTexture(4, 2, c.pixelFormat);
        ASSERT_TRUE(texture);
        // Each row registers under the same id, which replaces the texture left by the row before.
        m_Device->RegisterNativeTexture(id, texture.Get());
        // A known fill written first makes an update without texels detectable: the texture must
        // still read 0xEE throughout.
        std::vector<uint8_t> before(4 * 2 * c.bytesPerPixel, 0xEE);
        texture->ReplaceRegion(mtl::Region::Make2D(0, 0, 4, 2), 0, before.data(), 4 * c.bytesPerPixel);
        std::vector<uint8_t> texels(before.size());
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint8_t(i * 3 + 1);
        s_PluginUpdate = PluginUpdateLog{};
        s_PluginUpdate.texels = c.handsTexels ? texels.data() : nullptr;

        PluginTextureUpdateMetal update;
        update.textureID = id;
        // The caller's pointer is deliberately not null, so the check on seen.data shows that the
        // device clears it before the first event.
        update.data = texels.data();
        m_Device->IssuePluginTextureUpdate(&RecordPluginUpdate, update);
        EXPECT_EQ(s_PluginUpdate.events, (std::vector<int>{7, 8}));
        EXPECT_EQ(s_PluginUpdate.seen.format, c.format);
        EXPECT_EQ(s_PluginUpdate.seen.width, 4u);
        EXPECT_EQ(s_PluginUpdate.seen.height, 2u);
        EXPECT_EQ(s_PluginUpdate.seen.bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(s_PluginUpdate.seen.data, nullptr) << "the record is handed over without texels";
        std::vector<uint8_t> read(before.size());
        texture->GetBytes(read.data(), 4 * c.bytesPerPixel, mtl::Region::Make2D(0, 0, 4, 2), 0);
        // Texels handed over must replace the whole level; with a null pointer the earlier fill
        // must survive.
        EXPECT_EQ(read, c.handsTexels ? texels : before);
    }

    // Without a Metal texture the plug-in is never called.
    m_Device->UnregisterNativeTexture(id);
    // The log still holds 7 and 8 from the last row, so it is emptied before checking that no
    // event arrives.
    s_PluginUpdate = PluginUpdateLog{};
    PluginTextureUpdateMetal update;
    update.textureID = id;
    m_Device->IssuePluginTextureUpdate(&RecordPluginUpdate, update);
    EXPECT_TRUE(s_PluginUpdate.events.empty());
}

// Debug labels: " MSAA" on multisampled textures, " resolved" after that
// label on their resolve textures, and a depth surface's stencil texture
// labelled like its depth texture.
TEST_F(GfxDeviceMetalEntryTest, LabelsNameTheMultisampledAndResolveTextures)
{
    ASSERT_NE(MakeDevice(), nullptr);
    // Without depth resolve, the depth and stencil resolve textures expected in the four-sample
    // row could not be relied on, so the test stops here.
    ASSERT_TRUE(GetGraphicsCapsMetal().hasDepthResolve);
    // A null resolved label means that the surface has no resolve texture at all, which is what
    // one sample gives.
    struct Case
    {
        int samples;
        const char* label;
        const char* resolved;
    } cases[] = {{1, "Target", nullptr}, {4, "Target MSAA", "Target MSAA resolved"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.samples);
        RenderSurfaceHandle color =
            m_Device->CreateRenderColorSurface(TextureID(75), 16, 8, c.samples, 1, 0, kTexDim2D, 0);
        RenderSurfaceHandle depth =
            m_Device->CreateRenderDepthSurface(TextureID(76), 16, 8, c.samples, 1, 2, kTexDim2D, 0);
        ASSERT_TRUE(color.IsValid());
        ASSERT_TRUE(depth.IsValid());
        auto* metalColor = static_cast<RenderSurfaceMetal*>(color.object);
        auto* metalDepth = static_cast<RenderSurfaceMetalDepth*>(depth.object);
        ASSERT_NE(metalColor->mainTexture, nullptr);
        ASSERT_NE(metalDepth->StencilTexture(), nullptr);
        // Resolve textures must exist exactly when there is more than one sample. Asserting that
        // here keeps the label checks below from following a null pointer.
        ASSERT_EQ(metalColor->ResolveTexture() != nullptr, c.resolved != nullptr);
        ASSERT_EQ(metalDepth->depthResolveTexture != nullptr, c.resolved != nullptr);
        ASSERT_EQ(metalDepth->stencilResolveTexture != nullptr, c.resolved != nullptr);

        m_Device->SetRenderSurfaceName(color.object, "Target");
        m_Device->SetRenderSurfaceName(depth.object, "Target");
        EXPECT_EQ(metalColor->mainTexture->GetLabel(), c.label);
        EXPECT_EQ(metalDepth->mainTexture->GetLabel(), c.label);
        EXPECT_EQ(metalDepth->StencilTexture()->GetLabel(), c.label);
        if (c.resolved != nullptr)
        {
            EXPECT_EQ(metalColor->ResolveTexture()->GetLabel(), c.resolved);
            EXPECT_EQ(metalDepth->depthResolveTexture->GetLabel(), c.resolved);
            EXPECT_EQ(metalDepth->stencilResolveTexture->GetLabel(), c.resolved);
        }

        // The texture's name reaches the same two textures through the id.
        m_Device->SetTextureName(TextureID(75), "Glow");
        EXPECT_EQ(metalColor->mainTexture->GetLabel(), c.samples > 1 ? "Glow MSAA" : "Glow");
        if (c.resolved != nullptr)
        {
            EXPECT_EQ(metalColor->ResolveTexture()->GetLabel(), "Glow MSAA resolved");
        }
        // Frees ids 75 and 76 so that the next row can create its surfaces under them.
        m_Device->DestroyRenderSurface(color);
        m_Device->DestroyRenderSurface(depth);
    }
}

// What the device still holds goes with it: a display texture in a
// back-buffer record, and an uploaded texture nobody deleted.
TEST_F(GfxDeviceMetalCoreTest, TexturesTheDeviceStillHoldsAreReleasedWithIt)
{
    ASSERT_NE(MakeDevice(), nullptr);
    mtl::Ref<mtl::TextureDescriptor> descriptor = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
    descriptor->width = descriptor->height = 4;
    mtl::Ref<mtl::Texture> texture = DorodGetMetalDevice()->NewTexture(descriptor.Get());
    ASSERT_TRUE(texture);
    RenderSurfaceMetal* color = static_cast<RenderSurfaceMetal*>(m_Device->GetBackBufferColorSurface());
    ASSERT_NE(color, nullptr);
    // mainTexture is a plain pointer that owns a reference without taking one, so the retain is
    // done by hand. Without it, destroying the device would release the test's own reference.
    texture->Retain();
    color->mainTexture = texture.Get();
    EXPECT_EQ(texture->RetainCount(), 2);
    const uint8_t pixels[16] = {};
    m_Device->UploadTexture2D(TextureID(61), kTexDim2D, pixels, sizeof pixels, 2, 2,
                              GetGraphicsFormat(kTexFormatRGBA32, false), 1, 0, 0);
    // The record holds one reference and this variable the other, hence the count of 2. Keeping
    // one lets the count be read after the device is gone.
    const mtl::Ref<mtl::Texture> uploaded = GetMetalTexture(TextureID(61));
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->RetainCount(), 2);
    DestroyDevice();
    EXPECT_EQ(texture->RetainCount(), 1);
    EXPECT_EQ(uploaded->RetainCount(), 1);
    // The table must be empty, so the upload to id 61 was dropped although DeleteTexture was never
    // called for it.
    EXPECT_EQ(GetMetalTextureRecordCount(), 0u);
}
} // namespace
