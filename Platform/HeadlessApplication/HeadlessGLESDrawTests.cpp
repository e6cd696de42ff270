// Draws of the OpenGL ES device on Mesa, into the headless shell's display
// framebuffer: programs bound with their built-in matrices, vertex input per
// base vertex, the statistics, the stereo blocks and eyes. Pixels are read
// back with glReadPixels and compared with positions worked out by hand.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/opengles/BuffersGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// One vertex of the coloured quad program: position, then colour.
struct DrawVertexGLES
{
    // Position takes bytes 0 to 11 and colour bytes 12 to 27, so a vertex is 28 bytes with no
    // padding. The layout built in SetUp names the same offsets, 0 and 12; a member added or moved
    // here has to be matched there.
    float x, y, z;
    float r, g, b, a;
};

// A compiled fixture program with the record that owns its parameters.
struct DrawProgramGLES
{
    // Build points info.nameList at the names member beside it, so a record must not move once
    // built. That is why m_Programs holds pointers to separately allocated records and not the
    // records themselves.
    GpuProgramCreateInfo info;
    GpuProgramNameList names;
    // The device destroys the program, while the fixture deletes the record. A test that destroys
    // a program itself sets this to null, so that TearDown does not hand the device the same
    // program twice.
    GlslGpuProgramGLES* program = nullptr;
};

// One expected pixel in framebuffer coordinates, with the origin at the bottom left and channels
// as bytes: a shader output of 1.0 reads as 255.
struct DrawPixelGLES
{
    int x, y;
    uint8_t r, g, b, a;
};

// Gives each test a fresh device on a 16 x 16 headless target, with the global state it changes
// put back afterwards. A test builds programs and buffers through the helpers, which record them
// for TearDown, then binds, sets the camera, draws and checks pixels, statistics or constant
// blocks.
class DrawGLESTest : public ::testing::Test
{
protected:
    // The viewport, the projection and the read-back share this size, which is what makes one
    // world unit one pixel. The expected coordinates in the tests are worked out for 16 and would
    // have to be redone for another value.
    static constexpr int kSize = 16;
    // The shell's API: 3 chooses OpenGL ES 3.0, 4 OpenGL ES 3.1.
    virtual int Api() const { return 3; }

    // The order matters: the capabilities are copied before device creation or a test can change
    // them, and the device factory and the headless shell are in place before the device is asked
    // for.
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = Api();
        options.width = kSize;
        options.height = kSize;
        InstallHeadlessGLES(options);
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        // A fatal failure leaves SetUp at once, but GoogleTest still runs TearDown, so TearDown
        // has to cope with a null device and with nothing built.
        ASSERT_NE(m_Device, nullptr);
        // A copy of the function table as loaded. Tests swap in a counting table around the calls
        // they measure and use this copy to put the real functions back.
        m_Loaded = m_Device->GetCallWrapper().gl;

        // Nothing culled, no depth test: only placement and colour decide.
        GfxRasterState raster;
        raster.cullMode = 0;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetViewport(RectInt{0, 0, kSize, kSize});

