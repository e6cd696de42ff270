// SpaceShooter.HitHandler: the base of the scripts told what a projectile
// hit (or where it ended): one virtual Handle(hit object), empty here.
// Notify calls a handler's override through the class's table; nothing for
// a null or destroyed handler.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(HitHandler, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Handle, (DorodEngine::GameObject_o * hitObject)),
    STATIC_METHOD(Public, void, Notify, (HitHandler_o * handler, DorodEngine::GameObject_o* hitObject)));
} // namespace SpaceShooter
