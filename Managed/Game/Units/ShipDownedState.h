// SpaceShooter.ShipDownedState: a ship's state: down without a reserve life while the partner lives: the ship drifts inward, its player builds a boost by working the stick, and the partner rescues it by staying in its rescue zone for more than 0.01 s after the first second.
// Its two sounds, made with it from the registry's downedLoopPath and
// downedSoundPath (while the game's audio exists): on entering the cue and
// then the loop play, the death listener is told, the engine stops and the
// slot's marker flag goes on; leaving stops the loop and turns the marker
// off. The finaliser releases both while the game's audio still exists.
// The host animator shows it: "Down" while downed, "Contact" while the
// partner touches the rescue zone, the trigger "Rescued" on a rescue.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/Game/Audio/GameSound.h"

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/UnitState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct GameUnit_o;
VO_MANAGED_CLASS(ShipDownedState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameUnit_o*, owner),
    FIELD(Public, float, driftSpeed),
    FIELD(Public, bool, contact),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, hostAnimator),
    FIELD(Public, float, timer),
    FIELD(Public, bool, rescued),
    FIELD(Public | NonSerialized, GameSound_o*, loopSound),
    FIELD(Public | NonSerialized, GameSound_o*, cueSound),
    STATIC_FIELD(Public, vo::Vo2ZozString*, downFlag, VO_LITERAL("Down")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, contactFlag, VO_LITERAL("Contact")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, rescuedTrigger, VO_LITERAL("Rescued")),
    CTOR(Public, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Protected | Virtual, void, Finalize, ()));
} // namespace SpaceShooter
