/*
 * Exercises the Metal layer and its shell on a simulated device, checking bytes, reference counts
 * and counters after the CPU or the GPU thread has acted. Most tests encode work into a command
 * buffer, commit it, wait for its completion and then read textures or buffers directly. The
 * profile, the counts of refused calls and hazards, and the GPU hold are shared by the whole
 * layer, so the fixture sets a profile up before a test and resets the layer after it. Refusals
 * are checked through the count of rejected calls, which the tests expect to start at zero and to
 * grow by one per refused call.
 */
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Gives a test a device and a queue, and checks at its end that the number of logged hazards is
// the one the test announced. An unexpected hazard therefore fails a test that checks nothing
// about hazards itself.
class MetalLayerTest : public ::testing::Test
{
protected:
    // The profile has to be in place before the device is asked for: without a profile that has a
    // device, CreateSystemDefaultDevice returns nothing and the queue line would go through an
    // empty reference.
    void SetUp() override
    {
        mtl::MetalProfile profile;
        profile.hasDevice = true;
        profile.featureSets = mtl::FeatureSetsOfFamily(3);
        mtl::SetMetalProfile(profile);
        m_Device = mtl::CreateSystemDefaultDevice();
        m_Queue = m_Device->NewCommandQueue();
    }
    // The order matters. A test may end with the GPU still held, so the hold is lifted before the
    // wait for idle. The hazard count is read after that wait, so hazards from late work are
    // included, and before the reset, which ends what the test has set up.
    void TearDown() override
    {
        mtl::HoldGpu(false);
        mtl::WaitUntilGpuIdle();
        EXPECT_EQ(mtl::GetHazardCount(), m_ExpectedHazards) << "the layer logged a hazard";
        mtl::ResetMetalLayerForTests();
        DorodResetMetalShellForTests();
    }

    // Returns an empty reference when the device refuses the descriptor, which the tests of
    // refused sizes rely on. A cube keeps arrayLength at 1 and still has 6 slices; an array
    // texture passes its slice count.
    mtl::Ref<mtl::Texture> MakeTexture(mtl::PixelFormat format, uint32_t w, uint32_t h, uint32_t levels,
                                       mtl::TextureType type = mtl::kTextureType2D, uint32_t arrayLength = 1)
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
        d->pixelFormat = format;
        d->width = w;
        d->height = h;
        d->mipmapLevelCount = levels;
        d->textureType = type;
        d->arrayLength = arrayLength;
        return m_Device->NewTexture(d.Get());
    }

    // Declared first, so it is built before SetUp runs and destroyed after the queue and the
    // device references. Command buffers and encoders that a test gets as plain pointers stay
    // alive in it unless the test opens a pool of its own.
    mtl::AutoreleasePool m_Pool;
    mtl::Ref<mtl::Device> m_Device;
    mtl::Ref<mtl::CommandQueue> m_Queue;
    // The number of hazards the test causes on purpose. TearDown compares it with the layer's
    // count, so a test that provokes some must set it before it ends.
    uint64_t m_ExpectedHazards = 0;
};

// Undoes the profile that SetUp installed, which leaves the layer in its default state. The
// shell's bundle and device are then null, because both depend on the profile having a device.
TEST_F(MetalLayerTest, NoDeviceByDefaultAndTheBundleFollowsTheProfile)
{
    mtl::ResetMetalLayerForTests();
    EXPECT_FALSE(mtl::CreateSystemDefaultDevice());
    EXPECT_EQ(DorodGetMetalBundle(), nullptr);
    EXPECT_EQ(DorodGetMetalDevice(), nullptr);
}

// The lookup of an unknown name gives null without being counted as a refused call; creating an
// object through the wrong class is counted. That is why the count at the end is 1 and not 2.
TEST_F(MetalLayerTest, BundleAnswersTheSixteenDescriptorClassesAndNilOtherwise)
{
    const mtl::Bundle* bundle = DorodGetMetalBundle();
    ASSERT_NE(bundle, nullptr);
    const char* names[] = {"MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor",
                           "MTLComputePipelineDescriptor", "MTLRenderPipelineColorAttachmentDescriptor",
                           "MTLRenderPassDescriptor", "MTLRenderPassAttachmentDescriptor",
                           "MTLRenderPassColorAttachmentDescriptor", "MTLRenderPassDepthAttachmentDescriptor",
                           "MTLRenderPassStencilAttachmentDescriptor", "MTLSamplerDescriptor", "MTLVertexDescriptor",
                           "MTLVertexAttributeDescriptor", "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor",
                           "MTLCompileOptions"};
    for (const char* name : names)
    {
        const mtl::Class* cls = bundle->ClassNamed(name);
        ASSERT_NE(cls, nullptr) << name;
        // Comparing the name of the created object, and not just the class pointer, catches a
        // table entry that pairs a name with the wrong factory.
        EXPECT_STREQ(cls->NewObject()->ClassName(), name);
    }
    EXPECT_EQ(bundle->ClassNamed("MTLNoSuchDescriptor"), nullptr);
    // A typed instance of the wrong class is refused.
    LogCapture log;
    EXPECT_FALSE(mtl::New<mtl::SamplerDescriptor>(bundle->ClassNamed("MTLTextureDescriptor")));
    EXPECT_EQ(mtl::GetRejectedCallCount(), 1u);
}

