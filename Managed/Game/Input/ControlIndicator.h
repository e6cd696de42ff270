// SpaceShooter.ControlIndicator: a HUD mirror of one player's control: a
// slider child (kSliderName) at x = Value x 90 and the animator's
// kPressedParameter following the pressed state. It binds to the player's
// control once, at start (the scene's first JoystickDetector; a control
// created later is never shown), and switches itself off in any control
// mode but 0. While the control is active, and on the frame it stops being
// so, the slider and the flag follow it; a released control leaves the
// slider where that frame put it.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/JoystickDetector.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ControlIndicator, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, playerIndex),
    FIELD(Private | NonSerialized, JoystickDetector_o*, detector),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, slider),
    FIELD(Private | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Private | NonSerialized, vo::Vo2ZozObject*, control),
    FIELD(Private | NonSerialized, bool, lastActive),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozObject*, get_Control, ()),
    CPP(static constexpr const char* kSliderName = "Slider";
        static constexpr const char* kPressedParameter = "Pressed";));
} // namespace SpaceShooter
