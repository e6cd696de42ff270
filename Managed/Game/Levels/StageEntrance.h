// SpaceShooter.StageEntrance: flies the player units in and out of the
// tube between levels. A least form until the tunnel transition: each play
// holds the registry's first two units and runs 2 s of scaled time through
// the eight transition phases (0.25 s each, broadcast through the event hub:
// the first call of a phase with (true, 0), then (false, progress), the
// last phase ending with progress 1), moving the units' depth from
// 16.964602 to 0 for an entrance and from 0 back to 16.964602 for the exit.
// It is busy meanwhile; moveStarted is raised when a play begins and
// moveFinished when it ends (busy cleared first). The first entrance also
// switches the scenery switcher's first extra on.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(StageEntrance, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, busy),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, moveStarted),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, moveFinished),
    FIELD(Public | NonSerialized, GameUnitArray*, held, GameUnitArray::New(2)),
    FIELD(Public | NonSerialized, bool, exiting),
    FIELD(Public | NonSerialized, float, playStart),
    FIELD(Public | NonSerialized, int32_t, phase, -1),
    // Plays counted by kind (first entrance, entrance, exit), for the log.
    FIELD(Public | NonSerialized, int32_t, plays),
    METHOD(Public, void, PlayFirstEntrance, ()),
    METHOD(Public, void, PlayEntrance, ()),
    METHOD(Public, void, PlayExit, ()),
    METHOD(Private, void, Update, ()),
    CPP(void Play(bool exit); void Broadcast(int32_t index, bool first, float progress); void PlaceUnits(float t);));
} // namespace SpaceShooter