// Covers two things: the count that a pool holds on an object, and what happens when pools are
// popped in the wrong order.
TEST_F(MetalLayerTest, AutoreleasedObjectsLiveUntilTheirPoolPopsAndOutOfOrderPopsAreReported)
{
    mtl::Ref<mtl::Texture> kept;
    {
        mtl::AutoreleasePool inner;
        mtl::CommandBuffer* commandBuffer = m_Queue->GetCommandBuffer();
        // The pool holds the one reference. A caller that needs the command buffer after the pool
        // has popped must take a reference of its own.
        EXPECT_EQ(commandBuffer->RetainCount(), 1);
        kept = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 1);
        // Adds a second reference that belongs to the inner pool. The count is 2 inside the block,
        // and 1 after the pool pops, which is the reference held by kept.
        kept.Autoreleased();
        EXPECT_EQ(kept->RetainCount(), 2);
    }
    EXPECT_EQ(kept->RetainCount(), 1);

    LogCapture log;
    // The token equals the depth with the new pool counted in. If outer is 2, the next push makes
    // the depth 3, and popping outer removes both pools and leaves 1. The wrong order is reported
    // once, but the pool left open is popped too, so the depth stays consistent.
    const uint32_t outer = mtl::AutoreleasePoolPush();
    mtl::AutoreleasePoolPush();
    mtl::AutoreleasePoolPop(outer);
    EXPECT_EQ(mtl::GetRejectedCallCount(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "pools pushed later were not popped first"));
    EXPECT_EQ(mtl::AutoreleasePoolDepth(), outer - 1);
}

TEST_F(MetalLayerTest, TextureRegionsRoundTripThroughLevelsSlicesAndViews)
{
    // The levels of an 8 x 8 texture are 8, 4, 2 and 1 texels wide, so level 2 is 2 x 2 texels of
    // 4 bytes, 16 bytes in a slice.
    mtl::Ref<mtl::Texture> cube = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 8, 8, 4, mtl::kTextureTypeCube);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->SliceCount(), 6u);
    EXPECT_EQ(cube->LevelByteSize(2), 2u * 2 * 4);
    uint8_t texels[2 * 2 * 4];
    for (uint32_t i = 0; i < sizeof texels; ++i)
        texels[i] = static_cast<uint8_t>(i + 1);
    // The texels hold 1 to 16, none of them zero, so they differ from the zeros of a new texture.
    // The row pitch is 8 bytes: 2 texels of 4 bytes.
    cube->ReplaceRegion(mtl::Region::Make2D(0, 0, 2, 2), 2, 5, texels, 8, 0);

    // A view of levels 1.. and slices 4..5 sees the same bytes at level 1, slice 1.
    mtl::Ref<mtl::Texture> view = cube->NewTextureView(mtl::kPixelFormatRGBA8Unorm_sRGB, mtl::kTextureType2DArray,
                                                       {1, 3}, {4, 2});
    ASSERT_TRUE(view);
    uint8_t back[sizeof texels] = {};
    // The view's ranges are a first index and a count, and its own indices are relative to them:
    // level 1 + 1 = 2 and slice 4 + 1 = 5 of the cube. The sRGB format of the view changes no
    // bytes here, as the read returns them unconverted.
    view->GetBytes(back, 8, 0, mtl::Region::Make2D(0, 0, 2, 2), 1, 1);
    EXPECT_EQ(std::memcmp(back, texels, sizeof texels), 0);

    // One texel in the middle of a 4 x 4 level, with a padded row pitch.
    mtl::Ref<mtl::Texture> plain = MakeTexture(mtl::kPixelFormatR8Unorm, 4, 4, 1);
    const uint8_t one[1] = {0x7f};
    // A region one row high reads just its single byte from the source, so a pitch of 16 is
    // accepted although the array holds one byte. The texel lands at row 1 x 4 + column 2 = byte
    // 6.
    plain->ReplaceRegion(mtl::Region::Make2D(2, 1, 1, 1), 0, one, 16);
    EXPECT_EQ(plain->LevelBytes(0, 0)[1 * 4 + 2], 0x7f);
}

// Counts the refusals in two steps: two region writes, then three textures or views that are not
// created. A refused creation gives an empty reference.
TEST_F(MetalLayerTest, RefusedTextureAccessIsLoggedAndChangesNothing)
{
    LogCapture log;
    mtl::Ref<mtl::Texture> texture = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 1);
    const uint8_t bytes[64] = {1};
    // The region starts at 2 and is 4 wide and high, so it would reach 6 in a texture of 4.
    texture->ReplaceRegion(mtl::Region::Make2D(2, 2, 4, 4), 0, bytes, 16);
    // From here on the CPU may not write the texture: the next region lies fully inside it and is
    // refused all the same.
    texture->SetFramebufferOnly(true);
    texture->ReplaceRegion(mtl::Region::Make2D(0, 0, 4, 4), 0, bytes, 16);
    EXPECT_EQ(mtl::GetRejectedCallCount(), 2u);
    EXPECT_EQ(texture->LevelBytes(0, 0)[0], 0);
    // Views of ranges outside the texture and mip chains too long are refused.
    EXPECT_FALSE(texture->NewTextureView(mtl::kPixelFormatRGBA8Unorm, mtl::kTextureType2D, {0, 2}, {0, 1}));
    // A 4 x 4 texture has at most 3 levels (4, 2, 1), so a fourth is refused.
    EXPECT_FALSE(MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 4));
    // 16384 x 16384 RGBA32Float is 4 GiB: refused, not allocated.
    EXPECT_FALSE(MakeTexture(mtl::kPixelFormatRGBA32Float, 16384, 16384, 1));
    EXPECT_EQ(mtl::GetRejectedCallCount(), 5u);
}

