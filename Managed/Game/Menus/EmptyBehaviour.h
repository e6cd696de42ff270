// SpaceShooter.EmptyBehaviour: marks objects; its two messages do nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EmptyBehaviour, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
