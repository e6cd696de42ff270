// Command buffers as recorded: the stream layout worked out by hand, the
// lists the append operations fill, the arguments they refuse, copies and
// clearing with their references, and the per-event lists.
#include "Runtime/Camera/RenderingCommandBuffer.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The body stays empty because the tests use only the function's address, which is recorded into
// the stream and compared there.
void CommandStreamTestPluginEvent(int)
{
}
void CommandStreamTestPluginEventAndData(int, void*)
{
}

// Reads one 32-bit word at a byte offset of the recorded stream. The bytes are copied out, so the
// offset may fall anywhere, and a read past the end fails the test and gives 0 without touching
// the memory.
int32_t StreamWord(const RenderingCommandBuffer& buffer, size_t offset)
{
    int32_t word = 0;
    EXPECT_LE(offset + 4, buffer.GetCommandSize());
    if (offset + 4 <= buffer.GetCommandSize())
        std::memcpy(&word, buffer.GetCommandData() + offset, 4);
    return word;
}

// Gives each test a fresh, empty buffer named "recorded", the name the expected error messages
// contain. The fixture owns one reference, dropped in TearDown, so a reference count expected of
// m_Buffer includes that one.
class CommandBufferRecordingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override { m_Buffer = CreateRenderingCommandBuffer(kMemDefault, "recorded"); }
    void TearDown() override { m_Buffer->Release(); }

    RenderingCommandBuffer* m_Buffer = nullptr;
};

TEST_F(CommandBufferRecordingTest, EightByteAlignedPayloadsPadOnlyAfterAKindOnAnEightByteBoundary)
{
    // Kind 15 (no payload) at 0; kind 34 at 4, its payload right after at 8
    // (16 bytes, to 24); kind 37 at 24, 4 bytes of padding, payload at 32.
    m_Buffer->ClearRandomWriteTargets();
    // The payload is the 8-byte callback at 8 and the number 7 at 16; the last 4 of its 16 bytes
    // fill it up to 24.
    m_Buffer->IssuePluginEvent(&CommandStreamTestPluginEvent, 7);
    // Its kind ends at 28, which is not a multiple of 8, so the payload moves to 32. It takes 24
    // bytes, and 32 + 24 gives the expected size of 56.
    m_Buffer->IssuePluginEventAndData(&CommandStreamTestPluginEventAndData, 9, nullptr);
    ASSERT_EQ(m_Buffer->GetCommandSize(), 56u);
    EXPECT_EQ(StreamWord(*m_Buffer, 0), kRenderCommandClearRandomWriteTargets);
    EXPECT_EQ(StreamWord(*m_Buffer, 4), kRenderCommandIssuePluginEvent);
    void* callback = nullptr;
    std::memcpy(&callback, m_Buffer->GetCommandData() + 8, sizeof(callback));
    EXPECT_EQ(callback, reinterpret_cast<void*>(&CommandStreamTestPluginEvent));
    EXPECT_EQ(StreamWord(*m_Buffer, 16), 7);
    EXPECT_EQ(StreamWord(*m_Buffer, 24), kRenderCommandIssuePluginEventAndData);
    // The gap before the aligned payload has to read as zero, not as leftover memory.
    EXPECT_EQ(StreamWord(*m_Buffer, 28), 0);
    EXPECT_EQ(StreamWord(*m_Buffer, 40), 9);
    EXPECT_TRUE(IsRecordedPluginCallback(reinterpret_cast<void*>(&CommandStreamTestPluginEvent)));
}

