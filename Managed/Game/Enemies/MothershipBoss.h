// SpaceShooter.MothershipBoss: the largest boss. It spirals in from deep in
// the tube (the intro, 6 s, invulnerable), then fights in four phases chosen
// by its hit points (66.66, 33.33 and 16.66 percent, one step a frame), each
// cycling through attack patterns timed from the pattern's start. Its weapon
// rig steers the body and fires the three mounts; launched drones join its
// squad, and a scan every 0.5 s gives free drones to one unit in turn (at
// most maxDronesPerUnit a unit). The eyes follow the target.
//
// Patterns (t from the pattern's start; Hold = rig's HoldOpposite, Chase =
// its ChaseOrbit):
//   1A  Hold(2, 2.7) to 2 s, Chase(-0.9) to 5, Chase(0) to 8, Chase(1) to
//       12, then 1B.
//   1B  drones; Hold(3, 2.7) to 1 s, then drones off and 1C.
//   1C  world volley 0.5/0.6/45; Hold(1, 2.7); at 5 s volley off, 1A.
//   2A  world volley 0.5/0.3/45; Hold(2, 2.7); volley off from 5 s; 2B at 6.
//   2B  aimed shots; Chase(-0.9); at 7 s aimed off, 2C.
//   2C  Chase(0) to 2 s, Chase(1) to 5, then 2D.
//   2D  alternate shots 0/0.8; Hold(2, 2.7); at 4 s off, 2A.
//   3A  Chase(-0.9); 3A again at 6 s (phase 3 keeps its drones).
//   4A  world volley 1/0.6/45; Chase(-0.9); at 3 s volley off, 4B.
//   4B  alternate shots 2/1; Hold(2, 2.16); at 6 s off, 4A.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Enemies/DroneSquad.h"
#include "Managed/Game/Enemies/EscortDrone.h"
#include "Managed/Game/Enemies/MothershipWeaponRig.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(MothershipBoss, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, mountA),
    FIELD(Public, DorodEngine::GameObject_o*, mountB),
    FIELD(Public, DorodEngine::GameObject_o*, mountC),
    FIELD(Public, DorodEngine::GameObject_o*, dronePrefab),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, UnitRegistry_o*, units),
    FIELD(Public | NonSerialized, StateMachine_v, attackStates),
    FIELD(Public | NonSerialized, StateMachine_v, auxStates),
    // The body's collider (the first 2D collider in the children).
    FIELD(Public | NonSerialized, DorodEngine::Behaviour_o*, bodyCollider),
    FIELD(Public, vo::Vo2ZozString*, ambientSound),
    FIELD(Public, vo::Vo2ZozString*, attackSound),
    FIELD(Public, vo::Vo2ZozString*, phaseSound),
    FIELD(Public, vo::Vo2ZozString*, deathSound),
    FIELD(Public | NonSerialized, MothershipWeaponRig_o*, rig, vo::New<MothershipWeaponRig_o>()),
    FIELD(Public | NonSerialized, DroneSquad_o*, drones, vo::New<DroneSquad_o>()),
    FIELD(Public, DorodEngine::Transform_o*, leftEye),
    FIELD(Public, DorodEngine::Transform_o*, rightEye),
    FIELD(Public | NonSerialized, float, lastAmbientTime),
    FIELD(Public | NonSerialized, float, targetTime),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, int32_t, phase),
    FIELD(Public | NonSerialized, int32_t, value),
    FIELD(Public | NonSerialized, float, lastScanTime),
    FIELD(Public | NonSerialized, int32_t, scanIndex),
    FIELD(Public, int32_t, maxDronesPerUnit, 3),
    FIELD(Public | NonSerialized, float, patternStart),
    // The name of the running pattern ("Intro", "1A" ... "4B"), for the log
    // and the tests.
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, patternName),
    METHOD(Public | SpecialName, int32_t, get_Value, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Public, void, OnDeath, (IEntityLink_o * killer)),
    METHOD(Public, void, AddDrone, (EscortDrone_o * drone)),
    METHOD(Public, bool, CanLaunchDrone, ()),
    METHOD(Public, void, CheckPhase, ()),
    METHOD(Public, void, CheckTarget, ()),
    METHOD(Public, void, ChooseTarget, ()),
    METHOD(Public, void, ScanDrones, ()),
    METHOD(Public, void, StartPhase, (int32_t number)),
    METHOD(Private, void, AimEye, (DorodEngine::Transform_o * eye, bool left, DorodEngine::Vector3_v point)),
    METHOD(Private, void, RestEye, (DorodEngine::Transform_o * eye)),
    METHOD(Private, void, PlayAmbient, ()),
    METHOD(Private, void, PlayPath, (vo::Vo2ZozString * path)),
    METHOD(Private, void, EnterIntro, ()),
    METHOD(Private, void, UpdateIntro, ()),
    METHOD(Private, void, Enter1A, ()),
    METHOD(Private, void, Update1A, ()),
    METHOD(Private, void, Enter1B, ()),
    METHOD(Private, void, Update1B, ()),
    METHOD(Private, void, Enter1C, ()),
    METHOD(Private, void, Update1C, ()),
    METHOD(Private, void, Enter2A, ()),
    METHOD(Private, void, Update2A, ()),
    METHOD(Private, void, Enter2B, ()),
    METHOD(Private, void, Update2B, ()),
    METHOD(Private, void, Enter2C, ()),
    METHOD(Private, void, Update2C, ()),
    METHOD(Private, void, Enter2D, ()),
    METHOD(Private, void, Update2D, ()),
    METHOD(Private, void, Enter3A, ()),
    METHOD(Private, void, Update3A, ()),
    METHOD(Private, void, Enter4A, ()),
    METHOD(Private, void, Update4A, ()),
    METHOD(Private, void, Enter4B, ()),
    METHOD(Private, void, Update4B, ()));
} // namespace SpaceShooter