// Nothing moves while the work is encoded; the GPU's run of the command
// buffer moves it, in encoding order.
TEST_F(MetalLayerTest, LoadActionClearsBlitsAndMipGenerationMoveBytesWhenTheGpuRunsThem)
{
    // Two refusals are provoked on the way, a second open encoder and a copy beyond the end of a
    // buffer, and the valid work around them must still run.
    mtl::Ref<mtl::Texture> target = MakeTexture(mtl::kPixelFormatBGRA8Unorm, 4, 4, 3);
    mtl::Ref<mtl::RenderPassDescriptor> pass = mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
    pass->ColorAttachment(0)->texture = target;
    pass->ColorAttachment(0)->loadAction = mtl::kLoadActionClear;
    pass->ColorAttachment(0)->clearColor = {1.0, 0.5, 0.0, 1.0};
    mtl::CommandBuffer* commandBuffer = m_Queue->GetCommandBuffer();
    mtl::RenderCommandEncoder* encoder = commandBuffer->GetRenderCommandEncoder(pass.Get());
    ASSERT_NE(encoder, nullptr);
    // The pointer is taken before the commit and read again after the completion, so it shows the
    // same storage before and after the GPU's clear.
    const uint8_t* texel = target->LevelBytes(0, 0);
    EXPECT_EQ(texel[1], 0) << "cleared before the GPU ran the pass";
    // A second encoder while one is open is refused.
    LogCapture log;
    EXPECT_EQ(commandBuffer->GetBlitCommandEncoder(), nullptr);
    // A command buffer has one open encoder at a time, so the pass has to end before the blit
    // encoder can be had.
    encoder->EndEncoding();

    // Level 0 rows alternate 0 and 200 in every component: the box filter
    // gives 100, and 100 again one level down.
    mtl::Ref<mtl::Texture> mipped = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 3);
    uint8_t level0[4 * 4 * 4];
    for (uint32_t y = 0; y < 4; ++y)
        std::memset(level0 + y * 16, y % 2 == 0 ? 0 : 200, 16);
    mipped->ReplaceRegion(mtl::Region::Make2D(0, 0, 4, 4), 0, level0, 16);
    mtl::Ref<mtl::Buffer> source = m_Device->NewBuffer(level0, sizeof level0, 0);
    mtl::Ref<mtl::Buffer> destination = m_Device->NewBuffer(16, 0);
    mtl::BlitCommandEncoder* blit = commandBuffer->GetBlitCommandEncoder();
    blit->GenerateMipmapsForTexture(mipped.Get());
    // Offset 16 is the start of row 1, whose 16 bytes are 200, so the last byte of the destination
    // becomes 200.
    blit->CopyFromBuffer(source.Get(), 16, destination.Get(), 0, 16);
    // 60 + 16 = 76 passes the end of the 64-byte source. The copy is refused, leaves the
    // destination to the copy before it and is not among the recorded calls, so CountCalls finds
    // 1.
    blit->CopyFromBuffer(source.Get(), 60, destination.Get(), 0, 16);
    blit->EndEncoding();
    EXPECT_EQ(mipped->LevelBytes(1, 0)[0], 0);
    EXPECT_EQ(static_cast<const uint8_t*>(destination->Contents())[15], 0);
    // Resources count as in use from the moment they are encoded, before the commit. The source of
    // a copy is in use but not written, and that difference decides which CPU accesses conflict
    // with it.
    EXPECT_TRUE(destination->IsWrittenByGpu() && source->IsInUseByGpu() && !source->IsWrittenByGpu());
    commandBuffer->Commit();
    commandBuffer->WaitUntilCompleted();
    // Completion ends the use, for resources that were read and for those that were written.
    EXPECT_FALSE(destination->IsInUseByGpu() || source->IsInUseByGpu() || target->IsInUseByGpu());
    // B, G, R, A for a BGRA target.
    EXPECT_EQ(texel[0], 0);
    // 0.5 x 255 = 127.5, which is rounded up to 128.
    EXPECT_EQ(texel[1], 128);
    EXPECT_EQ(texel[2], 255);
    EXPECT_EQ(texel[3], 255);
    EXPECT_EQ(mipped->LevelBytes(1, 0)[0], 100);
    EXPECT_EQ(mipped->LevelBytes(2, 0)[3], 100);
    EXPECT_EQ(static_cast<const uint8_t*>(destination->Contents())[15], 200);
    EXPECT_EQ(mtl::GetRejectedCallCount(), 2u);
    EXPECT_EQ(blit->CountCalls("copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:"), 1u);
    EXPECT_EQ(mtl::GetHazardCount(), 0u);
}

