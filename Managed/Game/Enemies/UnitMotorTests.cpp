// The unit motor: appearing, roaming with each wobble and chasing a unit,
// spawned from the object pool as in play.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/UnitMotor.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
DorodEngine::Vector3_v g_SpawnAt;
} // namespace

namespace SpaceShooter
{
// Puts a spawned clone where the test wants it, before the spawn message,
// as the game's spawners do.
VO_MANAGED_CLASS(MotorPlacer, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Place, (DorodEngine::GameObject_o * go)));
void MotorPlacer_o::Place(DorodEngine::GameObject_o* go)
{
    go->get_transform()->set_position(g_SpawnAt);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::MotorPlacer_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

class UnitMotorTest : public gametest::ArenaTest
{
protected:
    // A hazard spawned from the pool at position, roaming at speed in mode.
    UnitMotor_o* SpawnMotor(Vector3_v position, float speed, int32_t mode)
    {
        if (m_Prefab == nullptr)
        {
            m_Prefab = MakeObject("Hazard", nullptr, false);
            Add<GameEntity_o>(m_Prefab)->maxHitPoints = 1;
            Add<UnitMotor_o>(m_Prefab);
        }
        UnitMotor_o* prefabMotor = DorodEngine::GameObject_GetComponentOf<UnitMotor_o>(m_Prefab);
        prefabMotor->speedPercent = speed;
        prefabMotor->mode = mode;
        g_SpawnAt = position;
        TaskCallback_o* place = TaskCallback_o::New(
            vo::New<MotorPlacer_o>(), vo::ClassGetMethod(MotorPlacer_o::vo_Class(), "Place", 1));
        DorodEngine::GameObject_o* go = m_Pool->SpawnWithCallback(m_Prefab, place);
        return DorodEngine::GameObject_GetComponentOf<UnitMotor_o>(go);
    }
    static float Distance(Vector3_v a, Vector3_v b) { return Vector3_v::Distance(a, b); }
    Vector3_v PositionOf(UnitMotor_o* motor) { return motor->get_transform()->position(); }

    DorodEngine::GameObject_o* m_Prefab = nullptr;
};

TEST_F(UnitMotorTest, AtSpeedZeroInModeZeroTheMotorStaysAtItsBase)
{
    UseRegistry();
    UnitMotor_o* motor = SpawnMotor(Vector3_v{1.0f, 1.0f, 0.0f}, 0.0f, 0);
    const Vector3_v base = motor->basePosition;
    // The appear offset is at most 0.2 from where it was spawned.
    EXPECT_LE(Distance(base, Vector3_v{1.0f, 1.0f, 0.0f}), 0.2f + 1e-6f);
    Frames(30);
    EXPECT_EQ(Distance(PositionOf(motor), base), 0.0f);
}

TEST_F(UnitMotorTest, TheMotorHeadsOutAlongTheAngleOfItsBaseAndTurnsToIt)
{
    UseRegistry();
    // Far out at 30 degrees, so the appear offset moves the angle by less
    // than 0.12 degrees.
    const Vector3_v start = GameUtil_o::ConvertVector3(30.0f, 100.0f, 0.0f);
    UnitMotor_o* motor = SpawnMotor(start, 100.0f, 0);
    EXPECT_NEAR(motor->heading, 30.0f, 0.12f);
    EXPECT_NEAR(motor->get_transform()->eulerAngles().z, 120.0f, 0.12f);
    EXPECT_FALSE(motor->placed);
    // After the appear time, 2.7 units a second outward along the heading.
    Frames(10, 0.02f); // 0.2 s: roaming from this frame
    const Vector3_v base = motor->basePosition;
    Frames(50, 0.02f);
    const Vector3_v p = PositionOf(motor);
    EXPECT_NEAR(Distance(p, base), 2.7f, 0.06f);
    EXPECT_NEAR(GameUtil_o::Angle360(p.x - base.x, p.y - base.y), motor->heading, 0.01f);
}

TEST_F(UnitMotorTest, EachWobbleStaysWithinItsBound)
{
    UseRegistry();
    for (int32_t mode : {1, 2})
    {
        UnitMotor_o* motor = SpawnMotor(Vector3_v{}, 100.0f, mode);
        float largest = 0.0f;
        for (int32_t frame = 0; frame < 200; ++frame)
        {
            Frame(0.02f);
            largest = std::fmax(largest, motor->wobbleRadius);
        }
        const float bound = mode == 1 ? motor->wobbleLimit : 0.5f;
        EXPECT_EQ(largest, bound) << mode;
        if (mode == 1)
        {
            EXPECT_GE(motor->wobbleLimit, 0.1f);
            EXPECT_LE(motor->wobbleLimit, 0.5f);
        }
        DorodEngine::Object_o::DestroyImmediate(motor->get_gameObject());
    }
}

TEST_F(UnitMotorTest, AChaseSpeedsUpToItsLimitAndEndsAtTheBaseWhenTheTargetDies)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 0.0f); // at (2.7, 0)
    UnitMotor_o* motor = SpawnMotor(Vector3_v{2.0f, 0.0f, 0.0f}, 0.0f, 0);
    // Appearing for 0.2 s, then the first roam frame finds the unit.
    int32_t frames = 0;
    while (motor->target == nullptr && frames < 20)
    {
        Frame(0.02f);
        ++frames;
    }
    ASSERT_EQ(motor->target, unit);
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 11);
    EXPECT_EQ(motor->chaseSpeed, 200.0f);
    const Vector3_v before = PositionOf(motor);
    Frame(0.02f);
    EXPECT_NEAR(Distance(PositionOf(motor), before), 200.0f * 0.02f * 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(motor->chaseSpeed, 220.0f);

    // 4.8 s of chasing in all: 5000 and no more. The unit keeps away.
    unit->get_transform()->set_position(Vector3_v{500.0f, 0.0f, 0.0f});
    Frames(239, 0.02f);
    EXPECT_NEAR(motor->chaseSpeed, 5000.0f, 0.1f);
    Frames(10, 0.02f);
    EXPECT_EQ(motor->chaseSpeed, 5000.0f);

    // The target dies: roaming again from the base, in that frame.
    unit->hitPoints = 0;
    Frame(0.02f);
    EXPECT_EQ(motor->target, nullptr);
    EXPECT_EQ(Distance(PositionOf(motor), motor->basePosition), 0.0f);
}

TEST_F(UnitMotorTest, AKillByAUnitStopsTheMotorUntilItIsSpawnedAgain)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    UnitMotor_o* motor = SpawnMotor(Vector3_v{}, 100.0f, 0);
    Frames(15);
    motor->entity->Damage(1, unit->get_gameObject());
    const Vector3_v stopped = PositionOf(motor);
    Frames(10);
    EXPECT_EQ(Distance(PositionOf(motor), stopped), 0.0f);

    // In the object registry while enabled.
    ObjectRegistry_o* objects = Singleton<ObjectRegistry_o>::get_Instance();
    EXPECT_TRUE(objects->first->Contains(motor));
    motor->set_enabled(false);
    EXPECT_FALSE(objects->first->Contains(motor));
}

TEST_F(UnitMotorTest, APlacedMotorHeadsAlongItsPolarAngle)
{
    UseRegistry();
    UnitMotor_o* motor = SpawnMotor(Vector3_v{}, 100.0f, 0);
    motor->SetPolarPosition(200.0f, 1.0f, 0.0f);
    EXPECT_NEAR(motor->get_transform()->eulerAngles().z, 290.0f, 1e-3f);
    motor->Begin();
    EXPECT_EQ(motor->heading, 200.0f);
}
} // namespace
