// SpaceShooter.SampleMissileVolley: the sample's stand-in for what asks a
// missile launcher for its missiles: every interval seconds of game time
// after its start, until it has asked count times, it raises the spawn
// request of the SpawnTrigger on its object at the registry's first live
// unit (a kind-1 request), or at a random point when no unit lives (kind
// 0), with itself as the source. Without a trigger it does nothing. Each
// answered request is logged ("Missile Launcher: missile 1 at Ship 1").
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SpawnTrigger.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleMissileVolley, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, interval, 1.0f),
    FIELD(Public, int32_t, count, 1),
    FIELD(Public | NonSerialized, SpawnTrigger_o*, trigger),
    FIELD(Public | NonSerialized, float, lastRequest),
    FIELD(Public | NonSerialized, int32_t, requested),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, bool, Request, ()));
} // namespace SpaceShooter
