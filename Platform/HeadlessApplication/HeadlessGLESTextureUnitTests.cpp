// The texture on unit 0 across the device operations that bind textures of
// their own or reset the device's state: a green texture drawn over the
// whole back buffer, the operation, the same draw again; the centre pixel
// must be green both times. Surface creation, a grab, a swizzled upload and
// a sparse texture bind their texture on unit 0 through the wrapper; the
// invalidation and the context switch unbind every unit in GL.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// The back buffer, the viewport, the capture and the test's render surfaces share this side
// length, so a pixel offset worked out from it is valid in each of them.
constexpr int kUnitFrameSizeGLES = 8;

// Each test gets a device of its own with a frame already open. SetUp builds what a textured draw
// needs, the Make helpers add objects to it, and DrawAndRead turns a texture into the pixel it
// produces. Buffers and surfaces made through the helpers belong to the fixture, which destroys
// them in TearDown while the device is still alive.
class HeadlessGLESTextureUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        // A copy, because GetGraphicsCaps() refers to state that outlives the test; TearDown
        // writes the copy back so that this device's capabilities don't carry over into the next
        // test.
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = kUnitFrameSizeGLES;
        options.height = kUnitFrameSizeGLES;
        InstallHeadlessGLES(options);
        // The factory and the headless display are installed before this call, and TearDown
        // removes them only after the device is gone. The assertion below leaves SetUp alone;
        // googletest still runs TearDown, which therefore checks for null.
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        GfxDeviceGLES& device = *m_Device;

        // m_Info points at m_Names, and every draw reads m_Info.builtParameters, so both are
        // members that last as long as the test rather than locals here.
        m_Info.nameList = &m_Names;
        m_Info.shaderName = "TextureUnits";
        m_Program = new GlslGpuProgramGLES(2, reinterpret_cast<const uint8_t*>(kTexturedQuadGLSL),
                                           std::strlen(kTexturedQuadGLSL), m_Info);
        ASSERT_TRUE(m_Program->IsSupported());

        VertexChannelsLayout layout = {};
        // The position takes three floats, bytes 0 to 11, and the texture coordinate two floats
        // from byte 12. The quad array and its stride must change together with these offsets.
        layout.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kVertexFormatFloat, 2};
        m_Declaration = device.GetVertexDeclaration(layout);
        // Two triangles that share the edge from corner 0 to corner 2.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_Indices = MakeBuffer(kGfxBufferTargetIndex, indices, sizeof(indices));
        // The whole screen in clip space, the whole texture.
        const float quad[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, 1, 0, 1, 1}, {-1, 1, 0, 0, 1}};
        m_Quad.buffer = MakeBuffer(kGfxBufferTargetVertex, quad, sizeof(quad));
        // Five floats of four bytes for each vertex.
        m_Quad.stride = 20;

        m_Green = MakeTexture(0, 255, 0);
        m_Blue = MakeTexture(0, 0, 255);

        GfxRasterState raster;
        raster.cullMode = 0;
        m_Raster = device.CreateRasterState(raster);
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = 0;
        m_Depth = device.CreateDepthState(depth);
        m_Opaque = device.CreateBlendState(GfxBlendState());
        // The frame stays open until TearDown, so the operations under test run in the middle of a
        // frame.
        device.BeginFrame();
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The frame is closed first, then the objects go, then the device, since each destroy
            // call goes through the device.
            m_Device->EndFrame();
            for (RenderSurfaceHandle& surface : m_Surfaces)
                m_Device->DestroyRenderSurface(surface);
            m_Device->DestroyGpuProgram(m_Program);
            for (GfxBuffer* buffer : m_Buffers)
                m_Device->DeleteBuffer(buffer);
            // The destructor is called by hand and the storage is released separately under its
            // memory label, in place of a delete expression.
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
            m_Device = nullptr;
        }
        // From here on the process-wide state is put back, whether or not a device was made.
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = *m_SavedCaps;
    }

    // The size is in bytes. The fixture keeps the buffer for TearDown to delete, so callers must
    // not delete it themselves.
    GfxBuffer* MakeBuffer(GfxBufferTarget target, const void* data, size_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        GfxBuffer* buffer = m_Device->CreateBuffer(desc);
        m_Device->UpdateBuffer(buffer, data, size);
        m_Buffers.push_back(buffer);
        return buffer;
    }
    // The caller gets a copy of the handle while the fixture keeps the surface until TearDown, so
    // surfaces made by earlier cases are still alive during later ones.
    RenderSurfaceHandle MakeSurface()
    {
        m_Surfaces.push_back(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kUnitFrameSizeGLES,
                                                                kUnitFrameSizeGLES, 1, 1, kFormatR8G8B8A8_UNorm,
                                                                kTexDim2D, 0));
        EXPECT_TRUE(m_Surfaces.back().IsValid());
        return m_Surfaces.back();
    }

    // A single opaque texel, so that the sampled colour doesn't depend on the coordinate or the
    // filter.
    TextureID MakeTexture(uint8_t red, uint8_t green, uint8_t blue)
    {
        const TextureID texture = m_Device->CreateTextureID();
        const uint8_t texel[4] = {red, green, blue, 255};
        m_Device->UploadTexture2D(texture, kTexDim2D, texel, sizeof(texel), 1, 1, kFormatR8G8B8A8_UNorm, 1, 0, 0);
        return texture;
    }

    // Clears the back buffer to red, draws the texture over it and answers
    // the centre pixel.
    std::vector<uint8_t> DrawAndRead(TextureID texture)
    {
        GfxDeviceGLES& device = *m_Device;
        // States, targets, shaders and properties are all set again for each draw, because the
        // operation in between may have dropped them.
        device.SetRasterState(m_Raster);
        device.SetDepthState(m_Depth);
        device.SetBlendState(m_Opaque);
        RenderTargetSetup back;
        back.color[0] = device.GetBackBufferColorSurface();
        back.depth = device.GetBackBufferDepthSurface();
        back.colorCount = 1;
        device.SetRenderTargets(back);
        device.SetViewport(RectInt{0, 0, kUnitFrameSizeGLES, kUnitFrameSizeGLES});
        // Red is neither test colour, so a draw that doesn't land reads back as 255, 0, 0, 255.
        device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);

        // A pass's stage index: the vertex program at 1.
        GpuProgram* programs[kShaderTypeCount] = {nullptr, m_Program};
        const GpuProgramParameters* parameters[kShaderTypeCount] = {nullptr, m_Info.builtParameters};
        const uint8_t* data[kShaderTypeCount] = {};
        device.SetShadersThreadable(programs, parameters, data);
        ShaderPropertySheet sheet(kMemShader);
        // Unit scale, zero offset and a white tint are there to pass the texel through unchanged;
        // the tests compare exact bytes.
        const float scaleOffset[4] = {1, 1, 0, 0};
        const float white[4] = {1, 1, 1, 1};
        sheet.SetVector(ShaderLab_Property("_MainTex_ST").index, scaleOffset);
        sheet.SetVector(ShaderLab_Property("_Color").index, white);
        device.ApplyShaderProperties(sheet);
        GfxTextureParam sampled;
        sampled.textureID = texture;
        sampled.bindPoint = 0;
        // The call the tests turn on. If a record wrongly says the texture is still on unit 0, the
        // bind can be skipped and the draw samples whatever is really there.
        device.SetTextures(kShaderFragment, 1, &sampled);
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawBuffers(m_Indices, &m_Quad, 1, &range, 1, m_Declaration);

        std::vector<uint8_t> capture(size_t(kUnitFrameSizeGLES) * kUnitFrameSizeGLES * 4, 0);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kUnitFrameSizeGLES, kUnitFrameSizeGLES, capture.data()));
        // With a side of 8 this is pixel (4, 4): (4 * 8 + 4) * 4 = 144, so bytes 144 to 147 of the
        // 256 are returned.
        const size_t centre = (size_t(kUnitFrameSizeGLES / 2) * kUnitFrameSizeGLES + kUnitFrameSizeGLES / 2) * 4;
        return {capture.begin() + centre, capture.begin() + centre + 4};
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
    GpuProgramCreateInfo m_Info;
    GpuProgramNameList m_Names;
    GlslGpuProgramGLES* m_Program = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    GfxBuffer* m_Indices = nullptr;
    VertexStreamSource m_Quad;
    TextureID m_Green;
    TextureID m_Blue;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceBlendState* m_Opaque = nullptr;
    std::vector<GfxBuffer*> m_Buffers;
    std::vector<RenderSurfaceHandle> m_Surfaces;
};

