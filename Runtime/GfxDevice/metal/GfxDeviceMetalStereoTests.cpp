// Single-pass stereo draws on the Metal device: what the encoder records per
// eye, the stereo constants each draw reads from the ring, and the
// random-write targets bound before draws.
#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include <cstring>
#include <vector>

namespace
{
// The program's three constant buffers take indices 0 to 2; the vertex
// stream follows at 3.
const uint32_t kStereoGlobalsIndex = 1;
const uint32_t kStereoEyeIndexIndex = 2;

// What one recorded draw saw: its instance count and the stereo constants
// bound to the vertex stage when it was encoded.
struct StereoDrawSeen
{
    int64_t instances = 0;
    // Stays -1 if no eye index buffer was bound before the draw, which tells that case apart from
    // the left eye's 0.
    int32_t eyeIndex = -1;
    StereoConstantBlock globals;
    mtl::Viewport viewport;
};

class MetalDeviceStereoTest : public MetalDeviceTest
{
protected:
    // Makes the device, a minimal program pair, an 8 by 8 colour target and the parameter table
    // that the draws share. The target is set here, so a test's first draw needs no setup of its
    // own.
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        BuiltinShaderParamNames::Initialize();
        InitializeBuiltinConstantBufferNames();
        // A fatal failure here ends SetUp and GoogleTest skips the test body but still runs
        // TearDown, which is why TearDown checks the device for null.
        ASSERT_NE(MakeDevice(), nullptr);
        const char source[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                              "fragment half4 fragMain() { return half4(1); }\n";
        m_Vertex = new GpuProgramMetal(DorodGetMetalDevice());
        m_Fragment = new GpuProgramMetal(DorodGetMetalDevice());
        // The length leaves out the string's terminating zero.
        m_Vertex->CreateFromSource(1, source, sizeof source - 1, "vertMain");
        m_Fragment->CreateFromSource(2, source, sizeof source - 1, "fragMain");
        // Channel 0 alone gets an attribute index, matching the layout in DrawTriangle, which
        // fills the position channel and no other.
        const int32_t positionOnly[8] = {0, -1, -1, -1, -1, -1, -1, -1};
        m_Vertex->SetChannelAttributes(positionOnly);
        m_Color = m_Device->CreateRenderColorSurface(TextureID(120), 8, 8, 1, 1, 0, kTexDim2D, 0);
        RenderTargetSetup setup;
        setup.color[0] = m_Color.object;
        setup.colorCount = 1;
        m_Device->SetRenderTargets(setup);
        // PrepareDraw counts these entries to place the vertex stream: no buffer parameters plus
        // three constant buffers gives index 3. A fourth buffer here would move the stream to 4.
        m_Parameters.AddConstantBuffer("Globals", 64, 0, false);
        m_Parameters.AddConstantBuffer("DorodStereoGlobals", int(sizeof(StereoConstantBlock)), kStereoGlobalsIndex,
                                       true);
        m_Parameters.AddConstantBuffer("DorodStereoEyeIndex", 16, kStereoEyeIndexIndex, true);
        GfxBufferDesc desc;
        // Three vertices of 12 bytes make 36. The contents are not filled in, because the tests
        // examine recorded calls and not pixels.
        desc.size = 12 * 3;
        m_Vertices = m_Device->CreateBuffer(desc);
    }

