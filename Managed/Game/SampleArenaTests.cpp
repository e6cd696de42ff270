// The sample levels' arena stand-in: the unit into the registry's first
// slot, the listed enemies spawned; without a registry, one error and
// nothing placed. The level's clock without a HUD: one error, and no game
// over however long it runs. The listed seekers steer after slot 0's unit
// once one stands there.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Enemies/SteeringSeeker.h"
#include "Managed/Game/Enemies/UnitMotor.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/SampleArena.h"
#include "Managed/Game/SampleLevelFlow.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class SampleArenaTest : public gametest::ArenaTest
{
protected:
    // An arena with a unit and a hazard (an entity of 5 hit points with a
    // motor) to spawn, and a plain object in the list as well.
    SampleArena_o* MakeArena(GameUnit_o*& unit, GameEntity_o*& hazard)
    {
        unit = Add<GameUnit_o>(MakeObject("Unit"));
        DorodEngine::GameObject_o* hazardObject = MakeObject("Hazard");
        hazard = AddEntity(hazardObject);
        hazard->maxHitPoints = 5;
        Add<UnitMotor_o>(hazardObject);
        SampleArena_o* arena = Add<SampleArena_o>(MakeObject("Arena"));
        arena->m_Unit = unit;
        arena->m_Spawned->Add(MakeObject("Plain"));
        arena->m_Spawned->Add(hazardObject);
        arena->m_Spawned->Add(nullptr);
        return arena;
    }
};

TEST_F(SampleArenaTest, PutsTheUnitInTheFirstSlotAndSpawnsTheListedEnemies)
{
    UnitRegistry_o* registry = UseRegistry();
    GameUnit_o* unit = nullptr;
    GameEntity_o* hazard = nullptr;
    SampleArena_o* arena = MakeArena(unit, hazard);
    hazard->hitPoints = 0;
    hazard->state = kEntityDying;
    hazard->get_transform()->set_position(DorodEngine::Vector3_v{1.0f, 1.0f, 0.0f});
    LogCapture log;
    arena->Start();
    EXPECT_EQ(registry->GetAt(0), unit);
    EXPECT_EQ(registry->GetAt(1), nullptr);
    // Spawned: its hit points from its maximum, alive again; its motor begun:
    // appearing, its base within 0.2 of where it was.
    EXPECT_EQ(hazard->hitPoints, 5);
    EXPECT_EQ(hazard->state, kEntityActive);
    const UnitMotor_o* motor = DorodEngine::GameObject_GetComponentOf<UnitMotor_o>(hazard->get_gameObject());
    EXPECT_LE(DorodEngine::Vector3_v::Distance(motor->basePosition, DorodEngine::Vector3_v{1.0f, 1.0f, 0.0f}),
              0.2f + 1e-5f);
    EXPECT_EQ(DorodEngine::Vector3_v::Distance(motor->basePosition, hazard->get_transform()->position()), 0.0f);
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_NE(entry.type, LogType_Error) << entry.message;
}

TEST_F(SampleArenaTest, WithoutARegistryLogsOneErrorAndPlacesNothing)
{
    GameUnit_o* unit = nullptr;
    GameEntity_o* hazard = nullptr;
    SampleArena_o* arena = MakeArena(unit, hazard);
    hazard->hitPoints = 0;
    hazard->get_transform()->set_position(DorodEngine::Vector3_v{1.0f, 1.0f, 0.0f});
    LogCapture log;
    arena->Start();
    int errors = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Error)
        {
            ++errors;
            EXPECT_NE(entry.message.find("SampleArena: no director with a unit registry"), std::string::npos)
                << entry.message;
        }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(hazard->hitPoints, 0);
    const DorodEngine::Vector3_v at = hazard->get_transform()->position();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 1.0f);
}

TEST_F(SampleArenaTest, TheLevelClockWithoutAHudLogsOneErrorAndNeverRaisesGameOver)
{
    UnitRegistry_o* registry = UseRegistry();
    SampleLevelFlow_o* flow = Add<SampleLevelFlow_o>(MakeObject("Flow"));
    flow->m_Seconds = 0.0f;
    LogCapture log;
    flow->Start();
    for (int i = 0; i < 3; ++i)
        flow->Update();
    int errors = 0;
    for (const CapturedLogEntry& entry : log.Entries())
    {
        errors += entry.type == LogType_Error ? 1 : 0;
        EXPECT_EQ(entry.message.find("time is up"), std::string::npos) << entry.message;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(registry->gameOverTime, 0.0f);
}

TEST_F(SampleArenaTest, AimsItsSeekersAtTheFirstSlotsUnitOnceOneIsThere)
{
    UseRegistry();
    SampleArena_o* arena = Add<SampleArena_o>(MakeObject("Arena"));
    SteeringSeeker_o* loose = Add<SteeringSeeker_o>(MakeObject("Free Seeker"));
    SteeringSeeker_o* held = Add<SteeringSeeker_o>(MakeObject("Held Seeker"));
    DorodEngine::Transform_o* own = MakeObject("Own Target")->get_transform();
    held->target = own;
    arena->m_Seekers = vo::Array<SteeringSeeker_o*>::New(3);
    arena->m_Seekers->Data()[0] = loose;
    arena->m_Seekers->Data()[1] = nullptr;
    arena->m_Seekers->Data()[2] = held;
    LogCapture log;
    arena->Start();
    // Slot 0 empty (a ship of slot 1 does not count): no target yet.
    MakeUnit(1, 90.0f);
    arena->Update();
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(loose->target));
    GameUnit_o* first = MakeUnit(0, 270.0f);
    arena->Update();
    EXPECT_EQ(loose->target, first->get_transform());
    EXPECT_EQ(held->target, own);
    // Aimed once: a later unit in slot 0 does not take the seeker over.
    GameUnit_o* next = MakeUnit(0, 0.0f);
    arena->Update();
    EXPECT_NE(next, first);
    EXPECT_EQ(loose->target, first->get_transform());
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_NE(entry.type, LogType_Error) << entry.message;
}
} // namespace
