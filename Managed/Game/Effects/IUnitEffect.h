// SpaceShooter.IUnitEffect: an effect a unit starts and stops, as its effect
// object offers it. Slots: Begin(at), the transform it plays at; End.
//
//     vo::CallInterface<void(DorodEngine::Transform_o*)>(effect, IUnitEffect_o::vo_Class(), 0, at);
//
// SpaceShooter.IEffectValue: a number an effect object carries (its
// strength, its colour index...). Slots: Get, Set(value).
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IUnitEffect, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Begin, (DorodEngine::Transform_o * at)),
    METHOD(Public, void, End, ()));

VO_MANAGED_INTERFACE(IEffectValue, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, float, Get, ()),
    METHOD(Public, void, Set, (float value)));

// The calls through the interfaces; nothing (0) for null.
inline void BeginUnitEffect(vo::Vo2ZozObject* effect, DorodEngine::Transform_o* at)
{
    if (effect != nullptr)
        vo::CallInterface<void(DorodEngine::Transform_o*)>(effect, IUnitEffect_o::vo_Class(), 0, at);
}
inline void EndUnitEffect(vo::Vo2ZozObject* effect)
{
    if (effect != nullptr)
        vo::CallInterface<void()>(effect, IUnitEffect_o::vo_Class(), 1);
}
inline float GetEffectValue(vo::Vo2ZozObject* value)
{
    return value != nullptr ? vo::CallInterface<float()>(value, IEffectValue_o::vo_Class(), 0) : 0.0f;
}
inline void SetEffectValue(vo::Vo2ZozObject* value, float v)
{
    if (value != nullptr)
        vo::CallInterface<void(float)>(value, IEffectValue_o::vo_Class(), 1, v);
}
} // namespace SpaceShooter