// The CPU touching bytes an unfinished command buffer still reads or
// writes: each case is logged as a hazard once, and the same access after
// the command buffer completed is none.
TEST_F(MetalLayerTest, CpuAccessToResourcesInUseByUnfinishedCommandBuffersIsAHazard)
{
    // One command buffer uses these in different ways: it reads sampled and staging, and writes
    // target and uploaded. Each case then touches one of the first three from the CPU.
    mtl::Ref<mtl::Texture> sampled = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 1);
    mtl::Ref<mtl::Texture> target = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 1);
    mtl::Ref<mtl::Texture> uploaded = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 1);
    mtl::Ref<mtl::Buffer> staging = m_Device->NewBuffer(64, 0);
    const uint8_t texels[64] = {7};
    // One CPU access to try. The functions capture the textures and the buffer by reference, so
    // they act on the same objects in both runs of a case.
    struct Case
    {
        const char* what;
        std::function<void()> touch;
    } cases[] = {
        // A region update of a texture that an in-flight frame samples.
        {"replaceRegion", [&] { sampled->ReplaceRegion(mtl::Region::Make2D(0, 0, 4, 4), 0, texels, 16); }},
        // A readback that does not wait for the pass rendering into it.
        {"getBytes", [&] {
             uint8_t out[64];
             target->GetBytes(out, 16, mtl::Region::Make2D(0, 0, 4, 4), 0);
         }},
        // A staging slice written again before its copy ran.
        {"staging", [&] { std::memset(staging->Contents(), 9, 64); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first run touches the resource while the work is pending and the second after its
        // completion, so the same access is shown both as a hazard and as none.
        for (bool waited : {false, true})
        {
            const uint64_t before = mtl::GetHazardCount();
            // Puts the 1s back after a run that wrote 9s. The command buffer of the preceding run
            // has completed, so this write is not a hazard itself.
            std::memset(staging->Contents(), 1, 64);
            mtl::AutoreleasePool pool;
            mtl::CommandBuffer* commandBuffer = m_Queue->GetCommandBuffer();
            mtl::Ref<mtl::RenderPassDescriptor> pass =
                mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
            pass->ColorAttachment(0)->texture = target;
            pass->ColorAttachment(0)->loadAction = mtl::kLoadActionClear;
            mtl::RenderCommandEncoder* render = commandBuffer->GetRenderCommandEncoder(pass.Get());
            // Binding the texture is enough to make it count as in use by the command buffer; no
            // draw follows.
            render->SetFragmentTexture(sampled.Get(), 0);
            render->EndEncoding();
            mtl::BlitCommandEncoder* blit = commandBuffer->GetBlitCommandEncoder();
            blit->CopyFromBufferToTexture(staging.Get(), 0, 16, 0, {4, 4, 1}, uploaded.Get(), 0, 0, {0, 0, 0});
            blit->EndEncoding();
            // Held before the commit, or the GPU thread could finish the work before the touch and
            // the in-flight run would find no hazard on some runs.
            mtl::HoldGpu(true);
            commandBuffer->Commit();
            // Opened after the encoding and the commit, so its count covers what the touch causes.
            LogCapture log;
            if (waited)
            {
                // Runs the pending work although the GPU is still held, so the wait returns at
                // once. In the last run of the staging case the copy therefore takes the 1s before
                // the 9s are written, which is what uploaded is checked for below.
                mtl::CompleteAllCommandBuffers();
                commandBuffer->WaitUntilCompleted();
            }
            c.touch();
            // The in-flight run still has its work pending. The counts are read after it has
            // completed, so a hazard found at the touch or as late as the completion is included.
            mtl::HoldGpu(false);
            commandBuffer->WaitUntilCompleted();
            EXPECT_EQ(mtl::GetHazardCount() - before, waited ? 0u : 1u) << (waited ? "after the wait" : "in flight");
            EXPECT_EQ(log.Count(), waited ? 0u : 1u);
        }
    }
    // The copy ran when the GPU ran it: with the bytes of that moment.
    EXPECT_EQ(uploaded->LevelBytes(0, 0)[0], 1);
    // Three cases, each with one run in flight, make 3; the runs that waited add none.
    m_ExpectedHazards = 3;
}

// Copies a 2 x 2 block into the second slice of an array and back out with a tighter row pitch,
// then checks that rows, slice and padding are kept apart.
TEST_F(MetalLayerTest, BufferTextureCopiesMoveRowsBothWays)
{
    mtl::Ref<mtl::Texture> texture = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 1, mtl::kTextureType2DArray, 2);
    // Two rows of 2 texels with a 12-byte row pitch.
    uint8_t rows[24];
    for (uint32_t i = 0; i < sizeof rows; ++i)
        rows[i] = static_cast<uint8_t>(i + 1);
    mtl::Ref<mtl::Buffer> source = m_Device->NewBuffer(rows, sizeof rows, 0);
    mtl::Ref<mtl::Buffer> back = m_Device->NewBuffer(16, 0);
    mtl::CommandBuffer* commandBuffer = m_Queue->GetCommandBuffer();
    mtl::BlitCommandEncoder* blit = commandBuffer->GetBlitCommandEncoder();
    // Of the 12 bytes of a source row, 8 are texels and 4 are padding. Row 0 takes the values 1 to
    // 8, row 1 starts at byte 12 with the value 13, and 9 to 12 are not copied.
    blit->CopyFromBufferToTexture(source.Get(), 0, 12, 0, {2, 2, 1}, texture.Get(), 1, 0, {1, 2, 0});
    // Reads the block that the copy before it writes, which works because the GPU runs the copies
    // in encoding order. With a pitch of 8 the rows are adjacent: bytes 0 to 7 hold 1 to 8, bytes
    // 8 to 15 hold 13 to 20.
    blit->CopyFromTextureToBuffer(texture.Get(), 1, 0, {1, 2, 0}, {2, 2, 1}, back.Get(), 0, 8, 0);
    LogCapture log;
    blit->CopyFromTextureToBuffer(texture.Get(), 1, 0, {1, 2, 0}, {2, 2, 1}, back.Get(), 4, 8, 0);
    blit->EndEncoding();
    EXPECT_EQ(mtl::GetRejectedCallCount(), 1u) << "16 bytes at offset 4 leave the buffer";
    commandBuffer->Commit();
    commandBuffer->WaitUntilCompleted();
    // Texel (1, 2) of slice 1 starts at row 2 x 16 bytes + 4.
    EXPECT_EQ(texture->LevelBytes(0, 1)[2 * 16 + 4], 1);
    EXPECT_EQ(texture->LevelBytes(0, 1)[3 * 16 + 4], 13);
    EXPECT_EQ(texture->LevelBytes(0, 0)[2 * 16 + 4], 0);
    const uint8_t* b = static_cast<const uint8_t*>(back->Contents());
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[7], 8);
    EXPECT_EQ(b[8], 13);
    EXPECT_EQ(b[15], 20);
}

