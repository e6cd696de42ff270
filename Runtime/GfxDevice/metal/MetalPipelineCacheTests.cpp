/*
 * Drives the device's draw preparation through a fixture and checks which pipelines are made and
 * which calls reach the encoder. The fixture sets up one colour and one depth surface, a vertex
 * and a fragment program and a two-channel layout; a test opens an encoder, sets states, and calls
 * Draw, which prepares a draw without issuing it. Encoders record their calls, so the tests can
 * count what was sent and read the arguments. The last test needs no device and uses the cache
 * directly with made-up program addresses.
 */
#include "Runtime/GfxDevice/metal/MetalPipelineCache.h"

#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include <cstring>
#include <string>

namespace
{
const char kPipelineTestSource[] = "#include <metal_stdlib>\n"
                                   "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                                   "fragment half4 fragMain() { return half4(1); }\n"
                                   "fragment half4 fragOther() { return half4(0); }\n";

// Opening an encoder has to come before Draw, since Open also sets the targets and binds the
// programs. The surfaces and the two programs are released in TearDown, so a test that replaces
// one of them must leave a valid one in the member.
class MetalPipelineTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_Vertex = MakeProgram(1, "vertMain");
        m_Fragment = MakeProgram(2, "fragMain");
        m_Color = m_Device->CreateRenderColorSurface(TextureID(81), 8, 8, 1, 1, 0, kTexDim2D, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(TextureID(82), 8, 8, 1, 1, 2, kTexDim2D, 0);
        m_Layout = VertexChannelsLayout();
        // Both channels are in stream 0: three floats at offset 0 take 12 bytes and two floats at
        // offset 12 take 8, which makes the default stride of 20 in Draw.
        m_Layout.channels[kShaderChannelPosition] = {0, 0, 0, 3};
        m_Layout.channels[kShaderChannelTexCoord0] = {0, 12, 0, 2};
    }

    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no device
        // to release anything through.
        if (m_Device != nullptr)
        {
            // The pass is closed while the surfaces it renders to still exist.
            m_Device->CloseRenderPass();
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            m_Device->DestroyGpuProgram(m_Vertex);
            m_Device->DestroyGpuProgram(m_Fragment);
        }
        MetalDeviceTest::TearDown();
    }

    GpuProgramMetal* MakeProgram(int stage, const char* entry)
    {
        GpuProgramMetal* program = new GpuProgramMetal(DorodGetMetalDevice());
        // The length leaves out the string's terminating zero. Stage 1 is used for vertex and 2
        // for fragment programs. An entry name that is not in the source still gives a program
        // object, which the refused-pipeline test relies on.
        program->CreateFromSource(stage, kPipelineTestSource, sizeof kPipelineTestSource - 1, entry);
        return program;
    }

    // Targets colour (and depth when asked), opens a pass on them and binds
    // the programs.
    mtl::RenderCommandEncoder* Open(bool withDepth, GpuProgram* fragment = nullptr)
    {
        // The depth surface goes into the target setup but not into the hand-made pass descriptor,
        // which gets colour attachment 0 alone. Whether depth counts as present is thus decided by
        // the setup passed to SetRenderTargets.
        RenderTargetSetup setup;
        setup.color[0] = m_Color.object;
        setup.colorCount = 1;
        setup.depth = withDepth ? m_Depth.object : nullptr;
        m_Device->SetRenderTargets(setup);
        mtl::Ref<mtl::RenderPassDescriptor> pass =
            NewMetalDescriptor<mtl::RenderPassDescriptor>(kMetalClassRenderPassDescriptor);
        pass->ColorAttachment(0)->texture = static_cast<RenderSurfaceMetal*>(m_Color.object)->mainTexture;
        Bind(fragment != nullptr ? fragment : m_Fragment);
        return m_Device->OpenRenderEncoder(pass.Get());
    }

    void Bind(GpuProgram* fragment)
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = m_Vertex;
        programs[kShaderFragment] = fragment;
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        const uint8_t* data[kShaderTypeCount] = {};
        m_Device->SetShadersThreadable(programs, parameters, data);
    }

    // Prepares a draw with one vertex stream and returns whether it may go ahead. The default mask
    // 0x9 selects channels 0 and 3; the mask is part of the pipeline key, so another mask makes
    // another pipeline.
    bool Draw(uint32_t mask = 0x9, uint32_t stride = 20, MetalDrawSetup* setup = nullptr)
    {
        return m_Device->PrepareDraw(&m_Layout, &stride, 1, mask, setup);
    }

    GpuProgramMetal* m_Vertex = nullptr;
    GpuProgramMetal* m_Fragment = nullptr;
    RenderSurfaceHandle m_Color, m_Depth;
    VertexChannelsLayout m_Layout;
};

