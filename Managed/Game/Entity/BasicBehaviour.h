// SpaceShooter.BasicBehaviour: the game's small behaviour base, with the
// done flag that spawners watch, and the step of an entity's scripted
// behaviour.
//
// As a step: nextStep links the steps of one group, which start, run and
// finish side by side; nextGroup (read on a group's first step) names the
// group after it. Begin and Tick are the step's start and per-frame hooks
// (the base's do nothing); isDone is its done flag.
// - RestartChain: each step of the group clears its flag and begins.
// - TickChain: each step of the group that is not done ticks.
// - AreFollowersDone: every step after this one is done.
// - get_IsChainDone: every step of the group is done.
// The walk along nextStep stops at a dead link or a link to the step itself
// (a group of one). Links that loop further along (bad prefab data) are
// found by a tortoise-and-hare pass before each walk: the walk then visits
// each step of the loop once, the group counts as done, and the first step
// logs the loop once.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(BasicBehaviour, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract,
    FIELD(Public, BasicBehaviour_o*, nextGroup),
    FIELD(Public, BasicBehaviour_o*, nextStep),
    FIELD(Public | NonSerialized, bool, isDone),
    FIELD(Private | NonSerialized, bool, loopReported),
    METHOD(Public | SpecialName, bool, get_IsDone, ()),
    METHOD(Public | SpecialName, void, set_IsDone, (bool value)),
    METHOD(Public | Virtual | NewSlot, void, Begin, ()),
    METHOD(Public | Virtual | NewSlot, void, Tick, ()),
    METHOD(Public | SpecialName, bool, get_HasNext, ()),
    METHOD(Public, void, RestartChain, ()),
    METHOD(Public, void, TickChain, ()),
    METHOD(Public, bool, AreFollowersDone, ()),
    METHOD(Public | SpecialName, bool, get_IsChainDone, ()),
    CPP(// The overrides of Begin and Tick, as the group walks call them.
        void BeginVirtual(); void TickVirtual();
        // The step after this one in its group, or null at the group's end.
        BasicBehaviour_o* NextInGroup();
        // How many steps a walk from this step may visit: -1 when the links
        // end, else the number of distinct steps before the loop closes
        // (the loop logged once).
        int32_t WalkLimit();));
} // namespace SpaceShooter
