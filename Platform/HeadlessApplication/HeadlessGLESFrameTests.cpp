// Whole frames of the OpenGL ES device in the headless display: a render-
// texture pass sampled into the back buffer, a clear and a blended quad,
// read back against pixels worked out by hand; the same frame presented
// twice, and again on a second device of the same process, gives the same
// bytes through CaptureScreenshot and the layer's frame image.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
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
constexpr int kFrameSizeGLES = 64;

struct ProgramRecordFrameGLES
{
    GpuProgramCreateInfo info;
    GpuProgramNameList names;
    GlslGpuProgramGLES* program = nullptr;
};

// The frame's objects on one device: the two programs, the quads, the
// 64 x 64 RGBA8 render texture and the blend states.
class ScriptedFrameGLES
{
public:
    explicit ScriptedFrameGLES(GfxDeviceGLES& device) : m_Device(device)
    {
        m_Coloured = Build(kColouredQuadGLSL);
        m_Textured = Build(kTexturedQuadGLSL);

        VertexChannelsLayout coloured = {};
        coloured.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        coloured.channels[kShaderChannelColor] = ChannelInfo{0, 12, kVertexFormatFloat, 4};
        m_ColouredDeclaration = device.GetVertexDeclaration(coloured);
        VertexChannelsLayout textured = {};
        textured.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        textured.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kVertexFormatFloat, 2};
        m_TexturedDeclaration = device.GetVertexDeclaration(textured);

        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_Indices = MakeBuffer(kGfxBufferTargetIndex, indices, sizeof(indices));
        // Unit squares: opaque red, then half-transparent blue.
        const float quads[8][7] = {{0, 0, 0, 1, 0, 0, 1},   {1, 0, 0, 1, 0, 0, 1},   {1, 1, 0, 1, 0, 0, 1},
                                   {0, 1, 0, 1, 0, 0, 1},   {0, 0, 0, 0, 0, 1, 0.5f}, {1, 0, 0, 0, 0, 1, 0.5f},
                                   {1, 1, 0, 0, 0, 1, 0.5f}, {0, 1, 0, 0, 0, 1, 0.5f}};
        m_Quads.buffer = MakeBuffer(kGfxBufferTargetVertex, quads, sizeof(quads));
        m_Quads.stride = 28;
        // The lower half of the screen in clip space, sampling the lower half
        // of the texture.
        const float lower[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, 0, 0, 1, 0.5f}, {-1, 0, 0, 0, 0.5f}};
        m_LowerHalf.buffer = MakeBuffer(kGfxBufferTargetVertex, lower, sizeof(lower));
        m_LowerHalf.stride = 20;

        m_Target = device.CreateRenderColorSurface(device.CreateTextureID(), kFrameSizeGLES, kFrameSizeGLES, 1, 1, 0, kTexDim2D, 0);

        GfxBlendState blend;
        blend.srcBlend = 5;  // source alpha
        blend.dstBlend = 10; // one minus source alpha
        blend.srcBlendAlpha = 1;
        blend.dstBlendAlpha = 0;
        m_Blended = device.CreateBlendState(blend);
        m_Opaque = device.CreateBlendState(GfxBlendState());
        GfxRasterState raster;
        raster.cullMode = 0;
        m_Raster = device.CreateRasterState(raster);
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = 0;
        m_Depth = device.CreateDepthState(depth);
        m_Projection.SetOrtho(0.0f, float(kFrameSizeGLES), 0.0f, float(kFrameSizeGLES), -1.0f, 1.0f);
    }
    ~ScriptedFrameGLES()
    {
        m_Device.DestroyRenderSurface(m_Target);
        for (const std::unique_ptr<ProgramRecordFrameGLES>& record : m_Programs)
            m_Device.DestroyGpuProgram(record->program);
        for (GfxBuffer* buffer : m_Buffers)
            m_Device.DeleteBuffer(buffer);
    }
    bool IsValid() const { return m_Target.IsValid(); }

    // One frame, begun, drawn, captured (bottom row first), ended and
    // presented:
    // - into the render texture: a green clear, a red quad over its left
    //   half at full height;
    // - into the back buffer: a clear to (0.25, 0.5, 0.75, 1), the render
    //   texture sampled over the lower half of the screen, and a
    //   half-transparent blue quad over the right half.
    void Run(std::vector<uint8_t>& capture)
    {
        m_Device.BeginFrame();
        m_Device.SetRasterState(m_Raster);
        m_Device.SetDepthState(m_Depth);
        m_Device.SetBlendState(m_Opaque);

        RenderTargetSetup texture;
        texture.color[0] = m_Target.object;
        texture.colorCount = 1;
        m_Device.SetRenderTargets(texture);
        m_Device.SetViewport(RectInt{0, 0, kFrameSizeGLES, kFrameSizeGLES});
        m_Device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
        Bind(m_Coloured);
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(Matrix4x4f::identity);
        DrawColoured(0, 0.0f, 32.0f);

        RenderTargetSetup back;
        back.color[0] = m_Device.GetBackBufferColorSurface();
        back.depth = m_Device.GetBackBufferDepthSurface();
        back.colorCount = 1;
        m_Device.SetRenderTargets(back);
        m_Device.SetViewport(RectInt{0, 0, kFrameSizeGLES, kFrameSizeGLES});
        m_Device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);

        Bind(m_Textured);
        ShaderPropertySheet sheet(kMemShader);
        const float scaleOffset[4] = {1, 1, 0, 0};
        const float white[4] = {1, 1, 1, 1};
        sheet.SetVector(ShaderLab_Property("_MainTex_ST").index, scaleOffset);
        sheet.SetVector(ShaderLab_Property("_Color").index, white);
        m_Device.ApplyShaderProperties(sheet);
        GfxTextureParam sampled;
        sampled.textureID = m_Target.object->textureID;
        m_Device.SetTextures(kShaderFragment, 1, &sampled);
        DrawBuffersRange range = Range(0);
        m_Device.DrawBuffers(m_Indices, &m_LowerHalf, 1, &range, 1, m_TexturedDeclaration);

        m_Device.SetBlendState(m_Blended);
        Bind(m_Coloured);
        DrawColoured(4, 32.0f, 32.0f);

        capture.assign(size_t(kFrameSizeGLES) * kFrameSizeGLES * 4, 0);
        EXPECT_TRUE(m_Device.CaptureScreenshot(0, 0, kFrameSizeGLES, kFrameSizeGLES, capture.data()));
        m_Device.EndFrame();
        m_Device.PresentBackBuffer();
    }

