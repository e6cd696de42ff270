// Immediate-mode drawing from managed code on the OpenGL ES device on Mesa:
// a GL line across the middle of a 64 x 64 render texture under LoadOrtho,
// drawn with the pass of the project's built-in vertex-colour shader that
// Material.SetPass applied, colours the one row it crosses (32 from the top) and nothing else.
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Material.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace DorodEngine;

constexpr int kDrawingGLSize = 64;

class ManagedDrawingGL : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        m_GLES = std::make_unique<HeadlessGLESTestDevice>();
        m_Device = m_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        m_Shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
            DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Internal-Colored.shader", *m_Shader));
        ASSERT_TRUE(m_Shader->IsSupported());
        m_Texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Texture->SetWidth(kDrawingGLSize);
        m_Texture->SetHeight(kDrawingGLSize);
        m_Texture->SetColorFormat(0);
        m_Texture->SetDepthFormat(2);
        ASSERT_TRUE(m_Texture->Create());
        ASSERT_TRUE(RenderTexture::SetActive(m_Texture, 0, -1, 0, 0));
    }
    void TearDown() override
    {
        EngineScriptingTest::TearDown();
        if (m_Texture != nullptr)
        {
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
            DestroyObjectHighLevel(m_Texture);
        }
        if (m_Shader != nullptr)
            DestroySingleObject(m_Shader);
        m_GLES.reset();
    }
    // RGBA bytes, bottom row first.
    std::vector<uint8_t> Read()
    {
        std::vector<uint8_t> pixels(kDrawingGLSize * kDrawingGLSize * 4, 0);
        EXPECT_TRUE(m_Device->ReadbackImage(pixels.data(), kDrawingGLSize * 4, 0, 0, kDrawingGLSize, kDrawingGLSize, 4));
        return pixels;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    RenderTexture* m_Texture = nullptr;
};

TEST_F(ManagedDrawingGL, ALineAcrossTheMiddleColoursRow32AndNothingElse)
{
    Material_o* material = NewMaterial(static_cast<Shader_o*>(GetOrCreateScriptingWrapper(m_Shader)));
    Own(GetCachedPtrFromScriptingWrapper(material));
    GL_o::Clear(true, true, Color_v{0.0f, 0.0f, 1.0f, 1.0f});
    GL_o::PushMatrix();
    ASSERT_TRUE(material->SetPass(0));
    GL_o::LoadOrtho();
    GL_o::Begin(1);
    GL_o::Vertex3(0.0f, 0.5f, 0.0f);
    GL_o::Vertex3(1.0f, 0.5f, 0.0f);
    GL_o::End();
    GL_o::PopMatrix();

    const std::vector<uint8_t> pixels = Read();
    std::vector<int> lit(kDrawingGLSize, 0);
    for (int y = 0; y < kDrawingGLSize; ++y)
        for (int x = 0; x < kDrawingGLSize; ++x)
        {
            const uint8_t* p = &pixels[size_t((y * kDrawingGLSize + x) * 4)];
            if (p[0] != 0 || p[1] != 0 || p[2] != 255)
            {
                // Rows counted from the top, as an image shows them.
                ++lit[size_t(kDrawingGLSize - 1 - y)];
                EXPECT_EQ(int(p[0]), 255) << x << ", " << y;
                EXPECT_EQ(int(p[2]), 255) << x << ", " << y;
            }
        }
    for (int y = 0; y < kDrawingGLSize; ++y)
    {
        if (y != 32)
        {
            EXPECT_EQ(lit[size_t(y)], 0) << "row " << y;
        }
    }
    // The line ends on the texture's edge: all but perhaps its last pixel.
    EXPECT_GE(lit[32], kDrawingGLSize - 1);
}
} // namespace
