// SpaceShooter.PowerSlotView: one power slot on the HUD: its icon, its charge
// bar and the ready mark shown in place of the bar while the slot is full and
// not in use.
//
// - Bind(slot): follows the slot's state and value events (the old slot's
//   let go), the bar set to its charge at once; an active slot blinks.
// - SetValue(v): the bar's height curve(v / 100) * 104 + 36; reaching 100
//   from below plays the full sound; the ready mark exactly at 100 while
//   inactive.
// - A charge step flashes the icon for 0.2 s and the bar fills towards it at
//   100 points a second; while the power is on the bar follows the
//   remaining time at once and blinks.
// - MoveTo(d, x, y): with d > 0 a slide at 500 units a second, ended when the
//   anchored position equals the target; otherwise there at once.
// Each image gets its own material copy at start, so no two views blink
// together.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Effects/MaterialFlasher.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/ChargeGauge.h"
#include "Managed/UI/Core/Image.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PowerSlotView, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::UI::Image_o*, iconImage),
    FIELD(Public, DorodEngine::UI::Image_o*, readyImage),
    FIELD(Public, DorodEngine::UI::Image_o*, barImage),
    FIELD(Public, DorodEngine::RectTransform_o*, barRect),
    FIELD(Public, DorodEngine::AnimationCurve_o*, barCurve),
    FIELD(Private | NonSerialized, MaterialFlasher_o*, iconBlinker),
    FIELD(Private | NonSerialized, float, flashTime),
    FIELD(Private | NonSerialized, bool, active),
    FIELD(Private | NonSerialized, MaterialFlasher_o*, barBlinker),
    FIELD(Private | NonSerialized, float, shownValue),
    FIELD(Private | NonSerialized, float, targetValue),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, rect),
    FIELD(Private | NonSerialized, PowerSlot_o*, slot),
    FIELD(Private | NonSerialized, StateMachine_v, tickMachine),
    FIELD(Private | NonSerialized, StateMachine_v, moveMachine),
    FIELD(Private | NonSerialized, DorodEngine::Vector2_v, moveTarget),
    FIELD(Private | NonSerialized, PowerSlotHandler_o*, stateHandler),
    FIELD(Private | NonSerialized, PowerSlotHandler_o*, valueHandler),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Bind, (PowerSlot_o * s)),
    METHOD(Public, void, Unbind, ()),
    METHOD(Public, void, SetTargetValue, (float v)),
    METHOD(Public, void, SetValue, (float v)),
    METHOD(Public, void, SetHighlight, (bool on)),
    METHOD(Public, void, MoveTo, (float duration, float x, float y)),
    METHOD(Public, void, OnSlotStateChanged, (PowerSlot_o * s)),
    METHOD(Public, void, OnSlotValueChanged, (PowerSlot_o * s)),
    METHOD(Private, void, Tick, ()),
    METHOD(Private, void, MoveStep, ()),
    METHOD(Public | SpecialName, float, get_ShownValue, ()),
    METHOD(Public | SpecialName, float, get_TargetValue, ()),
    METHOD(Public | SpecialName, bool, get_IsFlashing, ()),
    METHOD(Public | SpecialName, bool, get_IsBlinking, ()),
    METHOD(Public | SpecialName, PowerSlot_o*, get_Slot, ()));
} // namespace SpaceShooter
