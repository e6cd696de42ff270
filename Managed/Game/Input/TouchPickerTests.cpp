// A touch button's touch test through a camera: the frame's touches in
// order, any phase, each turned into the world at depth 1 and tested
// against the button's 2D collider.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Input/TouchPicker.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Puts a headless touch source and a fixed-size screen in place of the global ones, so a test can
// set the touches itself and the camera's conversions have known screen dimensions.
class TouchPickerTest : public Physics2DWorldTestOn<gametest::GameTest>
{
protected:
    void SetUp() override
    {
        Physics2DWorldTestOn<gametest::GameTest>::SetUp();
        // The previous platform is kept so that TearDown can put it back.
        m_OldPlatform = GetInputPlatform();
        SetInputPlatform(&m_Platform);
        SetScreenManager(&m_Screen);
    }
    void TearDown() override
    {
        // Both globals point at members of this fixture, so they are reset before it is destroyed;
        // otherwise they would dangle.
        SetScreenManager(nullptr);
        SetInputPlatform(m_OldPlatform);
        Physics2DWorldTestOn<gametest::GameTest>::TearDown();
    }
    // Touches at world points on the plane 1 in front of the camera.
    void TouchesAt(DorodEngine::Camera_o* camera, std::vector<std::pair<float, int32_t>> xs)
    {
        std::vector<Touch> touches;
        int32_t finger = 0;
        for (const auto& [x, phase] : xs)
        {
            // The world point goes through the camera to the screen, and FindTouch turns it back.
            // With the camera at z = -1, a point at z = 0 has depth 1, the same depth FindTouch
            // uses, so x comes back as given.
            const Vector3_v screen = camera->WorldToScreenPoint(Vector3_v{x, 0.0f, 0.0f});
            Touch touch{};
            // Ids count up from 0 in list order, so here a finger's id equals its index.
            touch.fingerId = finger++;
            touch.position = Vector2f(screen.x, screen.y);
            touch.phase = phase;
            touches.push_back(touch);
        }
        m_Platform.SetTouches(touches.data(), static_cast<uint32_t>(touches.size()));
    }

private:
    ScreenManagerIPhone m_Screen{640, 960};
    HeadlessInputPlatform m_Platform{960.0f};
    IInputPlatform* m_OldPlatform = nullptr;
};

TEST_F(TouchPickerTest, TheFirstTouchOverTheColliderInAnyPhaseIsFound)
{
    // The camera 1 behind the button's plane; the button a 1 x 1 box at the
    // origin, so x in -0.5..0.5 is over it.
    GameObject_o* cameraObject = MakeObject("Camera");
    cameraObject->get_transform()->set_position(Vector3_v{0.0f, 0.0f, -1.0f});
    auto* camera = Add<DorodEngine::Camera_o>(cameraObject);
    ASSERT_NE(camera, nullptr);
    GameObject_o* button = MakeObject("Button");
    // The collider is added to the native object, and its scripting wrapper is then fetched
    // because FindTouch takes the managed type.
    auto* native = static_cast<::GameObject*>(GetCachedPtrFromScriptingWrapper(button));
    AddComponents(native, "BoxCollider2D", nullptr);
    auto* collider = static_cast<DorodEngine::BoxCollider2D_o*>(
        GetOrCreateScriptingWrapper(native->QueryComponent<::BoxCollider2D>()));
    ASSERT_NE(collider, nullptr);
    Frame();
    // The box reaches 0.5 to each side, so 0.45 hits and 0.55 misses. With 0.8 and -0.3 the first
    // touch misses and index 1 is found; with 0.2 and 0.1 both hit and the earlier one wins,
    // although it has ended.
    const struct
    {
        std::vector<std::pair<float, int32_t>> touches;
        int32_t found;
    } cases[] = {
        {{}, -1},
        {{{0.0f, kTouchBegan}}, 0},
        {{{0.45f, kTouchMoved}}, 0},
        {{{0.55f, kTouchMoved}}, -1},
        {{{0.8f, kTouchBegan}, {-0.3f, kTouchStationary}}, 1},
        {{{0.2f, kTouchEnded}, {0.1f, kTouchBegan}}, 0},
        {{{-0.6f, kTouchCanceled}, {0.7f, kTouchMoved}}, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        TouchesAt(camera, cases[i].touches);
        Frame();
        EXPECT_EQ(TouchPicker_o::FindTouch(camera, collider), cases[i].found) << "case " << i;
    }
    // Without a camera the answer is -1 before a touch is looked at.
    EXPECT_EQ(TouchPicker_o::FindTouch(nullptr, collider), -1);
}
} // namespace