TEST_F(CommandBufferRecordingTest, VariableLengthPayloadsEndWhereTheirValuesEnd)
{
    // Five bytes are not a whole number of words, so this array shows the rounding to the next
    // multiple of 4: 21 becomes 24. The later arrays hold whole words and need none.
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    const float floats[3] = {1, 2, 3};
    const Vector4f vectors[2] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8)};
    const Matrix4x4f matrices[1] = {Matrix4x4f::identity};
    // 6: kind 0, head 12 + 5 bytes ends at 21, next kind at 24.
    m_Buffer->SetComputeValueParam(11, 12, bytes, 5);
    // 27: kind 24, head 8 + 12 ends at 48.
    m_Buffer->SetGlobalFloatArray(13, floats, 3);
    // 28: kind 48, head 8 + 32 ends at 92.
    m_Buffer->SetGlobalVectorArray(14, vectors, 2);
    // 29: kind 92, head 8 + 64 ends at 168.
    m_Buffer->SetGlobalMatrixArray(15, matrices, 1);
    // A fixed-size record closes the stream and proves where the matrices end: its kind is at 168,
    // the 16 at 172, the value at 176, and the end at 180.
    m_Buffer->SetGlobalFloat(16, 0.5f);
    ASSERT_EQ(m_Buffer->GetCommandSize(), 180u);
    EXPECT_EQ(StreamWord(*m_Buffer, 0), kRenderCommandSetComputeValueParam);
    // The kind takes 4 bytes and the head starts at 4, so 12 is its third word, the byte count.
    EXPECT_EQ(StreamWord(*m_Buffer, 12), 5);
    EXPECT_EQ(m_Buffer->GetCommandData()[20], 5);
    EXPECT_EQ(StreamWord(*m_Buffer, 24), kRenderCommandSetGlobalFloatArray);
    EXPECT_EQ(StreamWord(*m_Buffer, 32), 3);
    EXPECT_EQ(StreamWord(*m_Buffer, 48), kRenderCommandSetGlobalVectorArray);
    EXPECT_EQ(StreamWord(*m_Buffer, 92), kRenderCommandSetGlobalMatrixArray);
    EXPECT_EQ(StreamWord(*m_Buffer, 168), kRenderCommandSetGlobalFloat);
    EXPECT_EQ(StreamWord(*m_Buffer, 172), 16);
}

TEST_F(CommandBufferRecordingTest, AppendOperationsFillTheListsTheirRecordsPointInto)
{
    // The test holds the first reference to the sheet; each expected count below is this one plus
    // those of the buffers.
    ShaderPropertySheet* sheet = NewSharedObject<ShaderPropertySheet>(kMemDefault);
    const float scale[2] = {1, 1};
    const float offset[2] = {0, 0};
    ASSERT_TRUE(m_Buffer->DrawRenderer(101, 201, 0, -1));
    ASSERT_TRUE(m_Buffer->DrawMesh(102, Matrix4x4f::identity, 202, 1, 0, sheet));
    ASSERT_TRUE(m_Buffer->DrawMeshInstanced(103, 0, 203, 0, sheet));
    // A null sheet is accepted here and adds nothing to the sheet list, which stays at the two
    // entries from the mesh draws.
    ASSERT_TRUE(m_Buffer->DrawProcedural(Matrix4x4f::identity, 204, 0, 0, 3, 1, nullptr));
    ASSERT_TRUE(m_Buffer->Blit(CommandBufferTarget::Listed(301), CommandBufferTarget::Builtin(kBuiltinRTCameraTarget), 205,
                               -1, scale, offset));
    // One reference of the test and one for each of the two draws given the sheet.
    EXPECT_EQ(sheet->GetRefCount(), 3);

    // A material entry for kinds 0 to 5 and 18, a draw setup for 0, 1 and 4.
    const CommandBufferResourceList<Material>& materials = m_Buffer->GetMaterials();
    ASSERT_EQ(materials.size(), 5u);
    const InstanceID expectedMaterials[] = {201, 202, 203, 204, 205};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(materials.ids[i], expectedMaterials[i]);
    const dynamic_array<DrawSetup>& setups = m_Buffer->GetDrawSetups();
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(setups[0].renderer, 101);
    // The setup stores a position in the material list, not an ID: entry 0 there is 201.
    EXPECT_EQ(setups[0].materialIndex, 0);
    EXPECT_EQ(setups[1].mesh, 102);
    EXPECT_EQ(setups[1].flags, 0);
    EXPECT_EQ(setups[2].mesh, 103);
    EXPECT_EQ(setups[2].flags, kDrawSetupInstanced);
    // The same sheet is listed once per draw that uses it, not merged.
    EXPECT_EQ(m_Buffer->GetPropertySheets().size(), 2u);
    ASSERT_EQ(m_Buffer->GetTextures().size(), 1u);
    EXPECT_EQ(m_Buffer->GetTextures().ids[0], 301);
    EXPECT_EQ(m_Buffer->GetRenderTextures().size(), 1u);

    // The copy holds the stream and lists and a reference of each sheet.
    RenderingCommandBuffer* copy = NewSharedObject<RenderingCommandBuffer>(kMemDefault, *m_Buffer);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetName(), "recorded");
    ASSERT_EQ(copy->GetCommandSize(), m_Buffer->GetCommandSize());
    EXPECT_EQ(std::memcmp(copy->GetCommandData(), m_Buffer->GetCommandData(), copy->GetCommandSize()), 0);
    EXPECT_EQ(copy->GetDrawSetups().size(), 3u);
    // The copy adds a reference for each of its two entries: 3 + 2.
    EXPECT_EQ(sheet->GetRefCount(), 5);

    // Only the original is cleared while the copy lives on, so the count falls from 5 to 3: the
    // test's reference and the copy's two.
    m_Buffer->Clear();
    EXPECT_EQ(m_Buffer->GetCommandSize(), 0u);
    EXPECT_TRUE(m_Buffer->GetDrawSetups().empty());
    EXPECT_TRUE(m_Buffer->GetPropertySheets().empty());
    EXPECT_EQ(m_Buffer->GetMaterials().size(), 0u);
    EXPECT_EQ(sheet->GetRefCount(), 3);
    copy->Release();
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->Release();
}

