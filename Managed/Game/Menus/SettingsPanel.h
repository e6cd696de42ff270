// SpaceShooter.SettingsPanel: the menu's settings panel builds its
// "Difficulty" drop-down at start through the default controls, from the UI
// sheet's sprites set in the scene, with the options "Easy", "Normal" and
// "Hard", and places it in the panel's row group; each choice logs
// "UI: Difficulty <index>" through a UIEventLog on the drop-down.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Controls/Dropdown.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SettingsPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Sprite_o*, m_Standard),
    FIELD(Public, DorodEngine::Sprite_o*, m_Background),
    FIELD(Public, DorodEngine::Sprite_o*, m_InputField),
    FIELD(Public, DorodEngine::Sprite_o*, m_Knob),
    FIELD(Public, DorodEngine::Sprite_o*, m_Checkmark),
    FIELD(Public, DorodEngine::Sprite_o*, m_Dropdown),
    FIELD(Public, DorodEngine::Sprite_o*, m_Mask),
    // The horizontal group the drop-down is placed in.
    FIELD(Public, DorodEngine::RectTransform_o*, m_Row),
    FIELD(Private | NonSerialized, DorodEngine::UI::Dropdown_o*, m_Difficulty),
    METHOD(Private, void, Start, ()),
    PROPERTY(Public, DorodEngine::UI::Dropdown_o*, difficulty, get));
} // namespace SpaceShooter