// One row of the table: the name labels failures, and the operation runs between two draws of the
// green texture.
struct UnitOperationCase
{
    const char* name;
    // Objects the operation needs, made before the first draw.
    std::function<void()> prepare;
    std::function<void()> operation;
};
} // namespace

// All cases run in turn on one device, so each starts from the bindings the case before it left.
TEST_F(HeadlessGLESTextureUnitTest, TheTextureDrawnBeforeAnOperationIsDrawnAgainAfterIt)
{
    ASSERT_NE(m_Device, nullptr);
    GfxDeviceGLES& device = *m_Device;
    // Filled by the grab case's prepare step and read by its operation; both lambdas capture it by
    // reference.
    RenderSurfaceHandle grabbed;
    const auto nothing = [] {};
    const UnitOperationCase cases[] = {
        {"a render texture made mid-frame", nothing, [&] { MakeSurface(); }},
        {"a grab of the back buffer", [&] { grabbed = MakeSurface(); },
         [&] {
             // Something else than green in what is grabbed.
             device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
             // The back buffer is blue by now, so if the grab's texture stayed on unit 0, the next
             // draw would show blue instead of green.
             device.GrabIntoRenderTexture(grabbed, RenderSurfaceHandle(), 0, 0, kUnitFrameSizeGLES,
                                          kUnitFrameSizeGLES);
         }},
        {"an Alpha8 upload", nothing,
         [&] {
             // 4 by 4 texels of one byte each.
             uint8_t alpha[16];
             std::memset(alpha, 255, sizeof(alpha));
             device.UploadTexture2D(device.CreateTextureID(), kTexDim2D, alpha, sizeof(alpha), 4, 4, kFormatA8_UNorm,
                                    1, 0, 0);
         }},
        {"a sparse texture", nothing,
         [&] {
             int tileWidth = 0;
             int tileHeight = 0;
             device.CreateSparseTexture(device.CreateTextureID(), 64, 64, kFormatR8G8B8A8_UNorm, 1, tileWidth,
                                        tileHeight);
         }},
        {"an invalidated state", nothing, [&] { device.InvalidateState(); }},
        {"the context made active again", nothing, [&] { device.SetActiveContext(reinterpret_cast<void*>(1)); }},
    };
    for (const UnitOperationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Blue first, so that green is bound afresh whatever the case before
        // left behind.
        EXPECT_EQ(DrawAndRead(m_Blue), (std::vector<uint8_t>{0, 0, 255, 255}));
        EXPECT_EQ(DrawAndRead(m_Green), (std::vector<uint8_t>{0, 255, 0, 255}));
        // Nothing else happens between the two green draws, so a wrong colour in the second comes
        // from this step.
        c.operation();
        EXPECT_EQ(DrawAndRead(m_Green), (std::vector<uint8_t>{0, 255, 0, 255}));
    }
    // Read once after the loop, so an error here doesn't tell which case raised it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Both resets unbind every unit in GL; the device's unit record must say so
// too, not only the wrapper's mirror.
TEST_F(HeadlessGLESTextureUnitTest, InvalidationAndAContextSwitchForgetTheDevicesUnits)
{
    ASSERT_NE(m_Device, nullptr);
    GfxDeviceGLES& device = *m_Device;
    const std::function<void()> resets[] = {[&] { device.InvalidateState(); },
                                            [&] { device.SetActiveContext(reinterpret_cast<void*>(1)); }};
    for (const std::function<void()>& reset : resets)
    {
        // Puts a texture on record again, which the second pass needs because the first reset
        // emptied the record.
        EXPECT_EQ(DrawAndRead(m_Green), (std::vector<uint8_t>{0, 255, 0, 255}));
        // Kept as a reference, since the same record is read again after the reset.
        const DeviceBindingsGLES& bindings = device.GetRenderStateCache().GetBindings();
        // Without a unit on record beforehand, the check for zero below would pass even if the
        // reset did nothing.
        ASSERT_GT(bindings.unitCount, 0);
        reset();
        EXPECT_EQ(bindings.unitCount, 0);
        // The count alone isn't enough: the entry itself must stop naming the green texture, or a
        // later comparison against it could still match.
        EXPECT_EQ(bindings.units[0].name, 0xFFFFFFFFu);
    }
}
