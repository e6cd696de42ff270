// SpaceShooter.ActionRelay: passes the animation event named "Relay" on to
// its callback.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(RelayAction, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());
VO_MANAGED_CLASS(ActionRelay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, RelayAction_o*, action),
    METHOD(Public, void, Relay, ()));
} // namespace SpaceShooter
