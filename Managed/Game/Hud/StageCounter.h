// SpaceShooter.StageCounter: one integer of the run's StageState in the UI
// text on its object, ticking while it changes: a looping counter sound and
// a vertical squash-and-stretch pulse (CounterPulse: at most every 0.25 s of
// game time to 1.4, back to 1 in 0.25 s). The base shows the value of its
// kind (StageState::GetValue) and ticks while that value is not 0; derived
// counters override GetDisplayValue and GetChanging (virtual, in that slot
// order; called through DisplayValueVirtual and ChangingVirtual).
//
// - Update: while changing, the sound started once (parameter 0, played),
//   the value shown grouped in threes, a pulse; on stopping, the sound's
//   parameter set to 0.1 once (the event ends its loop; the handle stays).
// - OnDestroy: the sound released while the audio manager exists.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CounterPulse, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, lastTrigger, -1.0f),
    FIELD(Public, float, scale, 1.0f),
    METHOD(Public, void, Trigger, (DorodEngine::Transform_o * transform)),
    METHOD(Public, void, Update, (DorodEngine::Transform_o * transform)),
    METHOD(Public, void, SetScale, (DorodEngine::Transform_o * transform, float x)));

VO_MANAGED_CLASS(StageCounter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, kind),
    FIELD(Private | NonSerialized, int32_t, shownValue),
    FIELD(Public | NonSerialized, bool, ticking),
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, text),
    FIELD(Public | NonSerialized, CounterPulse_o*, pulse, vo::New<CounterPulse_o>()),
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    METHOD(Public | Virtual | NewSlot, int32_t, GetDisplayValue, ()),
    METHOD(Public | Virtual | NewSlot, int32_t, GetChanging, ()),
    METHOD(Public | SpecialName, int32_t, get_ShownValue, ()),
    METHOD(Public | SpecialName, void, set_ShownValue, (int32_t value)),
    METHOD(Public, int32_t, GetStageValue, ()),
    METHOD(Protected, void, Awake, ()),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, Update, ()),
    METHOD(Protected, void, OnDestroy, ()),
    METHOD(Public, void, StartTickSound, ()),
    METHOD(Public, void, StopTickSound, ()),
    CPP(int32_t DisplayValueVirtual(); int32_t ChangingVirtual();
        // The name of the sound's loop parameter.
        static vo::Vo2ZozString* TickParameter();));
} // namespace SpaceShooter