// Tries values on both sides of a limit. Of the seven calls two are accepted, and the five refused
// ones are counted and not recorded.
TEST_F(MetalLayerTest, EncodersRefuseWhatMetalWouldRefuse)
{
    mtl::Ref<mtl::Texture> target = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 16, 8, 1);
    mtl::Ref<mtl::RenderPassDescriptor> pass = mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
    pass->ColorAttachment(0)->texture = target;
    mtl::Ref<mtl::Buffer> buffer = m_Device->NewBuffer(64, 0);
    mtl::CommandBuffer* commandBuffer = m_Queue->GetCommandBuffer();
    mtl::RenderCommandEncoder* encoder = commandBuffer->GetRenderCommandEncoder(pass.Get());
    LogCapture log;
    encoder->SetScissorRect({0, 0, 16, 8});
    // 8 + 9 = 17 is one pixel beyond the target's width of 16, while the rectangle of exactly 16 x
    // 8 before it is accepted.
    encoder->SetScissorRect({8, 0, 9, 8});
    // An offset equal to the buffer's length of 64 is still accepted, and 30 is the last valid
    // index. The next two calls go one past each of these limits.
    encoder->SetVertexBuffer(buffer.Get(), 64, 30);
    encoder->SetVertexBuffer(buffer.Get(), 65, 0);
    encoder->SetVertexBuffer(buffer.Get(), 0, 31);
    encoder->SetFragmentTexture(target.Get(), 31);
    encoder->SetFragmentSamplerState(nullptr, 16);
    EXPECT_EQ(mtl::GetRejectedCallCount(), 5u);
    EXPECT_EQ(encoder->CountCalls("setScissorRect:"), 1u);
    EXPECT_EQ(encoder->CountCalls("setVertexBuffer:offset:atIndex:"), 1u);
    encoder->EndEncoding();
}

TEST_F(MetalLayerTest, HeldGpuCompletesInCommitOrderWhenTold)
{
    mtl::HoldGpu(true);
    std::vector<int> order;
    // Completed handlers can run on a thread other than the test's, so the vector they append to
    // needs a lock.
    std::mutex orderMutex;
    mtl::Ref<mtl::CommandBuffer> buffers[3];
    for (int i = 0; i < 3; ++i)
    {
        buffers[i] = m_Queue->GetCommandBuffer();
        // Enqueued in the order 0, 1, 2, which does not decide the order of completion: that
        // follows the commits, 1, 0, 2.
        buffers[i]->Enqueue();
        buffers[i]->AddCompletedHandler([&, i](mtl::CommandBuffer*) {
            std::lock_guard<std::mutex> lock(orderMutex);
            order.push_back(i);
        });
    }
    // Committed out of creation order: completion follows the commits.
    buffers[1]->Commit();
    buffers[0]->Commit();
    buffers[2]->Commit();
    EXPECT_EQ(buffers[0]->Status(), mtl::kCommandBufferStatusScheduled);
    EXPECT_EQ(mtl::PendingCommandBufferCount(), 3u);
    // Completes exactly one command buffer while the hold stays on: buffer 1, the first committed.
    // Buffer 0 must still be waiting afterwards.
    ASSERT_TRUE(mtl::CompleteNextCommandBuffer());
    EXPECT_EQ(buffers[1]->Status(), mtl::kCommandBufferStatusCompleted);
    EXPECT_EQ(buffers[0]->Status(), mtl::kCommandBufferStatusScheduled);

    // waitUntilCompleted blocks until another thread lets the GPU go on.
    std::atomic<bool> waited{false};
    // The result is the same whichever thread comes first: if the completion overtakes the wait,
    // the wait finds the buffer completed and returns. The join makes sure that waited has been
    // set before it is read, and that the thread is done with the locals it captured.
    std::thread waiter([&] {
        buffers[2]->WaitUntilCompleted();
        waited = true;
    });
    mtl::CompleteAllCommandBuffers();
    waiter.join();
    EXPECT_TRUE(waited);
    // With nothing pending the call reports false and does not block.
    EXPECT_FALSE(mtl::CompleteNextCommandBuffer());
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
}

TEST_F(MetalLayerTest, StoppingTheGpuThreadCompletesWhatIsPendingAndTheNextCommitStartsItAgain)
{
    // Held, the GPU keeps its thread and its work.
    mtl::HoldGpu(true);
    mtl::Ref<mtl::CommandBuffer> held = m_Queue->GetCommandBuffer();
    held->Commit();
    // Returns without running the held work, so the command buffer stays scheduled. It completes
    // once the hold is lifted.
    mtl::StopGpuThread();
    EXPECT_EQ(held->Status(), mtl::kCommandBufferStatusScheduled);
    mtl::HoldGpu(false);
    held->WaitUntilCompleted();

    // The hold keeps the commit pending until just before the stop. Whatever the GPU thread has
    // not run by then, StopGpuThread must finish before it returns, handlers included, as the
    // status and the counter are read without a wait.
    mtl::HoldGpu(true);
    std::atomic<int> completed{0};
    mtl::Ref<mtl::CommandBuffer> first = m_Queue->GetCommandBuffer();
    first->AddCompletedHandler([&](mtl::CommandBuffer*) { ++completed; });
    first->Commit();
    mtl::HoldGpu(false);
    mtl::StopGpuThread();
    EXPECT_EQ(first->Status(), mtl::kCommandBufferStatusCompleted);
    EXPECT_EQ(completed.load(), 1);
    EXPECT_EQ(mtl::PendingCommandBufferCount(), 0u);

    // Committed when there is no GPU thread, so it can complete only if the commit starts one
    // again.
    mtl::Ref<mtl::CommandBuffer> second = m_Queue->GetCommandBuffer();
    second->AddCompletedHandler([&](mtl::CommandBuffer*) { ++completed; });
    second->Commit();
    second->WaitUntilCompleted();
    EXPECT_EQ(completed.load(), 2);
    // Stopping twice, or with no thread, is harmless.
    mtl::StopGpuThread();
    mtl::StopGpuThread();
}

