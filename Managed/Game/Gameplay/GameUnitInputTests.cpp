// A player's unit read from the keyboard: the arrow keys steer it along the
// ring through its axis-pair control, space fires its weapon while held.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Gameplay/GameUnit.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
#include "Runtime/Input/InputManager.h"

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
