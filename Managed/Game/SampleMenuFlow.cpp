/*
 * Ties a menu scene to a HUD that outlives it. OnEnable adds the listener and lends the HUD the
 * scene's panel and recorder; OnDisable takes all three back, so the HUD is not left pointing into
 * an unloaded scene. Between the two, OnHudState answers the HUD's changes and ShowScreen sends it
 * to a screen.
 */
#include "Managed/Game/SampleMenuFlow.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using namespace DorodEngine;

namespace
{
constexpr int32_t kSampleMenuPlay = 2;

HudListener_o* SampleMenuFlowListener(SampleMenuFlow_o* flow)
{
    return HudListener_o::New(flow, vo::ClassGetMethod(SampleMenuFlow_o::vo_Class(), "OnHudState", 2));
}
} // namespace

void SampleMenuFlow_o::OnEnable()
{
    HudController_o* hud = HudController_o::get_Current();
    if (!Object_o::op_Implicit(hud))
    {
        Debug::LogError(VO_LITERAL("SampleMenuFlow: no director with a HUD; the menu starts no level"), this);
        return;
    }
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), SampleMenuFlowListener(this));
    m_Listening = true;
    if (Object_o::op_Implicit(noticePanel))
        hud->noticePanel = noticePanel;
    if (Object_o::op_Implicit(replayRecorder))
    {
        hud->replayRecorder = replayRecorder;
        replayRecorder->get_gameObject()->SetActive(hud->replayEnabled);
    }
}

// Undoes OnEnable; the listener goes only if it was added, so a menu that found no HUD removes
// nothing.
void SampleMenuFlow_o::OnDisable()
{
    HudController_o* hud = HudController_o::get_Current();
    if (m_Listening && Object_o::op_Implicit(hud))
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), SampleMenuFlowListener(this));
    m_Listening = false;
    if (!Object_o::op_Implicit(hud))
        return;
    // Clears the HUD's panel only if it is still this scene's, so one set since by another scene
    // stays. The plain pointer test also matches a panel the engine has already destroyed, as can
    // happen on unload.
    if (noticePanel != nullptr && hud->noticePanel == noticePanel)
        hud->noticePanel = nullptr;
    if (replayRecorder != nullptr && hud->replayRecorder == replayRecorder)
        hud->replayRecorder = nullptr;
}

void SampleMenuFlow_o::OnHudState(int32_t previous, int32_t state)
{
    GameLog_o::Log(vo::Concat("HUD: ", previous, " -> ", state));
    // m_Loading stays set after the first load request, so a repeated 2 is logged but loads
    // nothing more.
    if (state != kSampleMenuPlay || m_Loading || m_LevelScene < 0)
        return;
    m_Loading = true;
    SceneManager_o::LoadScene(m_LevelScene, LoadSceneMode_Single);
}

void SampleMenuFlow_o::ShowScreen(int32_t screen)
{
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        hud->SetState(screen);
}
} // namespace SpaceShooter
