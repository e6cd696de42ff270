// A test's owner link: an IEntityLink of a given kind whose owner is another
// link (itself when none is set). Its type is defined in ShockwaveTests.cpp.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(BlastLinkProbe, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEntityLink_o),
    FIELD(Public, int32_t, kind, 3),
    FIELD(Public, vo::Vo2ZozObject*, owner),
    METHOD(Public, void, SetOwner, (vo::Vo2ZozObject * link)),
    METHOD(Public, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public, int32_t, GetState, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetGameObject, ()));
} // namespace SpaceShooter
