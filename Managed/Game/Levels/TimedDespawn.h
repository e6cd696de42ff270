// SpaceShooter.TimedDespawn: returns its object to the pool (destroyed
// when no pool takes it) once its lifetime has passed since its start or
// its last enable.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedDespawn, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, lifetime),
    FIELD(Private | NonSerialized, float, deadline),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
