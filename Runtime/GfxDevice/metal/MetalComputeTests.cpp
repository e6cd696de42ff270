/*
 * Exercises MetalComputeState on a device that records encoder calls, so outcomes are checked from
 * recorded selectors and integers, from the console and error logs, and from bytes in buffer
 * memory. Kernels enter as blobs built from source text and a thread-group trailer. A test makes a
 * program, sets it and dispatches; because a dispatch ends the compute encoder, SetProgram has to
 * come before each dispatch that is meant to take effect. Buffer tests write and read through ids,
 * and the last test hands a buffer to the fragment stage of a render encoder.
 */
#include "Runtime/GfxDevice/metal/MetalCompute.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kKernelBufferID = 61, kKernelCounterBufferID = 62;

// Puts the trailer straight after the last source character, with no terminator or padding
// between. The source length is then the blob size minus 12, and sizes 8, 4, 2 become three uint32
// values in the host's byte order.
std::vector<uint8_t> KernelBlob(const std::string& source, uint32_t x, uint32_t y, uint32_t z)
{
    std::vector<uint8_t> blob(source.begin(), source.end());
    const uint32_t trailer[3] = {x, y, z};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(trailer);
    // The byte pointer makes this range 12 bytes long; inserting from the uint32 array itself
    // would append three narrowed values instead.
    blob.insert(blob.end(), bytes, bytes + sizeof trailer);
    return blob;
}
const char* const kKernelSource = "kernel void computeMain(uint3 id [[thread_position_in_grid]]) {}\n";

// The compute state keeps a reference to the device, so it is made after the device and destroyed
// before the base fixture tears down.
class MetalComputeTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        mtl::MetalProfile profile = Family3Profile();
        // The limit has to be in the profile before the device is made from it; CreationFailures
        // relies on 1024 being the ceiling.
        profile.maxTotalThreadsPerThreadgroup = 1024;
        // A failure here leaves SetUp with m_Compute still null. Gtest then skips the test body
        // but runs TearDown, where resetting a null pointer does nothing.
        ASSERT_NE(MakeDevice(profile), nullptr);
        m_Compute.reset(new MetalComputeState(*m_Device));
    }
    void TearDown() override
    {
        m_Compute.reset();
        MetalDeviceTest::TearDown();
    }
    // The blob dies when this returns, so a program must not point into it afterwards. Programs
    // that are created go back through DestroyProgram.
    MetalComputeProgram* Create(const std::string& source, uint32_t x, uint32_t y, uint32_t z)
    {
        const std::vector<uint8_t> blob = KernelBlob(source, x, y, z);
        return m_Compute->CreateProgram(blob.data(), blob.size());
    }
    BufferMetal* MakeComputeBuffer(uint32_t id, size_t size, uint32_t kinds = kMetalBufferStructured)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.mode = kGfxBufferModeImmutable;
        desc.target = kGfxBufferTargetCompute;
        return m_Device->CreateBufferMetal(desc, kinds, id, nullptr);
    }
    // Every call recorded on the command buffer's compute encoders.
    std::vector<mtl::RecordedCall> ComputeCalls(const char* selector) const
    {
        std::vector<mtl::RecordedCall> calls;
        mtl::CommandBuffer* commandBuffer = m_Device->GetCommandContext().GetCommandBuffer();
        if (commandBuffer == nullptr)
            return calls;
        // Encoders that have already ended are searched too, which is what makes a dispatch
        // visible after it closed its encoder. Matching is by selector alone, so the selector has
        // to be one that compute encoders use.
        for (const mtl::Ref<mtl::CommandEncoder>& e : commandBuffer->Encoders())
            for (const mtl::RecordedCall& c : e->Calls())
                if (c.selector == selector)
                    calls.push_back(c);
        return calls;
    }
    std::unique_ptr<MetalComputeState> m_Compute;
};

TEST_F(MetalComputeTest, TheTrailersGroupSizeReachesTheDispatch)
{
    MetalComputeProgram* program = Create(kKernelSource, 8, 4, 2);
    ASSERT_NE(program, nullptr);
    m_Compute->SetProgram(program);
    m_Compute->UpdateResources(MetalComputeResources());
    m_Compute->Dispatch(program, 3, 2, 1);
    // A second dispatch without setting the program finds no encoder.
    m_Compute->Dispatch(program, 5, 5, 5);
    const std::vector<mtl::RecordedCall> dispatches = ComputeCalls("dispatchThreadgroups:threadsPerThreadgroup:");
    ASSERT_EQ(dispatches.size(), 1u);
    // The group counts come first and the threads per group last: 3, 2, 1 from the call, then 8,
    // 4, 2 from the blob's trailer.
    EXPECT_EQ(dispatches[0].ints, (std::vector<int64_t>{3, 2, 1, 8, 4, 2}));
    EXPECT_EQ(ComputeCalls("setComputePipelineState:").size(), 1u);

    // The pipeline is shared by function; destroying the program drops it.
    EXPECT_EQ(m_Compute->GetPipelineCacheSize(), 1u);
    m_Compute->DestroyProgram(program);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(m_Compute->GetPipelineCacheSize(), 0u);
}

