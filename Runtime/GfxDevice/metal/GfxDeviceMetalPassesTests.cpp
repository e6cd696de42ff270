/*
 * Drives a Metal graphics device through its render pass, clear, viewport, draw, resolve and
 * sub-pass calls and checks what reaches the Metal objects. The fixture makes a device, an 8x8
 * colour and depth target and a shader pair; a test then sets targets, opens a pass with
 * EnsureRenderPass or lets a clear or draw open it, and inspects the open encoder's descriptor or
 * recorded calls. Pixel checks follow a stricter order: the pass must be closed and the commands
 * committed before the texture is read back. Draws are recorded but not rasterised, so pixels can
 * only show load-action clears and direct texture writes.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstring>
#include <vector>

namespace
{
const char kPassesTestSource[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                                 "fragment half4 fragMain() { return half4(1); }\n";

// Shared state for the tests: m_Color and m_Depth are the usual targets, and both programs are
// bound before a test body runs, so draws need no shader setup of their own.
class MetalPassesTest : public MetalDeviceTest
{
protected:
    // A failed ASSERT returns at once, leaving the surfaces and programs unmade; googletest then
    // skips the test body but still runs TearDown.
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_Color = m_Device->CreateRenderColorSurface(TextureID(91), 8, 8, 1, 1, 0, kTexDim2D, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(TextureID(92), 8, 8, 1, 1, 2, kTexDim2D, 0);
        m_Vertex = new GpuProgramMetal(DorodGetMetalDevice());
        // The array's size counts the terminating zero, so one is subtracted to pass only the
        // source text. Both programs compile the same text and differ in the entry point.
        m_Vertex->CreateFromSource(1, kPassesTestSource, sizeof kPassesTestSource - 1, "vertMain");
        m_Fragment = new GpuProgramMetal(DorodGetMetalDevice());
        m_Fragment->CreateFromSource(2, kPassesTestSource, sizeof kPassesTestSource - 1, "fragMain");
        // Zero initialisation leaves the stages other than vertex and fragment as null programs,
        // with null parameters and data throughout.
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = m_Vertex;
        programs[kShaderFragment] = m_Fragment;
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        const uint8_t* data[kShaderTypeCount] = {};
        m_Device->SetShadersThreadable(programs, parameters, data);
    }

    void TearDown() override
    {
        // This also runs after a SetUp that failed, when there may be no device to call. The open
        // pass is closed before its targets are destroyed, and the device must still exist for all
        // of these calls, so the base TearDown comes last.
        if (m_Device != nullptr)
        {
            m_Device->CloseRenderPass(false);
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            m_Device->DestroyGpuProgram(m_Vertex);
            m_Device->DestroyGpuProgram(m_Fragment);
        }
        MetalDeviceTest::TearDown();
    }

    // Builds a one-colour setup on the fixture's targets. The load and store numbers are the
    // engine's, not Metal's; LoadAndStoreActionsFollowTheTargetSetup holds the mapping. Passing
    // false for withDepth leaves the depth target null.
    RenderTargetSetup MakeSetup(uint8_t colorLoad, uint8_t colorStore, bool withDepth = true)
    {
        RenderTargetSetup setup;
        setup.color[0] = m_Color.object;
        setup.colorCount = 1;
        setup.depth = withDepth ? m_Depth.object : nullptr;
        setup.colorLoadAction[0] = colorLoad;
        setup.colorStoreAction[0] = colorStore;
        setup.depthLoadAction = 1;
        return setup;
    }

    // Looked up afresh on each call, because the surface record, not the fixture, holds the
    // texture pointer.
    mtl::Texture* ColorTexture() const { return static_cast<RenderSurfaceMetal*>(m_Color.object)->mainTexture; }

    // Ends the pass keeping its targets and lets the GPU run what was
    // encoded (the clears land then).
    void RunTheGpu()
    {
        m_Device->CloseRenderPass(true);
        m_Device->GetCommandContext().Commit(2);
    }

    // The first pixel of the colour target (RGBA8).
    uint32_t FirstPixel() const
    {
        // Meaningful only after RunTheGpu, or after a direct texture write. Eight pixels of 4
        // bytes make the 32-byte row stride, and 8 rows fill the 256-byte array.
        uint8_t bytes[8 * 8 * 4] = {};
        ColorTexture()->GetBytes(bytes, 32, mtl::Region::Make2D(0, 0, 8, 8), 0);
        uint32_t pixel = 0;
        // The four bytes are taken in memory order. On a little-endian machine the bytes 00 00 FF
        // FF therefore read as 0xFFFF0000, which is the value expected for red.
        std::memcpy(&pixel, bytes, 4);
        return pixel;
    }

    // Null while no render encoder is open, so tests assert on it before reading attachments. The
    // pointer refers into the encoder and should not be kept past the end of the pass.
    const mtl::RenderPassDescriptor* Pass() const
    {
        mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
        return encoder != nullptr ? &encoder->PassDescriptor() : nullptr;
    }

    RenderSurfaceHandle m_Color, m_Depth;
    GpuProgramMetal* m_Vertex = nullptr;
    GpuProgramMetal* m_Fragment = nullptr;
};

// Pairs engine action numbers with the Metal actions expected on the descriptor: load 0, 1, 2 give
// load, clear, don't care, and store 0 and 3 give store and don't care.
TEST_F(MetalPassesTest, LoadAndStoreActionsFollowTheTargetSetup)
{
    struct Case
    {
        uint8_t load, store;
        mtl::LoadAction metalLoad;
        mtl::StoreAction metalStore;
    };
    const Case cases[] = {
        {0, 0, mtl::kLoadActionLoad, mtl::kStoreActionStore},
        {1, 0, mtl::kLoadActionClear, mtl::kStoreActionStore},
        {2, 3, mtl::kLoadActionDontCare, mtl::kStoreActionDontCare},
    };
    for (const Case& c : cases)
    {
        m_Device->SetRenderTargets(MakeSetup(c.load, c.store, false));
        m_Device->EnsureRenderPass();
        ASSERT_NE(Pass(), nullptr);
        // The cast makes a failure print the number; a uint8_t would be streamed as a character.
        EXPECT_EQ(Pass()->ColorAttachment(0)->loadAction, c.metalLoad) << int(c.load);
        EXPECT_EQ(Pass()->ColorAttachment(0)->storeAction, c.metalStore) << int(c.store);
        // Back to the back buffer so that the next setup is a change.
        m_Device->SetRenderTargets(RenderTargetSetup());
    }
}

TEST_F(MetalPassesTest, ClearsBecomeLoadActionsAndWriteTheAttachment)
{
    m_Device->SetRenderTargets(MakeSetup(0, 0));
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    // No pass is open yet, so the clear is folded into the load actions of the pass it opens. The
    // setup asked for load action 0 on colour, yet the descriptor must say clear. Depth 0.25
    // arrives as 1 - 0.25 = 0.75.
    m_Device->Clear(7, red, 0.25f, 3);
    ASSERT_NE(Pass(), nullptr);
    EXPECT_EQ(Pass()->ColorAttachment(0)->loadAction, mtl::kLoadActionClear);
    EXPECT_DOUBLE_EQ(Pass()->ColorAttachment(0)->clearColor.red, 1.0);
    EXPECT_EQ(Pass()->DepthAttachment()->loadAction, mtl::kLoadActionClear);
    // Depth is reversed.
    EXPECT_DOUBLE_EQ(Pass()->DepthAttachment()->clearDepth, 0.75);
    EXPECT_EQ(Pass()->StencilAttachment()->clearStencil, 3u);

    // A clear inside the open pass keeps the pass (it is drawn with the
    // clear quad).
    const mtl::RenderCommandEncoder* open = m_Device->GetCommandContext().GetRenderEncoder();
    const ColorRGBAf green(0.0f, 1.0f, 0.0f, 1.0f);
    m_Device->Clear(1, green, 1.0f, 0);
    EXPECT_EQ(m_Device->GetCommandContext().GetRenderEncoder(), open);

    // The same targets again with another load action change nothing.
    m_Device->SetRenderTargets(MakeSetup(2, 0));
    EXPECT_TRUE(m_Device->IsRenderPassOpen());
    // The quad is recorded, not rasterised: the load action's red stays.
    RunTheGpu();
    EXPECT_EQ(FirstPixel(), 0xFFFF0000u); // BGRA8: red
}

TEST_F(MetalPassesTest, AClearingSetupClearsAgainWhenItsPassReopens)
{
    RenderTargetSetup setup = MakeSetup(1, 0, false);
    const ColorRGBAf blue(0.0f, 0.0f, 1.0f, 1.0f);
    // The clear colour is handed over with the setup instead of through Clear, and the device has
    // to remember it for later passes on the same targets.
    m_Device->SetActiveRenderTargets(setup, &blue, nullptr, nullptr);
    m_Device->EnsureRenderPass();
    RunTheGpu();
    EXPECT_EQ(FirstPixel(), 0xFF0000FFu);
    // Something else writes the texture between two passes on the setup
    // (once the GPU is done with it).
    const uint32_t white[64] = {0xFFFFFFFFu};
    // Only the first array element is white, which is enough for a 1x1 region with a 4-byte row.
    // The check after it proves the write landed, so blue seen later must come from a second
    // clear.
    ColorTexture()->ReplaceRegion(mtl::Region::Make2D(0, 0, 1, 1), 0, white, 4);
    EXPECT_EQ(FirstPixel(), 0xFFFFFFFFu);
    // No targets are set again here: the reopened pass has to take its clear action and colour
    // from the setup that is still active.
    m_Device->EnsureRenderPass();
    RunTheGpu();
    EXPECT_EQ(FirstPixel(), 0xFF0000FFu);
}

TEST_F(MetalPassesTest, ViewportAndScissorFlipOnTheBackBufferAndScissorIsClamped)
{
    RenderSurfaceBase* back = m_Device->GetBackBufferColorRecord();
    // Gives the back buffer record a known size, since the flip is computed from the target's
    // height.
    back->width = 100;
    back->height = 200;
    RenderTargetSetup setup;
    setup.color[0] = back;
    setup.colorCount = 1;
    m_Device->SetActiveRenderTargets(setup, nullptr, nullptr, nullptr);
    RectInt rect;
    rect.width = 100;
    rect.height = 50;
    m_Device->SetViewport(rect);
    EXPECT_EQ(m_Device->GetViewport(), rect);
    // The getter returns the requested rectangle while the applied one is flipped: 200 - 0 - 50 =
    // 150.
    EXPECT_EQ(m_Device->GetAppliedViewport().y, 150);

    m_Device->SetRenderTargets(MakeSetup(0, 0));
    RectInt wide;
    wide.x = -4;
    wide.y = 2;
    wide.width = 100;
    wide.height = 100;
    // Set after the switch to the 8x8 target, whose size does the clamping. Horizontally -4..96
    // becomes 0..8, so width 8; vertically 2..102 becomes 2..8, so height 6. The y stays 2 because
    // a texture target is not flipped.
    m_Device->SetScissorRect(wide);
    EXPECT_EQ(m_Device->GetScissorRect(), wide);
    const RectInt applied = m_Device->GetAppliedScissor();
    EXPECT_EQ(applied.x, 0);
    EXPECT_EQ(applied.y, 2);
    EXPECT_EQ(applied.width, 8);
    EXPECT_EQ(applied.height, 6);
    m_Device->EnsureRenderPass();
    mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder->LastCall("setScissorRect:"), nullptr);
    EXPECT_EQ(encoder->LastCall("setScissorRect:")->ints, (std::vector<int64_t>{0, 2, 8, 6}));
    ASSERT_NE(encoder->LastCall("setViewport:"), nullptr);
    m_Device->DisableScissor();
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    back->width = back->height = 0;
}

TEST_F(MetalPassesTest, CubeFacesAndMipsAreClampedToTheTexture)
{
    RenderSurfaceHandle cube = m_Device->CreateRenderColorSurface(TextureID(93), 8, 8, 1, 1, 0, kTexDimCUBE, 0);
    RenderTargetSetup setup;
    setup.color[0] = cube.object;
    setup.colorCount = 1;
    // Both values are out of range: faces run from 0 to 5, so 7 becomes slice 5, and mip -1
    // becomes level 0.
    setup.cubemapFace = 7;
    setup.mipLevel = -1;
    m_Device->SetRenderTargets(setup);
    m_Device->EnsureRenderPass();
    ASSERT_NE(Pass(), nullptr);
    EXPECT_EQ(Pass()->ColorAttachment(0)->slice, 5u);
    EXPECT_EQ(Pass()->ColorAttachment(0)->level, 0u);
    // The open pass still targets the cube, so it is closed before the cube is destroyed.
    m_Device->CloseRenderPass(false);
    m_Device->DestroyRenderSurface(cube);
}

TEST_F(MetalPassesTest, DrawsBindStreamsPerBaseVertexAndCountPrimitives)
{
    m_Device->SetRenderTargets(MakeSetup(0, 0));
    GfxBufferDesc vertexDesc;
    vertexDesc.size = 20 * 64;
    GfxBuffer* vertices = m_Device->CreateBuffer(vertexDesc);
    GfxBufferDesc indexDesc;
    indexDesc.size = 64;
    indexDesc.target = kGfxBufferTargetIndex;
    GfxBuffer* indices = m_Device->CreateBuffer(indexDesc);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelPosition] = {0, 0, 0, 3};
    layout.channels[kShaderChannelColor] = {0, 12, 2, 4};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    // Entry 0 maps to attribute 0 and entry 2 to attribute 1; the entries holding -1 have no
    // attribute.
    const int32_t positionAndColor[8] = {0, -1, 1, -1, -1, -1, -1, -1};
    m_Vertex->SetChannelAttributes(positionAndColor);
    VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 20;
    DrawBuffersRange ranges[3];
    ranges[0].topology = kPrimitiveQuads;
    ranges[0].indexCount = 6;
    // Each range copies the one before and changes a single field: range 1 differs from range 0 in
    // topology, range 2 from range 1 in base vertex.
    ranges[1] = ranges[0];
    ranges[1].topology = kPrimitiveTriangles;
    ranges[2] = ranges[1];
    ranges[2].baseVertex = 4;
    // Starts the counters at zero so that the totals below come from this one call.
    m_Device->GetFrameStatsRecord().ResetCounters();
    m_Device->DrawBuffers(indices, &stream, 1, ranges, 3, declaration);
    mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->CountCalls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"
                                  "instanceCount:baseVertex:baseInstance:"),
              3u);
    // Three draws need two binds: the first two ranges share a base vertex and reuse the stream,
    // and base vertex 4 makes the third bind it again.
    EXPECT_EQ(encoder->CountCalls("setVertexBuffer:offset:atIndex:"), 2u);
    const GfxDeviceStats::DrawStats& stats = m_Device->GetFrameStatsRecord().GetDrawStats();
    EXPECT_EQ(stats.drawCalls, 3u);
    // Six quad indices are one quad (6 / 4), two triangles; then 2 + 2.
    EXPECT_EQ(stats.triangles, 6u);
    m_Device->DeleteBuffer(vertices);
    m_Device->DeleteBuffer(indices);
}

TEST_F(MetalPassesTest, AResolvedSurfaceSharesTheSourceTexture)
{
    RenderSurfaceHandle destination = m_Device->CreateRenderColorSurface(TextureID(94), 8, 8, 1, 1, 0, kTexDim2D, 0);
    // The resolve makes the destination use the source's texture, so the test compares pointers,
    // both in the surface record and under the destination's texture ID.
    m_Device->ResolveColorSurface(m_Color, destination);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(destination.object)->mainTexture, ColorTexture());
    EXPECT_EQ(GetMetalTexture(TextureID(94)), ColorTexture());
    // Destroying one sharer must leave the source surface's texture pointer in place; TearDown
    // still destroys m_Color afterwards.
    m_Device->DestroyRenderSurface(destination);
    EXPECT_NE(ColorTexture(), nullptr);
}
} // namespace

namespace
{
// Remap words hold one slot per 4-bit digit, lowest digit first: digit 0 gives the slot of output
// or input 0. Colour slots are numbered without the depth attachment, so attachments 0, 1 (depth)
// and 2 use colour slots 0, none and 1.
TEST_F(MetalPassesTest, SubPassesGiveTheRemapWordsOfTheirAttachments)
{
    RenderSurfaceHandle second = m_Device->CreateRenderColorSurface(TextureID(95), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderPassSetup pass;
    pass.attachments.resize(3);
    pass.attachments[0].surface = m_Color.object;
    pass.attachments[0].loadAction = kRenderPassClear;
    pass.attachments[0].clearColor[2] = 1.0f;
    pass.attachments[0].clearColor[3] = 1.0f;
    pass.attachments[1].surface = m_Depth.object;
    pass.attachments[2].surface = second.object;
    pass.depthAttachment = 1;
    pass.subpasses.resize(2);
    pass.subpasses[0].colorAttachments = {0, 2};
    pass.subpasses[1].inputAttachments = {0, 1};
    pass.subpasses[1].colorAttachments = {2};
    m_Device->BeginRenderPass(pass);
    EXPECT_EQ(m_Device->GetActiveRenderTargetCount(), 2);
    EXPECT_EQ(m_Device->GetActiveRenderDepthSurface(), m_Depth.object);
    // Outputs 0 and 2 land in slots 0 and 1, so the low digits read 10 and the word equals the
    // identity. The first sub-pass has no inputs, which also gives the identity.
    EXPECT_EQ(m_Device->GetOutputRemap(), 0x76543210u);
    EXPECT_EQ(m_Device->GetInputRemap(), 0x76543210u);
    m_Device->EnsureRenderPass();
    ASSERT_NE(Pass(), nullptr);
    EXPECT_EQ(Pass()->ColorAttachment(0)->loadAction, mtl::kLoadActionClear);
    EXPECT_DOUBLE_EQ(Pass()->ColorAttachment(0)->clearColor.blue, 1.0);
    m_Device->NextSubPass();
    // Attachment 2 sits after the depth attachment: slot 1; the depth input
    // reads slot 7.
    EXPECT_EQ(m_Device->GetOutputRemap(), 0x76543211u);
    EXPECT_EQ(m_Device->GetInputRemap(), 0x76543270u);
    m_Device->EndRenderPass();
    // Outside a render pass both words return to this other value, which differs from the identity
    // used inside one.
    EXPECT_EQ(m_Device->GetOutputRemap(), 0x01234567u);
    EXPECT_EQ(m_Device->GetInputRemap(), 0x01234567u);
    m_Device->CloseRenderPass(false);
    m_Device->DestroyRenderSurface(second);
}

TEST_F(MetalPassesTest, IndirectDrawsReadTheirArgumentsOnTheCpuWithoutIndirectSupport)
{
    m_Device->SetRenderTargets(MakeSetup(0, 0));
    // In Metal's argument order: vertex count 6, instance count 2, vertex start 3, base instance
    // 0. The buffer is exactly these 16 bytes.
    const uint32_t words[4] = {6, 2, 3, 0};
    GfxBufferDesc desc;
    desc.size = sizeof words;
    desc.target = kGfxBufferTargetCompute;
    BufferMetal* arguments = m_Device->CreateBufferMetal(desc, GetMetalBufferTargetBits(desc), 77, words);
    ASSERT_NE(arguments, nullptr);
    // Registers the handle only if creating the buffer has not already done so.
    if (m_Device->FindComputeBuffer(77) == nullptr)
        m_Device->RegisterComputeBuffer(77, arguments);

    // The capability is global state, so it is switched back on below, with no ASSERT in between
    // that could return early and leave it off.
    GetGraphicsCapsMetal().hasIndirectDraws = false;
    m_Device->DrawProceduralIndirect(kPrimitiveTriangles, 77, 0);
    // Arguments past the end are refused.
    m_Device->DrawProceduralIndirect(kPrimitiveTriangles, 77, 8);
    // Handle 78 was never registered, so this draw must be dropped. With the one at offset 8,
    // where 8 + 16 passes the 16-byte end, that leaves a single CPU-read draw to count.
    m_Device->DrawProceduralIndirect(kPrimitiveTriangles, 78, 0);
    GetGraphicsCapsMetal().hasIndirectDraws = true;
    m_Device->DrawProceduralIndirect(kPrimitiveTriangles, 77, 0);

    mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    const mtl::RecordedCall* cpu = encoder->LastCall("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:");
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(encoder->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"), 1u);
    // Vertex start 3, 6 vertices, 2 instances.
    EXPECT_EQ(cpu->ints[1], 3);
    EXPECT_EQ(cpu->ints[2], 6);
    EXPECT_EQ(cpu->ints[3], 2);
    EXPECT_EQ(encoder->CountCalls("drawPrimitives:indirectBuffer:indirectBufferOffset:"), 1u);
    // The handle is removed before its buffer is deleted, so the lookup table does not keep a
    // dangling pointer.
    m_Device->UnregisterComputeBuffer(77);
    m_Device->DeleteBuffer(arguments);
}
} // namespace
