// SpaceShooter.IPooledLifecycle: the lifecycle of a pooled game object. A
// least form: member 1 the linked object (of the same interface), member 2
// the state code; member 0 comes with the gameplay components.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IPooledLifecycle, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Restart, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozObject*, get_Linked, ()),
    METHOD(Public | SpecialName, int32_t, get_StateCode, ()));

// The calls through the interface (the object may not be null).
vo::Vo2ZozObject* IPooledLifecycle_get_Linked(vo::Vo2ZozObject* lifecycle);
int32_t IPooledLifecycle_get_StateCode(vo::Vo2ZozObject* lifecycle);
} // namespace SpaceShooter
