// Grab passes applied during a camera's render on the recording device, with
// the services the graphics layer installs: the render manager's current
// camera, the temporary texture pool, and the grabs of the back buffer under
// a camera covering the right half of a 1024 x 768 screen.
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/GrabPasses.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
int32_t GrabTestProperty(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// Draws whatever the test asks for in place of the scene.
class ScriptedPerform final : public Camera::PerformRenderFunction
{
public:
    void operator()(Camera&, int, CullResults&) override
    {
        if (draw)
            draw();
    }
    std::function<void()> draw;
};

class CameraGrabPassesTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        UseScreen(1024, 768);
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
        caps.npotRenderTextureSupport = 2;
        caps.maxRenderTextureSize = 4096;
        SetGfxDevice(&m_Device);
        m_SavedPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        m_Camera = MakeCamera();
        m_Camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
        ASSERT_NE(GetRenderManagerPtr(), nullptr);
        GetRenderManagerPtr()->SetCurrentCamera(m_Camera, nullptr);
    }
    void TearDown() override
    {
        ReleaseGrabTextures();
        GetRenderManagerPtr()->SetCurrentCamera(nullptr, nullptr);
        for (ShaderLab::Pass* pass : m_Passes)
            pass->Release();
        m_Pool.Cleanup();
        SetRenderBufferManager(m_SavedPool);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        CameraTestBase::TearDown();
    }

    ShaderLab::Pass* GrabPass(const char* name)
    {
        ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindGrab);
        m_Passes.push_back(pass);
        pass->grabTextureName = name != nullptr ? GrabTestProperty(name) : -1;
        return pass;
    }
    static void Apply(ShaderLab::Pass& pass)
    {
        ShaderLab::SubProgram* out[ShaderLab::kShaderStageCount];
        pass.ApplyPass(0, nullptr, GetDefaultPassContext(), nullptr, nullptr, out, nullptr);
    }
    // One render of the camera, as the render manager runs it, with draw in
    // place of the scene.
    void Render(std::function<void()> draw)
    {
        ScriptedPerform perform;
        perform.draw = std::move(draw);
        CullResults results;
        m_Camera->RenderCulled(results, GetDefaultPassContext(), nullptr, kCameraRenderSetViewport, &perform, nullptr);
    }
    // The rectangle (x, y, width, height) of each grab since the log was
    // cleared.
    std::vector<std::string> Grabs() const
    {
        static const std::regex rect(R"(GrabIntoRenderTexture\(.*, (-?\d+, -?\d+, -?\d+, -?\d+)\)$)");
        std::vector<std::string> rects;
        std::smatch match;
        for (const std::string& line : m_Device.GetLog())
            if (std::regex_match(line, match, rect))
                rects.push_back(match[1]);
        return rects;
    }
    // The texture bound under name in the global properties, none: 0.
    static TextureID BoundTexture(int32_t name)
    {
        ShaderTextureValue value{};
        return GetDefaultPassContext().GetProperties().FindTexture(name, value) ? value.textureID : TextureID();
    }

    GfxDeviceNull m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    RenderBufferPool m_Pool;
    RenderBufferManager* m_SavedPool = nullptr;
    GraphicsCaps m_SavedCaps;
    Camera* m_Camera = nullptr;
    std::vector<ShaderLab::Pass*> m_Passes;
};
} // namespace

TEST_F(CameraGrabPassesTest, ANamedGrabIsMadeOnceAndTheDefaultGrabForEveryDraw)
{
    ShaderLab::Pass& named = *GrabPass("_BackgroundTexture");
    ShaderLab::Pass& unnamed = *GrabPass(nullptr);
    const int32_t backgroundName = GrabTestProperty("_BackgroundTexture");
    const int32_t defaultName = GrabTestProperty("_GrabTexture");
    TextureID firstBackground, secondBackground;
    Render([&] {
        m_Device.ClearLog();
        for (int i = 0; i < 3; ++i)
            Apply(named);
        Apply(unnamed);
        Apply(unnamed);
        // The named grab once, the default grab on each application: the
        // camera's right half of the back buffer, x from 512.
        EXPECT_EQ(Grabs(), std::vector<std::string>(3, "512, 0, 512, 768"));
        // The named texture and one default texture are taken; the first
        // default texture went back to the pool and served the second grab.
        EXPECT_EQ(m_Pool.GetTakenCount(), 2u);
        EXPECT_EQ(m_Pool.GetCreatedCount(), 2);
        ASSERT_EQ(GetNamedGrabCount(), 1u);
        ASSERT_NE(GetDefaultGrabTexture(), nullptr);
        firstBackground = BoundTexture(backgroundName);
        EXPECT_NE(firstBackground, TextureID());
        EXPECT_NE(BoundTexture(defaultName), TextureID());
        EXPECT_NE(BoundTexture(defaultName), firstBackground);
    });

    // The next camera render returns the grab textures first, so its named
    // grab is made again, of one of the two pooled textures.
    Render([&] {
        EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
        m_Device.ClearLog();
        Apply(named);
        Apply(named);
        EXPECT_EQ(Grabs(), std::vector<std::string>(1, "512, 0, 512, 768"));
        secondBackground = BoundTexture(backgroundName);
    });
    EXPECT_NE(secondBackground, TextureID());
    EXPECT_EQ(m_Pool.GetCreatedCount(), 2);
}

TEST_F(CameraGrabPassesTest, GrabTexturesHaveTheCamerasSizeFormatAndName)
{
    m_Camera->SetHDR(true);
    Render([&] { Apply(*GrabPass(nullptr)); });
    // The handle is the texture's instance id.
    RenderTexture* texture =
        PPtr<RenderTexture>(InstanceID(reinterpret_cast<intptr_t>(GetDefaultGrabTexture()))).Get();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->GetName()), kGrabTextureName);
    const RenderTextureDescriptor& desc = texture->GetRenderTextureDesc();
    EXPECT_EQ(desc.width, 512);
    EXPECT_EQ(desc.height, 768);
    EXPECT_EQ(desc.colorFormat, 9);
    EXPECT_EQ(desc.depthFormat, 0);
    EXPECT_EQ(desc.antiAliasing, 1);
    EXPECT_EQ(desc.flags & 0x82, 0x82);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);
}

TEST_F(CameraGrabPassesTest, NothingIsGrabbedWithoutACurrentCamera)
{
    GetRenderManagerPtr()->SetCurrentCamera(nullptr, nullptr);
    Render([&] {
        m_Device.ClearLog();
        Apply(*GrabPass(nullptr));
        Apply(*GrabPass("_BackgroundTexture"));
    });
    EXPECT_TRUE(Grabs().empty());
    EXPECT_EQ(m_Pool.GetCreatedCount(), 0);
}

TEST_F(CameraGrabPassesTest, TexturesDestroyedByThePoolLeaveNoDanglingGrab)
{
    Render([&] { Apply(*GrabPass("_BackgroundTexture")); });
    ASSERT_EQ(GetNamedGrabCount(), 1u);
    // The pool is emptied under the grabs (a clean-up): releasing them later
    // finds nothing to return.
    m_Pool.Cleanup();
    LogCapture log;
    ReleaseGrabTextures();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(GetNamedGrabCount(), 0u);
    EXPECT_EQ(m_Pool.GetFreeCount(), 0u);
}
