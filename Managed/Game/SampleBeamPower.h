// SpaceShooter.SampleBeamPower: the sample ships' special weapon. A ship
// fires its special every frame while its front power slot runs; this weapon
// then holds the bending beam on the ship (beam, a child that starts
// inactive: attached to the firing object on the first frame, so it trails
// and bends behind the ship as it runs along the rim) and passes every call
// on to the ships' boomerang thrower (boomerangs), whose answer it gives.
// A frame without a call lets the beam go at the next frame; disabling the
// weapon lets it go at once. Without a beam only the boomerangs fly;
// without either nothing fires.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/BendingBeam.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Managed/Game/Weapons/ReturningShot.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleBeamPower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    FIELD(Public, BendingBeam_o*, beam),
    FIELD(Public, ReturningShotThrower_o*, boomerangs),
    FIELD(Public | NonSerialized, float, lastShotTime, -999.0f),
    FIELD(Public | NonSerialized, int32_t, lastFireFrame, -1),
    FIELD(Public | NonSerialized, bool, beamOn),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    DOROD_WEAPON_FIRE_METHODS,
    METHOD(Public, bool, FireFrom, (DorodEngine::GameObject_o * owner)),
    METHOD(Public, void, ReleaseBeam, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()));
} // namespace SpaceShooter
