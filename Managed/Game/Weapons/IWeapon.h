// SpaceShooter.IWeapon: what every gun of the game is fired through. A
// caller calls Fire every frame while it wants the gun to fire; the gun
// decides whether a shot is due and answers true when this call made one.
// Slots: the last shot's game time (read, write), then Fire(owner).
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
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner)));

// Fire(owner) on a component implementing IWeapon; false for null.
inline bool FireWeapon(vo::Vo2ZozObject* weapon, DorodEngine::GameObject_o* owner)
{
    if (weapon == nullptr)
        return false;
    return vo::CallInterface<bool(DorodEngine::GameObject_o*)>(weapon, IWeapon_o::vo_Class(), 2, owner);
}
} // namespace SpaceShooter