        // Zero-initialising the layout leaves the other channels with no components, so only
        // position and colour are fetched. Colour begins at byte 12, after three 4-byte floats.
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kVertexFormatFloat, 4};
        m_Declaration = m_Device->GetVertexDeclaration(layout);
        // Two triangles sharing the diagonal from corner 0 to corner 2. The indices are 16-bit, so
        // the second triangle starts at byte 6, an offset the base vertex test depends on.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_Indices = MakeBuffer(kGfxBufferTargetIndex, indices, sizeof(indices));
        // Pixels are world units: the camera looks at 0..16 on both axes.
        m_Projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
    }
    // Programs and buffers go first, because destroying them needs a live device. The device is
    // then destructed and its memory freed in two steps, and only after that are the records
    // deleted, since the programs were created from the info inside them.
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // Counting tables are locals of the tests, so the loaded functions go back before the
            // device makes its last calls.
            m_Device->GetCallWrapper().SetFunctionTable(m_Loaded);
            for (DrawProgramGLES* program : m_Programs)
                m_Device->DestroyGpuProgram(program->program);
            for (GfxBuffer* buffer : m_Buffers)
                m_Device->DeleteBuffer(buffer);
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
        }
        for (DrawProgramGLES* program : m_Programs)
            delete program;
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        // The global pointer must not keep the address of the device freed above, or the next test
        // would start with a dangling one.
        SetRealGfxDevice(nullptr);
        // Tests switch capability flags such as hasDrawBaseVertex and hasIndirectDraw; restoring
        // the whole copy keeps those changes from leaking into later tests.
        GetGraphicsCaps() = *m_SavedCaps;
    }

    // The buffer is recorded in m_Buffers and deleted by TearDown, so callers must not delete it.
    // The stride stays 0 except for the 32-bit index buffer, which passes 4 to state its index
    // size.
    GfxBuffer* MakeBuffer(GfxBufferTarget target, const void* data, size_t size, uint32_t stride = 0)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        desc.stride = stride;
        GfxBuffer* buffer = m_Device->CreateBuffer(desc);
        m_Device->UpdateBuffer(buffer, data, size);
        m_Buffers.push_back(buffer);
        return buffer;
    }
    // Four vertices of a unit square of one colour per quad, quads one after
    // the other from vertex firstVertex of each quad.
    VertexStreamSource MakeQuads(const std::vector<ColorRGBAf>& colours, size_t quadStride = 4)
    {
        // Vertices between two quads stay zero. With two colours and a quadStride of 100 the
        // buffer holds 200 vertices, and the quads use 0 to 3 and 100 to 103. A quadStride below 4
        // would make quads overlap and the last one write past the end of the vector.
        std::vector<DrawVertexGLES> vertices(colours.size() * quadStride, DrawVertexGLES{});
        // Anticlockwise from the origin. With the shared indices, triangle (0, 1, 2) is the half
        // below the diagonal and (0, 2, 3) the half above it, which lets a test tell by one pixel
        // which triangle was drawn.
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (size_t q = 0; q < colours.size(); ++q)
            for (int v = 0; v < 4; ++v)
            {
                const ColorRGBAf& c = colours[q];
                vertices[q * quadStride + size_t(v)] = {corners[v][0], corners[v][1], 0.0f, c.r, c.g, c.b, c.a};
            }
        VertexStreamSource stream;
        stream.buffer =
            MakeBuffer(kGfxBufferTargetVertex, vertices.data(), vertices.size() * sizeof(DrawVertexGLES));
        stream.stride = sizeof(DrawVertexGLES);
        return stream;
    }
    // The source is passed with its length, without the terminating zero. An unsupported program
    // is only a non-fatal failure here, so the pointer comes back either way and the caller can
    // decide whether to go on.
    GlslGpuProgramGLES* Build(const char* source)
    {
        DrawProgramGLES* record = new DrawProgramGLES;
        // Recorded before the program is created, so that TearDown frees the record whatever
        // happens next.
        m_Programs.push_back(record);
        record->info.nameList = &record->names;
        record->info.shaderName = "Draws";
        record->program = new GlslGpuProgramGLES(2, reinterpret_cast<const uint8_t*>(source), std::strlen(source),
                                                 record->info);
        EXPECT_TRUE(record->program->IsSupported());
        return record->program;
    }
    // Binds the program with no values of its own: whatever places the quad
    // comes from the built-in matrices.
    void Bind(GlslGpuProgramGLES* program)
    {
        // A pass's stage index: the vertex program at 1.
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        // The parameters belong to the record and not to the program, so the record is looked up
        // by its program pointer. A program that did not come from Build would be bound with null
        // parameters.
        for (DrawProgramGLES* record : m_Programs)
            if (record->program == program)
                parameters[1] = record->info.builtParameters;
        const uint8_t* data[kShaderTypeCount] = {};
        m_Device->SetShadersThreadable(programs, parameters, data);
    }
    // World matrix of a size x size square at (x, y).
    static Matrix4x4f Place(float x, float y, float size = 4.0f)
    {
        // The scale is applied first and the translation second. Place(2, 2) sends the corner (1,
        // 1) to (4, 4) and then to (6, 6); multiplied the other way round, the offset would be
        // scaled too and the square would start at (8, 8).
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(x, y, 0.0f));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(size, size, 1.0f));
        return translate * scale;
    }
    // Both triangles of the shared index buffer, from its first byte. The base vertex is added to
    // each index, so 100 makes index 3 fetch vertex 103. The vertexCount of 4 is what the
    // statistics report as vertices, not the 6 indices.
    static DrawBuffersRange QuadRange(uint32_t baseVertex = 0)
    {
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = 6;
        range.baseVertex = baseVertex;
        range.vertexCount = 4;
        return range;
    }
    // The world matrix is set before the draw and stays set afterwards, so a later direct
    // DrawBuffers call would reuse it.
    void DrawQuad(const VertexStreamSource& stream, const Matrix4x4f& world)
    {
        m_Device->SetWorldMatrix(world);
        const DrawBuffersRange range = QuadRange();
        m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration);
    }
    void SetCamera(const Matrix4x4f& view)
    {
        m_Device->SetProjectionMatrix(m_Projection);
        m_Device->SetViewMatrix(view);
    }
    // Clears colour only; the depth 1 and stencil 0 passed along are not written, as the flags
    // leave them out.
    void Clear(const ColorRGBAf& colour)
    {
        m_Device->Clear(kGfxClearColor, colour, 1.0f, 0);
    }
    // RGBA of the framebuffer the device draws into, bottom row first.
    std::vector<uint8_t> ReadPixels() const
    {
        // glReadPixels takes its pixels from the read binding, which can differ from the
        // framebuffer being drawn into. The read binding is pointed at the draw framebuffer for
        // the read and then put back, so the check leaves the binding as the device set it.
        GLint drawn = 0;
        GLint previous = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawn));
        // 16 x 16 pixels of 4 bytes make 1024 bytes. A row is 64 bytes, a multiple of GL's default
        // pack alignment of 4, so rows follow each other without gaps.
        std::vector<uint8_t> pixels(size_t(kSize * kSize * 4), 0);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        return pixels;
    }
    // The default tolerance of 0 suits unblended colours, whose channels are exactly 0 or 255.
    // Blending can end between two byte values and needs a tolerance of 1.
    void ExpectPixels(const std::vector<DrawPixelGLES>& expected, int tolerance = 0) const
    {
        const std::vector<uint8_t> pixels = ReadPixels();
        for (const DrawPixelGLES& p : expected)
        {
            // Row first, then column, 4 bytes per pixel: pixel (6, 2) starts at byte (2 * 16 + 6)
            // * 4 = 152.
            const uint8_t* got = &pixels[size_t((p.y * kSize + p.x) * 4)];
            const uint8_t want[4] = {p.r, p.g, p.b, p.a};
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(got[c], want[c], tolerance) << "pixel (" << p.x << ", " << p.y << ") channel " << c;
        }
    }
    // The block of a stereo constant buffer.
    const uint8_t* StereoBlock(const char* name)
    {
        // The block is looked up by the property index of its name together with its size, 1088
        // bytes. A missing block fails the test and gives null. The pointer refers to the device's
        // own data, so reading it again after a draw shows the values of that moment.
        ConstantBufferSetGLES& buffers = m_Device->GetConstantBuffers();
        const int index = buffers.FindBlock(ShaderLab_Property(name).index, 1088);
        EXPECT_GE(index, 0) << name;
        return index >= 0 ? buffers.GetBlock(index).data : nullptr;
    }
    // The offset is in bytes and a matrix is 16 floats, 64 bytes. Copying avoids treating raw
    // bytes as floats in place; the caller has to keep offset + 64 within the block.
    static Matrix4x4f BlockMatrix(const uint8_t* block, int offset)
    {
        Matrix4x4f m;
        std::memcpy(m.GetPtr(), block + offset, 64);
        return m;
    }
    // A reference into the live record, so the values change with the next draw. Tests call
    // ResetCounters first to count just the draws that follow.
    const GfxDeviceStats::DrawStats& Stats() const { return m_Device->GetFrameStatsRecord().GetDrawStats(); }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
    FunctionTableGLES m_Loaded{};
    VertexDeclaration* m_Declaration = nullptr;
    GfxBuffer* m_Indices = nullptr;
    Matrix4x4f m_Projection;
    std::vector<GfxBuffer*> m_Buffers;
    // In the order of the Build calls, so m_Programs[0] is the first program a test built.
    std::vector<DrawProgramGLES*> m_Programs;
};

// Elements are compared as floats within a few units in the last place, and 0 equals -0. A
// comparison of raw bytes would reject an inverse or a product that differs only in the sign of a
// zero.
void ExpectMatrixEqGLES(const Matrix4x4f& got, const Matrix4x4f& want, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(got.GetPtr()[i], want.GetPtr()[i]) << what << " element " << i;
}

// Channels of exactly 0 or 1 become the bytes 0 and 255 without rounding, so pixels of these
// colours can be compared exactly.
const ColorRGBAf kRedGLES(1.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBAf kGreenGLES(0.0f, 1.0f, 0.0f, 1.0f);
const ColorRGBAf kBlackGLES(0.0f, 0.0f, 0.0f, 1.0f);

Matrix4x4f TranslationGLES(float x, float y)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, 0.0f));
    return m;
}
} // namespace

