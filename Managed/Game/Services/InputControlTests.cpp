// The input control chain: the base's press, release and value, the axis
// pair over the input manager's "Horizontal" and "Vertical" (their keys held
// and let go between stepped frames), and a chain updated outer to inner.
#include "Managed/Game/Services/AxisPairControl.h"
#include "Managed/Game/Services/InputControl.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

namespace inputcontroltest
{
// A link that counts its updates and the order they came in.
VO_MANAGED_CLASS(CountingControl, SpaceShooter::InputControl_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    FIELD(Public, int32_t, updates),
    FIELD(Public, int32_t, order),
    STATIC_FIELD(Public, int32_t, s_Clock, 0),
    CTOR(Public, (SpaceShooter::InputControl_o * innerControl), (innerControl)),
    METHOD(Public | Virtual, void, Update, ()));

void CountingControl_o::Constructor(SpaceShooter::InputControl_o*) {}

void CountingControl_o::Update()
{
    ++updates;
    order = ++vo_GetStatics()->s_Clock;
    InputControl_o::Update();
}
} // namespace inputcontroltest
VO_DEFINE_TYPE(inputcontroltest::CountingControl_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector2_v;
using inputcontroltest::CountingControl_o;

class InputControlTest : public servicestest::ServicesTest
{
protected:
    void Key(const char* name, bool down) { Input().SetKeyState(InputManager::KeyNameToCode(name), down); }
    AxisPairControl_o* Axes(InputControl_o* inner = nullptr)
    {
        return Keep(vo::New<AxisPairControl_o>(vo::StringNew(""), inner));
    }
};

TEST_F(InputControlTest, PressReleaseAndSetValue)
{
    auto* control = Keep(vo::New<InputControl_o>(static_cast<InputControl_o*>(nullptr)));
    control->origin = Vector2_v{4.0f, 5.0f};
    control->Press(Vector2_v{0.5f, -0.25f});
    EXPECT_TRUE(control->isDown);
    EXPECT_TRUE(control->pressedNow);
    EXPECT_EQ(control->value.x, 0.5f);
    EXPECT_EQ(control->value.y, -0.25f);
    control->pressedNow = false;
    control->SetValue(Vector2_v{1.0f, 2.0f});
    EXPECT_TRUE(control->isDown);
    EXPECT_FALSE(control->pressedNow);
    EXPECT_EQ(control->value.x, 1.0f);
    control->Release();
    EXPECT_FALSE(control->isDown);
    EXPECT_FALSE(control->pressedNow);
    EXPECT_EQ(control->origin.x, 0.0f);
    EXPECT_EQ(control->origin.y, 0.0f);
    EXPECT_EQ(control->value.x, 0.0f);
    EXPECT_EQ(control->value.y, 0.0f);
    control->Update(); // no inner control: nothing to reach
}

TEST_F(InputControlTest, AxisNamesComeFromThePrefix)
{
    auto* named = Keep(vo::New<AxisPairControl_o>(vo::StringNew("Pad2 ")));
    EXPECT_EQ(votesting::Utf8(named->xAxisName), "Pad2 Horizontal");
    EXPECT_EQ(votesting::Utf8(named->yAxisName), "Pad2 Vertical");
    EXPECT_EQ(named->inner, nullptr);
    AxisPairControl_o* plain = Axes();
    EXPECT_EQ(votesting::Utf8(plain->xAxisName), "Horizontal");
    EXPECT_EQ(votesting::Utf8(plain->yAxisName), "Vertical");
}

// At rest nothing is pressed; the smallest reading the keys give in a short
// frame (3 x 0.001 = 0.003) presses; drifting back to exactly (0, 0)
// releases in that frame and clears the origin.
TEST_F(InputControlTest, AxisPairPressesOnAnyReadingAndReleasesAtExactZero)
{
    AxisPairControl_o* control = Axes();
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.1f);
        control->Update();
        EXPECT_FALSE(control->isDown);
        EXPECT_FALSE(control->pressedNow);
    }

    Key("right", true);
    Frame(0.001f);
    control->Update();
    EXPECT_TRUE(control->isDown);
    EXPECT_TRUE(control->pressedNow);
    EXPECT_NEAR(control->value.x, 0.003f, 1e-7f);
    EXPECT_EQ(control->value.y, 0.0f);

    // Held and moved: the value follows, pressedNow stays until a release.
    Key("up", true);
    Frame(0.1f);
    control->Update();
    control->origin = Vector2_v{7.0f, 8.0f};
    EXPECT_TRUE(control->pressedNow);
    EXPECT_NEAR(control->value.x, 0.303f, 1e-6f);
    EXPECT_NEAR(control->value.y, 0.3f, 1e-6f);

    // Let go: gravity (3 a second) takes both back to 0 within 0.2 s; the
    // frame before still reads a value, the frame at 0 releases.
    Key("right", false);
    Key("up", false);
    Frame(0.05f);
    control->Update();
    EXPECT_TRUE(control->isDown);
    EXPECT_GT(control->value.x, 0.0f);
    Frame(0.1f);
    control->Update();
    EXPECT_FALSE(control->isDown);
    EXPECT_FALSE(control->pressedNow);
    EXPECT_EQ(control->origin.x, 0.0f);
    EXPECT_EQ(control->origin.y, 0.0f);
    EXPECT_EQ(control->value.x, 0.0f);
    EXPECT_EQ(control->value.y, 0.0f);
}

// Three links, the outer one down: every frame each link updates once,
// outer first.
TEST_F(InputControlTest, AChainUpdatesEveryLinkOuterToInner)
{
    auto* innermost = Keep(vo::New<CountingControl_o>(static_cast<InputControl_o*>(nullptr)));
    auto* middle = Keep(vo::New<CountingControl_o>(static_cast<InputControl_o*>(innermost)));
    AxisPairControl_o* outer = Axes(middle);
    Key("left", true);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(0.1f);
        InputControl_UpdateVirtual(outer);
        EXPECT_TRUE(outer->isDown);
        EXPECT_EQ(middle->updates, frame);
        EXPECT_EQ(innermost->updates, frame);
        EXPECT_LT(middle->order, innermost->order);
    }
    EXPECT_LT(outer->value.x, 0.0f);
    Key("left", false);
    CountingControl_o::vo_GetStatics()->s_Clock = 0;
}
} // namespace
