// SpaceShooter.OptionSatellite: a pooled satellite a ship collects into its
// option set (four formation slots).
//
// - Spawned (enabled), it drifts outward from where it is on its first
//   drifting frame (not from the polar place of its last life) toward
//   radius 5.4 at 0.5 a second, spinning 160 degrees a second, and is given
//   back unclaimed once there. A ship with a free slot within 1 unit
//   (CanTake: alive, hit points left, its set not full) becomes its target:
//   it seeks it from 2 units a second, 10 more each second, at most 50. A
//   contact with such a ship captures it.
// - Attached: it takes the first free slot, its formation offset +-13
//   degrees for slots 0 / 1 and +-23 for 2 / 3, following the owner's
//   orbit at 40, 30 or 20 (ramped in over a second), tilting with the
//   owner's turning, firing its weapon while the owner fires, bobbing its
//   visual. Each attach is logged ("OptionSatellite: collected by Ship
//   1(Clone) into slot 0") and counts one collected option; the attach that takes
//   a ship from 3 to 4 options completes "full escort" and, with more than
//   one unit holding more than 7 options in all, "fleet escort".
// - Hits (contact damage 10 while attached) take its one hit, unless the
//   owner is protected or hidden (not active on its layer); then it is
//   released, telling its release listener.
// - As a shot owner (IEntityLink): its owner's owner while attached, else
//   itself; kind 2, the players' side.
// - Without a parent (checked each late update) it broadcasts
//   kOptionDetachedMessage to its hierarchy. Its body (the collider) is
//   switched off while it blinks.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct GameUnit_o;
struct UnitVisual_o;
struct UnitRegistry_o;
struct CollisionRelay_o;
struct CollisionHandler_o;

VO_MANAGED_CLASS(OptionSatellite, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEntityLink_o),
    FIELD(Public, int32_t, variant),
    FIELD(Public, DorodEngine::GameObject_o*, weaponHolder),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public, DorodEngine::GameObject_o*, releaseListener),
    FIELD(Public, DorodEngine::GameObject_o*, visualPrefab),
    FIELD(Public, float, visualScale, 1.0f),
    FIELD(Public | NonSerialized, UnitVisual_o*, visual),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, GameUnit_o*, owner),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, int32_t, hits),
    FIELD(Public | NonSerialized, float, angleOffset),
    FIELD(Public | NonSerialized, float, followSpeed),
    FIELD(Public | NonSerialized, float, followWeight),
    FIELD(Public | NonSerialized, TubeCoord_v, polar),
    // Set on entering the drift: its first frame takes polar from where the
    // option is (a spawner places it after enabling it).
    FIELD(Public | NonSerialized, bool, polarFromPlace),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, CollisionRelay_o*, relay),
    FIELD(Public | NonSerialized, DorodEngine::Behaviour_o*, bodyBehaviour),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public, vo::Vo2ZozString*, spawnSoundPath),
    FIELD(Public, vo::Vo2ZozString*, attachSoundPath),
    FIELD(Public | NonSerialized, CollisionHandler_o*, contactHandler),
    FIELD(Public | NonSerialized, float, bobPhase),
    FIELD(Public | NonSerialized, float, seekSpeed),
    FIELD(Public | NonSerialized, float, maxSeekSpeed),
    // The relay handler is added once; later spawns only set the amount.
    FIELD(Private | NonSerialized, bool, relayHooked),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, OnRelayContact, (DorodEngine::GameObject_o * a, DorodEngine::GameObject_o* b, int32_t n)),
    METHOD(Public, void, SetBlinking, (bool on)),
    METHOD(Public, void, ShowOverlay, (float seconds)),
    METHOD(Public, void, SetPolar, (float angle, float radius, float depth)),
    METHOD(Public, void, Release, ()),
    METHOD(Public, void, ReleaseSilently, ()),
    STATIC_METHOD(Public, bool, CanTake, (GameUnit_o * unit)),
    METHOD(Public, void, SetOwner, (vo::Vo2ZozObject * link)),
    METHOD(Public, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public, int32_t, GetState, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetGameObject, ()),
    METHOD(Public, void, EnterDrift, ()),
    METHOD(Public, void, UpdateDrift, ()),
    METHOD(Public, void, Capture, (DorodEngine::GameObject_o * a, DorodEngine::GameObject_o* other, int32_t n)),
    METHOD(Public, void, EnterSeek, ()),
    METHOD(Public, void, UpdateSeek, ()),
    METHOD(Public, void, EnterAttached, ()),
    METHOD(Public, void, UpdateAttached, ()),
    METHOD(Public, void, TakeHit, (DorodEngine::GameObject_o * a, DorodEngine::GameObject_o* b, int32_t amount)),
    // The registry's nearest ship within 1 unit that CanTake accepts.
    METHOD(Public, GameUnit_o*, FindTaker, ()),
    METHOD(Public, bool, AcceptsTaker, (GameUnit_o * unit)),
    // What an attach reports: 1 "full escort", 2 "fleet escort", from the
    // owner's options before and after, the registry's units and all their
    // options.
    STATIC_METHOD(Public, int32_t, EscortReports, (int32_t before, int32_t after, int32_t units, int32_t total)));
} // namespace SpaceShooter
