/*
 * Checks the constant ring at two levels. The first fixture drives a ring of its own through
 * layout, writing, copying forward, commits and Push/Pop, and compares offsets and values
 * directly. The second draws through the whole device and follows the recorded buffer bindings
 * back to the bytes they point at, which shows what a draw would read. Those bytes are looked at
 * after later writes have happened, so a value that was overwritten in place instead of copied
 * forward makes a test fail.
 */
#include "Runtime/GfxDevice/metal/MetalConstantRing.h"

#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"

#include <cstring>
#include <vector>

namespace
{
// This ring is separate from the device's own but takes its blocks from the same scratch buffer.
// It is deleted before the base teardown because it holds a pointer to that buffer and may hold a
// block.
class MetalConstantRingTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_Ring = new MetalConstantRing(&m_Device->GetScratchBuffer());
        // No memory is taken yet: the first FinishLayout finds no block and allocates one, so a
        // test has to lay out a group before it can write.
        m_Ring->BeginFrameBlock();
    }
    void TearDown() override
    {
        delete m_Ring;
        MetalDeviceTest::TearDown();
    }

    // A vertex constant buffer of 64 bytes at index 0 and a fragment one of
    // 16 bytes at index 3.
    void LayOut()
    {
        // The vertex buffer lands at offset 0 and the fragment one at 64, and the 16 bytes are
        // rounded up to 64, so the group is 128 bytes long. Several expectations below build on
        // that size.
        m_Ring->NewGroup();
        m_Ring->Reserve(1, 64, 0);
        m_Ring->Reserve(2, 16, 3);
        ASSERT_TRUE(m_Ring->FinishLayout());
    }

    static void WriteValue(uint8_t* at, float value) { std::memcpy(at, &value, sizeof value); }
    static float ReadValue(const uint8_t* at)
    {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    MetalConstantRing* m_Ring = nullptr;
};

TEST_F(MetalConstantRingTest, GroupsAreLaidOutInSixtyFourByteSlots)
{
    m_Ring->NewGroup();
    // 100 bytes take up 128, which puts the next slot at 128; its 16 bytes take 64 more and bring
    // the group to 192.
    m_Ring->Reserve(1, 100, 0);
    m_Ring->Reserve(2, 16, 3);
    // The slot already has an offset, so this repeat adds nothing to the pending size.
    m_Ring->Reserve(2, 16, 3);
    // Stage 9 is outside the six stages and is ignored; counting it would make the group 256
    // bytes.
    m_Ring->Reserve(9, 16, 0);
    ASSERT_TRUE(m_Ring->FinishLayout());
    EXPECT_EQ(m_Ring->GetSlot(1, 0), 0);
    EXPECT_EQ(m_Ring->GetSlot(2, 3), 128);
    EXPECT_EQ(m_Ring->GetPendingSize(), 192u);
    EXPECT_EQ(m_Ring->GetBlockSize(), uint32_t(MetalConstantRing::kBlockSize));
    // Index 4 was never reserved, so there is nothing to write to, although the block itself
    // exists.
    EXPECT_EQ(m_Ring->BeginWrite(2, 4), nullptr);
    ASSERT_NE(m_Ring->GetBlockBuffer(), nullptr);
    m_Ring->NewGroup();
    EXPECT_EQ(m_Ring->GetGroupPosition(), 192);

    // A group larger than a block takes a block of its size in whole blocks.
    m_Ring->Reserve(1, 300 * 1024, 0);
    // 300 KB is 307200 bytes, more than the 262144 of one block, so the size is rounded up to two
    // blocks. The group then starts at position 0 of the new block instead of 192.
    ASSERT_TRUE(m_Ring->FinishLayout());
    EXPECT_EQ(m_Ring->GetBlockSize(), 2u * MetalConstantRing::kBlockSize);
    EXPECT_EQ(m_Ring->GetGroupPosition(), 0);
}