TEST_F(DrawGLESTest, AQuadIsPlacedByItsWorldTheViewAndTheProjectionAndCounted)
{
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    const VertexStreamSource stream = MakeQuads({kRedGLES});
    Clear(kBlackGLES);
    Bind(program);
    // The quad covers x 2..6, y 2..6 in the world; the view moves it right
    // by 4 pixels, to x 6..10.
    SetCamera(TranslationGLES(4.0f, 0.0f));
    // Reset after the clear and the bind, so the counts below belong to the one draw.
    m_Device->GetFrameStatsRecord().ResetCounters();
    DrawQuad(stream, Place(2.0f, 2.0f));
    // A pixel is covered when its centre is inside, so x 6..10 and y 2..6 fill columns 6 to 9 and
    // rows 2 to 5. The first two entries are opposite corners of the quad; the black ones lie just
    // outside its left, right, top and bottom edges.
    ExpectPixels({{6, 2, 255, 0, 0, 255}, {9, 5, 255, 0, 0, 255}, {5, 3, 0, 0, 0, 255}, {10, 3, 0, 0, 0, 255},
                  {7, 6, 0, 0, 0, 255}, {7, 1, 0, 0, 0, 255}});
    // Six indices make 2 triangles, while the vertices come from the range's vertexCount of 4.
    EXPECT_EQ(Stats().drawCalls, 1u);
    EXPECT_EQ(Stats().batches, 1u);
    EXPECT_EQ(Stats().triangles, 2u);
    EXPECT_EQ(Stats().vertices, 4u);

    // A new world matrix alone moves the next draw.
    Clear(kBlackGLES);
    // World x 8..12 plus the view's 4 gives x 12..16, so (12, 8) is the lower left pixel of the
    // quad. The view and projection are not set again, which shows that they outlast a draw.
    DrawQuad(stream, Place(8.0f, 8.0f));
    ExpectPixels({{12, 8, 255, 0, 0, 255}, {6, 2, 0, 0, 0, 255}});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawGLESTest, ClearingTheWholeTargetGoesThroughTheDeviceAndReadsBackTheColour)
{
    GfxDevice* saved = GetGfxDevice();
    // ClearRenderTarget is not handed a device, so this one is made the current device for the
    // duration of the test and the previous one is put back at the end.
    SetGfxDevice(m_Device);
    GlobalShaderState context(kMemShader);
    Clear(kBlackGLES);
    ClearRenderTarget(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0, context);
    // Two opposite corners and an inner pixel, so a clear limited to part of the target would show
    // up.
    ExpectPixels({{0, 0, 255, 0, 255, 255}, {15, 15, 255, 0, 255, 255}, {7, 9, 255, 0, 255, 255}});
    // Colour left out: the target keeps it.
    ClearRenderTarget(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0, context);
    // The last clear was given green as its colour; had colour been cleared despite the flags,
    // this pixel would be green and not the earlier magenta.
    ExpectPixels({{3, 3, 255, 0, 255, 255}});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    SetGfxDevice(saved);
}

TEST_F(DrawGLESTest, AHalfTransparentRedQuadOverBlueReadsTheMeanOfBoth)
{
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    const VertexStreamSource stream = MakeQuads({ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f)});
    Clear(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    GfxBlendState blend;
    blend.srcBlend = 5;  // source alpha
    blend.dstBlend = 10; // one minus source alpha
    // The alpha channel has factors of its own. The expected 128 is the source alpha 0.5 kept as
    // it is; with the colour factors it would be 0.5 * 0.5 + 1 * 0.5 = 0.75, about 191.
    blend.srcBlendAlpha = 1;
    blend.dstBlendAlpha = 0;
    m_Device->SetBlendState(m_Device->CreateBlendState(blend));
    Bind(program);
    SetCamera(Matrix4x4f::identity);
    DrawQuad(stream, Place(0.0f, 0.0f, float(kSize)));
    // Half of 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of 1. Red is 1
    // * 0.5 and blue 1 * (1 - 0.5).
    ExpectPixels({{0, 0, 128, 0, 128, 128}, {15, 15, 128, 0, 128, 128}, {8, 8, 128, 0, 128, 128}}, 1);
}

TEST_F(DrawGLESTest, ASecondProgramBoundAfterTheFirstDrawIsPlacedByTheSameCamera)
{
    // Two GL programs of one text: their uniforms are separate.
    GlslGpuProgramGLES* first = Build(kColouredQuadGLSL);
    GlslGpuProgramGLES* second = Build(kColouredQuadGLSL);
    ASSERT_NE(first->GetProgramName(), second->GetProgramName());
    const VertexStreamSource red = MakeQuads({kRedGLES});
    const VertexStreamSource green = MakeQuads({kGreenGLES});
    Clear(kBlackGLES);
    // Set before either program is bound, so the device has to keep the camera itself and pass it
    // on when a program is first used.
    SetCamera(TranslationGLES(4.0f, 0.0f));
    Bind(first);
    DrawQuad(red, Place(2.0f, 2.0f));
    // The camera is unchanged since the first draw; the second program
    // still needs the view and projection.
    Bind(second);
    DrawQuad(green, Place(2.0f, 10.0f));
    // With the view's shift the quads cover x 6..10. Pixel (3, 11) lies inside the second quad's
    // unshifted place, x 2..6, so it would be green if the second program had missed the view.
    ExpectPixels({{7, 3, 255, 0, 0, 255}, {7, 11, 0, 255, 0, 255}, {3, 11, 0, 0, 0, 255}});

    // Back to the first program, whose uniforms were last written for the
    // first quad: it is placed again by its world matrix.
    Bind(first);
    DrawQuad(red, Place(10.0f, 10.0f));
    // World x 10..14 plus 4 gives x 14..18, cut off at the target's edge, so pixel 15 is inside.
    // There was no clear since the second quad, so its green is still there.
    ExpectPixels({{15, 11, 255, 0, 0, 255}, {7, 11, 0, 255, 0, 255}});
}