TEST_F(MetalPipelineTest, EqualStatesShareOnePipelineSentOnlyOnChange)
{
    GfxBlendState additive;
    additive.srcBlend = 1;
    additive.dstBlend = 1;
    DeviceBlendState* a = m_Device->CreateBlendState(additive);
    // Equal descriptions return the same object. The pipeline key holds the blend state by
    // address, so without this equal states would make separate pipelines.
    EXPECT_EQ(m_Device->CreateBlendState(additive), a);
    GfxBlendState spare = additive;
    spare.alphaToMask = 1;
    EXPECT_NE(m_Device->CreateBlendState(spare), a);

    mtl::RenderCommandEncoder* encoder = Open(true);
    ASSERT_NE(encoder, nullptr);
    m_Device->SetBlendState(a);
    ASSERT_TRUE(Draw());
    ASSERT_TRUE(Draw());
    // Setting an equal state again changes nothing: three draws, one pipeline, one call.
    m_Device->SetBlendState(m_Device->CreateBlendState(additive));
    ASSERT_TRUE(Draw());
    EXPECT_EQ(m_Device->GetPipelineCount(), 1u);
    EXPECT_EQ(encoder->CountCalls("setRenderPipelineState:"), 1u);

    // The default blend state adds the second pipeline and the second call. Going back to the
    // first state needs a third call but finds its pipeline in the cache, so the count stays at 2.
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()));
    ASSERT_TRUE(Draw());
    m_Device->SetBlendState(a);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(m_Device->GetPipelineCount(), 2u);
    EXPECT_EQ(encoder->CountCalls("setRenderPipelineState:"), 3u);

    // A new encoder gets the pipeline again.
    encoder = Open(true);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(encoder->CountCalls("setRenderPipelineState:"), 1u);
    EXPECT_EQ(m_Device->GetPipelineCount(), 2u);
}

TEST_F(MetalPipelineTest, DepthComparesAreReversedAndDepthlessTargetsOnlyGetTheReference)
{
    struct Case
    {
        uint8_t engine;
        uint32_t metal;
    };
    // less -> greater, less-equal -> greater-equal, greater -> less, always.
    const Case cases[] = {{2, 4}, {4, 6}, {5, 1}, {8, 7}, {0, 7}};
    for (const Case& c : cases)
    {
        mtl::RenderCommandEncoder* encoder = Open(true);
        GfxDepthState depth;
        depth.depthFunc = c.engine;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        ASSERT_TRUE(Draw());
        const mtl::RecordedCall* call = encoder->LastCall("setDepthStencilState:");
        ASSERT_NE(call, nullptr);
        const auto* state = static_cast<const mtl::DepthStencilState*>(call->objects[0].Get());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->depthCompareFunction, c.metal) << int(c.engine);
        EXPECT_TRUE(state->depthWriteEnabled);
    }
    // The stencil comparison keeps its direction: engine value 2 is less for both, but gives 1
    // here and 4 for depth.
    EXPECT_EQ(MetalStencilCompareFunction(2), 1u);
    EXPECT_EQ(MetalBlendFactor(2), 6u);
    EXPECT_EQ(MetalBlendOperation(9), 0u);

    // Without a depth surface no depth-stencil state is sent, while the stencil reference still
    // is.
    mtl::RenderCommandEncoder* encoder = Open(false);
    m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 5);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(encoder->CountCalls("setDepthStencilState:"), 0u);
    ASSERT_NE(encoder->LastCall("setStencilReferenceValue:"), nullptr);
    EXPECT_EQ(encoder->LastCall("setStencilReferenceValue:")->ints[0], 5);
    // Nothing changed: nothing sent again.
    ASSERT_TRUE(Draw());
    EXPECT_EQ(encoder->CountCalls("setStencilReferenceValue:"), 1u);
}

