/*
 * Ends a level by the clock and moves a finished run to another scene. The two halves meet only
 * through the HUD: Update marks the registry and raises its event, and the scene load waits until
 * the HUD reports the game-over state to OnHudState. OnEnable has to find the HUD before Start
 * runs, because Start takes a missing listener as final and disarms the clock. m_Raised and
 * m_Loading are never reset, so each half acts once per component.
 */
#include "Managed/Game/SampleLevelFlow.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using namespace DorodEngine;

namespace
{
constexpr int32_t kSampleFlowGameOver = 8;

// Builds a new delegate on each call. Removal relies on delegates being equal by target and
// method, so no copy of the added one is stored.
HudListener_o* SampleLevelFlowListener(SampleLevelFlow_o* flow)
{
    return HudListener_o::New(flow, vo::ClassGetMethod(SampleLevelFlow_o::vo_Class(), "OnHudState", 2));
}
} // namespace

void SampleLevelFlow_o::OnEnable()
{
    HudController_o* hud = HudController_o::get_Current();
    if (!Object_o::op_Implicit(hud))
        return;
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), SampleLevelFlowListener(this));
    m_Listening = true;
}

void SampleLevelFlow_o::OnDisable()
{
    HudController_o* hud = HudController_o::get_Current();
    // Removes only what OnEnable added, and the HUD may already be gone when the scene is torn
    // down.
    if (m_Listening && Object_o::op_Implicit(hud))
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), SampleLevelFlowListener(this));
    m_Listening = false;
}

void SampleLevelFlow_o::Start()
{
    m_StartTime = Time_o::get_time();
    if (!m_Listening || !Object_o::op_Implicit(UnitRegistry_o::get_Current()))
    {
        Debug::LogError(VO_LITERAL("SampleLevelFlow: no director with a HUD and a unit registry; the level never ends"),
                        this);
        // Marking the game over as raised makes Update return at once from here on.
        m_Raised = true;
    }
}

void SampleLevelFlow_o::Update()
{
    // A negative time leaves the end to the level itself: the listener only
    // answers the game over that the run raises.
    if (m_Raised || m_Seconds < 0.0f || Time_o::get_time() - m_StartTime < m_Seconds)
        return;
    // Set before the registry is checked, so the clock gets a single try: a game over that play
    // has already raised is left alone. With a start at 100 and 10 seconds, that try comes on the
    // first frame at 110 or later.
    m_Raised = true;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Object_o::op_Implicit(registry) || registry->gameOverTime > 0.0f)
        return;
    GameLog_o::Log(VO_LITERAL("SampleLevelFlow: time is up, game over"));
    // The time is written before the event, so that handlers already find the game over on record.
    registry->gameOverTime = Time_o::get_unscaledTime();
    if (registry->onGameOver != nullptr)
        registry->onGameOver->Invoke();
}

void SampleLevelFlow_o::OnHudState(int32_t previous, int32_t state)
{
    GameLog_o::Log(vo::Concat("HUD: ", previous, " -> ", state));
    if (state != kSampleFlowGameOver || m_Loading)
        return;
    m_Loading = true;
    // Existence is asked first because get_Instance would make a director where there is none.
    if (m_EndsRun && Singleton<GameDirector_o>::get_Exists())
    {
        LevelController_o* level = Singleton<GameDirector_o>::get_Instance()->levelController;
        if (Object_o::op_Implicit(level))
        {
            level->ClearCurrentLevel();
            // A level loaded for the next switch goes with the run.
            if (Object_o::op_Implicit(level->pendingLevel))
                Object_o::Destroy(level->pendingLevel->get_gameObject());
            // Destroy takes effect only at the end of the frame, so the reference is dropped here
            // as well.
            level->pendingLevel = nullptr;
            level->ScheduleLevel(level->switchLevel, level->switchMode, 0.0f);
            level->set_IsPlaying(false);
            const int32_t score = vo::NullCheck(level->get_StageState())->score;
            GameLog_o::Log(vo::Concat("SampleLevelFlow: the run ended with score ", score));
        }
    }
    // Outside the branch above: the scene loads whether or not the run was ended here.
    SceneManager_o::LoadScene(m_GameOverScene, LoadSceneMode_Single);
}
} // namespace SpaceShooter
