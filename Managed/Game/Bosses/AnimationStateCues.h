// SpaceShooter.AnimationStateCues: an animator state's sounds and camera
// shakes at points of its normalised time. Entering the state sorts the cues
// by time (stable, with the one cached comparison) and arms the first;
// each update fires at most the next cue whose time has come: its sound
// path through the game audio (an empty path is passed on), its shake when
// above 0 on the director's camera shake. A looping state past 1 does not
// re-arm the cues; only entering the state again does.
#pragma once

#include "Managed/DorodEngine/AnimationModule/StateMachineBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_STRUCT(StateCue, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, time),
    FIELD(Public, float, shake),
    FIELD(Public, vo::Vo2ZozString*, soundPath));

using StateCueList = vo::List<StateCue_v>;

VO_MANAGED_CLASS(AnimationStateCues, DorodEngine::StateMachineBehaviour_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic,
    FIELD(Public, StateCueList*, cues, StateCueList::New()),
    FIELD(Public | NonSerialized, int32_t, nextCue),
    METHOD(Public | Virtual, void, OnStateEnter,
           (DorodEngine::Animator_o * animator, DorodEngine::AnimatorStateInfo_v stateInfo, int32_t layerIndex)),
    METHOD(Public | Virtual, void, OnStateUpdate,
           (DorodEngine::Animator_o * animator, DorodEngine::AnimatorStateInfo_v stateInfo, int32_t layerIndex)));
} // namespace SpaceShooter
