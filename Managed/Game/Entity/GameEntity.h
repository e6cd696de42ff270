// SpaceShooter.GameEntity: the game's entity component. A least form: its hit
// points, dead flag and protection (a behaviour whose presence keeps one
// point when it answers false), and the damage operation: nothing for an
// amount or hit points of 0 or less; min(hit points, amount), less one when
// the protection keeps the entity alive; dead at 0 points.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameEntity, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, hitPoints),
    FIELD(Public | NonSerialized, bool, dead),
    // The protection: while present and not enabled, a hit leaves one point.
    FIELD(Public, DorodEngine::Behaviour_o*, protection),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, lastSource),
    METHOD(Public | SpecialName, bool, get_IsAlive, ()),
    METHOD(Public, void, Damage, (int32_t amount, DorodEngine::GameObject_o* source)));
} // namespace SpaceShooter