    // The pass is closed before the colour surface and programs it uses are destroyed. The base
    // class runs last, as m_Device is still needed up to that point.
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            m_Device->DeleteBuffer(m_Vertices);
            m_Device->CloseRenderPass(false);
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyGpuProgram(m_Vertex);
            m_Device->DestroyGpuProgram(m_Fragment);
        }
        MetalDeviceTest::TearDown();
    }

    // Parameters are given for the vertex stage alone, since that is where the stereo constants
    // are checked. The device reads them through a pointer at draw time, so m_Parameters has to
    // outlive the draws and is a member of the fixture.
    void BindPrograms()
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = m_Vertex;
        programs[kShaderFragment] = m_Fragment;
        const GpuProgramParameters* bound[kShaderTypeCount] = {};
        bound[kShaderVertex] = &m_Parameters;
        m_Device->SetShadersThreadable(programs, bound, nullptr);
    }

    // The instance count is what the caller asks for, before the stereo mode changes it: 2 is
    // recorded as 4 when instanced. The stride of 12 is three floats of 4 bytes.
    void DrawTriangle(uint32_t instances)
    {
        VertexChannelsLayout layout;
        layout.channels[kShaderChannelPosition] = {0, 0, 0, 3};
        VertexStreamSource stream;
        stream.buffer = m_Vertices;
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 3;
        range.instanceCount = instances;
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(layout));
    }

    // Walks the encoder's calls in order, keeping the latest vertex bindings
    // and viewport, and reads each draw's constants from the bound bytes (the
    // ring never rewrites what an encoded draw reads).
    std::vector<StereoDrawSeen> DrawsSeen() const
    {
        std::vector<StereoDrawSeen> seen;
        mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
        // Without an open encoder the list is empty, and the size checks in the tests then fail
        // instead of reading a missing draw.
        if (encoder == nullptr)
            return seen;
        const mtl::RecordedCall* globals = nullptr;
        const mtl::RecordedCall* eyeIndex = nullptr;
        mtl::Viewport viewport;
        for (const mtl::RecordedCall& call : encoder->Calls())
        {
            // In this call ints[0] is the offset and ints[1] the buffer index. A binding lasts
            // until it is replaced, so keeping the latest one gives what the next draw reads.
            if (call.selector == "setVertexBuffer:offset:atIndex:" && call.ints[1] == kStereoGlobalsIndex)
                globals = &call;
            else if (call.selector == "setVertexBuffer:offset:atIndex:" && call.ints[1] == kStereoEyeIndexIndex)
                eyeIndex = &call;
            else if (call.selector == "setViewport:")
            {
                viewport.originX = call.floats[0];
                viewport.originY = call.floats[1];
                viewport.width = call.floats[2];
                viewport.height = call.floats[3];
            }
            else if (call.selector.rfind("drawPrimitives:vertexStart:", 0) == 0)
            {
                // The selector is matched by its prefix. The instance count is the fourth integer,
                // after the primitive type, the first vertex and the vertex count.
                StereoDrawSeen draw;
                draw.instances = call.ints[3];
                draw.viewport = viewport;
                // The bytes are copied into the result, so it no longer depends on the ring or on
                // the list of calls.
                if (eyeIndex != nullptr)
                    std::memcpy(&draw.eyeIndex, BoundBytes(*eyeIndex), sizeof draw.eyeIndex);
                if (globals != nullptr)
                    std::memcpy(&draw.globals, BoundBytes(*globals), sizeof draw.globals);
                seen.push_back(draw);
            }
        }
        return seen;
    }

    // Adds the bound offset to the start of the buffer's memory. It reads the bytes as they are
    // now, not as they were when the call was recorded.
    static const uint8_t* BoundBytes(const mtl::RecordedCall& call)
    {
        const auto* buffer = static_cast<const mtl::Buffer*>(call.objects[0].Get());
        return static_cast<const uint8_t*>(buffer->Contents()) + call.ints[0];
    }

    // Element 12 is the x translation: column 3 times 4 plus row 0. The tests recognise a matrix
    // by this one number, and its inverse holds the negated value.
    static Matrix4x4f Translation(float x)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m.m_Data[12] = x;
        return m;
    }

    GpuProgramMetal* m_Vertex = nullptr;
    GpuProgramMetal* m_Fragment = nullptr;
    RenderSurfaceHandle m_Color;
    GpuProgramParameters m_Parameters;
    GfxBuffer* m_Vertices = nullptr;
};

