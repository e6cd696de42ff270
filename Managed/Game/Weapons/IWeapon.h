// SpaceShooter.IWeapon: what every gun of the game is fired through. A
// caller calls Fire every frame while it wants the gun to fire; the gun
// decides whether a shot is due and answers true when this call made one.
// Slots: the last shot's game time (read, write), Fire(owner), then
// Fire(owner, target) at a game object (none: without aim) and
// Fire(owner, target, value) with a free number the gun may use.
//
//     vo::CallInterface<bool(DorodEngine::GameObject_o*)>(weapon, IWeapon_o::vo_Class(), 2, owner);
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IWeapon, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner)),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, DorodEngine::GameObject_o* target)),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, DorodEngine::GameObject_o* target, float value)));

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
        weapon, IWeapon_o::vo_Class(), 3, owner, target);
}

inline bool FireWeaponAt(vo::Vo2ZozObject* weapon, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
                         float value)
{
    if (weapon == nullptr)
        return false;
    return vo::CallInterface<bool(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, float)>(
        weapon, IWeapon_o::vo_Class(), 4, owner, target, value);
}
} // namespace SpaceShooter