TEST_F(CommandBufferRecordingTest, ArgumentsOutsideTheirRangesAreRefusedWithAnErrorAndRecordNothing)
{
    ShaderPropertySheet* sheet = NewSharedObject<ShaderPropertySheet>(kMemDefault);
    // Nine elements, so that the case with a count of 9 points at an array of that length.
    const CommandBufferTarget colors[9] = {};
    struct RefusedCase
    {
        const char* name;
        bool (*append)(RenderingCommandBuffer& buffer, ShaderPropertySheet* sheet, const CommandBufferTarget* colors);
    };
    const RefusedCase cases[] = {
        {"nine colour targets",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget* c) {
             return b.SetRenderTargetMulti(9, c, CommandBufferTarget(), 0, 0, 0);
         }},
        {"negative colour count",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget* c) {
             return b.SetRenderTargetMulti(-1, c, CommandBufferTarget(), 0, 0, 0);
         }},
        {"keyword 256",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget*) {
             return b.SetShaderKeyword(256, true);
         }},
        {"keyword -1",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget*) {
             return b.SetShaderKeyword(-1, false);
         }},
        {"negative DrawRenderer sub-mesh",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget*) {
             return b.DrawRenderer(1, 2, -1, 0);
         }},
        {"negative DrawMesh sub-mesh",
         [](RenderingCommandBuffer& b, ShaderPropertySheet* s, const CommandBufferTarget*) {
             return b.DrawMesh(1, Matrix4x4f::identity, 2, -3, 0, s);
         }},
        {"negative instanced sub-mesh",
         [](RenderingCommandBuffer& b, ShaderPropertySheet* s, const CommandBufferTarget*) {
             return b.DrawMeshInstanced(1, -1, 2, 0, s);
         }},
        {"pass below -1",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget*) {
             return b.DrawProcedural(Matrix4x4f::identity, 2, -2, 0, 3, 1, nullptr);
         }},
        {"pass beyond 16 bits",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget*) {
             // 40000 is above 32767, the largest signed 16-bit value.
             return b.DrawRenderer(1, 2, 0, 40000);
         }},
        {"null plug-in callback",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget*) {
             return b.IssuePluginEvent(nullptr, 1);
         }},
        {"copy mode 5",
         [](RenderingCommandBuffer& b, ShaderPropertySheet*, const CommandBufferTarget*) {
             return b.CopyTexture(CommandBufferTarget(), 0, 0, 0, 0, 1, 1, CommandBufferTarget(), 0, 0, 0, 0, 5);
         }},
    };
    for (const RefusedCase& c : cases)
    {
        // A new capture for each case makes the count of 1 belong to that case alone.
        LogCapture log;
        EXPECT_FALSE(c.append(*m_Buffer, sheet, colors)) << c.name;
        EXPECT_EQ(log.Count(), 1u) << c.name;
        EXPECT_TRUE(log.Contains(LogType_Error, "CommandBuffer recorded:")) << c.name;
        EXPECT_EQ(m_Buffer->GetCommandSize(), 0u) << c.name;
        // The sizes are unsigned, so a sum of 0 means that each list is empty.
        EXPECT_EQ(m_Buffer->GetMaterials().size() + m_Buffer->GetDrawSetups().size() +
                      m_Buffer->GetRenderTextures().size() + m_Buffer->GetPropertySheets().size(),
                  0u)
            << c.name;
    }
    // Two refused draws were given the sheet; an unchanged count shows that neither kept a
    // reference.
    EXPECT_EQ(sheet->GetRefCount(), 1);
    // The limits themselves are accepted.
    EXPECT_TRUE(m_Buffer->SetRenderTargetMulti(8, colors, CommandBufferTarget(), 0, 0, 0));
    EXPECT_TRUE(m_Buffer->SetShaderKeyword(255, true));
    EXPECT_TRUE(m_Buffer->DrawRenderer(1, 2, 0, -1));
    sheet->Release();
}