// Off, side by side and instanced: the draws recorded, their instance
// counts, eye indices and viewports, and the view matrices they read.
TEST_F(MetalDeviceStereoTest, EachModeRecordsItsDrawsWithTheirEyeConstants)
{
    // Each case asks for 2 instances. Side by side repeats the draw per eye, giving 2 and 2 with
    // eyes 0 and 1; instancing makes one draw of 2 times 2, which is 4, with eye index 0.
    struct Case
    {
        const char* name;
        int mode;
        bool procedural;
        std::vector<int64_t> instances;
        std::vector<int32_t> eyes;
    } cases[] = {
        {"off", kSinglePassStereoNone, false, {2}, {0}},
        {"side by side", kSinglePassStereoSideBySide, false, {2, 2}, {0, 1}},
        {"side by side procedural", kSinglePassStereoSideBySide, true, {2, 2}, {0, 1}},
        {"instanced", kSinglePassStereoInstancing, false, {4}, {0}},
        {"instanced procedural", kSinglePassStereoInstancing, true, {4}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Ending the pass gives the case a new encoder, so DrawsSeen does not count the draws of
        // the case before. Stereo is turned off as well, so that the view set below is the mono
        // one.
        m_Device->CloseRenderPass(false);
        m_Device->SetSinglePassStereo(kSinglePassStereoNone);
        RenderTargetSetup setup;
        setup.color[0] = m_Color.object;
        setup.colorCount = 1;
        m_Device->SetRenderTargets(setup);
        // The mono view uses 5 and the eyes -1 and 1, so a draw that reads the wrong block shows a
        // wrong number.
        m_Device->SetViewMatrix(Translation(5.0f));
        BindPrograms();
        m_Device->SetSinglePassStereo(c.mode);
        m_Device->SetStereoMatrix(kStereoEyeLeft, kShaderMatView, Translation(-1.0f));
        m_Device->SetStereoMatrix(kStereoEyeRight, kShaderMatView, Translation(1.0f));
        m_Device->SetStereoViewport(kStereoEyeLeft, RectInt{0, 0, 4, 8});
        m_Device->SetStereoViewport(kStereoEyeRight, RectInt{4, 0, 4, 8});
        if (c.procedural)
            m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 2);
        else
            DrawTriangle(2);

        const std::vector<StereoDrawSeen> seen = DrawsSeen();
        // This must stop the test on a mismatch, because the loop below indexes the expected lists
        // by the number of draws seen.
        ASSERT_EQ(seen.size(), c.instances.size());
        for (size_t i = 0; i < seen.size(); ++i)
        {
            EXPECT_EQ(seen[i].instances, c.instances[i]);
            EXPECT_EQ(seen[i].eyeIndex, c.eyes[i]);
            if (c.mode == kSinglePassStereoNone)
            {
                // Both eyes: the mono block, holding the device's view.
                EXPECT_EQ(seen[i].globals.view[0].m_Data[12], 5.0f);
                continue;
            }
            EXPECT_EQ(seen[i].globals.view[0].m_Data[12], -1.0f);
            EXPECT_EQ(seen[i].globals.view[1].m_Data[12], 1.0f);
            // The right eye's view moves x by 1, so its inverse moves it by -1; the test sets no
            // inverse itself. The 0.5 below agrees with a right viewport that starts at pixel 4 of
            // 8.
            EXPECT_EQ(seen[i].globals.inverseView[1].m_Data[12], -1.0f);
            EXPECT_EQ(seen[i].globals.scaleOffset[1].z, 0.5f);
        }
        if (c.mode == kSinglePassStereoSideBySide)
        {
            // Two draws are certain here, as the size was checked above. The right eye starts at 4
            // and is 4 wide, the rectangle given to SetStereoViewport.
            EXPECT_EQ(seen[0].viewport.originX, 0.0);
            EXPECT_EQ(seen[1].viewport.originX, 4.0);
            EXPECT_EQ(seen[1].viewport.width, 4.0);
        }
    }
}

