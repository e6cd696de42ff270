// SpaceShooter.IEntityLink: the owner link of what carries damage on behalf
// of an owner (entities, shots, beams, pooled objects). Slots in order:
// SetOwner(link), GetOwner() (the owning link), GetState() (a kind: 1 for
// what every blast hits each time, 3 for an entity), GetGameObject(). A least
// form: the interface and its calls; the implementers come with the
// entities and shots.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IEntityLink, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, SetOwner, (vo::Vo2ZozObject * owner)),
    METHOD(Public, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public, int32_t, GetState, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetGameObject, ()));

// The calls through the interface; a null link raises NullReferenceException.
inline vo::Vo2ZozObject* IEntityLink_GetOwner(vo::Vo2ZozObject* link)
{
    return vo::CallInterface<vo::Vo2ZozObject*()>(vo::NullCheck(link), IEntityLink_o::vo_Class(), 1);
}
inline int32_t IEntityLink_GetState(vo::Vo2ZozObject* link)
{
    return vo::CallInterface<int32_t()>(vo::NullCheck(link), IEntityLink_o::vo_Class(), 2);
}
inline DorodEngine::GameObject_o* IEntityLink_GetGameObject(vo::Vo2ZozObject* link)
{
    return vo::CallInterface<DorodEngine::GameObject_o*()>(vo::NullCheck(link), IEntityLink_o::vo_Class(), 3);
}
} // namespace SpaceShooter
