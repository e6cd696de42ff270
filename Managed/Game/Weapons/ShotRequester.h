// SpaceShooter.ShotRequester: the component through which a behaviour asks
// the shooters beside it for a shot. Shooters add their handler to
// onFireRequest (mode, owner source, target, x, y, z -> fired); Request
// raises it and answers what its last handler answered (false without
// one).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(ShotRequest, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    bool(int32_t, DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, float, float, float));

VO_MANAGED_CLASS(ShotRequester, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, ShotRequest_o*, onFireRequest),
    METHOD(Public, void, AddHandler, (ShotRequest_o * handler)),
    METHOD(Public, bool, Request,
           (int32_t mode, DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target, float x, float y,
            float z)));
} // namespace SpaceShooter