// Side by side with only the right eye in the mask draws once, for the right
// eye; instanced with only the left eye zeroes the right eye's projections.
TEST_F(MetalDeviceStereoTest, TheEyeMaskLimitsWhatIsDrawn)
{
    BindPrograms();
    m_Device->SetSinglePassStereo(kSinglePassStereoSideBySide);
    // The mask has one bit per eye: 1 is the left, 2 the right and 3 both.
    m_Device->SetStereoActiveEyeMask(2);
    DrawTriangle(1);
    std::vector<StereoDrawSeen> seen = DrawsSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].eyeIndex, 1);

    // A new pass starts an empty call list; otherwise the side by side draw would be counted too
    // and the size below would be 3.
    m_Device->CloseRenderPass(false);
    m_Device->SetSinglePassStereo(kSinglePassStereoNone);
    RenderTargetSetup setup;
    setup.color[0] = m_Color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    BindPrograms();
    m_Device->SetSinglePassStereo(kSinglePassStereoInstancing);
    m_Device->SetStereoMatrix(kStereoEyeLeft, kShaderMatProj, Matrix4x4f::identity);
    m_Device->SetStereoMatrix(kStereoEyeRight, kShaderMatProj, Matrix4x4f::identity);
    m_Device->SetStereoActiveEyeMask(1);
    DrawTriangle(1);
    m_Device->SetStereoActiveEyeMask(3);
    DrawTriangle(1);
    seen = DrawsSeen();
    ASSERT_EQ(seen.size(), 2u);
    // The count is still 1 times 2 although one eye is masked. The right eye's instance is drawn
    // with zero matrices, so its vertices collapse and cover nothing.
    EXPECT_EQ(seen[0].instances, 2);
    EXPECT_NE(seen[0].globals.projection[0].m_Data[0], 0.0f);
    for (float value : seen[0].globals.projection[1].m_Data)
        EXPECT_EQ(value, 0.0f);
    for (float value : seen[0].globals.viewProjection[1].m_Data)
        EXPECT_EQ(value, 0.0f);
    // With mask 3 the right eye's projection is back without being set again, so masking must
    // leave the stored matrix alone and affect just the constants sent.
    EXPECT_NE(seen[1].globals.projection[1].m_Data[0], 0.0f);
}

// Saved eye constants come back for the draws after the restore; the draw in
// between keeps what it was encoded with.
TEST_F(MetalDeviceStereoTest, RestoredEyeConstantsReachTheNextDraw)
{
    BindPrograms();
    m_Device->SetSinglePassStereo(kSinglePassStereoInstancing);
    m_Device->SetStereoMatrix(kStereoEyeLeft, kShaderMatView, Translation(-1.0f));
    // The saved value is -1. The -7 set next is what the first draw must see, and the restore must
    // bring -1 back for the second.
    m_Device->SaveStereoEyeConstants();
    m_Device->SetStereoMatrix(kStereoEyeLeft, kShaderMatView, Translation(-7.0f));
    DrawTriangle(1);
    m_Device->RestoreStereoEyeConstants();
    DrawTriangle(1);
    const std::vector<StereoDrawSeen> seen = DrawsSeen();
    ASSERT_EQ(seen.size(), 2u);
    // Both draws are read after the restore. If the restored constants were written over the bytes
    // bound for the first draw, it would show -1 here instead of -7.
    EXPECT_EQ(seen[0].globals.view[0].m_Data[12], -7.0f);
    EXPECT_EQ(seen[1].globals.view[0].m_Data[12], -1.0f);
}

// The random-write buffer of slot 1 is bound at fragment index 1 before the
// draw.
TEST_F(MetalDeviceStereoTest, RandomWriteBufferIsBoundBeforeTheDraw)
{
    GfxBufferDesc desc;
    desc.size = 64;
    desc.mode = kGfxBufferModeImmutable;
    desc.target = kGfxBufferTargetCompute;
    BufferMetal* target = m_Device->CreateBufferMetal(desc, kMetalBufferStructured, 71, nullptr);
    // The pointer is dereferenced further down, so the test cannot go on without the buffer.
    ASSERT_NE(target, nullptr);
    BindPrograms();
    // The buffer is named by 71, the id it was created with, and not by its pointer.
    m_Device->SetRandomWriteTargetBuffer(1, 71);
    EXPECT_TRUE(m_Device->HasRandomWriteTargets());
    DrawTriangle(1);
    mtl::RenderCommandEncoder* encoder = m_Device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    const mtl::RecordedCall* bound = nullptr;
    // The buffer object is compared as well as the index, since another buffer bound at fragment
    // index 1 would otherwise pass.
    for (const mtl::RecordedCall& call : encoder->Calls())
        if (call.selector == "setFragmentBuffer:offset:atIndex:" && call.ints[1] == 1 &&
            call.objects[0].Get() == target->GetMetalBuffer())
            bound = &call;
    // A failure here does not end the test, so the clearing and deletion below still run.
    EXPECT_NE(bound, nullptr);

    // The target is unbound before its buffer is deleted, so the device is not left with a slot
    // that refers to it.
    m_Device->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Device->HasRandomWriteTargets());
    m_Device->DeleteBuffer(target);
}
} // namespace
