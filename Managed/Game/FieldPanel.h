// SpaceShooter.FieldPanel: the first level's field panel. Its OnGUI lays out,
// with GUILayout in the built-in skin, a vertical block in the box style
// holding the number of asteroids and of enemies in the field, counted from
// the objects tagged "Asteroid" and "Enemy" when the level starts. Until the
// built-in skin is loaded (by the first repaint) nothing is laid out, and an
// event draws only what the layout event before it laid out.
//
// SampleScore: the sample's demo scores (an asteroid's collision 10, a shot's
// hit 25) go to the run's score, the director's level controller's stage
// state, and show in a popup at (x, y) through the director (nothing shown
// before it built its persistent objects); without a director they are lost
// with one logged error each.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(FieldPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Width, 180.0f),
    // The gap above the block, below the overlay's title panel.
    FIELD(Public, float, m_Top, 84.0f),
    FIELD(Private | NonSerialized, bool, m_LaidOut),
    FIELD(Private | NonSerialized, int32_t, m_Asteroids),
    FIELD(Private | NonSerialized, int32_t, m_Enemies),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnGUI, ()));

VO_MANAGED_CLASS(SampleScore, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, void, AddCollision, (float x, float y)),
    STATIC_METHOD(Public, void, AddHit, (float x, float y)),
    STATIC_METHOD(Private, void, Add, (int32_t points, float x, float y)),
    // The run's score where the run keeps it (0 without a director).
    STATIC_METHOD(Public | SpecialName, int32_t, get_RunScore, ()));

// SpaceShooter.FinalScore: the game-over screen's label with the run's final
// score and, beneath it, a message wrapped to the block's width.
VO_MANAGED_CLASS(FinalScore, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Width, 200.0f),
    FIELD(Public, float, m_Top, 84.0f),
    FIELD(Public, vo::Vo2ZozString*, m_Message,
          VO_LITERAL("The asteroid field has passed. Tap to fly again and beat your score.")),
    FIELD(Private | NonSerialized, DorodEngine::GUIStyle_o*, m_Wrapped),
    FIELD(Private | NonSerialized, bool, m_LaidOut),
    METHOD(Private, void, OnGUI, ()));
} // namespace SpaceShooter
