// SpaceShooter.IWeapon: what every gun of the game is fired through. A
// caller calls Fire every frame while it wants the gun to fire; the gun
// decides whether a shot is due and answers true when this call made one.
// Slots: the last shot's game time (read, write), then Fire(owner),
// Fire(owner, value), Fire(owner, target), Fire(owner, target, value),
// Fire(owner, position), Fire(owner, position, value): without aim, at a
// game object (none: without aim), at a point, each with or without a free
// number the gun may use (0 without).
//
//     vo::CallInterface<bool(DorodEngine::GameObject_o*)>(weapon, IWeapon_o::vo_Class(), 2, owner);
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

// The six Fire overloads, for the weapons' own declarations.
#define DOROD_WEAPON_FIRE_METHODS                                                                                  \
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner)),                                               \
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, float value)),                                  \
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, DorodEngine::GameObject_o* target)),            \
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, DorodEngine::GameObject_o* target, float value)), \
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, DorodEngine::Vector3_v position)),              \
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, DorodEngine::Vector3_v position, float value))

namespace SpaceShooter
{
// What a shot aims at: FireMode None, Target, Position.
constexpr int32_t kFireNone = 0;
constexpr int32_t kFireTarget = 1;
constexpr int32_t kFirePosition = 2;

VO_MANAGED_INTERFACE(IWeapon, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    DOROD_WEAPON_FIRE_METHODS);

// Fire(owner) on a component implementing IWeapon; false for null.
inline bool FireWeapon(vo::Vo2ZozObject* weapon, DorodEngine::GameObject_o* owner)
{
    if (weapon == nullptr)
        return false;
    return vo::CallInterface<bool(DorodEngine::GameObject_o*)>(weapon, IWeapon_o::vo_Class(), 2, owner);
}

// Fire(owner, target) and Fire(owner, target, value); false for null.
inline bool FireWeaponAt(vo::Vo2ZozObject* weapon, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target)
{
    if (weapon == nullptr)
        return false;
    return vo::CallInterface<bool(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*)>(
        weapon, IWeapon_o::vo_Class(), 4, owner, target);
}

inline bool FireWeaponAt(vo::Vo2ZozObject* weapon, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
                         float value)
{
    if (weapon == nullptr)
        return false;
    return vo::CallInterface<bool(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, float)>(
        weapon, IWeapon_o::vo_Class(), 5, owner, target, value);
}
} // namespace SpaceShooter
