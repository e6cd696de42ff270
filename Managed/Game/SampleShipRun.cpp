/*
 * Ties a run to the unit registry for as long as the scene lasts. Awake subscribes to the
 * registry's events and sets m_Registry, which Update tests before doing anything, so a failed
 * Awake leaves the component idle. Update releases rocks and handles the two keys. OnDestroy
 * undoes the subscriptions and empties the registry of this run's objects, because they would
 * otherwise be left behind in it.
 */
#include "Managed/Game/SampleShipRun.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>

namespace SpaceShooter
{
using DorodEngine::Object_o;

void SampleShipRun_o::Awake()
{
    GameDirector_o* director =
        Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    RootPrefabs_o* refs = director != nullptr ? director->get_SceneRefs() : nullptr;
    vo::Array<DorodEngine::GameObject_o*>* ships = Object_o::op_Implicit(refs) ? refs->ships : nullptr;
    // Returning here leaves m_Registry null, and OnDestroy then has nothing to undo.
    if (!Object_o::op_Implicit(registry) || ships == nullptr || ships->maxLength == 0)
    {
        DorodEngine::Debug::LogError(VO_LITERAL("SampleShipRun: no director with a unit registry and ship prefabs"));
        return;
    }
    m_Registry = registry;
    m_OnLives = CountChanged_o::New(this, vo::ClassGetMethod(SampleShipRun_o::vo_Class(), "OnLivesChanged", 1));
    registry->livesChanged = CountChanged_o::Combine(registry->livesChanged, m_OnLives);
    m_OnGameOver = GameOverCallback_o::New(this, vo::ClassGetMethod(SampleShipRun_o::vo_Class(), "OnGameOver", 0));
    registry->onGameOver = GameOverCallback_o::Combine(registry->onGameOver, m_OnGameOver);
    // An earlier game over may have left the time slowed.
    registry->ResumeTime();
    registry->AddBombs(m_Bombs);
}

void SampleShipRun_o::DropRocks()
{
    if (m_Rocks == nullptr || m_RockTimes == nullptr)
        return;
    // The rocks' clock starts when the flow lets the ships in.
    if (m_StartTime < 0.0f)
    {
        bool ready = false;
        // One ready ship in either slot is enough to start the clock.
        for (int32_t slot = 0; slot < 2; ++slot)
            if (GameUnit_o* unit = m_Registry->GetAt(slot))
                ready = ready || unit->ready;
        if (!ready)
            return;
        m_StartTime = DorodEngine::Time_o::get_time();
    }
    const float elapsed = DorodEngine::Time_o::get_time() - m_StartTime;
    // A rock needs both an object and a time: three rocks with two times give a count of 2.
    const int32_t count = static_cast<int32_t>(std::min(m_Rocks->maxLength, m_RockTimes->maxLength));
    // A loop, so a long frame can release several rocks. They go strictly in array order, so the
    // times should ascend: with 0.45 before 0.25, both rocks drop at 0.45.
    while (m_RocksDropped < count && elapsed >= m_RockTimes->Data()[m_RocksDropped])
    {
        // The index advances even when the object is gone, so a missing rock does not hold up
        // those after it.
        DorodEngine::GameObject_o* rock = m_Rocks->Data()[m_RocksDropped++];
        if (Object_o::op_Implicit(rock))
            rock->SetActive(true);
    }
}

void SampleShipRun_o::Update()
{
    if (m_Registry == nullptr || !Object_o::op_Implicit(m_Registry))
        return;
    DropRocks();
    if (DorodEngine::Input_o::GetKeyDown(m_BombKey))
        m_Registry->UseBomb();
    if (DorodEngine::Input_o::GetKeyDown(m_SpecialKey))
        for (int32_t slot = 0; slot < 2; ++slot)
            if (GameUnit_o* unit = m_Registry->GetAt(slot))
                unit->GrantSpecial();
}

void SampleShipRun_o::OnDestroy()
{
    // The field is cleared first, so nothing later in this object's life works on the registry.
    UnitRegistry_o* registry = m_Registry;
    m_Registry = nullptr;
    if (registry == nullptr || !Object_o::op_Implicit(registry))
        return;
    // The game over's slow motion ends with the scene.
    registry->ResumeTime();
    registry->livesChanged = CountChanged_o::Remove(registry->livesChanged, m_OnLives);
    registry->onGameOver = GameOverCallback_o::Remove(registry->onGameOver, m_OnGameOver);
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        // Destroyed before the slot is cleared, since the slot is how the ship is found.
        // DestroyImmediate has the object gone by the time the call returns.
        if (GameUnit_o* unit = registry->GetAt(slot))
            Object_o::DestroyImmediate(unit->get_gameObject());
        registry->SetAt(slot, nullptr);
        // The markers array may not exist, while the ship slots are cleared regardless.
        DorodEngine::GameObject_o* marker = registry->markers != nullptr ? registry->markers->Data()[slot] : nullptr;
        if (Object_o::op_Implicit(marker))
            Object_o::DestroyImmediate(marker);
        if (registry->markers != nullptr)
            registry->markers->Data()[slot] = nullptr;
    }
    if (Object_o::op_Implicit(registry->bombInstance))
        Object_o::DestroyImmediate(registry->bombInstance);
    registry->bombInstance = nullptr;
}

void SampleShipRun_o::OnLivesChanged(int32_t lives)
{
    GameLog_o::Log(vo::Concat("SampleShipRun: lives ", lives));
}

void SampleShipRun_o::OnGameOver()
{
    // The flag is never reset, so a repeated game over cannot request the scene a second time.
    if (m_Loading)
        return;
    m_Loading = true;
    GameLog_o::Log(vo::Concat("SampleShipRun: game over, loading scene ", m_GameOverScene));
    DorodEngine::SceneManager_o::LoadScene(m_GameOverScene, DorodEngine::LoadSceneMode_Single);
}
} // namespace SpaceShooter
