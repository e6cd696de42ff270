// GL buffers of the OpenGL ES back end on Mesa: the wrapper's buffer calls,
// pooled data buffers with their flight tracking and collection, device
// buffers and uniform-buffer blocks.
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/BuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferGLES.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// GL keeps error flags until they are read, and one call of glGetError returns and clears only one
// of them, so it is called until nothing is left. SetUp needs this because TearDown expects a
// clear error state and would otherwise blame the test for errors raised during initialisation.
void DrainBuffersTestErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// The bytes of a GL buffer, read back through a read-only mapping.
std::vector<uint8_t> ReadBuffersTestBytes(uint32_t name, size_t size)
{
    // The fill value survives when the mapping fails, so a failed read shows up as a mismatch
    // against the zeros or patterns the tests expect and cannot pass as real contents.
    std::vector<uint8_t> bytes(size, 0xCD);
    // The wrapper's mirror believes in the copy-read binding: it is put back.
    GLint previous = 0;
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &previous);
    // These are direct GL calls that go around the wrapper, so a read-back in the middle of a test
    // adds nothing to the counts of a counting function table and is not seen by a recording one.
    glBindBuffer(GL_COPY_READ_BUFFER, name);
    const void* mapped = glMapBufferRange(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), GL_MAP_READ_BIT);
    if (mapped != nullptr)
    {
        std::memcpy(bytes.data(), mapped, size);
        glUnmapBuffer(GL_COPY_READ_BUFFER);
    }
    glBindBuffer(GL_COPY_READ_BUFFER, static_cast<GLuint>(previous));
    return bytes;
}

// A wrapper on the fixture's context at ES 3.1 with the first reset done;
// the buffer manager is destroyed after each test.
class BuffersGLESTest : public GLESTestContext
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here; without the check the wrapper would be initialised on a context
        // that may not exist.
        GLESTestContext::SetUp();
        if (HasFatalFailure())
            return;
        // The capability record is global and some tests edit it, for example by clearing the
        // compute shader bit. The copy taken here is written back in TearDown, so such edits do
        // not reach the next test.
        m_SavedCaps = GetGraphicsCaps();
        // The level goes in as a variable and is compared again after Init, so a test stops here
        // if Init settled on another level than ES 3.1.
        int level = kContextLevelES31;
        api.Init(m_Context, level);
        ASSERT_EQ(level, kContextLevelES31);
        // This is the table as Init filled it. Tests build their counting, gated or recording
        // tables from it, and TearDown puts it back.
        m_Loaded = api.gl;
        api.ResetState(Defaults());
        DrainBuffersTestErrors();
    }
    void TearDown() override
    {
        if (m_Context != nullptr)
        {
            // The real entry points must return before the manager is destroyed, because
            // destroying it may call GL and the counting or recording objects of the test body no
            // longer exist at this point. The error check comes last so that it also covers the
            // deletions.
            api.SetFunctionTable(m_Loaded);
            BufferManagerGLES::Destroy();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        GetGraphicsCaps() = m_SavedCaps;
        GLESTestContext::TearDown();
    }
    ContextDefaultsGLES Defaults() const
    {
        return {{0, api.GetCurrentContextId()}, {0, api.GetCurrentContextId()}};
    }
    // Steps frames until the current one is frame.
    void StepToFrame(uint32_t frame)
    {
        // Frames only go forward: a target at or below the current frame does nothing. Each frame
        // in between is really advanced, so the collections and completions due on the way happen
        // too, which the collection test relies on.
        BufferManagerGLES& manager = BufferManagerGLES::Get();
        while (manager.GetCurrentFrame() < frame)
            manager.AdvanceFrame();
    }

    CallWrapperGLES api;
    FunctionTableGLES m_Loaded;
    GraphicsCaps m_SavedCaps;
};

// The frame-step fallback: the fence entry points are gone.
class BuffersGLESNoFenceTest : public BuffersGLESTest
{
protected:
    // The base SetUp must run first because it fills m_Loaded, from which the faulty table is
    // made. The three entry points are removed before the test body asks for the manager, which
    // then reports that it does not use fences.
    void SetUp() override
    {
        BuffersGLESTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Fault = new FaultFunctionTableGLES(m_Loaded);
        m_Fault->Remove(kGLESSlot_glFenceSync);
        m_Fault->Remove(kGLESSlot_glClientWaitSync);
        m_Fault->Remove(kGLESSlot_glDeleteSync);
        api.SetFunctionTable(m_Fault->Table());
    }
    // The base TearDown goes first: it puts m_Loaded back and destroys the manager while m_Fault
    // still exists. When SetUp returned early m_Fault is still null, and deleting null does
    // nothing.
    void TearDown() override
    {
        BuffersGLESTest::TearDown();
        delete m_Fault;
    }
    FaultFunctionTableGLES* m_Fault = nullptr;
};

