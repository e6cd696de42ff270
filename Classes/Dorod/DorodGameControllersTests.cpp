// Game controllers polled into the input manager: buttons as keys and axes,
// the combined buttons, the sticks' y turned over, motion axes, the pause
// button, the names.
#include "Classes/Dorod/DorodGameControllers.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<GCController*> g_TestControllers;
bool LoadTestFramework()
{
    return true;
}
const std::vector<GCController*>* TestControllers()
{
    return &g_TestControllers;
}

// Each test runs the real poll against a real InputManager; the controllers are plain records the
// test fills by hand. Assertions read m_Input directly, so they see what the poll wrote through
// the manager registry.
class GameControllersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        m_Input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Registered before any poll, since the poll reaches its input manager by this slot and
        // not through m_Input.
        ASSERT_TRUE(SetGameManager(kInputManager, m_Input));
        DorodGameControllerFramework framework;
        framework.load = &LoadTestFramework;
        framework.controllers = &TestControllers;
        SetDorodGameControllerFramework(&framework);
        g_TestControllers.clear();
    }
    void TearDown() override
    {
        // The borrowed pointers go first: m_Owned frees the controllers only when the fixture
        // itself is destroyed, and the list is global and outlives it.
        g_TestControllers.clear();
        SetDorodGameControllerFramework(nullptr);
        // The slot is emptied before the object is destroyed, so the registry does not keep a
        // pointer to a dead manager.
        SetGameManager(kInputManager, nullptr);
        DestroySingleObject(m_Input);
    }
    GCController& Add(bool extended, const char* vendor = "Vendor")
    {
        // Held by unique_ptr so that a controller's address stays put when m_Owned grows; the
        // global list and the references returned by earlier calls depend on that.
        m_Owned.push_back(std::make_unique<GCController>());
        GCController& c = *m_Owned.back();
        c.vendorName = vendor;
        // Exactly one of the two profiles is set, which is how the poll and the names tell an
        // extended pad from a basic one.
        if (extended)
            c.extendedGamepad = std::make_unique<GCExtendedGamepad>();
        else
            c.gamepad = std::make_unique<GCGamepad>();
        g_TestControllers.push_back(&c);
        return c;
    }
    bool Key(const char* name) const { return m_Input->GetKey(InputManager::KeyNameToCode(name)); }

    InputManager* m_Input = nullptr;
    std::vector<std::unique_ptr<GCController>> m_Owned;
};

TEST_F(GameControllersTest, TwoControllersPressingAHoldTheCombinedButtonUntilBothLetGo)
{
    GCController& first = Add(true);
    GCController& second = Add(false);
    first.extendedGamepad->buttonA = GCControllerButtonInput{1.0f, true};
    // The value differs from the first controller's 1.0, so the axis check below proves that
    // joystick 2 got its own reading.
    second.gamepad->buttonA = GCControllerButtonInput{0.75f, true};
    DorodUpdateControllers();
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick 2 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    EXPECT_EQ(0.75f, m_Input->GetJoystickAxis(2, 14));

    // Only the first lets go. The combined button must stay down, which fails if the last or the
    // first controller alone decides it.
    first.extendedGamepad->buttonA = GCControllerButtonInput{};
    DorodUpdateControllers();
    EXPECT_FALSE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    second.gamepad->buttonA = GCControllerButtonInput{};
    DorodUpdateControllers();
    EXPECT_FALSE(Key("joystick button 14"));
}

TEST_F(GameControllersTest, AxesOfStickPadAndMotion)
{
    GCController& extended = Add(true);
    extended.extendedGamepad->leftThumbstick.yAxis.value = 1.0f;
    extended.extendedGamepad->rightThumbstick.xAxis.value = 0.5f;
    extended.extendedGamepad->buttonX = GCControllerButtonInput{0.25f, true};
    extended.motion = std::make_unique<GCMotion>();
    extended.motion->gravity[0] = -0.5f;
    extended.motion->attitude[3] = 1.0f;
    GCController& basic = Add(false);
    basic.gamepad->dpad.yAxis.value = -1.0f;
    // 9 is a value no control in this test has, so finding it after the poll shows that the axis
    // was left unwritten and not set to 0.
    for (int axis : {2, 3, 10, 11})
        m_Input->SetJoystickAxis(2, axis, 9.0f);
    DorodUpdateControllers();
    // Up on a stick is negative.
    EXPECT_EQ(-1.0f, m_Input->GetJoystickAxis(1, 1));
    EXPECT_EQ(0.5f, m_Input->GetJoystickAxis(1, 2));
    // Motion comes after the buttons: axis 15 is gravity's x, not X's value.
    EXPECT_EQ(-0.5f, m_Input->GetJoystickAxis(1, 15));
    // The attitude's w is the last of 13 motion values, three vectors of three and a quaternion,
    // so from axis 15 it lands on 15 + 12 = 27.
    EXPECT_EQ(1.0f, m_Input->GetJoystickAxis(1, 27));
    // The basic pad's axis 1 comes from its d-pad, with the same change of sign as a stick: -1
    // becomes 1.
    EXPECT_EQ(1.0f, m_Input->GetJoystickAxis(2, 1));
    // A basic pad has no second stick and no triggers.
    for (int axis : {2, 3, 10, 11})
        EXPECT_EQ(9.0f, m_Input->GetJoystickAxis(2, axis)) << axis;
}

