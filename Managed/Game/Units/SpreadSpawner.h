// SpaceShooter.SpreadSpawner: scatters copies of a prefab about a target.
// SpawnAround(target): for each spread s in order, a copy at the target's
// position with its local rotation, under the director's spawn root, moved
// by (random x in [-s, s], then random y in [-s, s], 0); answers whether a
// marker is set.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SpreadSpawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Object_o*, marker),
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, vo::Array<float>*, spreads),
    METHOD(Public, bool, SpawnAround, (DorodEngine::GameObject_o * target)));
} // namespace SpaceShooter