TEST_F(DrawGLESTest, RangesWithTwoBaseVerticesDrawBothQuadsWithAndWithoutBaseVertexDraws)
{
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    // Quad 0 at vertex 0 (red), quad 1 at vertex 100 (green).
    const VertexStreamSource stream = MakeQuads({kRedGLES, kGreenGLES}, 100);
    const bool hasBaseVertex = GetGraphicsCaps().gles.hasDrawBaseVertex;
    // With base-vertex draws, the range with base 0 still goes through plain glDrawElements and
    // only base 100 needs the other call, so each is made once. Without them both ranges use the
    // plain call and the base moves into the attribute pointers.
    struct Row
    {
        bool baseVertexDraws;
        uint32_t baseVertexCalls;
        uint32_t plainCalls;
    } rows[] = {{true, 1, 1}, {false, 0, 2}};
    for (const Row& row : rows)
    {
        // A driver without the entry point can run only the second row; switching the flag on
        // there would call a function that does not exist.
        if (row.baseVertexDraws && !hasBaseVertex)
            continue;
        SCOPED_TRACE(row.baseVertexDraws ? "base-vertex draws" : "no base-vertex draws");
        GetGraphicsCaps().gles.hasDrawBaseVertex = row.baseVertexDraws;
        Clear(kBlackGLES);
        Bind(program);
        SetCamera(Matrix4x4f::identity);
        m_Device->SetWorldMatrix(Place(0.0f, 0.0f, float(kSize)));
        // The second range draws its quad's second triangle only.
        DrawBuffersRange ranges[2] = {QuadRange(0), QuadRange(100)};
        // Byte 6 is index 3, as indices are 2 bytes. The three indices 0, 2, 3 plus the base of
        // 100 fetch vertices 100, 102 and 103.
        ranges[1].firstIndexByte = 6;
        ranges[1].indexCount = 3;
        // Installed only around DrawBuffers, so calls made by the clear and by the pixel read-back
        // do not count.
        CountingFunctionTableGLES counting(m_Loaded);
        m_Device->GetCallWrapper().SetFunctionTable(counting.Table());
        m_Device->DrawBuffers(m_Indices, &stream, 1, ranges, 2, m_Declaration);
        m_Device->GetCallWrapper().SetFunctionTable(m_Loaded);
        EXPECT_EQ(counting.Count(kGLESSlot_glDrawElementsBaseVertex), row.baseVertexCalls);
        EXPECT_EQ(counting.Count(kGLESSlot_glDrawElements), row.plainCalls);
        // Without base-vertex draws the position pointer is set for each
        // base vertex.
        if (!row.baseVertexDraws)
        {
            EXPECT_GE(counting.Count(kGLESSlot_glVertexAttribPointer), 2u);
        }
        // Triangle (0, 1, 2) is the lower right half, red from the first
        // quad; (0, 2, 3) the upper left, drawn green from the second.
        ExpectPixels({{14, 1, 255, 0, 0, 255}, {1, 14, 0, 255, 0, 255}});
    }
    GetGraphicsCaps().gles.hasDrawBaseVertex = hasBaseVertex;
}

TEST_F(DrawGLESTest, ADrawWithThirtyTwoBitIndicesIsRefusedWithAnError)
{
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    const VertexStreamSource stream = MakeQuads({kRedGLES});
    const uint32_t wide[6] = {0, 1, 2, 0, 2, 3};
    // The stride of 4 marks the indices as 32-bit. The values would fit in 16 bits, so the refusal
    // must come from the buffer's stride and not from what it contains.
    GfxBuffer* wideIndices = MakeBuffer(kGfxBufferTargetIndex, wide, sizeof(wide), 4);
    Clear(kBlackGLES);
    Bind(program);
    SetCamera(Matrix4x4f::identity);
    m_Device->GetFrameStatsRecord().ResetCounters();
    m_Device->SetWorldMatrix(Place(0.0f, 0.0f, float(kSize)));
    const DrawBuffersRange range = QuadRange();
    // Capturing starts after the setup, so the count of one error concerns the two draws below.
    // Each entry point reports under its own name.
    LogCapture log;
    CountingFunctionTableGLES counting(m_Loaded);
    m_Device->GetCallWrapper().SetFunctionTable(counting.Table());
    m_Device->DrawBuffers(wideIndices, &stream, 1, &range, 1, m_Declaration);
    m_Device->DrawIndexedProceduralInstanced(kPrimitiveTriangles, wideIndices, 6, 1);
    m_Device->GetCallWrapper().SetFunctionTable(m_Loaded);
    EXPECT_EQ(log.Count(LogType_Error, "DrawBuffers: the index buffer holds 32-bit indices; this device draws 16-bit "
                                       "indices only, nothing was drawn"),
              1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "DrawIndexedProceduralInstanced: the index buffer holds 32-bit indices"));
    EXPECT_EQ(counting.Count(kGLESSlot_glDrawElements), 0u);
    // A refused draw leaves the statistics at zero too. The quad would have filled the whole
    // target, so the black pixel in the middle confirms that nothing reached it.
    EXPECT_EQ(Stats().drawCalls, 0u);
    ExpectPixels({{8, 8, 0, 0, 0, 255}});
}

