// A player's unit read from the keyboard: the arrow keys steer it along the
// ring through its axis-pair control, space fires its weapon while held. A
// ship reads its slot's device instead: keys or a touch stick.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlatform.h"
#include "Managed/Game/Input/JoystickDetector.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class GameUnitInputTest : public servicestest::ServicesTest
{
protected:
    void TearDown() override
    {
        Singleton<ObjectPool_o>::ResetForTests();
        ServicesTest::TearDown();
    }
    void Key(const char* name, bool down) { Input().SetKeyState(InputManager::KeyNameToCode(name), down); }
};

TEST_F(GameUnitInputTest, TheArrowKeysSteerAndSpaceFiresWhileHeld)
{
    ObjectPool_o* pool = Add<ObjectPool_o>(MakeObject("Pool"));
    DorodEngine::GameObject_o* shot = MakeObject("Shot", nullptr, false);
    Add<BossBullet_o>(shot);
    DorodEngine::GameObject_o* ship = MakeObject("Ship", nullptr, false);
    DorodEngine::GameObject_o* gun = MakeObject("Gun", ship);
    WeaponComponent_o* weapon = Add<WeaponComponent_o>(gun);
    weapon->shotPrefab = shot;
    weapon->fireRate = 0.0f;
    GameUnit_o* unit = Add<GameUnit_o>(ship);
    unit->weaponObject = gun;
    unit->playerInput = true;
    ship->SetActive(true);
    ASSERT_NE(unit->control, nullptr);

    Frames(3, 0.1f);
    EXPECT_EQ(unit->orbit.angle, 270.0f);
    EXPECT_EQ(pool->GetActiveCount(shot), 0);

    // The right arrow: the axis rises, the unit turns the other way round
    // the ring than the left arrow turns it.
    Key("right", true);
    Frames(5, 0.1f);
    EXPECT_GT(unit->steerInput, 0.0f);
    const float right = unit->orbit.angle;
    EXPECT_GT(right, 270.0f);
    Key("right", false);
    Key("left", true);
    Frames(10, 0.1f);
    EXPECT_LT(unit->steerInput, 0.0f);
    EXPECT_LT(unit->orbit.angle, right);
    Key("left", false);

    // Space: a shot every frame while it is held, none after its release.
    Key("space", true);
    Frames(3, 0.1f);
    EXPECT_TRUE(unit->firing);
    EXPECT_EQ(pool->GetActiveCount(shot), 3);
    Key("space", false);
    Frames(3, 0.1f);
    EXPECT_FALSE(unit->firing);
    EXPECT_EQ(pool->GetActiveCount(shot), 3);
}
} // namespace