TEST_F(GameControllersTest, PauseIsButtonZeroForOneFrameOnTheFirstFourControllers)
{
    // Five controllers, one more than the pause button covers, so that both sides of the limit are
    // checked.
    for (int i = 0; i < 5; ++i)
        Add(true);
    // This first poll installs the pause handlers; before it they are empty and calling one would
    // throw.
    DorodUpdateControllers();
    for (GCController* controller : g_TestControllers)
    {
        ASSERT_TRUE(static_cast<bool>(controller->controllerPausedHandler));
        controller->controllerPausedHandler(controller);
    }
    DorodUpdateControllers();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    EXPECT_TRUE(Key("joystick 4 button 0"));
    EXPECT_FALSE(Key("joystick 5 button 0"));
    EXPECT_TRUE(Key("joystick button 0"));
    // No handler ran since the last poll, so this one has to release the key.
    DorodUpdateControllers();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));
    // A controller that is not in the list is ignored.
    GCController stranger;
    // The handler belongs to a listed controller but is given another one, so the test shows that
    // the argument decides whose flag is set.
    g_TestControllers[0]->controllerPausedHandler(&stranger);
    DorodUpdateControllers();
    EXPECT_FALSE(Key("joystick button 0"));
}

TEST_F(GameControllersTest, NamesTellProfileConnectionNumberAndVendor)
{
    Add(true, "Acme").attachedToDevice = false;
    Add(false, "Wired Co").attachedToDevice = true;
    // Profile and attachedToDevice equal those of the first controller. Only the vendor name
    // differs, so it alone turns "wireless" into "unknown".
    Add(true, "Forwarded Pad");
    dynamic_array<core::string> names;
    DorodGetControllerNames(names);
    ASSERT_EQ(3u, names.size());
    EXPECT_STREQ("[extended,wireless] joystick 1 by Acme", names[0].c_str());
    EXPECT_STREQ("[basic,wired] joystick 2 by Wired Co", names[1].c_str());
    EXPECT_STREQ("[extended,unknown] joystick 3 by Forwarded Pad", names[2].c_str());
    // Ten bytes take the nine characters of "[extended" and the terminating NUL, so the name is
    // cut right there.
    char small[10];
    DorodGetJoystickName(0, small, sizeof(small));
    EXPECT_STREQ("[extended", small);

    // Without the framework: no controllers, "unknown", the combined buttons
    // released.
    SetDorodGameControllerFramework(nullptr);
    // Pressed by hand so that the release by the poll can be seen. The three controllers are still
    // in the list, so the count of 0 below comes from the absent framework and not from an empty
    // list.
    m_Input->SetKeyState(InputManager::KeyNameToCode("joystick button 3"), true);
    DorodUpdateControllers();
    EXPECT_FALSE(Key("joystick button 3"));
    EXPECT_EQ(0, DorodGetJoystickCount());
    char name[128];
    DorodGetJoystickName(0, name, sizeof(name));
    EXPECT_STREQ("unknown", name);
}

TEST(ShortestArcQuaternion, TurnsOneDirectionOntoAnother)
{
    struct Case
    {
        float v[3], u[3], expected[4];
    };
    // Sine and cosine of 45 degrees, the half angle of a quarter turn.
    const float h = std::sqrt(0.5f);
    // The first case turns x onto y, a quarter turn about z. The second has lengths 2 and 5 and
    // still gives the identity, so only direction counts. The fourth has no direction to turn and
    // also gives the identity. The last turns about the cross product of v and u, which is (-1, 0,
    // 0), hence -h in x.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, h, h}},
        {{0, 0, 2}, {0, 0, 5}, {0, 0, 0, 1}},
        {{0, 0, 1}, {0, 0, -1}, {0, 0, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, -1}, {0, -1, 0}, {-h, 0, 0, h}},
    };
    for (const Case& c : cases)
    {
        float q[4];
        ShortestArcQuaternion(c.v, c.u, q);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.expected[i], q[i], 1e-6f) << i;
    }
}
} // namespace