TEST_F(DrawGLESTest, StatisticsCountPrimitivesVerticesAndInstancesPerRange)
{
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    // Two quads give 8 vertices, enough for the largest vertexCount in the table.
    const VertexStreamSource stream = MakeQuads({kRedGLES, kRedGLES});
    Bind(program);
    SetCamera(Matrix4x4f::identity);
    // The triangles column holds primitives of whatever topology is drawn. A strip of 5 gives 5 -
    // 2 = 3, 8 quad vertices give 2 quads of 2 triangles, and 6 vertices give 3 lines, 5 strip
    // segments or 6 points. Instances multiply both columns: 6 vertices times 3 instances are 18.
    // An instance count of 0 counts as one, which instanced stereo doubles to 2.
    struct Row
    {
        const char* what;
        int stereoMode;
        GfxPrimitiveType topology;
        uint32_t vertexCount;
        uint32_t instances;
        uint32_t triangles;
        uint32_t vertices;
    } rows[] = {
        {"a strip of 5", 0, kPrimitiveTriangleStrip, 5, 0, 3, 5},
        {"triangles times 3 instances", 0, kPrimitiveTriangles, 6, 3, 6, 18},
        {"quads", 0, kPrimitiveQuads, 8, 1, 4, 8},
        {"lines", 0, kPrimitiveLines, 6, 1, 3, 6},
        {"a line strip", 0, kPrimitiveLineStrip, 6, 1, 5, 6},
        {"points", 0, kPrimitivePoints, 6, 1, 6, 6},
        {"instanced stereo doubles no instances to 2", 2, kPrimitiveTriangles, 3, 0, 2, 6},
        {"instanced stereo doubles 3 to 6", 2, kPrimitiveTriangles, 3, 3, 6, 18},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Device->SetSinglePassStereo(row.stereoMode);
        m_Device->GetFrameStatsRecord().ResetCounters();
        DrawBuffersRange range;
        range.topology = row.topology;
        range.vertexCount = row.vertexCount;
        range.instanceCount = row.instances;
        // No index buffer, so vertexCount alone decides how much is drawn. Whatever the number of
        // instances, the range counts as a single draw call.
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration);
        EXPECT_EQ(Stats().drawCalls, 1u);
        EXPECT_EQ(Stats().triangles, row.triangles);
        EXPECT_EQ(Stats().vertices, row.vertices);
    }
    // The stereo mode stays on the device, so the last row's mode has to be undone before the next
    // check.
    m_Device->SetSinglePassStereo(0);
    // Without a vertex declaration nothing is drawn or counted.
    m_Device->GetFrameStatsRecord().ResetCounters();
    const DrawBuffersRange range = QuadRange();
    m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, nullptr);
    EXPECT_EQ(Stats().drawCalls, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawGLESTest, StereoModeOneDrawsEachEyeIntoItsHalfAndAlternatesTheEyeOrder)
{
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    const VertexStreamSource stream = MakeQuads({kRedGLES});
    Clear(kBlackGLES);
    Bind(program);
    SetCamera(Matrix4x4f::identity);
    // Eye 0 gets columns 0 to 7 and eye 1 columns 8 to 15, both at full height.
    m_Device->SetStereoViewport(0, RectInt{0, 0, kSize / 2, kSize});
    m_Device->SetStereoViewport(1, RectInt{kSize / 2, 0, kSize / 2, kSize});
    m_Device->SetSinglePassStereo(kSinglePassStereoSideBySide);
    EXPECT_EQ(m_Device->GetCurrentEye(), 0);
    // The quad covers the left half of what each eye sees: x 0..4 for the
    // left eye and 8..12 for the right one.
    m_Device->SetWorldMatrix(Matrix4x4f::identity);
    // Half the projection's width and its full height. Each eye squeezes the 16 units into 8
    // pixels, so the 8 units drawn become 4 pixels.
    Matrix4x4f world;
    world.SetScale(Vector3f(float(kSize) / 2.0f, float(kSize), 1.0f));
    m_Device->GetFrameStatsRecord().ResetCounters();
    DrawQuad(stream, world);
    // One DrawBuffers call is counted twice because the geometry is submitted once per eye.
    EXPECT_EQ(Stats().drawCalls, 2u);
    EXPECT_EQ(m_Device->GetCurrentEye(), 1) << "the eye stays switched";
    ExpectPixels({{1, 8, 255, 0, 0, 255}, {3, 8, 255, 0, 0, 255}, {5, 8, 0, 0, 0, 255}, {9, 8, 255, 0, 0, 255},
                  {13, 8, 0, 0, 0, 255}});
    // A draw starts with the eye that is current and ends on the other one. The first went from
    // eye 0 to eye 1, so this one goes from 1 to 0, which saves a switch between draws.
    DrawQuad(stream, world);
    EXPECT_EQ(m_Device->GetCurrentEye(), 0) << "the next draw starts with the right eye";

    // New targets (the back buffer without, then with its depth) take the
    // whole target as the viewport; stereo starts again with the left eye in
    // its own half, though the right eye was current.
    DrawQuad(stream, world);
    ASSERT_EQ(m_Device->GetCurrentEye(), 1);
    // Both passes of the loop must reset the eye. The first begins with eye 1 current; the second
    // shows that changing only the depth surface leaves eye 0 selected as well.
    for (RenderSurfaceBase* depth : {static_cast<RenderSurfaceBase*>(nullptr), m_Device->GetBackBufferDepthSurface()})
    {
        RenderTargetSetup setup;
        setup.color[0] = m_Device->GetBackBufferColorSurface();
        setup.colorCount = 1;
        setup.depth = depth;
        m_Device->SetRenderTargets(setup);
        EXPECT_EQ(m_Device->GetCurrentEye(), 0);
    }
    Clear(kBlackGLES);
    DrawQuad(stream, world);
    EXPECT_EQ(m_Device->GetCurrentEye(), 1);
    ExpectPixels({{1, 8, 255, 0, 0, 255}, {5, 8, 0, 0, 0, 255}, {9, 8, 255, 0, 0, 255}, {13, 8, 0, 0, 0, 255}});

    // One eye in the mask: only its half is drawn.
    Clear(kBlackGLES);
    // The mask has one bit per eye: 1 is the left, 2 the right, 3 both. With 2, columns 0 to 7
    // keep the clear colour and one draw call is counted.
    m_Device->SetStereoActiveEyeMask(2);
    m_Device->GetFrameStatsRecord().ResetCounters();
    DrawQuad(stream, world);
    EXPECT_EQ(Stats().drawCalls, 1u);
    ExpectPixels({{1, 8, 0, 0, 0, 255}, {9, 8, 255, 0, 0, 255}});

    // Leaving stereo restores the device's own viewport.
    m_Device->SetStereoActiveEyeMask(3);
    m_Device->SetSinglePassStereo(0);
    // Eye 2 stands for no stereo eye; 0 and 1 are used only while stereo is on.
    EXPECT_EQ(m_Device->GetCurrentEye(), 2);
    Clear(kBlackGLES);
    DrawQuad(stream, world);
    // The same world matrix now covers columns 0 to 7, as 8 of the 16 units map to 8 of the 16
    // pixels. Pixel 7 was outside the quad while each eye had half the width.
    ExpectPixels({{1, 8, 255, 0, 0, 255}, {7, 8, 255, 0, 0, 255}, {9, 8, 0, 0, 0, 255}});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace
{
// Records what the per-eye block holds when the compute side's hook runs,
// inside BeforeDrawCall.
class RecordingComputeHooksGLES : public DrawComputeHooksGLES
{
public:
    explicit RecordingComputeHooksGLES(GfxDeviceGLES& device) : m_Device(device) {}
    // Only id 7 is known, and it maps to whatever GL name the test has stored. Returning 0 means
    // that there is no such buffer, and the device then skips the indirect draw.
    uint32_t FindArgumentBuffer(ComputeBufferID id) override { return id == 7 ? m_ArgumentBuffer : 0; }
    // The block has to be copied here, because the device puts its contents back after the draw
    // and a pointer would show only the restored values.
    void BeforeDrawCall(const GpuProgramParameters* boundProgram, bool indirect) override
    {
        ConstantBufferSetGLES& buffers = m_Device.GetConstantBuffers();
        const int index = buffers.FindBlock(ShaderLab_Property("DorodStereoGlobals_LeftRight").index, 1088);
        if (index >= 0)
            std::memcpy(m_Block, buffers.GetBlock(index).data, sizeof(m_Block));
        m_Program = boundProgram;
        m_Indirect.push_back(indirect);
    }

    GfxDeviceGLES& m_Device;
    // Stays 0 until a test creates its argument buffer, so even id 7 is unknown up to then.
    uint32_t m_ArgumentBuffer = 0;
    uint8_t m_Block[1088] = {};
    const GpuProgramParameters* m_Program = nullptr;
    // One entry per hook call, in order, so its size also tells how many draws reached the hook.
    std::vector<bool> m_Indirect;
};
} // namespace

TEST_F(DrawGLESTest, InstancedStereoWithOneEyeZeroesTheOtherEyeOnlyDuringTheDraw)
{
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    const VertexStreamSource stream = MakeQuads({kRedGLES});
    RecordingComputeHooksGLES hooks(*m_Device);
    // The device keeps a pointer to this local object, so the test clears it again before
    // returning.
    m_Device->SetDrawComputeHooks(&hooks);
    Bind(program);
    m_Device->SetSinglePassStereo(kSinglePassStereoInstancing);
    Matrix4x4f projection[2];
    Matrix4x4f view[2];
    // The eyes differ in both matrices: widths of 16 and 17, shifts of 1 and 2. Swapped eyes or a
    // matrix written to the wrong slot would therefore be noticed.
    for (int eye = 0; eye < 2; ++eye)
    {
        projection[eye].SetOrtho(0.0f, float(kSize + eye), 0.0f, float(kSize), -1.0f, 1.0f);
        view[eye] = TranslationGLES(float(eye + 1), 0.0f);
        m_Device->SetStereoMatrix(eye, 0, projection[eye]);
        m_Device->SetStereoMatrix(eye, 1, view[eye]);
    }
    const uint8_t* block = StereoBlock("DorodStereoGlobals_LeftRight");
    ASSERT_NE(block, nullptr);
    // Within the block a matrix of eye 1 follows that of eye 0 by 64 bytes: projections start at
    // 0, views at 128 and view-projections at 384, so eye 1 has 64, 192 and 448. The projection is
    // taken from the block so that the product check uses the form the device stored.
    const Matrix4x4f eyeOneProjection = BlockMatrix(block, 64);
    const Matrix4x4f eyeOneViewProjection = BlockMatrix(block, 448);
    ExpectMatrixEqGLES(BlockMatrix(block, 128 + 64), view[1], "eye 1 view");
    ExpectMatrixEqGLES(eyeOneViewProjection, eyeOneProjection * view[1], "eye 1 view-projection");

    m_Device->SetStereoActiveEyeMask(1);
    DrawQuad(stream, Matrix4x4f::identity);
    Matrix4x4f zero;
    zero.SetZero();
    // Instancing still submits both eyes, so the masked one has to be made invisible through its
    // matrices. A zero matrix sends the vertices it transforms to a single point, and such
    // triangles have no area. The hook's copy shows the zeros, the live block the values put back
    // afterwards.
    ExpectMatrixEqGLES(BlockMatrix(hooks.m_Block, 64), zero, "eye 1 projection during the draw");
    ExpectMatrixEqGLES(BlockMatrix(hooks.m_Block, 448), zero, "eye 1 view-projection during the draw");
    ExpectMatrixEqGLES(BlockMatrix(hooks.m_Block, 0), BlockMatrix(block, 0), "eye 0 projection stays");
    ExpectMatrixEqGLES(BlockMatrix(block, 64), eyeOneProjection, "eye 1 projection after the draw");
    ExpectMatrixEqGLES(BlockMatrix(block, 448), eyeOneViewProjection, "eye 1 view-projection after the draw");
    EXPECT_EQ(hooks.m_Program, m_Programs[0]->info.builtParameters);
    // The doubled instances still make one draw, so the hook runs once.
    EXPECT_EQ(hooks.m_Indirect, std::vector<bool>{false});

    // An indirect draw without a known argument buffer draws nothing and
    // does not reach the hook; with one it tells the hook.
    m_Device->SetStereoActiveEyeMask(3);
    m_Device->SetSinglePassStereo(0);
    // The ids 3 and 0 are unknown to the hooks object, so all three entry points must return
    // before the hook; the record keeps the single entry from the earlier draw.
    m_Device->DrawBuffersIndirect(nullptr, &stream, 1, m_Declaration, kPrimitiveTriangles, 3, 0);
    m_Device->DrawProceduralIndirect(kPrimitiveTriangles, 0, 0);
    m_Device->DrawIndexedProceduralIndirect(kPrimitiveTriangles, m_Indices, 3, 0);
    EXPECT_EQ(hooks.m_Indirect.size(), 1u);
    const uint32_t arguments[4] = {6, 1, 0, 0};
    GfxBuffer* argumentBuffer = MakeBuffer(kGfxBufferTargetVertex, arguments, sizeof(arguments));
    hooks.m_ArgumentBuffer = static_cast<BufferGLES*>(argumentBuffer)->GetGLName();
    const bool hasIndirect = GetGraphicsCaps().gles.hasIndirectDraw;
    GetGraphicsCaps().gles.hasIndirectDraw = false; // the hook alone, no GL draw
    m_Device->DrawProceduralIndirect(kPrimitiveTriangles, 7, 0);
    GetGraphicsCaps().gles.hasIndirectDraw = hasIndirect;
    EXPECT_EQ(hooks.m_Indirect, (std::vector<bool>{false, true}));
    m_Device->DrawProceduralInstanced(kPrimitiveTriangles, 3, 1);
    // The direct draw after an indirect one reports false again, so the flag must not stick on the
    // device.
    EXPECT_EQ(hooks.m_Indirect, (std::vector<bool>{false, true, false})) << "the indirect flag is per draw";
    m_Device->SetDrawComputeHooks(nullptr);
}

TEST_F(DrawGLESTest, StereoMatricesLandInTheirBlocksAtTheirOffsets)
{
    // Three different components, so a transposed matrix or swapped axes cannot match by chance.
    Matrix4x4f m;
    m.SetTranslate(Vector3f(3.0f, 5.0f, 7.0f));
    // In the per-eye block the offset is the kind's start plus 64 times the eye: kind 4 starts at
    // 768, so eye 1 is at 768 + 64 = 832, and kind 5 starts at 896, giving 960. Eye 2 selects the
    // mono block instead.
    struct Row
    {
        int eye;
        int kind;
        const char* block;
        int offset;
    } rows[] = {
        {2, 16, "DorodStereoGlobals", 512},          {0, 17, "DorodStereoGlobals_LeftRight", 640},
        {1, 4, "DorodStereoGlobals_LeftRight", 832}, {1, 5, "DorodStereoGlobals_LeftRight", 960},
        {0, 1, "DorodStereoGlobals_LeftRight", 128},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "eye " << row.eye << " kind " << row.kind);
        m_Device->SetStereoMatrix(row.eye, row.kind, m);
        ExpectMatrixEqGLES(BlockMatrix(StereoBlock(row.block), row.offset), m, "entry");
    }
    // Kind 5 also writes its translation, of the right eye, at 1024 + 16.
    float eyePosition[4];
    // Each eye has four floats from byte 1024 on, so eye 1 begins 16 bytes later, at 1040. The row
    // with kind 5 was written for eye 1, and its translation appears here with a fourth component
    // of 1.
    std::memcpy(eyePosition, StereoBlock("DorodStereoGlobals_LeftRight") + 1040, sizeof(eyePosition));
    EXPECT_EQ(eyePosition[0], 3.0f);
    EXPECT_EQ(eyePosition[1], 5.0f);
    EXPECT_EQ(eyePosition[2], 7.0f);
    EXPECT_EQ(eyePosition[3], 1.0f);

    // Another kind is refused and writes nothing.
    std::vector<uint8_t> before(StereoBlock("DorodStereoGlobals_LeftRight"),
                                StereoBlock("DorodStereoGlobals_LeftRight") + 1088);
    {
        LogCapture log;
        m_Device->SetStereoMatrix(0, 7, Matrix4x4f::identity);
        EXPECT_TRUE(log.Contains(LogType_Error, "Invalid param to SetStereoMatrix()"));
    }
    // The whole block is compared, so a write to any offset would be caught, not just one in the
    // expected place.
    EXPECT_EQ(std::memcmp(before.data(), StereoBlock("DorodStereoGlobals_LeftRight"), 1088), 0);

    // The camera matrices go to the mono block: the device's projection at
    // 0, view at 128, inverse view at 256, view-projection at 384.
    const Matrix4x4f view = TranslationGLES(2.0f, 1.0f);
    SetCamera(view);
    const uint8_t* mono = StereoBlock("DorodStereoGlobals");
    // Compared with the device's projection and not with m_Projection, because the block holds the
    // form the device uses for GL.
    ExpectMatrixEqGLES(BlockMatrix(mono, 0), m_Device->GetDeviceProjectionMatrix(), "projection");
    ExpectMatrixEqGLES(BlockMatrix(mono, 128), view, "view");
    ExpectMatrixEqGLES(BlockMatrix(mono, 256), TranslationGLES(-2.0f, -1.0f), "inverse view");
    ExpectMatrixEqGLES(BlockMatrix(mono, 384), m_Device->GetDeviceProjectionMatrix() * view, "view-projection");

    // Saved constants come back whole, after any change in between.
    m_Device->SaveStereoEyeConstants();
    m_Device->SetStereoMatrix(0, 16, Matrix4x4f::identity);
    // Shows that the change in between really altered the block; otherwise the comparison after
    // the restore would pass even if restoring did nothing.
    EXPECT_NE(std::memcmp(before.data(), StereoBlock("DorodStereoGlobals_LeftRight"), 1088), 0);
    m_Device->RestoreStereoEyeConstants();
    EXPECT_EQ(std::memcmp(before.data(), StereoBlock("DorodStereoGlobals_LeftRight"), 1088), 0);
}