private:
    GlslGpuProgramGLES* Build(const char* source)
    {
        m_Programs.push_back(std::make_unique<ProgramRecordFrameGLES>());
        ProgramRecordFrameGLES& record = *m_Programs.back();
        record.info.nameList = &record.names;
        record.info.shaderName = "Frame";
        record.program = new GlslGpuProgramGLES(2, reinterpret_cast<const uint8_t*>(source), std::strlen(source),
                                                record.info);
        EXPECT_TRUE(record.program->IsSupported());
        return record.program;
    }
    void Bind(GlslGpuProgramGLES* program)
    {
        // A pass's stage index: the vertex program at 1.
        GpuProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        for (const std::unique_ptr<ProgramRecordFrameGLES>& record : m_Programs)
            if (record->program == program)
                parameters[1] = record->info.builtParameters;
        const uint8_t* data[kShaderTypeCount] = {};
        m_Device.SetShadersThreadable(programs, parameters, data);
    }
    GfxBuffer* MakeBuffer(GfxBufferTarget target, const void* data, size_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        GfxBuffer* buffer = m_Device.CreateBuffer(desc);
        m_Device.UpdateBuffer(buffer, data, size);
        m_Buffers.push_back(buffer);
        return buffer;
    }
    static DrawBuffersRange Range(uint32_t baseVertex)
    {
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = 6;
        range.baseVertex = baseVertex;
        range.vertexCount = 4;
        return range;
    }
    // The quad from vertex baseVertex as a 32-pixel wide, full-height column
    // from x.
    void DrawColoured(uint32_t baseVertex, float x, float width)
    {
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(x, 0.0f, 0.0f));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(width, float(kFrameSizeGLES), 1.0f));
        m_Device.SetWorldMatrix(translate * scale);
        const DrawBuffersRange range = Range(baseVertex);
        m_Device.DrawBuffers(m_Indices, &m_Quads, 1, &range, 1, m_ColouredDeclaration);
    }

    GfxDeviceGLES& m_Device;
    std::vector<std::unique_ptr<ProgramRecordFrameGLES>> m_Programs;
    std::vector<GfxBuffer*> m_Buffers;
    GlslGpuProgramGLES* m_Coloured = nullptr;
    GlslGpuProgramGLES* m_Textured = nullptr;
    VertexDeclaration* m_ColouredDeclaration = nullptr;
    VertexDeclaration* m_TexturedDeclaration = nullptr;
    GfxBuffer* m_Indices = nullptr;
    VertexStreamSource m_Quads;
    VertexStreamSource m_LowerHalf;
    RenderSurfaceHandle m_Target;
    const DeviceBlendState* m_Blended = nullptr;
    const DeviceBlendState* m_Opaque = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    Matrix4x4f m_Projection;
};

class HeadlessGLESFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
    }
    void TearDown() override
    {
        DestroyDevice();
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = *m_SavedCaps;
    }
    // The shell's display of the frame's size, keeping frames, and a device
    // of the engine's factory on it.
    GfxDeviceGLES* StartDevice()
    {
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = kFrameSizeGLES;
        options.height = kFrameSizeGLES;
        options.keepFrames = true;
        InstallHeadlessGLES(options);
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        return m_Device;
    }
    void DestroyDevice()
    {
        if (m_Device == nullptr)
            return;
        m_Device->~GfxDeviceGLES();
        MemoryFree(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        SetRealGfxDevice(nullptr);
    }
    // The layer's last frame (rows from the top) turned bottom row first, as
    // glReadPixels and CaptureScreenshot give them.
    static std::vector<uint8_t> FrameImageBottomUp()
    {
        const EAGLDrawableLayer* layer = GetHeadlessGLESLayer();
        EXPECT_NE(layer, nullptr);
        if (layer == nullptr)
            return {};
        const std::vector<uint8_t>& image = layer->GetFrameImage();
        const size_t row = size_t(kFrameSizeGLES) * 4;
        std::vector<uint8_t> flipped(image.size());
        const size_t rows = image.size() / row;
        for (size_t y = 0; y < rows; ++y)
            std::memcpy(&flipped[y * row], &image[(rows - 1 - y) * row], row);
        return flipped;
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
};
} // namespace

TEST_F(HeadlessGLESFrameTest, ARenderTextureSampledIntoTheBackBufferAndABlendedQuadReadTheirHandWorkedPixels)
{
    GfxDeviceGLES* device = StartDevice();
    ASSERT_NE(device, nullptr);
    std::vector<uint8_t> capture;
    {
        ScriptedFrameGLES frame(*device);
        ASSERT_TRUE(frame.IsValid());
        frame.Run(capture);
    }
    struct Pixel
    {
        int x, y;
        uint8_t r, g, b, a;
    } pixels[] = {
        {10, 10, 255, 0, 0, 255},   // red of the render texture's left half
        {31, 31, 255, 0, 0, 255},   // its last red texel
        {10, 50, 64, 128, 191, 255}, // the clear above the sampled half
        // Blue at alpha 0.5 over the texture's green: (0, 127.5, 127.5),
        // alpha 0.5 written as it is.
        {40, 10, 0, 128, 128, 128},
        // Over the clear: 0.5 x (64, 128, 191) + 0.5 x (0, 0, 255).
        {50, 50, 32, 64, 223, 128},
    };
    ASSERT_EQ(capture.size(), size_t(kFrameSizeGLES) * kFrameSizeGLES * 4);
    for (const Pixel& p : pixels)
    {
        const uint8_t* got = &capture[size_t((p.y * kFrameSizeGLES + p.x) * 4)];
        const uint8_t want[4] = {p.r, p.g, p.b, p.a};
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[c], want[c], 1) << "pixel (" << p.x << ", " << p.y << ") channel " << c;
    }
    EXPECT_EQ(FrameImageBottomUp(), capture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLESFrameTest, TheSameFrameTwiceAndOnASecondDeviceGivesTheSameBytes)
{
    std::vector<uint8_t> first;
    std::vector<uint8_t> firstImage;
    {
        GfxDeviceGLES* device = StartDevice();
        ASSERT_NE(device, nullptr);
        ScriptedFrameGLES frame(*device);
        ASSERT_TRUE(frame.IsValid());
        frame.Run(first);
        firstImage = FrameImageBottomUp();
        std::vector<uint8_t> second;
        frame.Run(second);
        EXPECT_EQ(GetHeadlessGLESLayer()->GetPresentedFrameCount(), 2u);
        EXPECT_EQ(second, first);
        EXPECT_EQ(FrameImageBottomUp(), firstImage);
        EXPECT_EQ(firstImage, first);
    }
    DestroyDevice();
    UninstallHeadlessGLES();

    // A new display and device in the same process draw the same bytes.
    GfxDeviceGLES* again = StartDevice();
    ASSERT_NE(again, nullptr);
    std::vector<uint8_t> third;
    {
        ScriptedFrameGLES frame(*again);
        ASSERT_TRUE(frame.IsValid());
        frame.Run(third);
    }
    EXPECT_EQ(third, first);
    EXPECT_EQ(FrameImageBottomUp(), firstImage);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
