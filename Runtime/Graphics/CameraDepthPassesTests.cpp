// The depth-normals texture the deferred paths combine, on the recording
// device: found by the combine shader's name (looked for again while it is
// missing), cleared, drawn with the shader's pass 0 and published.
#include "Runtime/Graphics/CameraDepthPasses.h"

#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <algorithm>

namespace
{
int g_CombineDepthNormalsPasses = 0;

int CountCombineDepthNormalsPass(Material&, int pass, ShaderPassContext&)
{
    EXPECT_EQ(pass, 0);
    ++g_CombineDepthNormalsPasses;
    return 0x11;
}

class CombineDepthNormalsTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        m_Graphics = std::make_unique<BlitTestGraphics>(&CountCombineDepthNormalsPass);
        g_CombineDepthNormalsPasses = 0;
    }
    void TearDown() override
    {
        CameraTestBase::TearDown();
        m_Graphics.reset();
    }

    bool Published(const FastPropertyName& name, RenderTexture* texture) const
    {
        ShaderTextureValue value{};
        return m_Context.GetProperties().FindTexture(name.index, value) && value.textureID == texture->GetTextureID();
    }
    size_t CountLines(const std::string& prefix) const
    {
        const std::vector<std::string>& log = m_Graphics->device.GetLog();
        return size_t(std::count_if(log.begin(), log.end(),
                                    [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    std::unique_ptr<BlitTestGraphics> m_Graphics;
    GlobalShaderState m_Context{kMemShader};
};
} // namespace

TEST_F(CombineDepthNormalsTest, MissingShaderDoesNothingUntilItIsThereThenTheTextureIsDrawnAndPublished)
{
    Camera* camera = MakeCamera();
    SingleCameraStackScope scope(*camera);

    EXPECT_EQ(BuildDepthNormalsTexture(*camera, m_Context), nullptr);
    EXPECT_EQ(CountLines("Clear"), 0u);
    EXPECT_EQ(g_CombineDepthNormalsPasses, 0);

    Shader* combine = MakeBlitTestShader(m_Graphics->objects, "Hidden/Internal-CombineDepthNormals", 1);
    RegisterBlitTestShaders(m_Graphics->objects, {{combine, "Hidden/Internal-CombineDepthNormals"}});
    m_Graphics->device.ClearLog();

    RenderTexture* texture = BuildDepthNormalsTexture(*camera, m_Context);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Camera DepthNormals");
    EXPECT_EQ(texture->GetFilterMode(), 0);
    EXPECT_EQ(texture->GetDepthFormat(), 0);
    EXPECT_EQ(texture, scope.GetState().GetBuiltinTexture(4));
    // The clear value is what a pixel with nothing drawn decodes to: a
    // normal facing the camera at the far plane.
    EXPECT_EQ(CountLines("Clear(1, (0.5 0.5 1 1)"), 1u);
    EXPECT_EQ(g_CombineDepthNormalsPasses, 1);
    EXPECT_TRUE(Published(kCameraSLPropCameraDepthNormalsTexture, texture));
    EXPECT_TRUE(Published(kCameraSLPropLastCameraDepthNormalsTexture, texture));
}