TEST_F(DrawGLESTest, AGeometryProgramReportsAMismatchedTopology)
{
    GetGraphicsCaps().shaderCaps |= 0x1000u; // geometry stages
    GlslGpuProgramGLES* program = Build(kGeometryBlockGLSL);
    if (!program->IsSupported())
        GTEST_SKIP() << "no geometry stages on this driver";
    const VertexStreamSource stream = MakeQuads({kRedGLES});
    Bind(program);
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderGeometry));
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderHull));
    // Messages remembered from earlier tests are dropped, so the mismatch below is not held back
    // as already logged.
    ClearLogStringOnceMessages();
    LogCapture log;
    DrawBuffersRange range = QuadRange();
    m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration);
    EXPECT_EQ(log.Count(), 0u) << "triangles are what the stage expects";
    // Logged through the once-only log (which repeats before the runtime
    // is initialised, as here).
    range.topology = kPrimitiveLines;
    // Four indices form two complete lines, so only the topology is wrong and not the index count.
    range.indexCount = 4;
    m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration);
    EXPECT_EQ(log.Count(LogType_Error, "The given primitive topology does not match with the topology expected by "
                                       "the geometry shader"),
              1u);
    ClearLogStringOnceMessages();
    // GL may flag the mismatched draw as an error of its own. glGetError hands out one flag per
    // call, so it is read until none is left for later checks to find.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

