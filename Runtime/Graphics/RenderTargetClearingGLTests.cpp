// Clearing a render texture on the OpenGL ES device on Mesa, through the
// device's clear and through the quad of the project's built-in clear shader
// (compiled by the back end from Tools/DataBuilder/BuiltinShaders): the
// pixels read back are the clear colour, worked out by hand, and a partial
// viewport cleared with the quad leaves the rest of the target as it was.
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

// Width and height differ, so exchanged dimensions would show in the pixel checks.
constexpr int kClearWidth = 8;
constexpr int kClearHeight = 4;

// Global because the builtin shader finder is a plain function pointer and cannot carry the
// fixture with it.
Shader* g_ClearShader = nullptr;

Shader* FindClearShader(const char* name)
{
    // Answers to this one name; a request for another builtin shader gets null.
    return std::string(name) == "Internal-Clear.shader" ? g_ClearShader : nullptr;
}

// The built-in clear shader with its GLSL blob, as the data builder writes it.
Shader* MakeClearShader()
{
    Shader* shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    if (W::LoadShaderFromDescription(
            DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Internal-Clear.shader", *shader))
        return shader;
    // The half-loaded object is destroyed here, so the caller has nothing to free when it gets
    // null.
    DestroySingleObject(shader);
    return nullptr;
}

// Builds a device, the clear shader and an active render texture for each test, in that order, and
// takes them down in reverse. The tests read the pixels back from that texture.
class RenderTargetClearingGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        // Comes before the shader and the texture, which are both created for this device.
        m_GLES = std::make_unique<HeadlessGLESTestDevice>();
        m_Device = m_GLES->Get();
        ASSERT_NE(m_Device, nullptr);

        g_ClearShader = MakeClearShader();
        ASSERT_NE(g_ClearShader, nullptr);
        // Installed once g_ClearShader is set, since the finder hands out that pointer; the next
        // line proves that the lookup reaches it.
        Shader::SetBuiltinShaderFinder(&FindClearShader);
        ASSERT_NE(Shader::GetClearShader(), nullptr);
        ASSERT_TRUE(g_ClearShader->IsSupported());

        m_Texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Texture->SetWidth(kClearWidth);
        m_Texture->SetHeight(kClearHeight);
        m_Texture->SetColorFormat(0);
        m_Texture->SetDepthFormat(2);
        ASSERT_TRUE(m_Texture->Create());
        // Makes the texture the active target, which is what the clears and the readback in the
        // tests work on.
        ASSERT_TRUE(RenderTexture::SetActive(m_Texture, 0, -1, 0, 0));
    }
    void TearDown() override
    {
        // A failed ASSERT leaves SetUp early but TearDown still runs, so the texture and the
        // shader may be null here.
        if (m_Texture != nullptr)
        {
            // The texture is taken off as the active target before it is destroyed.
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
            DestroyObjectHighLevel(m_Texture);
        }
        if (g_ClearShader != nullptr)
            DestroySingleObject(g_ClearShader);
        g_ClearShader = nullptr;
        Shader::SetBuiltinShaderFinder(nullptr);
        // The device goes last, after the objects that were made on it.
        m_GLES.reset();
    }

    // The texture's pixels, RGBA bytes bottom row first.
    std::vector<uint8_t> Read()
    {
        // Four bytes per pixel: 8 x 4 x 4 = 128 bytes, in rows of 32.
        std::vector<uint8_t> pixels(kClearWidth * kClearHeight * 4, 0);
        EXPECT_TRUE(m_Device->ReadbackImage(pixels.data(), kClearWidth * 4, 0, 0, kClearWidth, kClearHeight, 4));
        return pixels;
    }
    // Checks the columns from firstX up to but not including endX, over the full height. Channel 1
    // of pixel (5, 2) is byte (2 * 8 + 5) * 4 + 1 = 85.
    static void ExpectColumns(const std::vector<uint8_t>& pixels, int firstX, int endX, const uint8_t rgba[4])
    {
        for (int y = 0; y < kClearHeight; ++y)
            for (int x = firstX; x < endX; ++x)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(pixels[size_t((y * kClearWidth + x) * 4 + c)], rgba[c])
                        << "pixel " << x << ", " << y << " channel " << c;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    RenderTexture* m_Texture = nullptr;
    // The fixture's own pass context, so the tests do not depend on what the default one holds.
    GlobalShaderState m_Context{kMemShader};
};
} // namespace

TEST_F(RenderTargetClearingGLTest, BothPathsClearARenderTextureToTheColour)
{
    // 0.25, 0.5, 0.75 round to 64, 128, 191; 1, 0, 0.5 to 255, 0, 128.
    const uint8_t first[4] = {64, 128, 191, 255};
    // Differs from the first colour in red, green and blue, so pixels left over from the first
    // clear would fail.
    const uint8_t second[4] = {255, 0, 128, 255};
    LogCapture log;
    m_Device->SetViewport(RectInt{0, 0, kClearWidth, kClearHeight});
    ClearRenderTarget(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0, m_Context);
    ExpectColumns(Read(), 0, kClearWidth, first);

    // Called directly, because a viewport that covers the target does not by itself lead
    // ClearRenderTarget to the quad.
    ClearRenderTargetWithQuad(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.5f, 1.0f), m_Context);
    ExpectColumns(Read(), 0, kClearWidth, second);
    // A missing or unsuitable clear shader is reported through the log, so an empty log is part of
    // the result. The streamed message is evaluated only when the check fails, when there is an
    // entry 0 to read.
    EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargetClearingGLTest, APartialViewportIsClearedWithTheQuadWithoutPartialDeviceClears)
{
    // With this off, CanClearWithDevice demands a viewport that matches the target exactly.
    GetGraphicsCaps().hasClearPartialViewport = false;
    // Alpha is 255, so a target that merely held zeros would not pass for cleared black.
    const uint8_t black[4] = {0, 0, 0, 255};
    const uint8_t green[4] = {0, 255, 0, 255};
    m_Device->SetViewport(RectInt{0, 0, kClearWidth, kClearHeight});
    ClearRenderTarget(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0, m_Context);
    // The left half only: the device would clear the whole target.
    m_Device->SetViewport(RectInt{0, 0, kClearWidth / 2, kClearHeight});
    // The viewport is 4 x 4 and the target 8 x 4, so the widths differ and the quad is chosen.
    ClearRenderTarget(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0, m_Context);
    const std::vector<uint8_t> pixels = Read();
    ExpectColumns(pixels, 0, kClearWidth / 2, green);
    // Columns 4 to 7 must keep the black of the first clear; a clear of the whole target would
    // have turned them green.
    ExpectColumns(pixels, kClearWidth / 2, kClearWidth, black);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
