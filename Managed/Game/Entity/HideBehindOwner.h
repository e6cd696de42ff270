// SpaceShooter.HideBehindOwner: parks its object far away (at -100000 on
// every axis) once the entity it belongs to (found in its parents) has
// passed behind the view (depth below 0); once per enable, each enable
// putting it back at its parent's origin.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(HideBehindOwner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, GameEntity_o*, ownerEntity),
    FIELD(Private | NonSerialized, bool, parked),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
