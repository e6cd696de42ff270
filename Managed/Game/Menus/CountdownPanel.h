// SpaceShooter.CountdownPanel: the continue countdown, in whole seconds of
// unscaled time (so it runs while game time stands still). Enabled, it
// counts when its companion's option is set (from that moment) or the unit
// registry can still continue (from the registry's game-over time), else it
// stays idle. Counting writes seconds - (whole seconds elapsed) into the
// label, 0 once that is below 0, and goes idle at 0 or less; more than a
// second past 0 it also disarms the timeout. The show parameter of the
// panel's animator is true while counting and false when idle (skipped
// without an animator). One minute after an enable, unless disarmed, the
// director's time scaler stops game time (its defeat factor 0), at most
// once per enable.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/CountdownOption.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CountdownPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::UI::Text_o*, label),
    FIELD(Public, int32_t, seconds, 15),
    FIELD(Private | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Private | NonSerialized, CountdownOption_o*, option),
    FIELD(Private | NonSerialized, StateMachine_v, phase),
    FIELD(Private | NonSerialized, float, countStart),
    FIELD(Private | NonSerialized, float, enabledAt),
    // The value last given to the show parameter.
    FIELD(Public | NonSerialized, bool, showing),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Hide, ()),
    METHOD(Private, void, EnterCounting, ()),
    METHOD(Private, void, UpdateCounting, ()),
    METHOD(Private, void, EnterIdle, ()),
    METHOD(Private, void, UpdateIdle, ()),
    METHOD(Private, void, CheckTimeout, ()),
    CPP(bool OptionSet(); void SetShown(bool shown); void StartPhase(const char* enter, const char* update);));
} // namespace SpaceShooter
