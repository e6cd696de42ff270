// The UI tests drawn on Mesa's OpenGL ES share this suite: a headless
// device and screen of kSize x kSize, the job system, the UI test suite
// (uitest::UITest) and a material of the built-in "UI-Default" shader; one
// frame is the canvas module's overlay pass, read back.
//
//     class MyGLTest : public uitest::UIGLTest {};
//     TEST_F(MyGLTest, Draws)
//     {
//         ...graphics on an overlay canvas, their material UIMaterial()...
//         std::vector<uint8_t> rgba = DrawFrame();   // bottom row first
//     }
//
// The including program defines DOROD_UI_SOURCE_ROOT (the checkout, where
// the shader's description is read from).
#pragma once

#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Modules/UI/CanvasManager.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace uitest
{
class UIGLTest : public UITest
{
public:
    static constexpr int kSize = 128;

protected:
    // The clear colour standing for the cameras' output: (51, 102, 153).
    static ColorRGBAf Background() { return ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f); }

    void SetUp() override
    {
        m_GLES = std::make_unique<HeadlessGLESTestDevice>(kSize, kSize);
        m_Device = m_GLES->Get();
        ASSERT_NE(m_Device, nullptr);
        m_Screen = new ScreenManagerIPhone(kSize, kSize);
        SetScreenManager(m_Screen);
        InitializeJobSystem(2);
        UITest::SetUp();
        Shader* shader = Own(static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault)));
        ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
            std::string(DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/UI-Default.shader"), *shader));
        m_Material = Own(::Material::CreateMaterial(shader, 0));
    }
    void TearDown() override
    {
        DorodEngine::Canvas_o::SendWillRenderCanvases();
        UITest::TearDown();
        DestroyJobSystem();
        SetScreenManager(nullptr);
        delete m_Screen;
        m_GLES.reset();
    }

    // One frame as the player runs it for overlays, read back (bottom row first).
    std::vector<uint8_t> DrawFrame()
    {
        m_Device->Clear(kGfxClearAll, Background(), 1.0f, 0);
        ::UI::CanvasManager& manager = ::UI::GetCanvasManager();
        manager.UpdateCanvasRectTransforms();
        manager.WillRenderCanvases();
        manager.DrawOverlays(0);
        std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, rgba.data()));
        return rgba;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    GfxDeviceGLES* m_Device = nullptr;
    ScreenManager* m_Screen = nullptr;
    ::Material* m_Material = nullptr;
};
} // namespace uitest