TEST_F(DrawGLESTest, DestroyingTheBoundProgramUnbindsIt)
{
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderVertex));
    Bind(program);
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderVertex));
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderGeometry));
    // Slot 0 is the world matrix and slot 5 the view-projection; a slot is enabled only when the
    // bound program reads that matrix.
    EXPECT_TRUE(m_Device->GetBuiltinMatrixSlot(0).enabled);
    EXPECT_TRUE(m_Device->GetBuiltinMatrixSlot(0).asVectors);
    EXPECT_FALSE(m_Device->GetBuiltinMatrixSlot(2).enabled) << "the program reads no view matrix";
    EXPECT_TRUE(m_Device->GetBuiltinMatrixSlot(5).enabled);
    m_Device->DestroyGpuProgram(program);
    // The record stays in the list for TearDown to delete, but its program is gone and must not be
    // destroyed again.
    m_Programs[0]->program = nullptr;
    EXPECT_EQ(m_Device->GetBoundProgram(), nullptr);
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderVertex));
    // Drawing with nothing bound sends no uniforms and does not fail.
    const VertexStreamSource stream = MakeQuads({kRedGLES});
    DrawQuad(stream, Matrix4x4f::identity);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace
{
// The coloured quad with its two built-in matrices in a uniform block.
const char* const kBlockMatricesGLSL = R"(#version 300 es

layout(std140) uniform PerDraw {
    vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
    vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
};
#ifdef VERTEX
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
out mediump vec4 vs_COLOR0;
void main()
{
    vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * in_POSITION0.x + hlslcc_mtx4x4dorod_ObjectToWorld[1] * in_POSITION0.y
        + hlslcc_mtx4x4dorod_ObjectToWorld[2] * in_POSITION0.z + hlslcc_mtx4x4dorod_ObjectToWorld[3] * in_POSITION0.w;
    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[0] * world.x + hlslcc_mtx4x4dorod_MatrixVP[1] * world.y
        + hlslcc_mtx4x4dorod_MatrixVP[2] * world.z + hlslcc_mtx4x4dorod_MatrixVP[3] * world.w;
    vs_COLOR0 = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in mediump vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vs_COLOR0;
}
#endif
)";
} // namespace

