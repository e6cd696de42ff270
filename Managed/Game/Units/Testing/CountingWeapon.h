// A test's weapon component: it counts its shots; its value is the last shot
// time a ship carries from one weapon to the next. Its type is defined in
// WeaponLevelTests.cpp.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CountingWeapon, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    FIELD(Public, float, value),
    FIELD(Public, int32_t, shots),
    // The last aimed shot's target and number.
    FIELD(Public, DorodEngine::GameObject_o*, lastTarget),
    FIELD(Public, float, lastValue),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float v)),
    DOROD_WEAPON_FIRE_METHODS);
} // namespace SpaceShooter