TEST_F(MetalComputeTest, CreationFailures)
{
    struct Case
    {
        std::string source;
        uint32_t x, y, z;
        const char* message;
    };
    // Each row gets one step further than the row before: the library, the entry point, the
    // pipeline, then the thread-group size, where 32 * 32 * 2 = 2048 exceeds the profile's 1024.
    const Case cases[] = {
        {"kernel void computeMain() {} DOROD_MTL_COMPILE_ERROR", 1, 1, 1,
         "Metal: Failed to create compute library\n"},
        {"kernel void other() {}", 1, 1, 1, "Metal: Failed to get shader entry point\n"},
        {"fragment void computeMain() {}", 1, 1, 1,
         "Metal: Error creating compute pipeline state: Compute pipeline creation failed\nno kernel function\n"},
        {kKernelSource, 32, 32, 2,
         "Metal: Compute shader has 2048 threads in a threadgroup which is more than the supported max of 1024 in "
         "this device\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Create(c.source, c.x, c.y, c.z), nullptr) << c.message;
        // The four messages differ, so a row that stopped at the wrong step would leave its own
        // message at a count of 0.
        EXPECT_EQ(m_Console.Count(c.message), 1u) << c.message;
    }
    EXPECT_EQ(m_Compute->GetPipelineCacheSize(), 0u) << "a refused program leaves no pipeline behind";
    // A blob shorter than its trailer compiles nothing.
    const uint8_t shortBlob[5] = {1, 2, 3, 4, 5};
    // Five bytes cannot hold the 12-byte trailer. The library message is logged again, which takes
    // its count from 1 in the table to 2.
    EXPECT_EQ(m_Compute->CreateProgram(shortBlob, sizeof shortBlob), nullptr);
    EXPECT_EQ(m_Console.Count("Metal: Failed to create compute library\n"), 2u);
    // Without compute support, silently nothing.
    GetGraphicsCaps().shaderCaps &= ~kShaderCapsCompute;
    EXPECT_EQ(Create(kKernelSource, 1, 1, 1), nullptr);
    EXPECT_EQ(m_Console.Count("Metal: Failed to create compute library\n"), 2u);
}

TEST_F(MetalComputeTest, BufferDataRoundTripsAndRefusesRangesOutside)
{
    BufferMetal* buffer = MakeComputeBuffer(kKernelBufferID, 16, kMetalBufferStructured | 0x20);
    ASSERT_NE(buffer, nullptr);
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Fills bytes 8 to 15, ending exactly at the buffer's end, so the largest range that still
    // fits is accepted.
    EXPECT_TRUE(m_Compute->SetBufferData(kKernelBufferID, data, 8, 8));
    uint8_t back[16] = {};
    EXPECT_TRUE(m_Compute->GetBufferData(kKernelBufferID, back, 16, 0));
    EXPECT_EQ(std::memcmp(back + 8, data, 8), 0);
    EXPECT_EQ(back[0], 0);

    struct Case
    {
        size_t size, offset;
    };
    LogCapture log;
    // In a 16-byte buffer, 8 at 9 ends at 17, 17 at 0 is too long, and 4 at 20 starts past the
    // end. The last row wraps: 1 + size_t(-1) is 0, so a check that only compared the sum with the
    // size would let it through.
    for (const Case& c : {Case{8, 9}, Case{17, 0}, Case{4, 20}, Case{1, size_t(-1)}})
    {
        EXPECT_FALSE(m_Compute->SetBufferData(kKernelBufferID, back, c.size, c.offset)) << c.size << "@" << c.offset;
        EXPECT_FALSE(m_Compute->GetBufferData(kKernelBufferID, back, c.size, c.offset)) << c.size << "@" << c.offset;
    }
    // Four ranges, each tried once for writing and once for reading, give eight errors.
    EXPECT_EQ(log.Count(LogType_Error, "Metal: compute buffer data range lies outside the buffer"), 8u);
    EXPECT_FALSE(m_Compute->GetBufferData(999, back, 4, 0)) << "an unknown id does nothing";

    // The counter sits before the data and is copied out through a blit.
    m_Compute->SetBufferCounterValue(kKernelBufferID, 0x01020304u);
    uint32_t counter = 0;
    // Data() is the start of the allocation, four bytes of counter included, while the offsets of
    // SetBufferData and GetBufferData count from after it.
    std::memcpy(&counter, buffer->GetAllocation().Data(), 4);
    EXPECT_EQ(counter, 0x01020304u);
    BufferMetal* destination = MakeComputeBuffer(kKernelCounterBufferID, 8);
    ASSERT_NE(destination, nullptr);
    m_Compute->CopyBufferCount(kKernelBufferID, kKernelCounterBufferID, 4);
    // The copy is only encoded until the command buffer is committed, so the destination is read
    // after this.
    m_Device->GetCommandContext().Commit(2);
    uint32_t copied = 0;
    EXPECT_TRUE(m_Compute->GetBufferData(kKernelCounterBufferID, &copied, 4, 4));
    EXPECT_EQ(copied, 0x01020304u);
    m_Device->DeleteBuffer(destination);
    m_Device->DeleteBuffer(buffer);
}

TEST_F(MetalComputeTest, IndirectDispatchReadsCountsWithoutTheCapability)
{
    BufferMetal* arguments = MakeComputeBuffer(kKernelBufferID, 16);
    ASSERT_NE(arguments, nullptr);
    const uint32_t counts[3] = {4, 5, 6};
    // Twelve bytes at offset 4 end exactly at 16, the last offset that fits. The nonzero start
    // also shows that the offset is honoured.
    ASSERT_TRUE(m_Compute->SetBufferData(kKernelBufferID, counts, sizeof counts, 4));
    MetalComputeProgram* program = Create(kKernelSource, 2, 2, 1);
    ASSERT_NE(program, nullptr);

    GetGraphicsCapsMetal().hasIndirectDraws = false;
    m_Compute->SetProgram(program);
    m_Compute->DispatchIndirect(program, kKernelBufferID, 4);
    std::vector<mtl::RecordedCall> direct = ComputeCalls("dispatchThreadgroups:threadsPerThreadgroup:");
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0].ints, (std::vector<int64_t>{4, 5, 6, 2, 2, 1}));

    GetGraphicsCapsMetal().hasIndirectDraws = true;
    // The dispatch above ended its encoder, so the program is set again to open another.
    m_Compute->SetProgram(program);
    m_Compute->DispatchIndirect(program, kKernelBufferID, 4);
    EXPECT_EQ(ComputeCalls("dispatchThreadgroupsWithIndirectBuffer:indirectBufferOffset:threadsPerThreadgroup:").size(),
              1u);
    // Arguments past the buffer's end are refused.
    LogCapture log;
    m_Compute->SetProgram(program);
    // Three counts at offset 8 would end at 20, four bytes past the buffer.
    m_Compute->DispatchIndirect(program, kKernelBufferID, 8);
    EXPECT_EQ(log.Count(LogType_Error, "Metal: indirect dispatch arguments lie outside the compute buffer"), 1u);
    m_Compute->DestroyProgram(program);
    m_Device->DeleteBuffer(arguments);
}