namespace
{
using namespace SpaceShooter;

// A ship reads its slot's device: slot 1's keys are A and D to steer and W
// to fire; the arrows belong to slot 0.
class ShipDeviceTest : public GameUnitInputTest
{
protected:
    void SetUp() override
    {
        GameUnitInputTest::SetUp();
        m_OldPlatform = GetInputPlatform();
        SetInputPlatform(&m_Platform);
    }
    void TearDown() override
    {
        SetInputPlatform(m_OldPlatform);
        GameUnitInputTest::TearDown();
    }
    void Touch(int32_t finger, float x, float y, int32_t phase)
    {
        ::Touch touch{};
        touch.fingerId = finger;
        touch.position = Vector2f(x, y);
        touch.phase = phase;
        m_Platform.SetTouches(&touch, 1);
    }
    void NoTouches() { m_Platform.ClearTouches(); }
    JoystickDetector_o* MakeDetector()
    {
        JoystickDetector_o* detector = Add<JoystickDetector_o>(MakeObject("Joysticks"));
        detector->Create(0, false);
        detector->Create(1, true);
        return detector;
    }
    GameUnit_o* MakeShip(JoystickDetector_o* detector, int32_t device)
    {
        GameUnit_o* unit = Add<GameUnit_o>(MakeObject("Ship"));
        Frame(0.1f);
        // A ship from here on: it reads its device, not the axes.
        unit->modelPrefabs = vo::Array<DorodEngine::GameObject_o*>::New(1);
        unit->playerInput = true;
        unit->inputRouter = detector;
        unit->deviceIndex = device;
        return unit;
    }

private:
    HeadlessInputPlatform m_Platform{960.0f};
    IInputPlatform* m_OldPlatform = nullptr;
};

TEST_F(ShipDeviceTest, DevicesExistOnlyForMadeSlots)
{
    JoystickDetector_o* fresh = Add<JoystickDetector_o>(MakeObject("Fresh"));
    EXPECT_EQ(fresh->Get(0), nullptr);
    JoystickDetector_o* detector = MakeDetector();
    EXPECT_NE(detector->Get(0), nullptr);
    EXPECT_NE(detector->Get(1), nullptr);
    EXPECT_EQ(detector->Get(-1), nullptr);
    EXPECT_EQ(detector->Get(2), nullptr);
    // Made again: a new device replaces the slot's.
    vo::Vo2ZozObject* first = detector->Get(1);
    detector->Create(1, true);
    EXPECT_NE(detector->Get(1), first);
}

TEST_F(ShipDeviceTest, TheSecondSlotSteersWithADAndFiresWithW)
{
    GameUnit_o* unit = MakeShip(MakeDetector(), 1);
    Key("right", true);
    Frames(2, 0.1f);
    EXPECT_EQ(unit->steerInput, 0.0f);
    Key("right", false);
    Key("d", true);
    Frames(2, 0.1f);
    EXPECT_EQ(unit->steerInput, 1.0f);
    EXPECT_FALSE(unit->firing);
    Key("d", false);
    Key("a", true);
    Key("w", true);
    Frames(2, 0.1f);
    EXPECT_EQ(unit->steerInput, -1.0f);
    EXPECT_TRUE(unit->firing);
    // Steering let go while fire is held: its frame centres the steering,
    // and then it stays so while nothing changes.
    Key("a", false);
    Frames(2, 0.1f);
    EXPECT_EQ(unit->steerInput, 0.0f);
    EXPECT_TRUE(unit->firing);
    // Fire let go too: pressed differs from firing, so the input is taken.
    Key("w", false);
    Frames(2, 0.1f);
    EXPECT_FALSE(unit->firing);
    // Fire alone, no steering: the ship fires and keeps its course.
    Key("d", true);
    Frame(0.1f);
    Key("d", false);
    Key("w", true);
    Frames(2, 0.1f);
    EXPECT_TRUE(unit->firing);
    EXPECT_EQ(unit->steerInput, 0.0f);
    Key("w", false);
}

// A touch inside the slot's half of the screen takes the stick: it steers
// and fires whatever the keys say.
TEST_F(ShipDeviceTest, ATouchOnTheSlotsHalfSteersAndFires)
{
    JoystickDetector_o* detector = MakeDetector();
    GameUnit_o* unit = MakeShip(detector, 0);
    // The lower half of a 640 x 960 screen (the test's screen has no size).
    vo::As<SlotInput_o>(detector->Get(0))->stick->area = DorodEngine::Rect_v{0.0f, 0.0f, 640.0f, 480.0f};
    const float x = 320.0f;
    const float y = 240.0f;
    Key("left", true);
    Touch(0, x, y, 0);
    Frame(0.1f);
    Touch(0, x + 200.0f, y, 1);
    Frame(0.1f);
    EXPECT_EQ(unit->steerInput, 1.0f);
    EXPECT_TRUE(unit->firing);
    Touch(0, x + 200.0f, y, 3);
    Frame(0.1f);
    NoTouches();
    Frame(0.1f);
    EXPECT_EQ(unit->steerInput, -1.0f);
    EXPECT_FALSE(unit->firing);
    Key("left", false);
}

// While downed, working the stick (fire held) builds the boost by 0.8 x the
// change of the axis, less 4 a second; letting fire go clears it.
TEST_F(ShipDeviceTest, WorkingTheStickBuildsTheRecoveryBoost)
{
    // The ship's own frame polls the device; the downed step reads it after.
    GameUnit_o* unit = MakeShip(MakeDetector(), 0);
    unit->ResetBoost();
    struct Step
    {
        const char* key;
        bool down;
        float boost;
    };
    const Step steps[] = {
        {"space", true, 0.0f},  // pressed, not steering: the boost only fades
        {"right", true, 0.4f},  // 0.8 x |1 - 0| - 0.4
        {"", false, 0.0f},      // the axis unchanged: 0.4 - 0.4
        {"right", false, 0.4f}, // the release frame: 0.8 x |0 - 1| - 0.4
        {"left", true, 0.8f},   // 0.4 + 0.8 x |-1 - 0| - 0.4
        {"space", false, 0.0f}, // let go while steering: cleared
    };
    for (const Step& s : steps)
    {
        if (s.key[0] != '\0')
            Key(s.key, s.down);
        Frame(0.1f);
        unit->ReadRecoveryInput();
        EXPECT_NEAR(unit->boost, s.boost, 1e-5f) << s.key << " " << s.down;
    }
}
} // namespace