TEST_F(MetalConstantRingTest, AGroupUsedByAnEncodedDrawIsCopiedBeforeItIsWritten)
{
    LayOut();
    // Written before the draw is marked, so that the copy made later has a second slot to bring
    // along.
    WriteValue(m_Ring->BeginWrite(2, 3), 7.0f);
    uint8_t* first = m_Ring->BeginWrite(1, 0);
    WriteValue(first, 1.0f);
    mtl::Buffer* buffer = nullptr;
    uint32_t firstOffset = 0, secondOffset = 0;
    ASSERT_TRUE(m_Ring->GetBinding(1, 0, &buffer, &firstOffset));
    // Stands in for an encoded draw. From here on the group's bytes must not change, so the next
    // BeginWrite has to return a different place.
    m_Ring->MarkGroupUsed();

    // The 128-byte group is copied from position 0 to 128 and the pointer leads into the copy.
    // Pointers taken before the copy still lead to the bytes of the first draw.
    uint8_t* second = m_Ring->BeginWrite(1, 0);
    ASSERT_NE(second, first);
    WriteValue(second, 2.0f);
    ASSERT_TRUE(m_Ring->GetBinding(1, 0, &buffer, &secondOffset));
    EXPECT_NE(firstOffset, secondOffset);
    // The first draw still reads its own value; the other slot came along.
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer->Contents());
    // Both offsets are read through the buffer of the second binding. That works because two
    // copies of 128 bytes fit in one block, so the buffer did not change between the bindings.
    EXPECT_EQ(ReadValue(bytes + firstOffset), 1.0f);
    EXPECT_EQ(ReadValue(bytes + secondOffset), 2.0f);
    // The group has not been marked again since it was copied, so this call returns the same copy
    // without moving it once more.
    EXPECT_EQ(ReadValue(m_Ring->BeginWrite(2, 3)), 7.0f);
}

TEST_F(MetalConstantRingTest, AfterACommitTheNextWriteTakesALiveBlockWithTheGroup)
{
    LayOut();
    WriteValue(m_Ring->BeginWrite(1, 0), 3.0f);
    WriteValue(m_Ring->BeginWrite(2, 3), 4.0f);
    mtl::Buffer* before = m_Ring->GetBlockBuffer();
    m_Ring->EndFrame();
    // The block is hidden from binding at once, though the ring still holds it as the source of
    // the coming copy.
    EXPECT_EQ(m_Ring->GetBlockBuffer(), nullptr);
    // Finds the block dropped, takes a new one and copies the whole group into it, not just the
    // slot asked for.
    uint8_t* at = m_Ring->BeginWrite(1, 0);
    ASSERT_NE(at, nullptr);
    ASSERT_NE(m_Ring->GetBlockBuffer(), nullptr);
    EXPECT_EQ(ReadValue(at), 3.0f);
    mtl::Buffer* buffer = nullptr;
    uint32_t offset = 0;
    ASSERT_TRUE(m_Ring->GetBinding(2, 3, &buffer, &offset));
    // The write above already moved the group, so asking for the other slot's binding stays in the
    // same new block.
    EXPECT_EQ(buffer, m_Ring->GetBlockBuffer());
    // This slot was not written after the commit, so its value can only have come with the copied
    // group.
    EXPECT_EQ(ReadValue(static_cast<const uint8_t*>(buffer->Contents()) + offset), 4.0f);
    (void)before;
}

TEST_F(MetalConstantRingTest, PushAndPopBringTheSavedGroupBack)
{
    LayOut();
    WriteValue(m_Ring->BeginWrite(1, 0), 5.0f);
    m_Ring->Push();
    m_Ring->NewGroup();
    // Uses a slot that the saved group does not have. Once Pop has replaced the slot table, this
    // one must read as -1 again.
    m_Ring->Reserve(2, 256, 0);
    ASSERT_TRUE(m_Ring->FinishLayout());
    WriteValue(m_Ring->BeginWrite(2, 0), 9.0f);
    // The saved bytes are copied to a fresh place after the group laid out meanwhile, not rewound
    // to their old position, since encoded draws may still read either group.
    m_Ring->Pop();
    EXPECT_EQ(m_Ring->GetSlot(2, 0), -1);
    EXPECT_EQ(m_Ring->GetSlot(1, 0), 0);
    EXPECT_EQ(ReadValue(m_Ring->BeginWrite(1, 0)), 5.0f);
    // The saved group is 128 bytes and the one in between 256, so the restored copy starts at 384.
    EXPECT_EQ(m_Ring->GetGroupPosition(), 128 + 256);
}
} // namespace