TEST_F(MetalPipelineTest, RasterSettingsFollowCullWindingAndBias)
{
    struct Case
    {
        int32_t cull;
        bool invert;
        bool oddNegative;
        uint32_t metalCull;
        int64_t winding;
    };
    // With culling off the winding stays 0 even under an inverted projection. With culling on, an
    // inverted projection or an odd negative scale, each taken alone here, turns it to 1.
    const Case cases[] = {
        {0, true, false, 0, 0}, {0, false, false, 0, 0}, {2, false, false, 2, 0},
        {2, true, false, 2, 1}, {1, false, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        mtl::RenderCommandEncoder* encoder = Open(true);
        GfxRasterState raster;
        raster.cullMode = c.cull;
        raster.depthBias = 2;
        raster.slopeScaledDepthBias = 0.5f;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        m_Device->SetInvertProjectionMatrix(c.invert);
        m_Device->SetOddNegativeScale(c.oddNegative);
        m_Device->SetGlobalDepthBias(1.0f, 0.25f);
        ASSERT_TRUE(Draw());
        ASSERT_NE(encoder->LastCall("setCullMode:"), nullptr);
        EXPECT_EQ(encoder->LastCall("setCullMode:")->ints[0], int64_t(c.metalCull));
        EXPECT_EQ(encoder->LastCall("setFrontFacingWinding:")->ints[0], c.winding) << c.cull << c.invert;
        const mtl::RecordedCall* bias = encoder->LastCall("setDepthBias:slopeScale:clamp:");
        ASSERT_NE(bias, nullptr);
        // The state's and the global bias are added and negated, in keeping with the reversed
        // depth: -(2 + 1) = -3 and -(0.5 + 0.25) = -0.75. The same values hold for every row on
        // the same device, so setting the global bias again replaces it and does not add up.
        EXPECT_DOUBLE_EQ(bias->floats[0], -3.0);
        EXPECT_DOUBLE_EQ(bias->floats[1], -0.75);
        EXPECT_EQ(encoder->LastCall("setTriangleFillMode:")->ints[0], 0);
    }
    // The flags live in the device and would otherwise carry over from the last row.
    m_Device->SetInvertProjectionMatrix(false);
    m_Device->SetOddNegativeScale(false);
    mtl::RenderCommandEncoder* encoder = Open(true);
    m_Device->SetWireframe(true);
    ASSERT_TRUE(Draw());
    ASSERT_TRUE(Draw());
    // Two draws, one call: the fill mode is sent when it changes.
    EXPECT_EQ(encoder->CountCalls("setTriangleFillMode:"), 1u);
    EXPECT_EQ(encoder->LastCall("setTriangleFillMode:")->ints[0], 1);
}

TEST_F(MetalPipelineTest, MissingChannelsReadTheConstantColourAndWideStridesGetALayout)
{
    Open(true);
    MetalDrawSetup setup;
    // Colour (channel 2) is read but the mesh has none.
    ASSERT_TRUE(Draw(0x5, 256, &setup));
    EXPECT_TRUE(setup.missingChannel);
    EXPECT_EQ(setup.strides[0], 256u);

    MetalPipelineKey key;
    std::memset(&key, 0, sizeof key);
    key.layout = &m_Layout;
    // Packs to 1 + (2 << 1) + (5 << 6) = 325: missing-channel flag, first vertex buffer 2,
    // channels 0 and 2, format set 0.
    key.packed = MetalPipelinePackedWord(true, 2, 0x5, 0);
    key.strides[0] = 256;
    mtl::Ref<mtl::VertexDescriptor> vertex = BuildMetalVertexDescriptor(key, m_Vertex->GetChannelAttributes());
    ASSERT_TRUE(vertex);
    // Position has three components of format 0, which is 30, in buffer 2 + 0. The missing colour
    // becomes four components, 31, in buffer 2 + 4 = 6, the constant-colour stream.
    EXPECT_EQ(vertex->Attribute(0)->format, 30u);
    EXPECT_EQ(vertex->Attribute(0)->bufferIndex, 2u);
    EXPECT_EQ(vertex->Attribute(2)->format, 31u);
    EXPECT_EQ(vertex->Attribute(2)->bufferIndex, 6u);
    EXPECT_EQ(vertex->Layout(2)->stride, 256u);
    EXPECT_EQ(vertex->Layout(2)->stepFunction, 1u);
    EXPECT_EQ(vertex->Layout(6)->stride, 16u);
    EXPECT_EQ(vertex->Layout(6)->stepFunction, 0u);
    EXPECT_EQ(vertex->Layout(6)->stepRate, 0u);

    // A channel the program does not read gets no attribute.
    const int32_t positionOnly[8] = {0, -1, -1, -1, -1, -1, -1, -1};
    vertex = BuildMetalVertexDescriptor(key, positionOnly);
    // Colour is skipped before stream 4 is marked as used, so buffer 6 keeps an untouched layout
    // with stride 0.
    EXPECT_EQ(vertex->Layout(6)->stride, 0u);

    // Format 1 has no one-component variant, and 13 is the first number past the table.
    EXPECT_EQ(MetalVertexFormat(1, 1), 0u);
    EXPECT_EQ(MetalVertexFormat(2, 4), 9u);
    EXPECT_EQ(MetalVertexFormat(12, 1), 32u);
    EXPECT_EQ(MetalVertexFormat(13, 1), 0u);
}

TEST_F(MetalPipelineTest, DestroyingAProgramRemovesExactlyItsPipelines)
{
    GpuProgramMetal* other = MakeProgram(2, "fragOther");
    Open(true);
    ASSERT_TRUE(Draw());
    Bind(other);
    ASSERT_TRUE(Draw());
    // The second mask gives the other program a second pipeline: one with the fixture's fragment
    // program and two with this one make 3. Destroying it must remove both of its pipelines and
    // leave the first.
    ASSERT_TRUE(Draw(0x1));
    EXPECT_EQ(m_Device->GetPipelineCount(), 3u);
    m_Device->DestroyGpuProgram(other);
    EXPECT_EQ(m_Device->GetPipelineCount(), 1u);
    // Destroying a bound program also unbinds it.
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderFragment));
    // Without a fragment program the draw is skipped.
    EXPECT_FALSE(Draw());
}

