// The camera fitting: the orthographic size and the perspective distance of
// the 640 x 960 design against values worked out by hand, and the capture
// binding that releases a camera's old target only when a new texture of
// its own kind replaces it.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Effects/ScreenTextures.h"
#include "Managed/Game/Gameplay/CameraFitting.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Object_o;
using DorodEngine::RenderTexture_o;

// Owns the two things the camera tests need beyond the base fixture: a headless graphics device
// and a screen manager whose size a test can change while it runs.
class CameraFittingTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        // Render textures are created, and released, on a device.
        m_GLES = std::make_unique<HeadlessGLESTestDevice>(64, 64);
        GameTest::SetUp();
    }
    void TearDown() override
    {
        // The base fixture goes first, while screen and device still exist. The global manager is
        // cleared before the screen is deleted, so it never points at freed memory; the device
        // goes last, with the fixture's members.
        GameTest::TearDown();
        SetScreenManager(nullptr);
        delete m_Screen;
    }
    // May be called again within a test: each call replaces the former screen, and the first one
    // deletes a null pointer, which does nothing.
    void OnScreen(int width, int height)
    {
        SetScreenManager(nullptr);
        delete m_Screen;
        m_Screen = new ScreenManagerIPhone(width, height);
        SetScreenManager(m_Screen);
    }
    // Reaches the engine's camera behind the managed wrapper, so that the checks read what really
    // arrived there. The cast gives null if the wrapped object is not a camera.
    static ::Camera* Native(DorodEngine::Camera_o* camera)
    {
        return dynamic_cast<::Camera*>(GetCachedPtrFromScriptingWrapper(camera));
    }
    ScreenManager* m_Screen = nullptr;
    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
};

TEST_F(CameraFittingTest, TheDesignFitsOrthographicAndPerspectiveCameras)
{
    EXPECT_EQ(CameraSizer_o::get_UnitsPerPixel() * CameraSizer_o::get_PixelsPerUnit(), 1.0f);
    const struct
    {
        int width, height;
        // For 1125 x 2436 the aspect is 0.4618, so the size is 4.8 x 0.6667 / 0.4618 = 6.929 and
        // the distance -6.929 / 0.57735 = -12.0015. 1536 x 2048 has aspect 0.75, wider than the
        // design, and keeps 4.8.
        float size, distance; // 4.8 x (640 / 960) / (w / h) on narrow screens; -size / tan 30
    } screens[] = {{640, 960, 4.8f, -8.3138439f}, {1125, 2436, 6.9290667f, -12.0014955f}, {1536, 2048, 4.8f, -8.3138439f}};
    for (const auto& row : screens)
    {
        OnScreen(row.width, row.height);
        DorodEngine::GameObject_o* go = MakeObject("Camera");
        auto* camera = Add<DorodEngine::Camera_o>(go);
        Native(camera)->SetFov(60.0f);
        auto* sizer = Add<CameraSizer_o>(go);
        auto* fit = Add<CameraDistanceFit_o>(go);
        // The x and y values are markers that must survive the fit; z is expected to be
        // overwritten.
        go->get_transform()->set_position(DorodEngine::Vector3_v{1.0f, 2.0f, -3.0f});
        // One frame runs the Start methods and the first refit. The sort mode checked below is set
        // only in CameraDistanceFit's Start, so it also shows that Start ran.
        Frame(0.02f);
        sizer->Fit();
        EXPECT_NEAR(Native(camera)->GetOrthographicSize(), row.size, 1e-5f) << row.width;
        EXPECT_EQ(Native(camera)->GetTransparencySortMode(), 2);
        EXPECT_NEAR(fit->distance, row.distance, 1e-4f) << row.width;
        const DorodEngine::Vector3_v p = go->get_transform()->get_position();
        EXPECT_EQ(p.x, 1.0f);
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, fit->distance);
        DorodEngine::Object_o::DestroyImmediate(go);
    }
}

TEST_F(CameraFittingTest, TheBinderFollowsOnlyNewTexturesOfItsKind)
{
    if (m_GLES->Get() == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    OnScreen(640, 960);
    auto* service = Add<CaptureTextures_o>(MakeObject("Screen Textures"));
    // Created inactive so that textureKind is set before OnEnable reads it; otherwise the binder
    // would first bind its default kind, 1.
    DorodEngine::GameObject_o* go = MakeObject("Capture Camera", nullptr, false);
    auto* camera = Add<DorodEngine::Camera_o>(go);
    auto* binder = Add<CameraTargetBinder_o>(go);
    binder->textureKind = 2;
    go->SetActive(true);
    RenderTexture_o* reduced = service->GetTexture(2);
    ASSERT_TRUE(Object_o::op_Implicit(reduced));
    EXPECT_TRUE(Object_o::op_Equality(camera->get_targetTexture(), reduced)) << "enabled, it renders into its kind";
    // Created explicitly, so that the later check for a released texture cannot pass just because
    // it never was created.
    ASSERT_TRUE(reduced->Create());

    auto* other = Keep(vo::New<RenderTexture_o>(int32_t{8}, int32_t{8}, int32_t{0}));
    // Three calls that must stop short of SetTarget: the wrong kind, then the texture already in
    // use, by callback and by Apply.
    binder->OnTextureChanged(1, other);
    binder->OnTextureChanged(2, reduced);
    binder->Apply(2);
    EXPECT_TRUE(Object_o::op_Equality(camera->get_targetTexture(), reduced));
    EXPECT_TRUE(reduced->IsCreated()) << "another kind or the same texture releases nothing";

    // Right kind and a different texture: SetTarget releases the old one and binds the new.
    binder->OnTextureChanged(2, other);
    EXPECT_TRUE(Object_o::op_Equality(camera->get_targetTexture(), other));
    EXPECT_FALSE(reduced->IsCreated()) << "the old target is released";

    // Disabled, it no longer hears the service.
    go->SetActive(false);
    service->RebuildTexture(1);
    binder->textureKind = 1;
    EXPECT_TRUE(Object_o::op_Equality(camera->get_targetTexture(), other));
}
} // namespace