TEST_F(MetalComputeTest, RandomWriteTargets)
{
    BufferMetal* buffer = MakeComputeBuffer(kKernelBufferID, 16);
    ASSERT_NE(buffer, nullptr);
    LogCapture log;
    // These are the nearest indices on either side of the valid range 0 to 7.
    for (int index : {8, -1})
        m_Compute->SetRandomWriteTargetBuffer(index, kKernelBufferID);
    EXPECT_EQ(log.Count(LogType_Error, "Random write target index out of bounds"), 2u);
    EXPECT_FALSE(m_Compute->HasRandomWriteTargets());

    // Slot 1 rather than 0, so that a binding that ignored the slot number would be noticed below.
    m_Compute->SetRandomWriteTargetBuffer(1, kKernelBufferID);
    EXPECT_TRUE(m_Compute->HasRandomWriteTargets());
    mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
    d->usage = mtl::kTextureUsageRenderTarget;
    mtl::Ref<mtl::Texture> target = GetMetalDevice()->NewTexture(d.Get());
    mtl::Ref<mtl::RenderPassDescriptor> pass = mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
    pass->ColorAttachment(0)->texture = target;
    mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().BeginRenderEncoder(pass.Get(), false);
    ASSERT_NE(encoder, nullptr);
    m_Compute->BindRandomWriteTargets(encoder);
    const mtl::RecordedCall* bound = encoder->LastCall("setFragmentBuffer:offset:atIndex:");
    ASSERT_NE(bound, nullptr);
    // The last recorded integer is the buffer index, which has to equal the slot.
    EXPECT_EQ(bound->ints.back(), 1);
    EXPECT_EQ(bound->objects[0].Get(), buffer->GetMetalBuffer());

    m_Compute->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Compute->HasRandomWriteTargets());
    m_Device->CloseRenderPass();
    m_Device->DeleteBuffer(buffer);
}
} // namespace
