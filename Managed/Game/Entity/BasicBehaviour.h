// SpaceShooter.BasicBehaviour: the game's small behaviour base, with the
// finished flag that spawners watch.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(BasicBehaviour, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, finished),
    METHOD(Public | SpecialName, bool, get_Finished, ()),
    METHOD(Public | SpecialName, void, set_Finished, (bool value)));
} // namespace SpaceShooter