// A drawable's texture comes back for a later drawable once it is off screen
// and nothing else holds it; one still held, or made for other settings, is
// not handed out again.
TEST_F(MetalLayerTest, TheLayerDrawsIntoAGivenBackTextureOnceNothingElseHoldsIt)
{
    mtl::Ref<mtl::MetalLayer> layer = mtl::Ref<mtl::MetalLayer>::Adopt(new mtl::MetalLayer);
    layer->device = m_Device;
    layer->drawableWidth = 4;
    layer->drawableHeight = 2;
    // The test writes and reads the textures from the CPU, and a framebuffer-only texture refuses
    // region writes.
    layer->framebufferOnly = false;
    // Takes the next drawable, presents it and lets it go; its texture.
    auto presentNext = [&]() -> mtl::Texture* {
        mtl::AutoreleasePool pool;
        mtl::Drawable* drawable = layer->NextDrawable();
        if (drawable == nullptr)
            return nullptr;
        drawable->Present();
        return drawable->GetTexture();
    };
    mtl::Texture* first = presentNext();
    ASSERT_NE(first, nullptr);
    // A mark in the frame on screen (a new texture holds zeros).
    const uint8_t mark[4] = {1, 2, 3, 4};
    const mtl::Region corner = mtl::Region::Make2D(0, 0, 1, 1);
    // The mark shows later that reuse hands back the same storage and does not clear it.
    first->ReplaceRegion(corner, 0, mark, 4);
    // The first is on screen: the second is another texture.
    mtl::Texture* second = presentNext();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The first is free now and is drawn into again, with its bytes.
    mtl::Texture* again = presentNext();
    EXPECT_EQ(again, first);
    uint8_t seen[4] = {};
    again->GetBytes(seen, 4, corner, 0);
    EXPECT_EQ(std::memcmp(seen, mark, 4), 0);
    EXPECT_EQ(layer->PresentedCount(), 3u);

    // The second is off screen but held here: a third texture serves.
    mtl::Ref<mtl::Texture> kept(second);
    mtl::Texture* third = presentNext();
    EXPECT_NE(third, second);
    EXPECT_NE(third, first);
    // Now both the first and the second are free, the third being on screen. The second, which
    // left the screen earlier, is the one handed out.
    kept = nullptr;
    EXPECT_EQ(presentNext(), second);

    // A drawable let go without a present gives its texture back too (the
    // other free ones are held meanwhile).
    mtl::Ref<mtl::Texture> heldFirst(first), heldThird(third);
    mtl::Texture* unpresented = nullptr;
    {
        mtl::AutoreleasePool pool;
        mtl::Drawable* drawable = layer->NextDrawable();
        ASSERT_NE(drawable, nullptr);
        unpresented = drawable->GetTexture();
    }
    EXPECT_NE(unpresented, first);
    EXPECT_NE(unpresented, third);
    EXPECT_EQ(presentNext(), unpresented);

    // Other settings: a texture of the new size, however many are free.
    layer->drawableWidth = 8;
    // Keeps the drawable alive for the checks on its texture, where presentNext would have let it
    // go.
    mtl::AutoreleasePool pool;
    mtl::Drawable* wider = layer->NextDrawable();
    ASSERT_NE(wider, nullptr);
    EXPECT_EQ(wider->GetTexture()->Width(), 8u);
    EXPECT_EQ(wider->GetTexture()->Height(), 2u);
}

