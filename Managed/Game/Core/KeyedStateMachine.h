// SpaceShooter.KeyedStateMachine: states kept by integer id over one
// embedded StateMachine. AddState stores (or replaces) the pair of an id;
// ChangeState enters the pair of an id as the two-action SetState does, and
// clears the machine for an id it does not hold; Clear stops the machine and
// keeps the pairs. Main thread.
#pragma once

#include "Managed/Game/Core/StatePair.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using StatePairTable = vo::Dictionary<int32_t, StatePair_v>;

VO_MANAGED_CLASS(KeyedStateMachine, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, StatePairTable*, states, StatePairTable::New()),
    FIELD(Private, StateMachine_v, machine),
    METHOD(Public, void, AddState, (int32_t id, StateAction_o* enter, StateAction_o* update)),
    METHOD(Public, void, ChangeState, (int32_t id)),
    METHOD(Public, void, Update, ()),
    METHOD(Public, void, Clear, ()));
} // namespace SpaceShooter
