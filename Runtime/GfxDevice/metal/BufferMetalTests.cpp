/*
 * Checks Metal buffers through the device that the fixture makes: dynamic slices that move while
 * the GPU may read them, static allocations, compute data behind its counter, waiting for a
 * writer, labels and vertex declarations. The buffer tests create through m_Device, look at the
 * BufferMetal behind the returned pointer and delete it at the end. Where the outcome depends on
 * GPU progress, the test sets the global frame number and completed frame itself before it writes.
 */
#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"

#include <cstring>
#include <vector>

namespace
{
class BufferMetalTest : public MetalDeviceTest
{
protected:
    // The base set-up has to run before MakeDevice. A failed ASSERT here makes gtest skip the test
    // body, so the tests can use m_Device without checking it.
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
    }
    static GfxBufferDesc Desc(size_t size, GfxBufferMode mode, GfxBufferTarget target = kGfxBufferTargetVertex)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.mode = mode;
        desc.target = target;
        return desc;
    }
    // Counts up from a reset, so the result does not depend on what earlier tests left in the
    // global counters. AtFrames(5, 4) means frame 5 is being recorded and the GPU has finished
    // frame 4.
    static void AtFrames(uint32_t frame, uint32_t completed)
    {
        ResetMetalFrameNumbers();
        for (uint32_t i = 0; i < frame; ++i)
            AdvanceMetalFrameNumber();
        StoreMetalCompletedFrame(completed);
    }
};

TEST_F(BufferMetalTest, AZeroSizeBufferPrintsOnceAndHoldsOneByte)
{
    GfxBuffer* buffer = m_Device->CreateBuffer(Desc(0, kGfxBufferModeImmutable));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(m_Console.Count("Metal: buffer with 0 size was requested\n"), 1u);
    const BufferMetal& metal = *static_cast<BufferMetal*>(buffer);
    ASSERT_TRUE(metal.GetAllocation().buffer);
    // One byte is allocated in place of none, so the buffer still has a Metal buffer behind it.
    EXPECT_EQ(metal.GetAllocation().size, 1u);
    EXPECT_FALSE(metal.IsDynamic());
    m_Device->DeleteBuffer(buffer);
}

TEST_F(BufferMetalTest, DynamicBuffersMoveToAFreshSliceOnlyWhileTheGpuMayReadThem)
{
    AtFrames(3, 0);
    GfxBuffer* buffer = m_Device->CreateBuffer(Desc(16, kGfxBufferModeDynamic));
    BufferMetal& metal = *static_cast<BufferMetal*>(buffer);
    const uint8_t all[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    m_Device->UpdateBuffer(buffer, all, sizeof all);
    // A copy, not a reference: GetAllocation() gives the new slice after a move, and the old
    // buffer and offset are needed for the comparison.
    const ScratchAllocation before = metal.GetAllocation();

    // Stamped with frame 3, which the GPU has not completed: a write moves.
    uint8_t* to = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 4, 4));
    ASSERT_NE(to, nullptr);
    // Two slices can lie in the same Metal buffer, so a change of either the buffer or the offset
    // counts as a move.
    EXPECT_FALSE(metal.GetAllocation().buffer == before.buffer && metal.GetAllocation().offset == before.offset);
    std::memset(to, 0xee, 4);
    m_Device->EndBufferWrite(buffer, 4);
    const uint8_t* now = metal.GetAllocation().Data();
    // The write covered bytes 4 to 7, so bytes 0 to 3 and 8 to 15 must have been carried over into
    // the new slice: 1, 4, 9 and 16 are the values at 0, 3, 8 and 15.
    EXPECT_EQ(now[0], 1);
    EXPECT_EQ(now[3], 4);
    EXPECT_EQ(now[4], 0xee);
    EXPECT_EQ(now[8], 9);
    EXPECT_EQ(now[15], 16);
    // The old slice still holds what the GPU reads.
    EXPECT_EQ(before.Data()[4], 5);

    // Once the GPU completed past the stamp, the slice is written in place.
    AtFrames(5, 4);
    const ScratchAllocation settled = metal.GetAllocation();
    // A write with offset 0 and size 0 still returns a pointer and still decides between moving
    // and staying, so the decision can be tested without changing bytes.
    ASSERT_NE(m_Device->BeginBufferWrite(buffer, 0, 0), nullptr);
    EXPECT_EQ(metal.GetAllocation().Data(), settled.Data());
    // A native-pointer query stamps it again, so the next write moves.
    EXPECT_EQ(m_Device->GetNativeVertexBufferPointer(buffer), metal.GetMetalBuffer());
    ASSERT_NE(m_Device->BeginBufferWrite(buffer, 0, 0), nullptr);
    EXPECT_NE(metal.GetAllocation().Data(), settled.Data());
    m_Device->DeleteBuffer(buffer);
}

TEST_F(BufferMetalTest, StaticBuffersKeepOneAllocationOfTheirSize)
{
    GfxBuffer* buffer = m_Device->CreateBuffer(Desc(100, kGfxBufferModeImmutable, kGfxBufferTargetIndex));
    BufferMetal& metal = *static_cast<BufferMetal*>(buffer);
    const uint8_t* first = metal.GetAllocation().Data();
    // Length() is that of the Metal buffer itself, so 100 shows that the static buffer is not a
    // slice of a larger one.
    EXPECT_EQ(metal.GetAllocation().buffer->Length(), 100u);
    m_Device->UpdateBuffer(buffer, std::vector<uint8_t>(100, 7).data(), 100);
    EXPECT_EQ(metal.GetAllocation().Data(), first);
    EXPECT_EQ(first[99], 7);
    EXPECT_EQ(metal.GetTargetBits(), kMetalBufferIndex);
    m_Device->DeleteBuffer(buffer);
}

