// SpaceShooter.SteeringStick: a player's horizontal stick, drawn near the
// screen's bottom edge (flipped: the top edge, turned 180 degrees, its value
// negated), and the player's IPlayerControl.
//
// - Awake: caches its transform, the knob (the child kKnobName) and its
//   animator.
// - Start: lays out its half of the screen (region and anchor at 0.12 or
//   0.88 of the height) and builds its input chain: in control mode 1 the
//   touch buttons of id 0 (flipped 1); otherwise, with radius and deadZone
//   scaled from the 640-wide reference to the fitted width, the mouse over
//   the region then the keyboard's axes (stem "" or, flipped, "P2 ") on the
//   editors and the desktop player (platforms 7, 0, 2), and touches over
//   the region on the devices.
// - Update: updates the chain; sets the animator's kPressedParameter only
//   when the active state changes and kValueParameter only when the value
//   does; places itself at the anchor (skipped in a frame without a main
//   camera); while active, and once after a release, moves the knob's x to
//   radius x Value x 0.01.
// - Value: the chain's x (negated when flipped); 0 when disabled or without
//   a chain. IsActive / IsPressed: not disabled and a source of the chain is
//   down. SetDisabled stores the flag, the chain still updating; DestroySelf
//   destroys the stick's game object.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/IPlayerControl.h"
#include "Managed/Game/Services/InputControl.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SteeringStick, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IPlayerControl_o),
    FIELD(Public, float, radius, 80.0f),
    FIELD(Public, float, deadZone, 20.0f),
    FIELD(Public, bool, flipped),
    FIELD(Private | NonSerialized, DorodEngine::Rect_v, region),
    FIELD(Private | NonSerialized, DorodEngine::Vector2_v, anchor),
    FIELD(Private | NonSerialized, InputControl_o*, source),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, knob),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Private | NonSerialized, bool, disabled),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, float, get_Value, ()),
    METHOD(Public, void, SetDisabled, (bool value)),
    METHOD(Public, bool, IsActive, ()),
    METHOD(Public, bool, IsPressed, ()),
    METHOD(Public, void, DestroySelf, ()),
    METHOD(Public | SpecialName, InputControl_o*, get_Source, ()),
    METHOD(Public | SpecialName, DorodEngine::Rect_v, get_Region, ()),
    METHOD(Public | SpecialName, DorodEngine::Vector2_v, get_Anchor, ()),
    CPP(static constexpr const char* kKnobName = "Knob";
        static constexpr const char* kPressedParameter = "Pressed";
        static constexpr const char* kValueParameter = "Value";
        static constexpr const char* kAxisStem = "";
        static constexpr const char* kFlippedAxisStem = "P2 ";));
} // namespace SpaceShooter