TEST_F(MetalPipelineTest, ARefusedPipelineIsReportedOnceAndCachedAsNil)
{
    GpuProgramMetal* broken = new GpuProgramMetal(DorodGetMetalDevice());
    broken->CreateFromSource(1, kPipelineTestSource, sizeof kPipelineTestSource - 1, "missingEntry");
    // Open binds whatever m_Vertex holds, so the program with the missing entry is swapped in for
    // these draws and swapped out again before the end, which leaves TearDown the working one.
    std::swap(broken, m_Vertex);
    Open(true);
    // The first draw reports the failure and stores a nil pipeline. The second finds that entry
    // and fails without another attempt or message, which is why the message appears once and the
    // count is 1.
    EXPECT_FALSE(Draw());
    EXPECT_FALSE(Draw());
    EXPECT_EQ(m_Console.Count("Metal: Error creating pipeline state (): Render pipeline creation failed\n"
                              "no vertex function"),
              1u);
    EXPECT_EQ(m_Device->GetPipelineCount(), 1u);
    std::swap(broken, m_Vertex);
    // Nil entries are erased with their program like the others.
    m_Device->DestroyGpuProgram(broken);
    EXPECT_EQ(m_Device->GetPipelineCount(), 0u);
}

TEST_F(MetalPipelineTest, ATargetThatCannotBlendDrawsWithoutBlendingAndSaysSo)
{
    // Render-texture format 19 is a 32-bit integer target.
    m_Device->DestroyRenderSurface(m_Color);
    // Stored in the member, so that Open targets this surface and TearDown releases it.
    m_Color = m_Device->CreateRenderColorSurface(TextureID(83), 8, 8, 1, 1, 19, kTexDim2D, 0);
    Open(false);
    GfxBlendState blend;
    blend.renderTargetWriteMask = 7;
    m_Device->SetBlendState(m_Device->CreateBlendState(blend));
    EXPECT_TRUE(Draw());
    EXPECT_TRUE(Draw());
    m_Device->SetBlendState(nullptr);
    EXPECT_TRUE(Draw());
    // The message names the pixel format and comes once over three draws and a change of blend
    // state. The draws still go ahead.
    EXPECT_EQ(m_Console.Count("Metal: Blending not supported for format 53\n"), 1u);
}