TEST_F(DrawGLESTest, MatricesInAUniformBlockAreWrittenIntoItsConstantBuffer)
{
    GlslGpuProgramGLES* program = Build(kBlockMatricesGLSL);
    const VertexStreamSource stream = MakeQuads({kRedGLES});
    Clear(kBlackGLES);
    Bind(program);
    // For a matrix inside a uniform block the slot names the constant buffer it lives in, and
    // index becomes a byte offset. The first matrix is four vec4 of 16 bytes each, so the second
    // begins at 64.
    const int block = m_Device->GetBuiltinMatrixSlot(0).bufferIndex;
    ASSERT_GE(block, 0);
    EXPECT_EQ(m_Device->GetBuiltinMatrixSlot(5).bufferIndex, block);
    EXPECT_EQ(m_Device->GetBuiltinMatrixSlot(5).index, 64) << "the second matrix's byte offset";
    SetCamera(TranslationGLES(4.0f, 0.0f));
    DrawQuad(stream, Place(2.0f, 2.0f));
    // Read after the draw, by which time the world matrix has been written into the block.
    const uint8_t* data = m_Device->GetConstantBuffers().GetBlock(block).data;
    ExpectMatrixEqGLES(BlockMatrix(data, 0), Place(2.0f, 2.0f), "object-to-world");
    // World x 2..6 plus the view's 4 covers columns 6 to 9. Pixel (3, 3) would be red if the
    // view-projection in the block lacked that shift.
    ExpectPixels({{7, 3, 255, 0, 0, 255}, {3, 3, 0, 0, 0, 255}});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawGLESTest, ShaderPropertiesReachTheBoundProgram)
{
    GlslGpuProgramGLES* program = Build(kTexturedQuadGLSL);
    // A full-screen quad in clip space with texture coordinates.
    VertexChannelsLayout layout = {};
    // A layout of its own: three position floats, then two texture coordinates at byte 12, which
    // gives the stride of 20 set below. The fixture's declaration would read a colour where these
    // vertices have none.
    layout.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kVertexFormatFloat, 2};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    const float vertices[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, 1, 0, 1, 1}, {-1, 1, 0, 0, 1}};
    VertexStreamSource stream;
    stream.buffer = MakeBuffer(kGfxBufferTargetVertex, vertices, sizeof(vertices));
    stream.stride = 20;
    // A white texel on unit 0, where the program samples _MainTex.
    GLuint white = 0;
    const uint8_t texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The default minifying filter uses mipmaps, and this texture has only level 0. It would then
    // be incomplete and sample as black, so the filter is set to GL_NEAREST.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    Bind(program);
    ShaderPropertySheet sheet(kMemShader);
    // Scale 1 and offset 0 leave the texture coordinates as they are.
    const float scaleOffset[4] = {1, 1, 0, 0};
    const float green[4] = {0, 1, 0, 1};
    sheet.SetVector(ShaderLab_Property("_MainTex_ST").index, scaleOffset);
    sheet.SetVector(ShaderLab_Property("_Color").index, green);
    // Applied after Bind, since the values go to the program bound at that moment.
    m_Device->ApplyShaderProperties(sheet);
    const DrawBuffersRange range = QuadRange();
    m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, declaration);
    ExpectPixels({{8, 8, 0, 255, 0, 255}});

    const float blue[4] = {0, 0, 1, 1};
    sheet.SetVector(ShaderLab_Property("_Color").index, blue);
    // Changing the sheet does not touch the program by itself; the new colour arrives with this
    // second call, without another Bind.
    m_Device->ApplyShaderProperties(sheet);
    m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, declaration);
    ExpectPixels({{8, 8, 0, 0, 255, 255}});
    glDeleteTextures(1, &white);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace
{
// Runs the same fixture on the higher API level. SetUp asks Api() when the object is fully built,
// so the override decides which context is created.
class DrawGLES31Test : public DrawGLESTest
{
protected:
    int Api() const override { return 4; }
};
} // namespace

TEST_F(DrawGLES31Test, IndirectDrawsReadTheirArgumentsFromTheComputeSidesBuffer)
{
    if (!GetGraphicsCaps().gles.hasIndirectDraw)
        GTEST_SKIP() << "no indirect draws at this level";
    GlslGpuProgramGLES* program = Build(kColouredQuadGLSL);
    const VertexStreamSource red = MakeQuads({kRedGLES});
    const VertexStreamSource green = MakeQuads({kGreenGLES});
    RecordingComputeHooksGLES hooks(*m_Device);
    m_Device->SetDrawComputeHooks(&hooks);
    // Elements: 3 indices from index 3 (the upper left triangle), one
    // instance; arrays: 3 vertices from vertex 0 (the lower right one).
    const uint32_t arguments[8] = {3, 1, 3, 0, 0, 3, 1, 0};
    GfxBuffer* argumentBuffer = MakeBuffer(kGfxBufferTargetVertex, arguments, sizeof(arguments));
    hooks.m_ArgumentBuffer = static_cast<BufferGLES*>(argumentBuffer)->GetGLName();
    Clear(kBlackGLES);
    Bind(program);
    SetCamera(Matrix4x4f::identity);
    m_Device->SetWorldMatrix(Place(0.0f, 0.0f, float(kSize)));
    // Id 7 is the one the hooks object resolves to the argument buffer. The last argument is a
    // byte offset: 0 takes the indexed draw's values, 20 those after the first five 4-byte values.
    // Without an index buffer the same call becomes an array draw.
    m_Device->DrawBuffersIndirect(m_Indices, &red, 1, m_Declaration, kPrimitiveTriangles, 7, 0);
    m_Device->DrawBuffersIndirect(nullptr, &green, 1, m_Declaration, kPrimitiveTriangles, 7, 20);
    // The two draws fill opposite halves of the square, so neither can hide the other: red shows
    // that the first index of 3 was respected, green that the array draw started at vertex 0.
    ExpectPixels({{1, 14, 255, 0, 0, 255}, {14, 1, 0, 255, 0, 255}});
    EXPECT_EQ(hooks.m_Indirect, (std::vector<bool>{true, true}));
    // An unknown argument buffer draws nothing.
    Clear(kBlackGLES);
    m_Device->DrawBuffersIndirect(m_Indices, &red, 1, m_Declaration, kPrimitiveTriangles, 8, 0);
    ExpectPixels({{1, 14, 0, 0, 0, 255}});
    m_Device->SetDrawComputeHooks(nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
