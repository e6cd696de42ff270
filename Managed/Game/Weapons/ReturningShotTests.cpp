// The returning shot on a 0.05 s clock: its owner found through the pooled
// object's spawner, never released outbound however close, released near
// the ship after its range, flying straight once the owner is dead, still
// while inactive; the thrower's rate, aim and owner, and what it and a shot
// without a ship do with bad set-ups.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/ReturningShot.h"
#include "Managed/Game/Weapons/SpawnSource.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class ReturningShotTest : public gametest::LevelsTest
{
protected:
    ReturningShot_o* Fire(GameUnit_o* unit, float angle, float speed, float range)
    {
        GameObject_o* prefab = MakeObject("Boomerang", nullptr, false);
        Add<PooledObject_o>(prefab);
        Add<ReturningShot_o>(prefab);
        GameObject_o* gun = MakeObject("Gun", unit->get_gameObject());
        SpawnSource_o* source = Add<SpawnSource_o>(gun);
        source->ownerObject = unit->get_gameObject();
        GameObject_o* shot = m_Pool->Spawn(prefab);
        DorodEngine::GameObject_GetComponentOf<PooledObject_o>(shot)->spawner = source;
        ReturningShot_o* returning = DorodEngine::GameObject_GetComponentOf<ReturningShot_o>(shot);
        const Vector3_v at = unit->get_transform()->position();
        returning->Launch(at.x, at.y, at.z, angle, speed, range);
        return returning;
    }
};

TEST_F(ReturningShotTest, GoesOutTurnsBackAndIsReleasedAtTheShip)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    ReturningShot_o* shot = Fire(unit, 90.0f, 4.0f, 2.0f);
    EXPECT_EQ(shot->owner, unit) << "the unit behind the spawner";
    // Outbound the first frames, close to the ship: never released.
    Frames(3, 0.05f);
    EXPECT_TRUE(shot->get_gameObject()->get_activeSelf());
    EXPECT_LT(shot->travelled, shot->range);
    bool released = false;
    float maxSpeed = 0.0f;
    for (int i = 0; i < 200 && !released; ++i)
    {
        Frame(0.05f);
        maxSpeed = std::max(maxSpeed, shot->direction.get_magnitude());
        released = !shot->get_gameObject()->get_activeSelf();
    }
    EXPECT_TRUE(released) << "back at the ship";
    EXPECT_GE(shot->travelled, 2.0f);
    EXPECT_GT(maxSpeed, 1.05f) << "faster on the way back";
    EXPECT_LE(maxSpeed, 1.5f + 1e-3f);
}

TEST_F(ReturningShotTest, ADeadOwnerLeavesTheShotFlyingStraight)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    ReturningShot_o* shot = Fire(unit, 90.0f, 4.0f, 2.0f);
    Frame(0.05f);
    unit->hitPoints = 0;
    Frame(0.05f);
    EXPECT_FALSE(shot->homing);
    const Vector3_v fixed = shot->direction;
    Frames(20, 0.05f);
    EXPECT_FLOAT_EQ(shot->direction.x, fixed.x);
    EXPECT_FLOAT_EQ(shot->direction.y, fixed.y);

    // An inactive shot neither moves nor goes.
    const float travelled = shot->travelled;
    shot->get_gameObject()->SetActive(false);
    Frames(5, 0.05f);
    EXPECT_FLOAT_EQ(shot->travelled, travelled);
}
// A range of 0 from prefab data: the shot turns home on its first frame
// with a finite direction and is released at the ship.
TEST_F(ReturningShotTest, ARangeOfZeroTurnsHomeAtOnce)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    ReturningShot_o* shot = Fire(unit, 90.0f, 4.0f, 0.0f);
    Frame(0.05f);
    EXPECT_TRUE(std::isfinite(shot->direction.x) && std::isfinite(shot->direction.y)) << "no 0 / 0";
    const Vector3_v p = shot->get_transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    bool released = !shot->get_gameObject()->get_activeSelf();
    for (int i = 0; i < 200 && !released; ++i)
    {
        Frame(0.05f);
        released = !shot->get_gameObject()->get_activeSelf();
    }
    EXPECT_TRUE(released);
}
} // namespace

namespace
{
class ReturningShotThrowerTest : public ReturningShotTest
{
protected:
    GameObject_o* ShotPrefab()
    {
        GameObject_o* prefab = MakeObject("Boomerang", nullptr, false);
        Add<PooledObject_o>(prefab);
        Add<ReturningShot_o>(prefab);
        return prefab;
    }
};

TEST_F(ReturningShotThrowerTest, ThrowsTowardTheCentreAndTheShotsComeBackToTheShip)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    GameObject_o* gun = MakeObject("Special", unit->get_gameObject(), false);
    Add<SpawnSource_o>(gun);
    auto* thrower = Add<ReturningShotThrower_o>(gun);
    thrower->shotPrefab = ShotPrefab();
    thrower->fireRate = 2.0f;
    gun->SetActive(true);

    ASSERT_TRUE(thrower->Fire(unit->get_gameObject()));
    ReturningShot_o* shot = DorodEngine::Object_FindObjectOfTypeOf<ReturningShot_o>();
    ASSERT_NE(shot, nullptr);
    int thrown = 1;
    for (int i = 0; i < 11; ++i) // 0.6 s of calls at 2 a second: two throws
    {
        Frame(0.05f);
        thrown += thrower->Fire(unit->get_gameObject()) ? 1 : 0;
    }
    EXPECT_EQ(thrown, 2);
    EXPECT_EQ(shot->owner, unit) << "the ship the weapon was fired for";
    // The ship at 270 degrees: the first throw left straight up, at the centre.
    EXPECT_GT(shot->get_transform()->position().y, -2.7f + 0.5f);
    bool released = false;
    for (int i = 0; i < 200 && !released; ++i)
    {
        Frame(0.05f);
        released = !shot->get_gameObject()->get_activeSelf();
    }
    EXPECT_TRUE(released) << "caught by its ship";
}

TEST_F(ReturningShotThrowerTest, WithoutASourceOrAShipNothingIsLost)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    {
        // No SpawnSource: an error, once, and nothing thrown.
        LogCapture log;
        GameObject_o* gun = MakeObject("Bare Gun", unit->get_gameObject());
        auto* thrower = Add<ReturningShotThrower_o>(gun);
        thrower->shotPrefab = ShotPrefab();
        EXPECT_FALSE(thrower->Fire(unit->get_gameObject()));
        EXPECT_FALSE(thrower->Fire(unit->get_gameObject()));
        EXPECT_EQ(log.Count(LogType_Error,
                        "ReturningShotThrower: Bare Gun needs a shot prefab and a SpawnSource; it throws nothing"),
              1u);
    }
    // A shot with no unit behind its spawner flies straight and goes once
    // it has flown its range.
    GameObject_o* shotObject = m_Pool->Spawn(ShotPrefab());
    auto* shot = DorodEngine::GameObject_GetComponentOf<ReturningShot_o>(shotObject);
    shot->Launch(0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 1.0f);
    EXPECT_EQ(shot->owner, nullptr);
    EXPECT_NO_THROW(Frames(4, 0.05f));
    EXPECT_TRUE(shotObject->get_activeSelf());
    EXPECT_FLOAT_EQ(shot->direction.x, 1.0f);
    EXPECT_NO_THROW(Frames(3, 0.05f));
    EXPECT_GE(shot->travelled, 1.0f);
    Frame(0.05f);
    EXPECT_FALSE(shotObject->get_activeSelf()) << "released at its next late step";
}
} // namespace