TEST_F(MetalPipelineTest, FormatSetsAreSharedAndRecomputedOnTargetChange)
{
    Open(true);
    // The index goes into the pipeline key, so equal sets of attachment formats must share one
    // index, or switching between targets would make duplicate pipelines.
    const int32_t withDepth = m_Device->GetActiveFormatSetIndex();
    Open(false);
    const int32_t colorOnly = m_Device->GetActiveFormatSetIndex();
    EXPECT_NE(withDepth, colorOnly);
    const MetalTargetFormatSet* set = m_Device->GetFormatSet(colorOnly);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->colorCount, 1u);
    EXPECT_EQ(set->depthFormat, 0u);
    EXPECT_EQ(set->sampleCount, 1u);
    EXPECT_NE(m_Device->GetFormatSet(withDepth)->stencilFormat, 0u);
    Open(true);
    // Returning to the first targets finds the first set again and does not add a third.
    EXPECT_EQ(m_Device->GetActiveFormatSetIndex(), withDepth);
}
// The cache answers a repeated key from its last entry found; that entry must
// follow the map when insertions move it and vanish when it is erased. Nil
// entries (refused pipelines) are entries like any other.
TEST(MetalPipelineCacheTest, TheLastEntryFoundFollowsInsertionsAndErasures)
{
    MetalPipelineCache cache;
    // The program addresses are plain numbers that the cache compares but never dereferences. The
    // key is zeroed first because the hash reads all of its bytes.
    const auto keyOf = [](uintptr_t program, uint16_t stride) {
        MetalPipelineKey key;
        std::memset(&key, 0, sizeof key);
        key.vertexProgram = reinterpret_cast<const void*>(program);
        key.fragmentProgram = reinterpret_cast<const void*>(uintptr_t(0x20));
        key.remap = kMetalPipelineNoRemap;
        key.strides[0] = stride;
        return key;
    };
    const MetalPipelineKey a = keyOf(0x10, 12);
    cache.Store(a, nullptr);
    // The stored state is nil, yet the result is a valid pointer to the entry; null means that
    // there is no entry.
    ASSERT_NE(cache.Find(a), nullptr);
    // The remembered entry differs from this key in the stride alone and must not answer for it.
    EXPECT_EQ(cache.Find(keyOf(0x10, 13)), nullptr);
    // Strides 13 to 399 add 387 entries, enough to make the map grow after the first key was
    // remembered.
    for (uint16_t stride = 13; stride < 400; ++stride)
        cache.Store(keyOf(0x30, stride), nullptr);
    mtl::Ref<mtl::RenderPipelineState>* const repeated = cache.Find(a);
    // Another key takes over the shortcut, so the next lookup of the first key goes through the
    // map again and must reach the same entry.
    ASSERT_NE(cache.Find(keyOf(0x30, 100)), nullptr);
    EXPECT_EQ(cache.Find(a), repeated);
    // The key being erased is the one remembered last, so a shortcut left in place would still
    // answer for it. Of the 388 entries, 387 remain.
    cache.EraseProgram(reinterpret_cast<const void*>(uintptr_t(0x10)));
    EXPECT_EQ(cache.Find(a), nullptr);
    EXPECT_EQ(cache.Size(), 387u);
    // Makes this key the remembered one, so that Clear is tested with a shortcut in place.
    ASSERT_NE(cache.Find(keyOf(0x30, 13)), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Find(keyOf(0x30, 13)), nullptr);
    EXPECT_EQ(cache.Size(), 0u);
}
} // namespace
