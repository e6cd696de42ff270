// SpaceShooter.CollisionRelay: the contact-damage relay on a body. A least
// form until the units' contact damage brings the rest: the value it deals
// to what its body touches, and SetValueInChildren(object, value), which
// gives that value to every relay in the object and its children, inactive
// ones too; nothing for a null object.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CollisionRelay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, value),
    STATIC_METHOD(Public, void, SetValueInChildren, (DorodEngine::GameObject_o * go, int32_t amount)));
} // namespace SpaceShooter