TEST_F(CommandBufferRecordingTest, CopiedEventListsKeepTheBuffersAndLeaveDuplicatesInTheSource)
{
    CommandBufferEventLists source(CommandBufferEventLists::kCameraEventCount);
    // Valid events are 0 to 24, so 24 below is the last accepted, and 25 and -1 are the nearest
    // refused.
    EXPECT_EQ(source.GetEventCount(), 25);
    RenderingCommandBuffer* other = CreateRenderingCommandBuffer(kMemDefault, "other");
    m_Buffer->SetGlobalFloat(1, 2.0f);
    // The same buffer is added twice at one event with masks 1 and 2, and both entries stay, each
    // with its own reference.
    ASSERT_TRUE(source.AddCommandBuffer(3, m_Buffer, 1));
    ASSERT_TRUE(source.AddCommandBuffer(3, m_Buffer, 2));
    ASSERT_TRUE(source.AddCommandBuffer(24, other));
    EXPECT_FALSE(source.AddCommandBuffer(25, other));
    EXPECT_FALSE(source.AddCommandBuffer(-1, other));
    EXPECT_EQ(m_Buffer->GetRefCount(), 3);
    {
        // Constructing the copy changes the source: the copy takes over the buffers themselves,
        // and the source is left with new duplicates of them. Code that holds a pointer to a
        // buffer therefore finds it in the copy from here on.
        CommandBufferEventLists copy(source);
        ASSERT_EQ(copy.GetBuffers(3).size(), 2u);
        EXPECT_EQ(copy.GetBuffers(3)[0], m_Buffer);
        EXPECT_EQ(copy.GetBuffers(3)[1], m_Buffer);
        EXPECT_EQ(copy.GetMasks(3)[1], 2u);
        EXPECT_EQ(copy.GetBuffers(24)[0], other);
        // The count stays 3 because the two references move from the source to the copy.
        EXPECT_EQ(m_Buffer->GetRefCount(), 3);

        // Two duplicates for the buffer listed twice, each its own object.
        ASSERT_EQ(source.GetBuffers(3).size(), 2u);
        RenderingCommandBuffer* first = source.GetBuffers(3)[0];
        RenderingCommandBuffer* second = source.GetBuffers(3)[1];
        EXPECT_NE(first, m_Buffer);
        EXPECT_NE(second, m_Buffer);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(first->GetCommandSize(), m_Buffer->GetCommandSize());
        EXPECT_EQ(source.GetMasks(3)[0], 1u);
        EXPECT_NE(source.GetBuffers(24)[0], other);
        EXPECT_EQ(source.GetTotalCount(), 3);
        EXPECT_EQ(copy.GetTotalCount(), 3);
    }
    // The copy's end dropped the references it took over.
    EXPECT_EQ(m_Buffer->GetRefCount(), 1);
    EXPECT_EQ(other->GetRefCount(), 1);
    // The source now lists a duplicate at event 24, so its pointer is looked up; other is no
    // longer in this list.
    source.RemoveCommandBuffer(24, source.GetBuffers(24)[0]);
    EXPECT_EQ(source.GetTotalCount(), 2);
    source.RemoveAllAtEvent(3);
    EXPECT_EQ(source.GetTotalCount(), 0);
    other->Release();
}

TEST_F(CommandBufferRecordingTest, FindingATemporaryOutsideExecutionIsAnError)
{
    LogCapture log;
    // The buffer has only been recorded, so no temporaries are active and the lookup has nothing
    // to search; it gives null and logs one error.
    EXPECT_EQ(m_Buffer->FindTempRTPair(0), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "CommandBuffer recorded FindTempRTPair  called while command buffer is not "
                                       "setup for execution (m_ActiveTempRTs is NULL)"),
              1u);
}
} // namespace