// Checks the results a caller has to tell apart: a library, a library with a warning, and no
// library at all.
TEST_F(MetalLayerTest, LibrariesCompileUnlessMarkedAndFindFunctionsByName)
{
    const std::string source = "#include <metal_stdlib>\nvertex float4 vert_main(uint id [[vertex_id]]) { return 0; }\n"
                               "fragment half4 frag_main() { return half4(1); }\n";
    mtl::Ref<mtl::Error> error;
    mtl::Ref<mtl::Library> library = m_Device->NewLibraryWithSource(source, nullptr, &error);
    ASSERT_TRUE(library);
    EXPECT_FALSE(error);
    mtl::Ref<mtl::Function> vertex = library->NewFunctionWithName("vert_main");
    mtl::Ref<mtl::Function> fragment = library->NewFunctionWithName("frag_main");
    ASSERT_TRUE(vertex && fragment);
    // The type follows from the vertex or fragment qualifier in the source text.
    EXPECT_EQ(vertex->GetFunctionType(), mtl::kFunctionTypeVertex);
    EXPECT_EQ(fragment->GetFunctionType(), mtl::kFunctionTypeFragment);
    // Names are matched whole: "main" is part of both function names and still finds neither.
    EXPECT_FALSE(library->NewFunctionWithName("main"));

    // The marker works from inside a comment of the shader source, so it can be added to otherwise
    // valid code to make the compile fail.
    EXPECT_FALSE(m_Device->NewLibraryWithSource(source + "// " + mtl::kCompileErrorMarker, nullptr, &error));
    EXPECT_TRUE(error);
    // A warning fills the error and still returns a library. Callers must judge success by the
    // library, not by the error being empty.
    EXPECT_TRUE(m_Device->NewLibraryWithSource(source + "// " + mtl::kCompileWarningMarker, nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->LocalizedFailureReason().find("warning"), std::string::npos);
    EXPECT_FALSE(m_Device->NewLibraryWithSource("", nullptr, &error));
}

// The shell's present runs the display records' present and counts it; a
// held frame runs nothing and counts nothing. Drawables come only from the
// records: a source no record claims (or no record hook at all) gets none.
TEST_F(MetalLayerTest, ThePresentRunsTheDisplaysPresentUnlessHeldAndDrawablesComeOnlyFromTheRecords)
{
    DorodInitMainScreenRendering();
    ASSERT_NE(DorodGetMetalCommandQueue(), nullptr);
    EXPECT_NE(DorodGetMetalCommandQueue(), DorodGetMetalDrawableCommandQueue());
    // Static because the hooks are plain function pointers, and lambdas that capture nothing
    // cannot reach locals. Statics outlive a run of the test, hence the reset on the next line.
    static int s_Presents = 0, s_Starts = 0, s_Ends = 0;
    s_Presents = s_Starts = s_Ends = 0;
    // The hooks are handed over by address, so the table must live as long as it is registered.
    static const MetalDisplayFrameHooks kHooks = {[] { ++s_Starts; }, [] { ++s_Presents; }, [] { ++s_Ends; }};
    SetMetalDisplayFrameHooks(&kHooks);
    // The held present neither runs the hook nor raises the count; the same call after the release
    // does both.
    DorodSetPresentsHeld(true);
    DorodPresentFrame(DorodFrameStats());
    DorodSetPresentsHeld(false);
    EXPECT_EQ(s_Presents, 0);
    EXPECT_EQ(DorodMetalPresentCount(), 0u);
    DorodPresentFrame(DorodFrameStats());
    DorodEndFrameRendering();
    DorodStartFrameRendering();
    EXPECT_EQ(s_Presents, 1);
    EXPECT_EQ(s_Ends, 1);
    EXPECT_EQ(s_Starts, 1);
    EXPECT_EQ(DorodMetalPresentCount(), 1u);
    // Without hooks a present still returns normally, and the hook's count stays at 1.
    SetMetalDisplayFrameHooks(nullptr);
    DorodPresentFrame(DorodFrameStats());
    EXPECT_EQ(s_Presents, 1);

    // Nothing takes the main layer's drawable behind the records' back.
    int source = 0;
    SetMetalDrawableSourceHook(nullptr);
    EXPECT_EQ(DorodTakeDrawableForSource(&source), nullptr);
    // The address of this variable serves as the key of the source that the hook claims, and its
    // value is the texture given out. It is static so that the captureless hook can reach it.
    static mtl::Texture* s_Given = nullptr;
    mtl::Ref<mtl::MetalLayer> layer = mtl::Ref<mtl::MetalLayer>::Adopt(new mtl::MetalLayer);
    layer->device = DorodGetMetalDevice();
    layer->pixelFormat = mtl::kPixelFormatBGRA8Unorm;
    layer->drawableWidth = 4;
    layer->drawableHeight = 4;
    // This reference keeps the drawable, and with it the texture that s_Given points to without
    // owning it, alive while the hook can hand it out.
    mtl::Ref<mtl::Drawable> drawable = layer->NextDrawable();
    s_Given = drawable->GetTexture();
    SetMetalDrawableSourceHook([](void* from, mtl::Texture** texture) {
        if (from != &s_Given)
            return false;
        *texture = s_Given;
        return true;
    });
    EXPECT_EQ(DorodTakeDrawableForSource(&source), nullptr);
    EXPECT_EQ(DorodTakeDrawableForSource(&s_Given), s_Given);
    // The hook is removed before the pointer is cleared and the drawable goes, so nothing can ask
    // for the texture afterwards.
    SetMetalDrawableSourceHook(nullptr);
    s_Given = nullptr;
    mtl::CompleteAllCommandBuffers();
    // Handing out a drawable's texture is not a present: the layer's count stays at 0.
    EXPECT_EQ(layer->PresentedCount(), 0u);
}

// The one draw the layer rasterises is a textured copy over a full quad:
// a 2 x 1 source (0 and 200 grey) drawn over 4 x 1 pixels samples at
// s = -0.25, 0.25, 0.75, 1.25 texels: linear filtering clamped to the edge
// gives 0, 50, 150, 200, nearest 0, 0, 200, 200. A fragment function that
// does more than sample is recorded only, an RGBA source reaches a BGRA
// target with its channels in place, and at the source's size linear
// filtering lands on texel centres and copies the texels.
TEST_F(MetalLayerTest, ATexturedCopyOverAQuadIsRasterisedNearestOrLinear)
{
    // A shader pair in which FILTER and SCALE are placeholders that each row replaces. The vertex
    // function passes x and y on as the position and z and w as the texture coordinate.
    const char* const kCopy =
        "struct In { float4 pos [[attribute(0)]]; };\n"
        "struct V { float4 pos [[position]]; float2 uv; };\n"
        "struct F { half4 color [[color(0)]]; };\n"
        "vertex V vcopy(In input [[stage_in]])\n"
        "{\n    V out;\n    out.pos = float4(input.pos.xy, 0.0, 1.0);\n    out.uv = input.pos.zw;\n    return out;\n}\n"
        "constexpr sampler s(address::clamp_to_edge, filter::FILTER);\n"
        "fragment F fcopy(V input [[stage_in]], texture2d<half> tex [[texture(0)]])\n"
        "{\n    F out;\n    out.color = tex.sample(s, input.uv)SCALE;\n    return out;\n}\n";
    // One draw and its expected result. The scale is text added after the sample call, and an
    // empty one leaves a pure copy. Only the first width entries of grey are read.
    struct Row
    {
        const char* filter;
        const char* scale;
        mtl::PixelFormat target;
        uint32_t width;
        uint8_t grey[4];
    } rows[] = {
        {"linear", "", mtl::kPixelFormatBGRA8Unorm, 4, {0, 50, 150, 200}},
        {"nearest", "", mtl::kPixelFormatBGRA8Unorm, 4, {0, 0, 200, 200}},
        {"linear", "", mtl::kPixelFormatRGBA8Unorm, 4, {0, 50, 150, 200}},
        {"linear", "", mtl::kPixelFormatBGRA8Unorm, 2, {0, 200}},
        {"linear", "", mtl::kPixelFormatRGBA8Unorm, 2, {0, 200}},
        // Not a copy: the target keeps its clear (7).
        {"linear", " * 0.5h", mtl::kPixelFormatBGRA8Unorm, 4, {7, 7, 7, 7}},
    };
    // Red carries the grey, green 10, blue 20, alpha 255.
    const uint8_t texels[8] = {0, 10, 20, 255, 200, 10, 20, 255};
    // Each vertex is x, y, u, v, in the order top left, bottom left, bottom right, top right. The
    // top edge (y = 1) has v = 0, so the image is upright. The indices make two triangles that
    // share the diagonal from vertex 0 to vertex 2.
    const float quad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.filter) + row.scale + " " + std::to_string(row.width));
        std::string source = kCopy;
        // The numbers 6 and 5 are the lengths of the two placeholder words, so each is replaced
        // exactly.
        source.replace(source.find("FILTER"), 6, row.filter);
        source.replace(source.find("SCALE"), 5, row.scale);
        mtl::Ref<mtl::Error> error;
        mtl::Ref<mtl::Library> library = m_Device->NewLibraryWithSource(source, nullptr, &error);
        ASSERT_TRUE(library);
        mtl::Ref<mtl::RenderPipelineDescriptor> d =
            mtl::Ref<mtl::RenderPipelineDescriptor>::Adopt(new mtl::RenderPipelineDescriptor);
        d->vertexFunction = library->NewFunctionWithName("vcopy");
        d->fragmentFunction = library->NewFunctionWithName("fcopy");
        d->vertexDescriptor = mtl::Ref<mtl::VertexDescriptor>::Adopt(new mtl::VertexDescriptor);
        d->vertexDescriptor->Attribute(0)->format = 31;
        // Four floats of 4 bytes to a vertex.
        d->vertexDescriptor->Layout(0)->stride = 16;
        d->ColorAttachment(0)->pixelFormat = row.target;
        mtl::Ref<mtl::RenderPipelineState> pipeline = m_Device->NewRenderPipelineState(d.Get(), &error);
        ASSERT_TRUE(pipeline);

        mtl::Ref<mtl::Texture> from = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 2, 1, 1);
        from->ReplaceRegion(mtl::Region::Make2D(0, 0, 2, 1), 0, texels, 8);
        mtl::Ref<mtl::Texture> to = MakeTexture(row.target, row.width, 1, 1);
        mtl::Ref<mtl::Buffer> vertices = m_Device->NewBuffer(quad, sizeof quad, 0);
        mtl::Ref<mtl::Buffer> indexBuffer = m_Device->NewBuffer(indices, sizeof indices, 0);
        mtl::Ref<mtl::RenderPassDescriptor> pass =
            mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
        pass->ColorAttachment(0)->texture = to;
        pass->ColorAttachment(0)->loadAction = mtl::kLoadActionClear;
        // 7 / 255 is stored as the byte 7, a value the source does not contain, so pixels the draw
        // has not touched can be told from copied ones.
        pass->ColorAttachment(0)->clearColor = mtl::ClearColor{7 / 255.0, 7 / 255.0, 7 / 255.0, 1};
        pass->ColorAttachment(0)->storeAction = mtl::kStoreActionStore;
        mtl::Ref<mtl::CommandBuffer> commandBuffer = m_Queue->GetCommandBuffer();
        mtl::RenderCommandEncoder* encoder = commandBuffer->GetRenderCommandEncoder(pass.Get());
        ASSERT_NE(encoder, nullptr);
        encoder->SetRenderPipelineState(pipeline.Get());
        encoder->SetVertexBuffer(vertices.Get(), 0, 0);
        encoder->SetFragmentTexture(from.Get(), 0);
        encoder->DrawIndexedPrimitives(mtl::kPrimitiveTypeTriangle, 6, mtl::kIndexTypeUInt16, indexBuffer.Get(), 0);
        encoder->EndEncoding();
        commandBuffer->Commit();
        commandBuffer->WaitUntilCompleted();

        const uint8_t* bytes = to->LevelBytes(0, 0);
        // Red, which carries the grey, is byte 2 of a BGRA texel and byte 0 of an RGBA one; blue
        // takes the other place and green is byte 1 in both.
        const bool bgra = row.target == mtl::kPixelFormatBGRA8Unorm;
        const bool copied = row.scale[0] == '\0';
        for (uint32_t x = 0; x < row.width; ++x)
        {
            SCOPED_TRACE(x);
            EXPECT_EQ(bytes[x * 4 + (bgra ? 2 : 0)], row.grey[x]);
            EXPECT_EQ(bytes[x * 4 + 1], copied ? 10 : 7);
            EXPECT_EQ(bytes[x * 4 + (bgra ? 0 : 2)], copied ? 20 : 7);
            // Holds for a copy and for a draw that is recorded only, since the source's alpha and
            // the clear's alpha are both 255.
            EXPECT_EQ(bytes[x * 4 + 3], 255);
        }
    }
}

// The number is major x 10000 + minor x 100 + patch: 10.3.1 gives 100000 + 300 + 1 = 100301. A
// missing third part counts as 0, so 9.0 gives 90000, and text without numbers gives 0.
TEST_F(MetalLayerTest, IOSVersionNumberReadsThreeNumbers)
{
    struct Case
    {
        const char* text;
        int number;
    } cases[] = {{"10.3.1", 100301}, {"8.1.0", 80100}, {"9.0", 90000}, {"junk", 0}};
    for (const Case& c : cases)
    {
        // Starts from the current profile, so the version is the one thing that changes between
        // cases.
        mtl::MetalProfile profile = mtl::GetMetalProfile();
        profile.iosVersion = c.text;
        mtl::SetMetalProfile(profile);
        // Resetting the shell after the profile is set makes sure that a number read for the case
        // before cannot answer for this one.
        DorodResetMetalShellForTests();
        EXPECT_EQ(DorodGetIOSVersionNumber(), c.number) << c.text;
    }
}
} // namespace
