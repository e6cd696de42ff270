/*
 * Draws the score block during play and the final score block afterwards, both from the same
 * static score. Start zeroes that score and counts the tagged objects; collisions and hits add to
 * it and then go through ShowPoints. Both OnGUI methods first ask ScoreHudSkinForEvent whether the
 * current event may draw, each passing its own flag that carries the answer from one event to the
 * next.
 */
#include "Managed/Game/ScoreHud.h"

#include "Managed/Game/Services/DebugOverlay.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameScripts.h"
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
constexpr int32_t kScoreHudCollisionPoints = 10;
constexpr int32_t kScoreHudHitPoints = 25;
constexpr int32_t kScoreHudLayoutEvent = 8;

// The skin to draw with, or null when this event draws nothing: a layout
// event lays out when the skin is there, later events follow it.
GUISkin_o* ScoreHudSkinForEvent(bool& laidOut)
{
    GUISkin_o* skin = GUI_o::get_skin();
    Event_o* event = Event_o::get_current();
    if (event == nullptr)
        return nullptr;
    // Only a layout event changes the flag. If the skin appears between a layout and its repaint,
    // the repaint still draws nothing, as its controls would have no layout entries to match.
    if (event->get_type() == kScoreHudLayoutEvent)
        laidOut = skin != nullptr;
    return laidOut ? skin : nullptr;
}
} // namespace

void ScoreHud_o::Start()
{
    vo::Vo2ZozArray* asteroids = GameObject_o::FindGameObjectsWithTag(VO_LITERAL("Asteroid"));
    vo_GetStatics()->s_Asteroids = int32_t(vo::ArrayLength(asteroids));
    // The reset happens at the start of a level, not at its end, so FinalScore can still read the
    // last result.
    vo_GetStatics()->s_Score = 0;
}

void ScoreHud_o::OnGUI()
{
    GUISkin_o* skin = ScoreHudSkinForEvent(m_LaidOut);
    // Returning before the first GUILayout call keeps the vertical group's begin and end paired.
    if (skin == nullptr)
        return;
    GUILayout_o::Space(m_Top);
    GUILayout_o::BeginVertical(GUIContent_o::vo_GetStatics()->none, skin->get_box(),
                               GUILayoutOptions({GUILayout_o::Width(m_Width)}));
    GUILayout_o::Label(vo::Concat("Score: ", vo_GetStatics()->s_Score), nullptr);
    GUILayout_o::Label(vo::Concat("Asteroids: ", vo_GetStatics()->s_Asteroids), nullptr);
    GUILayout_o::EndVertical();
}

void ScoreHud_o::AddCollision(float x, float y)
{
    vo_GetStatics()->s_Score += kScoreHudCollisionPoints;
    ShowPoints(kScoreHudCollisionPoints, x, y);
}

void ScoreHud_o::AddHit(float x, float y)
{
    vo_GetStatics()->s_Score += kScoreHudHitPoints;
    ShowPoints(kScoreHudHitPoints, x, y);
}

void ScoreHud_o::ShowPoints(int32_t points, float x, float y)
{
    // The overlay value is set before the director checks, so it follows the score even when no
    // popup can be shown.
    DebugOverlay_o::SetValue(VO_LITERAL("score"), static_cast<float>(vo_GetStatics()->s_Score));
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    // Both the scene references and the spawn root must exist before a popup is requested; the
    // points are already counted by then.
    if (director->get_SceneRefs() == nullptr || DorodEngine::Object_o::op_Equality(director->get_SpawnRoot(), nullptr))
        return;
    director->ShowNumberAt(points, x, y, 0.0f);
}

void FinalScore_o::OnGUI()
{
    GUISkin_o* skin = ScoreHudSkinForEvent(m_LaidOut);
    if (skin == nullptr)
        return;
    // Built on the first event that draws and then kept, so later events reuse one style instead
    // of allocating another.
    if (m_Wrapped == nullptr)
    {
        m_Wrapped = NewGUIStyle();
        m_Wrapped->set_wordWrap(true);
        m_Wrapped->get_normal()->set_textColor(Color_v{1.0f, 1.0f, 1.0f, 1.0f});
    }
    GUILayout_o::Space(m_Top);
    GUILayout_o::BeginVertical(GUIContent_o::vo_GetStatics()->none, skin->get_box(),
                               GUILayoutOptions({GUILayout_o::Width(m_Width)}));
    GUILayout_o::Label(vo::Concat("Final score: ", ScoreHud_o::vo_GetStatics()->s_Score), nullptr);
    GUILayout_o::Label(m_Message, m_Wrapped, nullptr);
    GUILayout_o::EndVertical();
}
} // namespace SpaceShooter
