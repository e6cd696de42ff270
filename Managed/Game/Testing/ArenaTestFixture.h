// What the arena's tests share: the game assembly's suite with an object
// pool in the scene, a game director holding a unit registry of the test's
// own, player units on the ring, and the random draws seeded per test.
// Everything process-wide it touches (the singletons, the tube projection,
// the engine's random state, the time scale) is put back after each test.
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Gameplay/ObjectRegistry.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

namespace gametest
{
class ArenaTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (HasFatalFailure())
            return;
        DorodEngine::Random_o::InitState(1234);
        m_Pool = Add<SpaceShooter::ObjectPool_o>(MakeObject("Pool"));
    }
    void TearDown() override
    {
        DestroySingleton<SpaceShooter::GameDataService_o>();
        DestroySingleton<SpaceShooter::GameAudio_o>();
        DestroySingleton<SpaceShooter::AchievementReporter_o>();
        SpaceShooter::Singleton<SpaceShooter::GameDirector_o>::ResetForTests();
        SpaceShooter::Singleton<SpaceShooter::ObjectPool_o>::ResetForTests();
        SpaceShooter::Singleton<SpaceShooter::ObjectRegistry_o>::ResetForTests();
        SpaceShooter::GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        SpaceShooter::TubeProjection_o::vo_GetStatics()->focal = -10.0f;
        SpaceShooter::TubeProjection_o::vo_GetStatics()->halfHeight = 4.8f;
        SetTimeScale(1.0f);
        GameTest::TearDown();
    }
    // A game entity with a new settings record (1 hit point, contact damage
    // 1, score 10), as a scene's or a prefab's entity has one: made in code,
    // it has none, and an entity without one does not spawn.
    SpaceShooter::GameEntity_o* AddEntity(DorodEngine::GameObject_o* go)
    {
        SpaceShooter::GameEntity_o* entity = Add<SpaceShooter::GameEntity_o>(go);
        entity->entityData = vo::New<SpaceShooter::EntityData_o>();
        return entity;
    }
    template <class T> void DestroySingleton()
    {
        if (SpaceShooter::Singleton<T>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(SpaceShooter::Singleton<T>::get_Instance()->get_gameObject());
        SpaceShooter::Singleton<T>::ResetForTests();
    }
    // A director whose unit registry is a fresh one of the test's.
    SpaceShooter::UnitRegistry_o* UseRegistry()
    {
        SpaceShooter::GameDirector_o* director =
            SpaceShooter::Singleton<SpaceShooter::GameDirector_o>::get_Instance();
        m_Registry = Add<SpaceShooter::UnitRegistry_o>(MakeObject("Units"));
        director->unitRegistry = m_Registry;
        return m_Registry;
    }
    // A unit in slot at (angle, 2.7, 0), placed.
    SpaceShooter::GameUnit_o* MakeUnit(int32_t slot, float angle)
    {
        SpaceShooter::GameUnit_o* unit = Add<SpaceShooter::GameUnit_o>(MakeObject(slot == 0 ? "Unit0" : "Unit1"));
        unit->orbit.angle = angle;
        unit->PlaceOnOrbit();
        if (m_Registry != nullptr)
            m_Registry->SetAt(slot, unit);
        return unit;
    }

    SpaceShooter::ObjectPool_o* m_Pool = nullptr;
    SpaceShooter::UnitRegistry_o* m_Registry = nullptr;
};
} // namespace gametest