TEST_F(BuffersGLESTest, AcquireReusesAPooledBufferOnlyOfItsUsageAndNotTooLarge)
{
    // The rows below that expect 64 bytes depend on this minimum, so a changed constant stops the
    // test here with a clear cause.
    ASSERT_EQ(BufferManagerGLES::GetMinimumBufferSize(), 64u);
    struct Case
    {
        int pooledUsage;
        uint64_t pooledSize; // 0: nothing pooled
        int usage;
        uint64_t request;
        bool reused;
        uint64_t size;
    };
    // A pooled buffer may be up to half as large again as the request: 100 accepts 150 but not
    // 200. A request of 10 would stop at 15, yet it is raised to 64 first, so the pooled 64-byte
    // buffer fits. Usage 9 follows neither rule and needs an exact match.
    const Case cases[] = {
        {1, 140, 1, 100, true, 140},   // within one and a half times
        {1, 200, 1, 100, false, 100},  // too large: a new exact one
        {1, 150, 1, 100, true, 150},   // the limit itself
        {0, 0, 8, 10, false, 64},      // the minimum size
        {8, 64, 8, 10, true, 64},      // the minimum beats 15
        {9, 101, 9, 100, false, 100},  // compute sizes are exact
        {9, 100, 9, 100, true, 100},
        {9, 0, 9, 10, false, 10},      // and never raised to the minimum
        {4, 140, 1, 100, false, 100},  // pools are per usage
        {1, 90, 1, 100, false, 100},   // smaller ones are never taken
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "usage " << c.usage << " request " << c.request << " pooled "
                                        << c.pooledSize);
        // The manager is fetched anew for each case because the previous case ended by destroying
        // it.
        BufferManagerGLES& manager = BufferManagerGLES::Get();
        DataBufferGLES* pooled = nullptr;
        if (c.pooledSize != 0)
        {
            pooled = manager.Acquire(c.pooledSize, c.pooledUsage, false);
            ASSERT_EQ(pooled->GetSize(), c.pooledSize);
            // The buffer was never marked as used, so releasing it puts it straight into the pool
            // of its usage and not among the pending ones. The count below confirms that there is
            // something to reuse.
            pooled->Release();
            ASSERT_EQ(manager.GetPooledCount(c.pooledUsage), 1u);
        }
        DataBufferGLES* taken = manager.Acquire(c.request, c.usage, false);
        ASSERT_NE(taken, nullptr);
        // With nothing pooled, pooled is null, and taken was just checked not to be null, so the
        // comparison gives false as those rows expect.
        EXPECT_EQ(taken == pooled, c.reused);
        EXPECT_EQ(taken->GetSize(), c.size);
        EXPECT_EQ(taken->GetUsage(), c.usage);
        EXPECT_EQ(taken->GetGLUsage(), GetDataBufferGLUsageGLES(c.usage));
        taken->Release();
        // Destroying the manager empties its pools; otherwise a buffer left by one row could
        // satisfy the request of a later one.
        BufferManagerGLES::Destroy();
    }
}

TEST_F(BuffersGLESTest, AReusedBufferAskedCleanIsZeroed)
{
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    DataBufferGLES* buffer = manager.Acquire(16, kDataBufferCompute, false);
    const std::vector<uint8_t> ones(16, 0x11);
    // The bytes are made non-zero first, so the zeros read at the end can only come from the clean
    // request.
    buffer->Upload(0, 16, ones.data());
    buffer->Release();
    DataBufferGLES* again = manager.Acquire(16, kDataBufferCompute, true);
    // This has to be the same buffer for the test to mean anything: a newly made one could be zero
    // without any clearing of old contents.
    ASSERT_EQ(again, buffer);
    EXPECT_EQ(ReadBuffersTestBytes(again->GetName(), 16), std::vector<uint8_t>(16, 0));
    again->Release();
}

// glClientWaitSync answers "not yet" while the gate is shut.
bool s_BuffersTestFenceGateOpen = true;
// The entries of a function table are plain function pointers, so the lambdas put into it cannot
// capture anything. The table they pass calls on to, and the gate above, therefore live at
// namespace scope and are set by each test before it installs its table.
FunctionTableGLES s_BuffersTestForward;

TEST_F(BuffersGLESTest, AnInFlightBufferIsNotReusedUntilItsFenceSignals)
{
    s_BuffersTestForward = m_Loaded;
    // The gate is shut before the table is installed, so no fence can be seen as signalled before
    // the test opens it, however fast the GPU is.
    s_BuffersTestFenceGateOpen = false;
    FunctionTableGLES gated = m_Loaded;
    gated.glClientWaitSync = [](GLsync sync, GLbitfield flags, GLuint64 timeout) -> GLenum {
        if (!s_BuffersTestFenceGateOpen)
            return GL_TIMEOUT_EXPIRED;
        return s_BuffersTestForward.glClientWaitSync(sync, flags, timeout);
    };
    api.SetFunctionTable(gated);

    BufferManagerGLES& manager = BufferManagerGLES::Get();
    ASSERT_TRUE(manager.UsesFences());
    DataBufferGLES* buffer = manager.Acquire(256, kDataBufferDynamicVertex, false);
    buffer->Upload(0, 256, std::vector<uint8_t>(256, 7).data());
    // Marking ties the buffer to the current frame. It counts as in flight until that frame is
    // known to be completed, which is why the release below makes it pending instead of pooled.
    buffer->MarkUsed();
    const uint32_t used = manager.GetCurrentFrame();
    EXPECT_TRUE(buffer->IsInFlight());
    buffer->Release();
    EXPECT_EQ(manager.GetPendingCount(), 1u);

    // Each step leaves one fence behind, and with the gate shut none of them can be retired. After
    // five steps there are five fences, the completed frame is still 0 and the buffer is still
    // pending.
    for (int i = 0; i < 5; ++i)
        manager.AdvanceFrame();
    EXPECT_EQ(manager.GetCompletedFrame(), 0u);
    EXPECT_EQ(manager.GetFenceCount(), 5u);
    EXPECT_EQ(manager.GetPendingCount(), 1u);
    DataBufferGLES* other = manager.Acquire(256, kDataBufferDynamicVertex, false);
    EXPECT_NE(other, buffer) << "a buffer the GPU may read was handed out";
    // This second buffer was not marked as used, so it goes directly to the pool, where it
    // competes with the first one further down.
    other->Release();

    s_BuffersTestFenceGateOpen = true;
    // glFinish waits for the GPU, so the five real fences have signalled by the next step and the
    // result does not depend on timing.
    glFinish();
    manager.AdvanceFrame();
    // Every fence older than the new one signalled; the newest frame they
    // name is the completed one.
    EXPECT_EQ(manager.GetCompletedFrame(), used + 4);
    EXPECT_EQ(manager.GetFenceCount(), 1u);
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    DataBufferGLES* reused = manager.Acquire(256, kDataBufferDynamicVertex, false);
    // Both buffers are now in the pool with the same usage and size, so the test accepts either
    // and does not fix the order in which the pool is searched.
    EXPECT_TRUE(reused == buffer || reused == other);
    reused->Release();
}

