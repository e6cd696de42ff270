// SpaceShooter.ScoreHud: the level's head-up display. Its OnGUI lays out, with
// GUILayout in the built-in skin, a vertical block in the box style holding
// the score and the number of asteroids. The score counts the asteroids'
// collisions (10 each) and the shot's hits (25 each), reported to it by the
// scripts that receive those messages; the asteroid count is taken from the
// objects tagged "Asteroid" when the level starts. The score of the last
// level is kept for the game-over screen. Until the built-in skin is loaded
// (by the first repaint) nothing is laid out, and an event draws only what
// the layout event before it laid out.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScoreHud, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Width, 180.0f),
    // The gap above the block, below the overlay's title panel.
    FIELD(Public, float, m_Top, 84.0f),
    FIELD(Private | NonSerialized, bool, m_LaidOut),
    STATIC_FIELD(Public, int32_t, s_Score),
    STATIC_FIELD(Public, int32_t, s_Asteroids),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnGUI, ()),
    // Each adds its points and shows them in a popup at (x, y) through the
    // director (nothing shown before it built its persistent objects).
    STATIC_METHOD(Public, void, AddCollision, (float x, float y)),
    STATIC_METHOD(Public, void, AddHit, (float x, float y)),
    STATIC_METHOD(Private, void, ShowPoints, (int32_t points, float x, float y)));

// SpaceShooter.FinalScore: the game-over screen's label with the final score
// and, beneath it, a message wrapped to the block's width.
VO_MANAGED_CLASS(FinalScore, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Width, 200.0f),
    FIELD(Public, float, m_Top, 84.0f),
    FIELD(Public, vo::Vo2ZozString*, m_Message,
          VO_LITERAL("The asteroid field has passed. Tap to fly again and beat your score.")),
    FIELD(Private | NonSerialized, DorodEngine::GUIStyle_o*, m_Wrapped),
    FIELD(Private | NonSerialized, bool, m_LaidOut),
    METHOD(Private, void, OnGUI, ()));
} // namespace SpaceShooter
