// SpaceShooter.TriBurstTurret: a turret that every 1.6 s fires a burst of
// three volleys (0.2 s apart) along three arms 120 degrees apart, the arms
// turned 60 degrees before each burst (the first burst at 330, 450, 570).
// The spread level, captured when a burst starts, is the whole tens of
// seconds the turret has lived: one shot an arm below 10 s, two (at -5 and
// +5) up to 20 s, three (at 0, -10, +10) after. Progress is its age over
// duration clamped to [0, 1], or 1 for a duration of 0 or less; at 1 the
// done flag is set.
#pragma once

#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(TriBurstTurret, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, duration),
    FIELD(Public, WeaponComponent_o*, weapon),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, GameTimer_o*, burstTimer, vo::New<GameTimer_o>()),
    FIELD(Public | NonSerialized, float, baseAngle),
    FIELD(Public | NonSerialized, int32_t, spreadLevel),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, float, Progress, ()),
    METHOD(Public, void, FireAtAngle, (float angle)),
    METHOD(Public, void, OnBurstTick, (int32_t tick)));
} // namespace SpaceShooter