TEST_F(BuffersGLESNoFenceTest, WithoutFenceSyncABufferLeavesFlightFourFramesLater)
{
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    ASSERT_FALSE(manager.UsesFences());
    // The completed frame trails the current one by four here: 4 gives 0, and a buffer used in
    // frame 7 is free once the current frame reaches 11.
    EXPECT_EQ(manager.GetCurrentFrame(), 4u);
    EXPECT_EQ(manager.GetCompletedFrame(), 0u);
    StepToFrame(7);
    DataBufferGLES* buffer = manager.Acquire(100, kDataBufferStreamIndex, false);
    buffer->MarkUsed();
    buffer->Release();
    int frames = 0;
    // The limit of 20 turns a buffer that stays pending into a failed expectation instead of an
    // endless loop.
    while (manager.GetPendingCount() != 0 && frames < 20)
    {
        manager.AdvanceFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(manager.GetCompletedFrame(), 7u);
    EXPECT_EQ(manager.GetPooledCount(kDataBufferStreamIndex), 1u);
    EXPECT_EQ(manager.GetFenceCount(), 0u);
}

TEST_F(BuffersGLESTest, ForgettingTheContextFreesEveryBufferWithoutGL)
{
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    // One buffer is released while in flight and the other while idle, so the manager is asked to
    // forget buffers that reached it by both routes. Both are requested clean, which gives them GL
    // storage, so there are real names to look for afterwards.
    DataBufferGLES* pending = manager.Acquire(64, kDataBufferUniform, true);
    pending->MarkUsed();
    pending->Release();
    DataBufferGLES* pooled = manager.Acquire(64, kDataBufferStaticVertex, true);
    pooled->Release();
    manager.AdvanceFrame();
    // The names are read before Forget, since the objects behind both pointers are freed by it.
    const uint32_t names[2] = {pending->GetName(), pooled->GetName()};
    CountingFunctionTableGLES counting(m_Loaded);
    api.SetFunctionTable(counting.Table());
    BufferManagerGLES::Forget();
    // Not a single GL call may be made, as the context is taken to be gone and its names may no
    // longer mean anything.
    EXPECT_EQ(counting.Total(), 0u);
    EXPECT_EQ(BufferManagerGLES::GetIfExists(), nullptr);
    // The context lives on here: its buffers are still there to delete.
    EXPECT_TRUE(glIsBuffer(names[0]) && glIsBuffer(names[1]));
    // Forget gave up the names without deleting them, so the test must delete them itself in the
    // context that is still current.
    glDeleteBuffers(2, names);
}

TEST(BuffersGLESCollectionRule, LargerBuffersAreCollectedSooner)
{
    struct Case
    {
        uint32_t age;
        uint64_t size;
        bool collected;
    };
    // Age plus one frame per 6,000 bytes, at most 50, reaching 59.
    const Case cases[] = {
        {9, 300000, true},  {8, 300000, false}, {9, 10000000, true}, {58, 6000, true},   {57, 6000, false},
        {57, 12000, true},  {56, 12000, false}, {59, 0, true},       {58, 64, false},    {0, 0, false},
        {0xFFFFFFF0u, 0, true},
    };
    // For 300,000 bytes the size adds 50, so age 9 reaches 59 and age 8 stops at 58. Ten million
    // bytes add no more than 50 either, 6,000 add 1, 12,000 add 2, and 64 bytes add nothing, which
    // leaves age 58 one short.
    for (const Case& c : cases)
        EXPECT_EQ(IsDataBufferCollectableGLES(c.age, c.size), c.collected) << c.age << " frames, " << c.size << " bytes";
}

TEST_F(BuffersGLESNoFenceTest, CollectionOnEveryTenthFrameDeletesIdleBuffersByAgeAndSize)
{
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    StepToFrame(11);
    DataBufferGLES* large = manager.Acquire(300000, kDataBufferStaticVertex, false);
    // Acquire alone gives no storage when it is not asked for a clean buffer. Allocating makes
    // this a real GL buffer, so the later glIsBuffer checks have something to detect.
    large->Allocate(300000, nullptr);
    large->MarkUsed();
    uint32_t largeName = large->GetName();
    large->Release();
    StepToFrame(12);
    // Being used in frame 12, this buffer is 48 frames old at the collection of frame 60, which
    // with 1 for its size makes 49, and 58 frames old at frame 70, which makes exactly 59.
    DataBufferGLES* small = manager.Acquire(6000, kDataBufferStaticIndex, false);
    small->Allocate(6000, nullptr);
    small->MarkUsed();
    const uint32_t smallName = small->GetName();
    small->Release();

    // By now the fallback has completed frame 15, so the buffer used in frame 11 has moved from
    // pending to its pool. It is collected on the next step, where age 9 and the 50 for its size
    // reach the limit.
    StepToFrame(19);
    EXPECT_EQ(manager.GetPooledCount(kDataBufferStaticVertex), 1u);
    StepToFrame(20); // the large one is 9 frames idle
    EXPECT_EQ(manager.GetPooledCount(kDataBufferStaticVertex), 0u);
    EXPECT_FALSE(glIsBuffer(largeName));
    EXPECT_EQ(manager.GetPooledCount(kDataBufferStaticIndex), 1u);
    StepToFrame(69); // 57 idle frames, and no collection between 60 and 70
    EXPECT_EQ(manager.GetPooledCount(kDataBufferStaticIndex), 1u);
    EXPECT_TRUE(glIsBuffer(smallName));
    StepToFrame(70); // 58
    EXPECT_EQ(manager.GetPooledCount(kDataBufferStaticIndex), 0u);
    EXPECT_FALSE(glIsBuffer(smallName));
    (void)largeName;
}

TEST_F(BuffersGLESTest, DataBufferWritesMapsAndCopies)
{
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    CountingFunctionTableGLES counting(m_Loaded);
    api.SetFunctionTable(counting.Table());
    std::vector<uint8_t> bytes(128);
    // Each byte holds its own index, so a wrong offset in an upload, copy or mapping shows up
    // directly in the values read back.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);

    // A whole write of an unallocated buffer allocates with the data.
    DataBufferGLES* a = manager.Acquire(128, kDataBufferDynamicVertex, false);
    EXPECT_FALSE(a->IsAllocated());
    a->Upload(0, 128, bytes.data());
    EXPECT_EQ(counting.Count(kGLESSlot_glBufferData), 1u);
    EXPECT_EQ(counting.Count(kGLESSlot_glBufferSubData), 0u);
    EXPECT_EQ(a->GetWriteFrame(), manager.GetCurrentFrame());
    EXPECT_EQ(ReadBuffersTestBytes(a->GetName(), 128), bytes);

    // A partial write of an unallocated one allocates first.
    DataBufferGLES* b = manager.Acquire(128, kDataBufferDynamicVertex, false);
    b->Upload(16, 4, bytes.data());
    EXPECT_EQ(counting.Count(kGLESSlot_glBufferData), 2u);
    EXPECT_EQ(counting.Count(kGLESSlot_glBufferSubData), 1u);
    // The upload put source bytes 0 to 3 at offset 16, so byte 17 holds source byte 1.
    EXPECT_EQ(ReadBuffersTestBytes(b->GetName(), 20)[17], 1u);
    EXPECT_EQ(ReadBuffersTestBytes(b->GetName(), 20)[15], 0u);

    // The arguments are source offset, destination offset and size: bytes 32 to 95 of a land at
    // the start of b.
    b->CopyFrom(*a, 32, 0, 64);
    std::vector<uint8_t> copied = ReadBuffersTestBytes(b->GetName(), 64);
    EXPECT_EQ(copied, std::vector<uint8_t>(bytes.begin() + 32, bytes.begin() + 96));

    // Mapping for reading only does not count as a write.
    manager.AdvanceFrame();
    // The frame was stepped just before, so this write frame is older than the current one.
    // Without the step, a read mapping that wrongly counted as a write would record the same
    // number and go unnoticed.
    const uint32_t written = b->GetWriteFrame();
    const uint8_t* mapped = static_cast<const uint8_t*>(b->Map(0, 8, GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    // Byte 1 of b came from byte 33 of a in the copy above.
    EXPECT_EQ(mapped[1], 33u);
    b->Unmap();
    EXPECT_EQ(b->GetWriteFrame(), written);
    uint8_t* writable = static_cast<uint8_t*>(b->Map(0, 8, GL_MAP_WRITE_BIT));
    ASSERT_NE(writable, nullptr);
    writable[0] = 0xEE;
    b->Unmap();
    EXPECT_EQ(b->GetWriteFrame(), manager.GetCurrentFrame());
    EXPECT_EQ(ReadBuffersTestBytes(b->GetName(), 1)[0], 0xEEu);

    // Ranges outside the buffer are refused with an error, without GL.
    LogCapture log;
    const uint32_t before = counting.Total();
    // This range ends at 120 + 16 = 136, past the 128 bytes. The mapping below is one byte too
    // long, and the copy after it would read up to 164 in its source.
    b->Upload(120, 16, bytes.data());
    EXPECT_EQ(b->Map(0, 129, GL_MAP_READ_BIT), nullptr);
    b->CopyFrom(*a, 100, 0, 64);
    // Offset plus size wraps round to 1 here, so a check that simply adds the two would accept the
    // range.
    b->Upload(~uint64_t{0}, 2, bytes.data());
    EXPECT_EQ(counting.Total(), before);
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_TRUE(log.Contains(LogType_Error, "outside the 128-byte buffer"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    a->Release();
    b->Release();
}

TEST_F(BuffersGLESTest, AnInvalidUsageIsReportedAndTakesDynamicDraw)
{
    LogCapture log;
    // The usages in use run from 0 to 11, so 12 is the first one past the end.
    DataBufferGLES* buffer = BufferManagerGLES::Get().Acquire(32, 12, false);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "ERROR: Invalid DataBufferGLES usage: 12"), 1u);
    EXPECT_EQ(buffer->GetGLUsage(), static_cast<uint32_t>(GL_DYNAMIC_DRAW));
    buffer->Upload(0, 32, std::vector<uint8_t>(32, 1).data());
    EXPECT_NE(buffer->GetName(), 0u);
    // It has no pool to go back to: it is deleted.
    const uint32_t name = buffer->GetName();
    buffer->Release();
    EXPECT_FALSE(glIsBuffer(name));
}

TEST(BuffersGLESTargetKinds, UsagesTakeTheirTargetKindByTheCapabilityRecord)
{
    // This test has no fixture to restore the global capabilities, so it does so itself. Its
    // checks are all non-fatal, so the restoring line at the end is reached even when a row fails.
    GraphicsCaps saved = GetGraphicsCaps();
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    struct Case
    {
        bool copyBuffers;
        bool ownTargets;
        int vertex;
        int index;
        int other;
    };
    const Case cases[] = {
        {true, false, kBufferTargetCopyWrite, kBufferTargetCopyWrite, kBufferTargetCopyWrite},
        {false, false, kBufferTargetArray, kBufferTargetElementArray, kBufferTargetArray},
        {true, true, kBufferTargetArray, kBufferTargetElementArray, kBufferTargetCopyWrite},
        {false, true, kBufferTargetArray, kBufferTargetElementArray, kBufferTargetArray},
    };
    for (const Case& c : cases)
    {
        gles.bufferCopyKind = c.copyBuffers ? kBufferTargetCopyWrite : kBufferTargetArray;
        gles.hasMaliWorkaround = c.ownTargets;
        for (int usage = 0; usage <= 11; ++usage)
        {
            // Usages 0 to 2 follow the vertex column and 4 to 6 the index column. Usage 3, the
            // GPU-written vertex buffer, belongs with 7 to 11 in the last column, so it can take
            // the copy-write target while the other vertex usages take the array target.
            const int expected = usage <= 2 ? c.vertex : usage >= 4 && usage <= 6 ? c.index : c.other;
            EXPECT_EQ(GetDataBufferTargetKindGLES(usage), expected)
                << "usage " << usage << " copy " << c.copyBuffers << " own " << c.ownTargets;
        }
    }
    GetGraphicsCaps() = saved;
}

// The GL calls of a buffer deletion, in order.
struct BuffersTestCall
{
    int slot;
    uint32_t target;
    uint32_t index;
    uint32_t name;
};
// The replaced entry points append here in call order. That order is what the deletion test
// examines: every unbinding has to come before the delete.
std::vector<BuffersTestCall> s_BuffersTestCalls;

TEST_F(BuffersGLESTest, DeleteBufferObjectUnbindsItEverywhereBeforeDeleting)
{
    s_BuffersTestForward = m_Loaded;
    s_BuffersTestCalls.clear();
    FunctionTableGLES recording = m_Loaded;
    recording.glBindBufferBase = [](GLenum target, GLuint index, GLuint name) {
        s_BuffersTestCalls.push_back({kGLESSlot_glBindBufferBase, target, index, name});
        s_BuffersTestForward.glBindBufferBase(target, index, name);
    };
    recording.glBindBuffer = [](GLenum target, GLuint name) {
        s_BuffersTestCalls.push_back({kGLESSlot_glBindBuffer, target, 0, name});
        s_BuffersTestForward.glBindBuffer(target, name);
    };
    recording.glDeleteBuffers = [](GLsizei count, const GLuint* names) {
        s_BuffersTestCalls.push_back({kGLESSlot_glDeleteBuffers, 0, 0, names[0]});
        s_BuffersTestForward.glDeleteBuffers(count, names);
    };
    api.SetFunctionTable(recording);

    uint32_t name = api.CreateBufferObject(kBufferTargetCopyWrite, 64, nullptr, GL_DYNAMIC_DRAW);
    ASSERT_NE(name, 0u);
    uint32_t other = api.CreateBufferObject(kBufferTargetCopyWrite, 64, nullptr, GL_DYNAMIC_DRAW);
    api.BindUniformBuffer(5, name);
    api.BindUniformBuffer(6, other);
    api.BindShaderStorageBuffer(2, name);
    api.BindIndexBuffer(name);
    // The creations and bindings above went through the same recording table, so they are dropped
    // to leave only what the deletion itself calls.
    s_BuffersTestCalls.clear();

    // DeleteBufferObject takes the name by reference and overwrites it with 0xFFFFFFFF, so the old
    // value is kept for the comparison below.
    const uint32_t deleted = name;
    api.DeleteBufferObject(name);
    EXPECT_EQ(name, 0xFFFFFFFFu);
    ASSERT_FALSE(s_BuffersTestCalls.empty());
    EXPECT_EQ(s_BuffersTestCalls.back().slot, kGLESSlot_glDeleteBuffers);
    EXPECT_EQ(s_BuffersTestCalls.back().name, deleted);
    // Looks for a recorded bind of name 0 to the given target and index, which is an unbinding.
    // Plain glBindBuffer calls are recorded with index 0.
    const auto called = [](int slot, uint32_t target, uint32_t index) {
        for (const BuffersTestCall& call : s_BuffersTestCalls)
            if (call.slot == slot && call.target == target && call.index == index && call.name == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(called(kGLESSlot_glBindBufferBase, GL_UNIFORM_BUFFER, 5));
    EXPECT_TRUE(called(kGLESSlot_glBindBufferBase, GL_SHADER_STORAGE_BUFFER, 2));
    EXPECT_TRUE(called(kGLESSlot_glBindBuffer, GL_ELEMENT_ARRAY_BUFFER, 0));
    EXPECT_FALSE(called(kGLESSlot_glBindBufferBase, GL_UNIFORM_BUFFER, 6)) << "a slot of another buffer";
    // The wrapper's record of bindings has to agree with GL: slot 5 is cleared, while slot 6 still
    // names the other buffer.
    EXPECT_EQ(api.m_State.uniformBuffers[6], other);
    EXPECT_EQ(api.m_State.uniformBuffers[5], 0u);

    // 0 and -1 are no buffers.
    s_BuffersTestCalls.clear();
    uint32_t none = 0;
    api.DeleteBufferObject(none);
    // The variable now holds 0xFFFFFFFF from the first deletion, so deleting through the same
    // variable twice makes no GL call.
    api.DeleteBufferObject(name);
    EXPECT_TRUE(s_BuffersTestCalls.empty());
    api.DeleteBufferObject(other);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BuffersGLESTest, AnAttributeReadingADeletedNameIsPointedAgainWhenTheNameReturns)
{
    CountingFunctionTableGLES counting(m_Loaded);
    api.SetFunctionTable(counting.Table());
    uint32_t first = api.CreateBufferObject(kBufferTargetArray, 64, nullptr, GL_STATIC_DRAW);
    api.EnableVertexAttribute(1, first, kVertexFormatFloat, 2, 8, 0);
    ASSERT_EQ(counting.Count(kGLESSlot_glVertexAttribPointer), 1u);
    const uint32_t deleted = first;
    api.DeleteBufferObject(first);
    // GL may hand the freed name out again (Mesa does not, so the name is
    // made a buffer again by binding it, as ES allows).
    uint32_t second = deleted;
    api.BufferData(second, kBufferTargetArray, 64, nullptr, GL_STATIC_DRAW);
    ASSERT_TRUE(glIsBuffer(second));
    // The arguments are exactly those of the first call. If the wrapper still remembered the
    // attribute as set up, it would skip the pointer call and the attribute would stay detached
    // from the new buffer; the count of 2 shows that the deletion made it forget.
    api.EnableVertexAttribute(1, second, kVertexFormatFloat, 2, 8, 0);
    EXPECT_EQ(counting.Count(kGLESSlot_glVertexAttribPointer), 2u);
    GLint binding = -1;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &binding);
    EXPECT_EQ(binding, static_cast<GLint>(second));
    api.DisableVertexAttribute(1);
    api.DeleteBufferObject(second);
}

TEST_F(BuffersGLESTest, TheWrapperRefusesSizesGLCannotTake)
{
    LogCapture log;
    CountingFunctionTableGLES counting(m_Loaded);
    api.SetFunctionTable(counting.Table());
    // GL takes sizes and offsets as signed integers. The largest unsigned value would turn into -1
    // there, so the wrapper refuses it and returns 0 as the name.
    EXPECT_EQ(api.CreateBufferObject(kBufferTargetArray, ~uint64_t{0}, nullptr, GL_STATIC_DRAW), 0u);
    uint32_t name = api.CreateBufferObject(kBufferTargetArray, 16, nullptr, GL_STATIC_DRAW);
    // Counting starts after the valid 16-byte buffer was made, so the two refused calls that
    // follow must leave the total unchanged. The three log entries include the refused creation
    // above.
    const uint32_t before = counting.Total();
    api.BufferSubData(name, kBufferTargetArray, uint64_t{1} << 63, 4, "abcd");
    EXPECT_EQ(api.MapBufferRange(name, kBufferTargetArray, 0, ~uint64_t{0}, GL_MAP_READ_BIT), nullptr);
    EXPECT_EQ(counting.Total(), before);
    EXPECT_EQ(log.Count(), 3u);
    api.DeleteBufferObject(name);
}

TEST(BuffersGLESUsage, TheDescriptionDecidesTheUsage)
{
    struct Case
    {
        uint32_t flags;
        uint32_t mode;
        int usage;
    };
    // Modes out of range fall back to dynamic: vertex mode 7 gives 1, and index mode 3 gives 5
    // because only vertex buffers have a GPU-written usage. With both flags and mode 1 the index
    // rule wins and gives 1 + 4 = 5. Without any flag the mode is ignored.
    const Case cases[] = {
        {kBufferTargetFlagVertexGLES, 0, 0},
        {kBufferTargetFlagVertexGLES, 2, 2},
        {kBufferTargetFlagVertexGLES, 3, 3},
        {kBufferTargetFlagVertexGLES, 7, 1},
        {kBufferTargetFlagIndexGLES, 0, 4},
        {kBufferTargetFlagIndexGLES, 2, 6},
        {kBufferTargetFlagIndexGLES, 3, 5},
        {kBufferTargetFlagVertexGLES | kBufferTargetFlagIndexGLES, 1, 5},
        {kBufferTargetFlagVertexGLES | kBufferTargetFlagRawGLES, 0, 9},
        {kBufferTargetFlagAppendGLES, 0, 9},
        {0, 2, 0},
    };
    for (const Case& c : cases)
    {
        BufferDescGLES desc;
        desc.targetFlags = c.flags;
        desc.usageMode = c.mode;
        EXPECT_EQ(GetBufferUsageGLES(desc), c.usage) << "flags " << c.flags << " mode " << c.mode;
    }
    // The engine's descriptions.
    GfxBufferDesc skin;
    skin.target = kGfxBufferTargetVertex;
    skin.mode = kGfxBufferModeDynamic;
    // The skinning flag outranks the dynamic mode: the result is usage 3 and not 1.
    skin.flags = kGfxBufferFlagSkinWritable;
    EXPECT_EQ(GetBufferUsageGLES(MakeBufferDescGLES(skin)), kDataBufferGPUWrittenVertex);
    GfxBufferDesc index;
    index.target = kGfxBufferTargetIndex;
    index.mode = kGfxBufferModeStreamOut;
    EXPECT_EQ(GetBufferUsageGLES(MakeBufferDescGLES(index)), kDataBufferStreamIndex);
}

struct BuffersTestRegistry : ComputeBufferRegistryGLES
{
    void RegisterComputeBuffer(uint32_t id, ComputeBufferRecordGLES* record) override
    {
        registered.push_back(id);
        last = record;
    }
    void UnregisterComputeBuffer(uint32_t id) override { unregistered.push_back(id); }
    // The record pointer is kept only to compare addresses. It is looked at after the buffer has
    // been destroyed, so it must not be dereferenced then.
    void ForgetCounterSlot(ComputeBufferRecordGLES* record) override { forgotten = record; }
    void DeleteBufferTexture(int32_t texture) override { deletedTexture = texture; }
    std::vector<uint32_t> registered, unregistered;
    ComputeBufferRecordGLES* last = nullptr;
    ComputeBufferRecordGLES* forgotten = nullptr;
    int32_t deletedTexture = 0;
};

TEST_F(BuffersGLESTest, DeviceBuffersHoldTheirDataAndCounter)
{
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    {
        BufferDescGLES desc;
        desc.size = bytes.size();
        desc.targetFlags = kBufferTargetFlagIndexGLES;
        BufferGLES index(desc, bytes.data());
        EXPECT_EQ(index.GetUsage(), kDataBufferStaticIndex);
        ASSERT_NE(index.GetDataBuffer(), nullptr);
        // The 12 bytes asked for are raised to the minimum, so only the first 12 are compared
        // below.
        EXPECT_EQ(index.GetDataBuffer()->GetSize(), 64u);
        EXPECT_EQ(index.GetCounterBuffer(), nullptr);
        EXPECT_EQ(ReadBuffersTestBytes(index.GetGLName(), bytes.size()), bytes);
        EXPECT_EQ(index.GetTarget(), kGfxBufferTargetIndex);
    }
    // The data buffer went back to the pool.
    EXPECT_EQ(BufferManagerGLES::Get().GetPooledCount(kDataBufferStaticIndex), 1u);

    // Bit 0x4000 of the shader capabilities decides whether compute buffers are set up at all, so
    // the rest of the test needs it to be set.
    ASSERT_NE(GetGraphicsCaps().shaderCaps & 0x4000u, 0u) << "Mesa's ES 3.1 has compute shaders";
    BuffersTestRegistry registry;
    {
        BufferDescGLES desc;
        desc.size = 40;
        desc.targetFlags = kBufferTargetFlagAppendGLES;
        desc.bufferId = 17;
        BufferGLES append(desc, nullptr, &registry);
        EXPECT_EQ(append.GetUsage(), kDataBufferCompute);
        ASSERT_NE(append.GetCounterBuffer(), nullptr);
        EXPECT_EQ(append.GetCounterBuffer()->GetSize(), 4u);
        // Compute storage keeps the exact size, 40 bytes here, where an index buffer would have
        // been given 64.
        EXPECT_EQ(append.GetDataBuffer()->GetSize(), 40u);
        // Compute storage starts zeroed.
        EXPECT_EQ(ReadBuffersTestBytes(append.GetGLName(), 40), std::vector<uint8_t>(40, 0));
        ASSERT_NE(append.GetComputeRecord(), nullptr);
        EXPECT_EQ(registry.registered, std::vector<uint32_t>{17});
        EXPECT_EQ(registry.last, append.GetComputeRecord());
        EXPECT_EQ(append.GetComputeRecord()->owner, &append);
        EXPECT_EQ(append.GetComputeRecord()->counterBinding, -1);
        // A texture other than 0 makes the destructor ask the registry to delete it, which is
        // checked after the scope closes.
        append.GetComputeRecord()->bufferTexture = 5;
        registry.last = append.GetComputeRecord();
    }
    EXPECT_EQ(registry.unregistered, std::vector<uint32_t>{17});
    EXPECT_EQ(registry.forgotten, registry.last);
    EXPECT_EQ(registry.deletedTexture, 5);

    // Without compute shaders a compute buffer gets nothing.
    GetGraphicsCaps().shaderCaps &= ~0x4000u;
    LogCapture log;
    BufferDescGLES desc;
    desc.size = 40;
    desc.targetFlags = kBufferTargetFlagStructuredGLES;
    BufferGLES none(desc, bytes.data(), &registry);
    EXPECT_EQ(none.GetDataBuffer(), nullptr);
    EXPECT_EQ(none.GetGLName(), 0u);
    EXPECT_TRUE(log.Contains(LogType_Error, "compute shaders"));
    // The one registration is that of buffer 17 from above: a compute buffer without storage is
    // not registered.
    EXPECT_EQ(registry.registered.size(), 1u);
}

TEST_F(BuffersGLESTest, EnsureDataBufferReplacesOnlyAnInFlightOrSmallerBuffer)
{
    BufferDescGLES desc;
    desc.size = 100;
    desc.targetFlags = kBufferTargetFlagVertexGLES;
    desc.usageMode = kBufferUsageModeDynamicGLES;
    BufferGLES buffer(desc, nullptr);
    DataBufferGLES* first = buffer.GetDataBuffer();
    buffer.EnsureDataBuffer(buffer.m_Data, 100, buffer.GetUsage());
    EXPECT_EQ(buffer.GetDataBuffer(), first);
    // Nothing about the size changes for the next call; only being in flight forces the
    // replacement. The old buffer then waits among the pending ones, which is also why it cannot
    // be handed straight back.
    first->MarkUsed();
    buffer.EnsureDataBuffer(buffer.m_Data, 100, buffer.GetUsage());
    EXPECT_NE(buffer.GetDataBuffer(), first) << "an in-flight buffer was kept for writing";
    EXPECT_EQ(BufferManagerGLES::Get().GetPendingCount(), 1u);
    DataBufferGLES* second = buffer.GetDataBuffer();
    // The current buffer is idle this time but holds 100 bytes, so the size alone makes it unfit
    // for 400.
    buffer.EnsureDataBuffer(buffer.m_Data, 400, buffer.GetUsage());
    EXPECT_NE(buffer.GetDataBuffer(), second);
    EXPECT_EQ(buffer.GetDataBuffer()->GetSize(), 400u);

    // GPU-written vertex buffers have storage at once.
    desc.usageMode = kBufferUsageModeGPUWrittenGLES;
    BufferGLES written(desc, nullptr);
    EXPECT_EQ(written.GetUsage(), kDataBufferGPUWrittenVertex);
    EXPECT_TRUE(written.GetDataBuffer()->IsAllocated());
    EXPECT_EQ(written.GetDataBuffer()->GetGLUsage(), static_cast<uint32_t>(GL_STATIC_COPY));
}

// ---- Uniform-buffer blocks ------------------------------------------------------

GLint BuffersTestUniformBinding(int slot)
{
    // Starts at -1, which no buffer name equals, so a failed query cannot look like a match. The
    // value comes from GL itself and not from the wrapper's own record.
    GLint name = -1;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, static_cast<GLuint>(slot), &name);
    return name;
}

TEST_F(BuffersGLESTest, ApplyUploadsChangesAndOrphansABufferTheGPUMayRead)
{
    CountingFunctionTableGLES counting(m_Loaded);
    api.SetFunctionTable(counting.Table());
    const float first[4] = {1, 2, 3, 4};
    const float second[4] = {5, 6, 7, 8};
    ConstantBufferSetGLES set;
    const int index = set.AddBlock(3, 16, first);
    ASSERT_EQ(index, 0);
    // A block is found by its id and size together, and the return value is its index. The second
    // argument is the uniform-buffer slot, 5 here, which is where the binding is looked up after
    // Apply.
    EXPECT_EQ(set.SetBinding(3, 5, 16), 0);
    EXPECT_EQ(set.SetBinding(3, 5, 32), -1) << "another size is another block";
    set.Apply(2, false);
    const uint32_t before = set.GetBlock(index).buffer->GetName();
    EXPECT_EQ(BuffersTestUniformBinding(5), static_cast<GLint>(before));
    EXPECT_FALSE(set.GetBlock(index).dirty);

    // Equal bytes change nothing: no upload.
    const uint32_t uploads = counting.Count(kGLESSlot_glBufferData) + counting.Count(kGLESSlot_glBufferSubData);
    // Offset 4 is where first[1] already sits, so both the partial and the whole update compare
    // equal and leave the block clean.
    set.UpdateBlock(index, 4, &first[1], 4);
    set.UpdateBlock(index, 0, first, 16);
    EXPECT_FALSE(set.GetBlock(index).dirty);
    set.Apply(2, false);
    EXPECT_EQ(counting.Count(kGLESSlot_glBufferData) + counting.Count(kGLESSlot_glBufferSubData), uploads);

    // A change to a buffer not in flight is written in place.
    set.UpdateBlock(index, 0, second, 4);
    EXPECT_TRUE(set.GetBlock(index).dirty);
    set.Apply(2, false);
    EXPECT_EQ(set.GetBlock(index).buffer->GetName(), before);

    // Once a draw used it, the next change goes to a fresh buffer.
    set.MarkUsed();
    // All 16 bytes change this time. The old buffer must keep 5, 2, 3, 4, the first block with
    // only its first float replaced, because a draw may still be reading it.
    set.UpdateBlock(index, 0, second, 16);
    set.Apply(2, false);
    const uint32_t after = set.GetBlock(index).buffer->GetName();
    EXPECT_NE(after, before);
    EXPECT_EQ(BuffersTestUniformBinding(5), static_cast<GLint>(after));
    std::vector<uint8_t> expectedOld(16), expectedNew(16);
    const float old[4] = {5, 2, 3, 4};
    std::memcpy(expectedOld.data(), old, 16);
    std::memcpy(expectedNew.data(), second, 16);
    EXPECT_EQ(ReadBuffersTestBytes(before, 16), expectedOld) << "the in-flight buffer was written";
    EXPECT_EQ(ReadBuffersTestBytes(after, 16), expectedNew);
    EXPECT_EQ(BufferManagerGLES::Get().GetPendingCount(), 1u);

    // Updates outside the block are refused; an unknown index does nothing.
    LogCapture log;
    // Bytes 12 to 19 would run past the 16-byte block, which is logged. The two calls with unknown
    // indices return silently, so the log holds one entry.
    set.UpdateBlock(index, 12, second, 8);
    set.UpdateBlock(7, 0, second, 4);
    set.UpdateBlock(-1, 0, second, 4);
    EXPECT_FALSE(set.GetBlock(index).dirty);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "outside the 16-byte block"));

    // Adding the same block again copies the data in and dirties it.
    EXPECT_EQ(set.AddBlock(3, 16, first), index);
    EXPECT_TRUE(set.GetBlock(index).dirty);
    EXPECT_EQ(set.AddBlock(70000, 16, nullptr), -1);
    EXPECT_EQ(set.GetBlockCount(), 1u);

    // Resetting takes away the slot but keeps the block and its data; Clear below is what removes
    // the blocks.
    set.ResetBindings();
    EXPECT_EQ(set.GetBlock(index).binding, -1);
    set.Clear();
    EXPECT_EQ(set.GetBlockCount(), 0u);
}

TEST_F(BuffersGLESTest, ApplyForAnEyeBindsThatEyesBlock)
{
    const uint32_t left[4] = {1, 1, 1, 1};
    const uint32_t right[4] = {2, 2, 2, 2};
    ConstantBufferSetGLES set;
    set.AddBlock(10, 16, left);
    set.AddBlock(11, 16, right);
    // Blocks get their indices in the order they are added: left is 0, right 1, combined 2 and
    // shared 3. The checks below use 0 and 1 directly.
    const int combined = set.AddBlock(12, 16, nullptr);
    const int shared = set.AddBlock(13, 16, nullptr);
    set.SetBinding(12, 1, 16);
    set.SetBinding(13, 2, 16);
    LogCapture log;
    // Block 99 does not exist, so the link is refused with one log entry, and the proper link
    // follows.
    set.LinkEyeBlocks(10, 11, 99, 16);
    EXPECT_EQ(log.Count(), 1u);
    set.LinkEyeBlocks(10, 11, 12, 16);

    // The first argument chooses the eye: 0 is left, 1 is right, and 2 takes the combined block
    // itself. With true, only the eye's blocks are applied. The left and right blocks have no slot
    // of their own and appear in slot 1, which belongs to the combined block.
    set.Apply(1, true);
    const uint32_t rightName = set.GetBlock(1).buffer->GetName();
    EXPECT_EQ(BuffersTestUniformBinding(1), static_cast<GLint>(rightName));
    // The shared block was passed over.
    EXPECT_EQ(BuffersTestUniformBinding(2), 0);
    EXPECT_TRUE(set.GetBlock(shared).dirty);
    // With false the unlinked blocks are applied as well, so the shared block, still dirty from
    // being passed over, now gets its buffer and appears in slot 2.
    set.Apply(0, false);
    EXPECT_EQ(BuffersTestUniformBinding(1), static_cast<GLint>(set.GetBlock(0).buffer->GetName()));
    EXPECT_EQ(BuffersTestUniformBinding(2), static_cast<GLint>(set.GetBlock(shared).buffer->GetName()));
    set.Apply(2, false);
    EXPECT_EQ(BuffersTestUniformBinding(1), static_cast<GLint>(set.GetBlock(combined).buffer->GetName()));
    std::vector<uint8_t> expected(16);
    std::memcpy(expected.data(), right, 16);
    // Applying the left and combined blocks afterwards must not have touched the right eye's
    // buffer, which still holds its own data.
    EXPECT_EQ(ReadBuffersTestBytes(rightName, 16), expected);
}
} // namespace
