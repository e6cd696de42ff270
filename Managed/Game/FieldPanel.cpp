#include "Managed/Game/FieldPanel.h"

#include "Managed/Game/Services/DebugOverlay.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUI.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayout.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using namespace DorodEngine;

namespace
{
constexpr int32_t kSampleScoreCollisionPoints = 10;
constexpr int32_t kSampleScoreHitPoints = 25;
constexpr int32_t kFieldPanelLayoutEvent = 8;

// The skin to draw with, or null when this event draws nothing: a layout
// event lays out when the skin is there, later events follow it.
GUISkin_o* FieldPanelSkinForEvent(bool& laidOut)
{
    GUISkin_o* skin = GUI_o::get_skin();
    Event_o* event = Event_o::get_current();
    if (event == nullptr)
        return nullptr;
    if (event->get_type() == kFieldPanelLayoutEvent)
        laidOut = skin != nullptr;
    return laidOut ? skin : nullptr;
}

// The run's stage state, or null without a director or its level controller.
StageState_o* SampleScoreRunState()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    LevelController_o* level = Singleton<GameDirector_o>::get_Instance()->get_LevelController();
    return Object_o::op_Implicit(level) ? level->get_StageState() : nullptr;
}
} // namespace

void FieldPanel_o::Start()
{
    m_Asteroids = int32_t(vo::ArrayLength(GameObject_o::FindGameObjectsWithTag(VO_LITERAL("Asteroid"))));
    m_Enemies = int32_t(vo::ArrayLength(GameObject_o::FindGameObjectsWithTag(VO_LITERAL("Enemy"))));
}

void FieldPanel_o::OnGUI()
{
    GUISkin_o* skin = FieldPanelSkinForEvent(m_LaidOut);
    if (skin == nullptr)
        return;
    GUILayout_o::Space(m_Top);
    GUILayout_o::BeginVertical(GUIContent_o::vo_GetStatics()->none, skin->get_box(),
                               GUILayoutOptions({GUILayout_o::Width(m_Width)}));
    GUILayout_o::Label(vo::Concat("Asteroids: ", m_Asteroids), nullptr);
    GUILayout_o::Label(vo::Concat("Enemies: ", m_Enemies), nullptr);
    GUILayout_o::EndVertical();
}

void SampleScore_o::AddCollision(float x, float y)
{
    Add(kSampleScoreCollisionPoints, x, y);
}

void SampleScore_o::AddHit(float x, float y)
{
    Add(kSampleScoreHitPoints, x, y);
}

void SampleScore_o::Add(int32_t points, float x, float y)
{
    StageState_o* state = SampleScoreRunState();
    if (state == nullptr)
    {
        Debug::LogError(vo::Concat("SampleScore: no director's stage state; ", points, " points are lost"));
        return;
    }
    state->AddScore(points);
    DebugOverlay_o::SetValue(VO_LITERAL("score"), static_cast<float>(state->get_Score()));
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (director->get_SceneRefs() == nullptr || DorodEngine::Object_o::op_Equality(director->get_SpawnRoot(), nullptr))
        return;
    director->ShowNumberAt(points, x, y, 0.0f);
}

int32_t SampleScore_o::get_RunScore()
{
    StageState_o* state = SampleScoreRunState();
    return state != nullptr ? state->get_Score() : 0;
}

void FinalScore_o::OnGUI()
{
    GUISkin_o* skin = FieldPanelSkinForEvent(m_LaidOut);
    if (skin == nullptr)
        return;
    if (m_Wrapped == nullptr)
    {
        m_Wrapped = NewGUIStyle();
        m_Wrapped->set_wordWrap(true);
        m_Wrapped->get_normal()->set_textColor(Color_v{1.0f, 1.0f, 1.0f, 1.0f});
    }
    GUILayout_o::Space(m_Top);
    GUILayout_o::BeginVertical(GUIContent_o::vo_GetStatics()->none, skin->get_box(),
                               GUILayoutOptions({GUILayout_o::Width(m_Width)}));
    GUILayout_o::Label(vo::Concat("Final score: ", SampleScore_o::get_RunScore()), nullptr);
    GUILayout_o::Label(m_Message, m_Wrapped, nullptr);
    GUILayout_o::EndVertical();
}
} // namespace SpaceShooter