namespace
{
// Reads constants the way a draw finds them: the recorded call holds the buffer as an object, with
// the offset in ints[0] and the bind index in ints[1].
class MetalDeviceConstantsTest : public MetalDeviceTest
{
protected:
    static float BoundValue(const mtl::RenderCommandEncoder& encoder)
    {
        const mtl::RecordedCall* call = encoder.LastCall("setVertexBuffer:offset:atIndex:");
        // A missing binding gives -1, which none of the tests write, so it cannot pass for a real
        // value.
        if (call == nullptr || call->objects.empty() || !call->objects[0])
            return -1.0f;
        const auto* buffer = static_cast<const mtl::Buffer*>(call->objects[0].Get());
        float value;
        // Reads memory as it stands now, not as it stood when the call was encoded.
        std::memcpy(&value, static_cast<const uint8_t*>(buffer->Contents()) + call->ints[0], sizeof value);
        return value;
    }
};

// Two draws between one binding of programs each read their own value, and
// after a commit in the middle of the frame the next draw binds a live block
// holding the group's values.
TEST_F(MetalDeviceConstantsTest, DrawsKeepTheirConstantsAcrossWritesAndCommits)
{
    ASSERT_NE(MakeDevice(), nullptr);
    const char source[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                          "fragment half4 fragMain() { return half4(1); }\n";
    GpuProgramMetal* vertex = new GpuProgramMetal(DorodGetMetalDevice());
    GpuProgramMetal* fragment = new GpuProgramMetal(DorodGetMetalDevice());
    // The length leaves out the string's terminating zero.
    vertex->CreateFromSource(1, source, sizeof source - 1, "vertMain");
    fragment->CreateFromSource(2, source, sizeof source - 1, "fragMain");
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(TextureID(96), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    GpuProgramParameters parameters;
    // 64 bytes at bind index 0, which is the slot (1, 0) that the write helper asks the ring for.
    parameters.AddConstantBuffer("Globals", 64, 0, false);
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderVertex] = vertex;
    programs[kShaderFragment] = fragment;
    const GpuProgramParameters* bound[kShaderTypeCount] = {};
    bound[kShaderVertex] = &parameters;
    // Binding the programs lays out their group, so constants can be written only after this call.
    m_Device->SetShadersThreadable(programs, bound, nullptr);

    // The assertion returns from the lambda only; after a failure the test itself carries on.
    auto write = [&](float value) {
        uint8_t* at = m_Device->GetConstantRing().BeginWrite(1, 0);
        ASSERT_NE(at, nullptr);
        std::memcpy(at, &value, sizeof value);
    };
    write(1.0f);
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    // Keeps a copy of the record, because after the next draw LastCall would return the newer
    // binding.
    const mtl::RecordedCall first = *encoder->LastCall("setVertexBuffer:offset:atIndex:");
    // The first draw already uses the group, so this value has to go into a copy of it.
    write(2.0f);
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(BoundValue(*encoder), 2.0f);
    const auto* firstBuffer = static_cast<const mtl::Buffer*>(first.objects[0].Get());
    float firstValue;
    // If the second write had gone to the first draw's memory, this would read 2.
    std::memcpy(&firstValue, static_cast<const uint8_t*>(firstBuffer->Contents()) + first.ints[0], 4);
    EXPECT_EQ(firstValue, 1.0f);

    m_Device->Flush();
    // Nothing is written between the flush and this draw, so the draw's own binding has to carry
    // the group into a live block.
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    // The encoder is fetched again because the flush ended the pass that the earlier one belonged
    // to.
    encoder = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(BoundValue(*encoder), 2.0f);

    m_Device->CloseRenderPass(false);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyGpuProgram(vertex);
    m_Device->DestroyGpuProgram(fragment);
}

// The world matrix of each draw reaches that draw, and programs bound after
// the first draw still receive the view-projection matrix.
TEST_F(MetalDeviceConstantsTest, BuiltinMatricesReachEveryDrawAndEveryGroup)
{
    // The parameters below are matched to built-in values by name, so the names are set up before
    // anything is bound.
    BuiltinShaderParamNames::Initialize();
    ASSERT_NE(MakeDevice(), nullptr);
    const char source[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                          "fragment half4 fragMain() { return half4(1); }\n";
    GpuProgramMetal* vertex = new GpuProgramMetal(DorodGetMetalDevice());
    GpuProgramMetal* fragment = new GpuProgramMetal(DorodGetMetalDevice());
    vertex->CreateFromSource(1, source, sizeof source - 1, "vertMain");
    fragment->CreateFromSource(2, source, sizeof source - 1, "fragMain");
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(TextureID(97), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    GpuProgramParameters parameters;
    // Room for two 4x4 float matrices of 64 bytes each: the world matrix at 0 and the
    // view-projection matrix at 64.
    const int globals = parameters.AddConstantBuffer("Globals", 128, 0, false);
    parameters.AddMatrixParam("dorod_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, globals, 1, nullptr);
    parameters.AddMatrixParam("dorod_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, globals, 1, nullptr);
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderVertex] = vertex;
    programs[kShaderFragment] = fragment;
    const GpuProgramParameters* bound[kShaderTypeCount] = {};
    bound[kShaderVertex] = &parameters;

    Matrix4x4f view = Matrix4x4f::identity;
    // A nonzero translation keeps the view-projection matrix from being plain identity, so a match
    // further down means something.
    view.m_Data[12] = 5.0f;
    m_Device->SetProjectionMatrix(Matrix4x4f::identity);
    m_Device->SetViewMatrix(view);
    // The view and projection are set before the programs are bound and are not set again, so each
    // group has to pick them up from the device's stored values.
    m_Device->SetShadersThreadable(programs, bound, nullptr);
    Matrix4x4f world = Matrix4x4f::identity;
    std::vector<mtl::RecordedCall> bindings;
    for (float scale : {2.0f, 3.0f})
    {
        world.m_Data[0] = scale;
        m_Device->SetWorldMatrix(world);
        m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
        // Copied for the same reason as a draw's memory: each iteration's binding must still be
        // known after the next draw has added its own.
        bindings.push_back(*m_Device->GetCommandContext().GetRenderEncoder()->LastCall(
            "setVertexBuffer:offset:atIndex:"));
    }
    // A second binding of the programs: a fresh group.
    m_Device->SetShadersThreadable(programs, bound, nullptr);
    // No matrix is set between the new binding and this draw. The fresh group starts without
    // values, so both matrices have to be written into it again.
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    bindings.push_back(
        *m_Device->GetCommandContext().GetRenderEncoder()->LastCall("setVertexBuffer:offset:atIndex:"));

    // The offset is added to the bound one: 0 reads the world matrix and 64 the view-projection
    // matrix.
    auto matrixAt = [](const mtl::RecordedCall& call, int offset) {
        Matrix4x4f m;
        const auto* buffer = static_cast<const mtl::Buffer*>(call.objects[0].Get());
        std::memcpy(&m, static_cast<const uint8_t*>(buffer->Contents()) + call.ints[0] + offset, sizeof m);
        return m;
    };
    // Read after all three draws, so a scale of 3 here would mean that the second draw had
    // overwritten the first one's constants.
    EXPECT_EQ(matrixAt(bindings[0], 0).m_Data[0], 2.0f);
    EXPECT_EQ(matrixAt(bindings[1], 0).m_Data[0], 3.0f);
    const Matrix4x4f& viewProjection = m_Device->GetBuiltinParamValues().matrices[kShaderMatViewProj];
    // Guards the comparison below, which would prove little if the expected matrix had lost its
    // translation.
    ASSERT_NE(viewProjection.m_Data[12], 0.0f);
    for (const mtl::RecordedCall& call : bindings)
        EXPECT_EQ(std::memcmp(matrixAt(call, 64).m_Data, viewProjection.m_Data, sizeof viewProjection.m_Data), 0);
    // The world matrix was last set with scale 3, and the new group has to show that value, not
    // identity.
    EXPECT_EQ(matrixAt(bindings[2], 0).m_Data[0], 3.0f);

    m_Device->CloseRenderPass(false);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyGpuProgram(vertex);
    m_Device->DestroyGpuProgram(fragment);
}

// A pass hands its programs by the places of its serialized stages (1
// vertex, 2 fragment; 0 none): a pass laid out so draws through a pipeline
// of its two functions, its vertex constants take the world matrix and its
// fragment constants their own slot at the fragment stage.
TEST_F(MetalDeviceConstantsTest, APassesStagePlacesBindItsVertexAndFragmentPrograms)
{
    BuiltinShaderParamNames::Initialize();
    ASSERT_NE(MakeDevice(), nullptr);
    const char source[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                          "fragment half4 fragMain() { return half4(1); }\n";
    GpuProgramMetal* vertex = new GpuProgramMetal(DorodGetMetalDevice());
    GpuProgramMetal* fragment = new GpuProgramMetal(DorodGetMetalDevice());
    vertex->CreateFromSource(1, source, sizeof source - 1, "vertMain");
    fragment->CreateFromSource(2, source, sizeof source - 1, "fragMain");
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(TextureID(95), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    GpuProgramParameters vertexParameters;
    const int globals = vertexParameters.AddConstantBuffer("Globals", 64, 0, false);
    vertexParameters.AddMatrixParam("dorod_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, globals, 1, nullptr);
    GpuProgramParameters fragmentParameters;
    fragmentParameters.AddConstantBuffer("FragmentGlobals", 16, 1, false);
    // Plain numbers instead of the stage enumerators, so the test fails if the device reads the
    // arrays by some other order of places.
    const int kVertexPlace = 1, kFragmentPlace = 2;
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kVertexPlace] = vertex;
    programs[kFragmentPlace] = fragment;
    const GpuProgramParameters* bound[kShaderTypeCount] = {};
    bound[kVertexPlace] = &vertexParameters;
    bound[kFragmentPlace] = &fragmentParameters;
    m_Device->SetShadersThreadable(programs, bound, nullptr);
    // The places have to turn up as the matching stages, and a place left null must not make its
    // stage active.
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderVertex));
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderGeometry));

    Matrix4x4f world = Matrix4x4f::identity;
    world.m_Data[0] = 7.0f;
    m_Device->SetWorldMatrix(world);
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    const mtl::RecordedCall* pipelineCall = encoder->LastCall("setRenderPipelineState:");
    ASSERT_NE(pipelineCall, nullptr) << "the draw found no pipeline";
    const auto* pipeline = static_cast<const mtl::RenderPipelineState*>(pipelineCall->objects[0].Get());
    ASSERT_NE(pipeline, nullptr);
    // Checked before the names are read, since a pipeline lacking either function would otherwise
    // be dereferenced through null.
    ASSERT_TRUE(pipeline->vertexFunction && pipeline->fragmentFunction);
    EXPECT_EQ(pipeline->vertexFunction->Name(), "vertMain");
    EXPECT_EQ(pipeline->fragmentFunction->Name(), "fragMain");
    EXPECT_NE(encoder->LastCall("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"), nullptr);

    const mtl::RecordedCall* vertexBinding = encoder->LastCall("setVertexBuffer:offset:atIndex:");
    ASSERT_NE(vertexBinding, nullptr);
    // The world matrix is read from the last vertex binding, so that binding must be the one at
    // index 0, where the constants were declared.
    EXPECT_EQ(vertexBinding->ints[1], 0);
    float scale = 0.0f;
    std::memcpy(&scale,
                static_cast<const uint8_t*>(static_cast<const mtl::Buffer*>(vertexBinding->objects[0].Get())->Contents()) +
                    vertexBinding->ints[0],
                sizeof scale);
    EXPECT_EQ(scale, 7.0f);
    const mtl::RecordedCall* fragmentBinding = encoder->LastCall("setFragmentBuffer:offset:atIndex:");
    ASSERT_NE(fragmentBinding, nullptr);
    // Index 1 was declared for the fragment stage alone, which tells this binding apart from the
    // vertex one at 0.
    EXPECT_EQ(fragmentBinding->ints[1], 1);
    // A slot that was not reserved reads as -1, so 0 or more means the fragment buffer was laid
    // out in the group.
    EXPECT_GE(m_Device->GetConstantRing().GetSlot(kShaderFragment, 1), 0);

    m_Device->CloseRenderPass(false);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyGpuProgram(vertex);
    m_Device->DestroyGpuProgram(fragment);
}

// Every range of a draw reads its own first instance and instance count, an
// instance count of 0 reading as 1.
TEST_F(MetalDeviceConstantsTest, EachRangeReadsItsOwnDrawCallInfo)
{
    BuiltinShaderParamNames::Initialize();
    // The draw-call buffer is recognised by its name, so these names too have to exist before the
    // programs are bound.
    InitializeBuiltinConstantBufferNames();
    ASSERT_NE(MakeDevice(), nullptr);
    const char source[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                          "fragment half4 fragMain() { return half4(1); }\n";
    GpuProgramMetal* vertex = new GpuProgramMetal(DorodGetMetalDevice());
    GpuProgramMetal* fragment = new GpuProgramMetal(DorodGetMetalDevice());
    vertex->CreateFromSource(1, source, sizeof source - 1, "vertMain");
    fragment->CreateFromSource(2, source, sizeof source - 1, "fragMain");
    const int32_t positionOnly[8] = {0, -1, -1, -1, -1, -1, -1, -1};
    vertex->SetChannelAttributes(positionOnly);
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(TextureID(98), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    GpuProgramParameters parameters;
    parameters.AddConstantBuffer("DorodDrawCallInfo", 16, 2, true);
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderVertex] = vertex;
    programs[kShaderFragment] = fragment;
    const GpuProgramParameters* bound[kShaderTypeCount] = {};
    bound[kShaderVertex] = &parameters;
    m_Device->SetShadersThreadable(programs, bound, nullptr);

    GfxBufferDesc desc;
    // Eight vertices at the stream's stride of 12 bytes; the ranges use three of them.
    desc.size = 12 * 8;
    GfxBuffer* vertices = m_Device->CreateBuffer(desc);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelPosition] = {0, 0, 0, 3};
    VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 12;
    DrawBuffersRange ranges[2];
    ranges[0].vertexCount = 3;
    // The second range copies the first and then changes its instances, so the two differ only in
    // the values the shader should see.
    ranges[1] = ranges[0];
    ranges[1].baseInstance = 5;
    ranges[1].instanceCount = 3;
    m_Device->DrawBuffers(nullptr, &stream, 1, ranges, 2, m_Device->GetVertexDeclaration(layout));

    mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const mtl::RecordedCall& call : encoder->Calls())
    {
        // Vertex streams are bound with the same selector, so the bind index 2 picks out the
        // draw-call buffer. Calls that bind no buffer are passed over.
        if (call.selector != "setVertexBuffer:offset:atIndex:" || call.ints[1] != 2 || !call.objects[0])
            continue;
        const auto* buffer = static_cast<const mtl::Buffer*>(call.objects[0].Get());
        int32_t values[2];
        // The first instance is the first integer and the instance count the second.
        std::memcpy(values, static_cast<const uint8_t*>(buffer->Contents()) + call.ints[0], sizeof values);
        seen.emplace_back(values[0], values[1]);
    }
    // Binding may have happened before the first range as well, so only the last two entries are
    // compared.
    ASSERT_GE(seen.size(), 2u);
    // Both entries were read after the second range was encoded, so this pair holds only if that
    // range wrote to memory of its own.
    EXPECT_EQ(seen[seen.size() - 2], std::make_pair(0, 1));
    EXPECT_EQ(seen.back(), std::make_pair(5, 3));

    m_Device->DeleteBuffer(vertices);
    m_Device->CloseRenderPass(false);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyGpuProgram(vertex);
    m_Device->DestroyGpuProgram(fragment);
}

// Property values reach the constant buffer of the stage whose program reads
// them; a stage without a program gets nothing.
TEST_F(MetalDeviceConstantsTest, ShaderPropertiesAreWrittenIntoTheBoundGroup)
{
    BuiltinShaderParamNames::Initialize();
    ASSERT_NE(MakeDevice(), nullptr);
    const char source[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                          "fragment half4 fragMain() { return half4(1); }\n";
    // There is deliberately no vertex program, which leaves the vertex stage without constants to
    // receive the property.
    GpuProgramMetal* fragment = new GpuProgramMetal(DorodGetMetalDevice());
    fragment->CreateFromSource(2, source, sizeof source - 1, "fragMain");
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(TextureID(99), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    GpuProgramNameList names(kMemGfxDevice);
    GpuProgramParameters parameters;
    // One four-float vector fills the 16 bytes at fragment index 1.
    const int globals = parameters.AddConstantBuffer("Globals", 16, 1, false);
    parameters.AddVectorParam("_Tint", 0, 0, kShaderParamFloat, 4, globals, &names);
    parameters.Finalize();
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderFragment] = fragment;
    const GpuProgramParameters* bound[kShaderTypeCount] = {};
    bound[kShaderFragment] = &parameters;
    m_Device->SetShadersThreadable(programs, bound, nullptr);

    ShaderPropertySheet sheet(kMemTempAlloc);
    const float tint[4] = {0.5f, 0.25f, 1.0f, 2.0f};
    // Four different values, so that components in the wrong order or left out show up in the
    // comparison.
    sheet.SetVector(ShaderLab_Property("_Tint").index, tint);
    m_Device->ApplyShaderProperties(sheet);
    // Used here to read. No draw or commit has come since the properties were applied, so the
    // group does not move and this points at the bytes that were written.
    uint8_t* at = m_Device->GetConstantRing().BeginWrite(2, 1);
    ASSERT_NE(at, nullptr);
    float written[4];
    std::memcpy(written, at, sizeof written);
    EXPECT_EQ(std::memcmp(written, tint, sizeof tint), 0);
    // The same index at the vertex stage stays unreserved, so the value had nowhere to go there.
    EXPECT_EQ(m_Device->GetConstantRing().GetSlot(1, 1), -1);

    m_Device->CloseRenderPass(false);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyGpuProgram(fragment);
}
} // namespace