TEST_F(BufferMetalTest, UpdatesAreBoundedByTheBufferAndSkipTheCounter)
{
    GfxBuffer* buffer = m_Device->CreateBuffer(Desc(8, kGfxBufferModeDynamic));
    const std::vector<uint8_t> big(64, 9);
    m_Device->UpdateBuffer(buffer, big.data(), big.size());
    // 64 bytes do not fit into 8. The update is dropped whole rather than cut to size: the first
    // byte is still 0, not 9.
    EXPECT_EQ(static_cast<BufferMetal*>(buffer)->GetData()[0], 0) << "a too large update is refused";
    // Offset 6 plus 4 bytes ends at 10, past the 8 bytes of the buffer.
    EXPECT_EQ(m_Device->BeginBufferWrite(buffer, 6, 4), nullptr);
    m_Device->DeleteBuffer(buffer);

    // A compute buffer of 12 bytes is 16 bytes of zeros; data goes after the
    // counter.
    BufferMetal* compute = m_Device->CreateBufferMetal(Desc(12, kGfxBufferModeImmutable, kGfxBufferTargetCompute),
                                                       kMetalBufferStructured | 0x20, 7, nullptr);
    ASSERT_NE(compute, nullptr);
    EXPECT_EQ(compute->GetAllocation().size, 16u);
    EXPECT_EQ(compute->GetDataOffset(), 4u);
    EXPECT_TRUE(compute->HasCounter());
    EXPECT_EQ(compute->GetDebugName(), "Compute_7");
    EXPECT_EQ(compute->GetMetalBuffer()->GetLabel(), "Compute_7");
    EXPECT_EQ(m_Device->FindComputeBuffer(7), compute);
    const std::vector<uint8_t> zeros(16, 0);
    EXPECT_EQ(std::memcmp(compute->GetAllocation().Data(), zeros.data(), 16), 0);
    const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Size 0 stands for all the data the buffer takes: the 12 bytes land at 4 to 15, behind the
    // counter.
    m_Device->UpdateBuffer(compute, data, 0);
    EXPECT_EQ(compute->GetAllocation().Data()[3], 0) << "the counter stays";
    EXPECT_EQ(compute->GetAllocation().Data()[4], 1);
    EXPECT_EQ(compute->GetAllocation().Data()[15], 12);
    m_Device->DeleteBuffer(compute);
    // Deleting the buffer must also take its id out of the lookup.
    EXPECT_EQ(m_Device->FindComputeBuffer(7), nullptr);

    // Initial data of a compute buffer starts after the counter as well.
    BufferMetal* seeded = m_Device->CreateBufferMetal(Desc(12, kGfxBufferModeImmutable, kGfxBufferTargetCompute),
                                                      kMetalBufferStructured, 8, data);
    ASSERT_NE(seeded, nullptr);
    EXPECT_EQ(seeded->GetAllocation().Data()[0], 0);
    EXPECT_EQ(seeded->GetAllocation().Data()[4], 1);
    EXPECT_EQ(seeded->GetAllocation().Data()[15], 12);
    m_Device->DeleteBuffer(seeded);
}

TEST_F(BufferMetalTest, WaitingForAWriterCommitsItsCommandBufferAndWaits)
{
    BufferMetal* compute = m_Device->CreateBufferMetal(Desc(16, kGfxBufferModeImmutable, kGfxBufferTargetCompute),
                                                       kMetalBufferStructured, 3, nullptr);
    MetalCommandContext& context = m_Device->GetCommandContext();
    context.AcquireCommandBuffer();
    // The reference keeps the command buffer alive after the context has committed it, so that its
    // status can still be read below.
    mtl::Ref<mtl::CommandBuffer> writer = context.GetCommandBuffer();
    compute->SetLastWriter(writer.Get());
    compute->WaitForLastWriter();
    EXPECT_EQ(writer->Status(), mtl::kCommandBufferStatusCompleted);
    // The wait commits the context's current command buffer, so a different one must be open
    // afterwards for further encoding.
    ASSERT_NE(context.GetCommandBuffer(), nullptr);
    EXPECT_NE(context.GetCommandBuffer(), writer.Get());
    m_Device->DeleteBuffer(compute);
}

TEST_F(BufferMetalTest, NamesLabelTheSlice)
{
    GfxBuffer* buffer = m_Device->CreateBuffer(Desc(32, kGfxBufferModeDynamic));
    m_Device->SetBufferName(buffer, "Sprites");
    // Beginning a write is the point by which the slice in use must carry the name.
    m_Device->BeginBufferWrite(buffer, 0, 0);
    EXPECT_EQ(static_cast<BufferMetal*>(buffer)->GetMetalBuffer()->GetLabel(), "Sprites");
    m_Device->DeleteBuffer(buffer);
}

TEST_F(BufferMetalTest, VertexDeclarationsAreOnePerLayout)
{
    // Zeroed first, so that a and b differ in nothing but the offset of channel 7 and the memcmp
    // at the end has defined channel values to compare.
    VertexChannelsLayout a{};
    a.channels[0].format = 0;
    a.channels[0].dimension = 3;
    VertexChannelsLayout b = a;
    b.channels[7].offset = 1;
    VertexDeclaration* first = m_Device->GetVertexDeclaration(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_Device->GetVertexDeclaration(a), first);
    EXPECT_NE(m_Device->GetVertexDeclaration(b), first);
    EXPECT_EQ(std::memcmp(&static_cast<VertexDeclarationMetal*>(first)->GetLayout(), &a, sizeof a), 0);
}
} // namespace
