// SpaceShooter.ProjectileSource: a weapon's three callback lists, in their
// least form: begin (the weapon starts firing), hit (sender, the game object
// a shot hit; each listener answers whether it handled the hit) and end.
// The Raise operations run a list (nothing while it is empty); RaiseHit
// answers the last listener's answer, false without listeners.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(ProjectileHit, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    bool(vo::Vo2ZozObject*, DorodEngine::GameObject_o*));

VO_MANAGED_CLASS(ProjectileSource, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onBegin),
    FIELD(Public | NonSerialized, ProjectileHit_o*, onHit),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onEnd),
    METHOD(Public, void, RaiseBegin, ()),
    METHOD(Public, bool, RaiseHit, (DorodEngine::GameObject_o * hitObject)),
    METHOD(Public, void, RaiseEnd, ()));
} // namespace SpaceShooter
