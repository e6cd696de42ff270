// SpaceShooter.BasicBehaviour: the game's small behaviour base, with the
// finished flag that spawners watch, and the step of an entity's scripted
// behaviour.
//
// As a step: nextStep links the steps of one group, which start, run and
// finish side by side; nextGroup (read on a group's first step) names the
// group after it. Begin and Tick are the step's start and per-frame hooks
// (the base's do nothing); finished is its done flag.
// - RestartChain: each step of the group clears its flag and begins.
// - TickChain: each step of the group that is not done ticks.
// - get_IsChainDone: every step of the group is done.
// The walk along nextStep stops at a dead link, a link to the step itself or
// back to the group's first step; a group longer than kMaxGroupSteps (a
// loop further along, from bad prefab data) is cut there, its first step
// logging the error once.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(BasicBehaviour, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, BasicBehaviour_o*, nextGroup),
    FIELD(Public, BasicBehaviour_o*, nextStep),
    FIELD(Public | NonSerialized, bool, finished),
    FIELD(Private | NonSerialized, bool, loopReported),
    METHOD(Public | SpecialName, bool, get_Finished, ()),
    METHOD(Public | SpecialName, void, set_Finished, (bool value)),
    METHOD(Public | Virtual | NewSlot, void, Begin, ()),
    METHOD(Public | Virtual | NewSlot, void, Tick, ()),
    METHOD(Public | SpecialName, bool, get_HasNext, ()),
    METHOD(Public, void, RestartChain, ()),
    METHOD(Public, void, TickChain, ()),
    METHOD(Public, bool, AreFollowersDone, ()),
    METHOD(Public | SpecialName, bool, get_IsChainDone, ()),
    CPP(static constexpr int32_t kMaxGroupSteps = 1024;
        // The overrides of Begin and Tick, as the group walks call them.
        void BeginVirtual(); void TickVirtual();
        // The step after `step` in this group, or null at its end.
        BasicBehaviour_o* GroupStepAfter(BasicBehaviour_o* step, int32_t walked);));
} // namespace SpaceShooter
