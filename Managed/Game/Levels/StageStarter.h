// SpaceShooter.StageStarter: sets a run up in a play scene: the registry's
// player-slot count from the two ship fields (those not -1), the units
// created from the scene's ship list with their inputs (shared input binds
// slot 0 only), the registry's mode, the units let in, the run start
// broadcast, the scores reset, the music; every sixth frame two debug
// values; on destroy the time factors put back to 1 and the units
// despawned. A ship field past the ship list is skipped with an error
// naming it.
//
// SpaceShooter.SoloOnlyObject: hides its object on start when two player
// slots take part.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/JoystickDetector.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(StageStarter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, musicKind),
    FIELD(Public, int32_t, mode),
    FIELD(Public, int32_t, firstShip),
    FIELD(Public, int32_t, secondShip, -1),
    FIELD(Public, int32_t, unitLevel, 1),
    FIELD(Public, bool, sharedInput),
    FIELD(Public, bool, directorFlagA),
    FIELD(Public, bool, directorFlagB),
    FIELD(Private | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Private | NonSerialized, RootPrefabs_o*, sceneRefs),
    FIELD(Private | NonSerialized, JoystickDetector_o*, inputBinder),
    FIELD(Private | NonSerialized, float, startTime),
    // The scene ReloadScene loads, and the debug button that asks for it.
    FIELD(Public, vo::Vo2ZozString*, reloadScene),
    FIELD(Public, vo::Vo2ZozString*, reloadButton),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, Prepare, ()),
    METHOD(Public, void, BeginRun, ()),
    METHOD(Public, void, ReportDebugValues, ()),
    METHOD(Public, void, RestoreTime, ()),
    METHOD(Public, void, CheckReloadInput, ()),
    STATIC_METHOD(Public, void, ReloadScene, (vo::Vo2ZozString * scene)),
    METHOD(Public, void, SetupPlayer, (int32_t slot, int32_t shipIndex, int32_t level, bool shared)));

VO_MANAGED_CLASS(SoloOnlyObject, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, Start, ()));
} // namespace SpaceShooter
