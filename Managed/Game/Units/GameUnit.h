// SpaceShooter.GameUnit: a player's ship on the ring of radius 2.7 about the
// centre: its hit points, its place on the ring (orbit, a
// TubeCoord), its angular speed and player index, steering along the ring
// at up to maxAngularSpeed degrees a second, and its weapon (an IWeapon on
// weaponObject) fired every frame while firing is held.
//
// - Awake: orbit = (startAngle, 2.7, 0), placed with rotation; the angle
//   history (40 samples over 2 s).
// - Update (nothing while the time scale is 0): angular speed = steering x
//   maxAngularSpeed, the angle moves by it over FrameTime::SmoothDeltaTime,
//   the ship is placed with rotation, the angle recorded, and, while firing
//   with hit points above 0, the weapon is fired with the ship as owner.
// - SetInput(pressed, axis): firing = pressed, steering = axis in [-1, 1].
//   With playerInput set, each frame first reads the player: steering from
//   the x of an AxisPairControl over the axes named from axisPrefix, firing
//   held from a press of fireKey (a key code) until its release.
// - A ship (below) reads its slot's device instead (inputRouter, the
//   director's JoystickDetector, found on start; the IPlayerControl of deviceIndex,
//   which the registry sets to the slot): with the registry's autoPlay and
//   the steering not active it fires and turns at full speed; else nothing
//   without a device, or while the steering is not active and pressed equals
//   firing; else SetInput(pressed, axis). ReadRecoveryInput, while downed:
//   working the stick from side to side (pressed) builds the boost by 0.8 x
//   the axis change, letting go clears it; the model tilts with the axis
//   while pressed; then the boost fades by 4 a second within [0, 4].
// - AngleAt(t) = NormalizeAngle(angle + angular speed x t); DirectionAt(t)
//   the position of the orbit at that angle; TurnRate(s) the degrees turned
//   over the last s seconds from the angle history.
// - GetPartner: the other slot's unit of the current registry; null with
//   fewer than two units.
//
// Orbit motion and contact, dt the smoothed frame time (FrameTime):
// - SetInput shapes the axis (clamped to [-1, 1]): steerInput = sign(axis)
//   x |axis|^1.2.
// - UpdateOrbit: angular speed = maxAngularSpeed x clamp(steerInput +
//   bumpSteer, -1, 1); bumpSteer decays toward 0 by 4 x dt; the angle moves
//   and is normalised; the ship is placed with rotation.
// - SetBumpSteer(v): bumpSteer = clamp(v, -2, 2). SetBump(duration, offset):
//   the outward offset and its decay per second (offset / duration);
//   UpdateBump lowers it to 0 and keeps the radius at 2.7 + offset.
// - UpdateBob: the engine bob's phase, 5 a second; the model object (when
//   set) dips by 0.02 x sin(frac(phase) x 180 degrees).
// - TrendAngleAt(t): the angle after t seconds at the pace of the last
//   second's travel (its size); TrendPositionAt(t) that angle on the orbit.
// - BumpFrom(collider): against the unit in the collider's parents, the
//   relative speed d in units of maxAngularSpeed; below 1.5 in size it
//   becomes sign(d) x Lerp(1.3, 1.5, |d| / 1.5), sign(0) = +1; then
//   SetBumpSteer(d). OnContactEnter bumps when both units are collidable.
// - OnContactStay(collider): both collidable, the two angles are pushed
//   apart by clamp(11.034741 - |D|, 0.01, 11.034741) / 2 each, D the
//   shortest turn from this unit's angle to the other's (sign(0) = +1); the
//   angles are left unnormalised for the next UpdateOrbit.
//
// Hit points and protection:
// - AddHitPoints(n) clamps to [0, maxHitPoints]; SetOneHitMode(on): 1 hit
//   point and no regeneration (regenDelay -1), else 3 and 10 s; both fill up.
// - TakeDamage(own, attacker, amount): nothing while protected (invulnerable,
//   shielded or blinking) or without hit points. A lethal hit records the
//   name of the attacker's owner (through its IEntityLink; "Unknown" when a
//   link is missing) and logs it; a survived one shakes the camera (0.1),
//   bumps the ship outward (0.81 over 0.5 s) and blinks it for 0.6 s. Either
//   way the regeneration is due regenDelay seconds on (unless -1).
// - UpdateRegeneration refills once the due game time is reached.
// - SetShield(t), SetBlink(t): on while t is not 0; UpdateTimers runs the
//   special gauges and counts both down on the smoothed frame time, ending
//   each at 0 or below.
//
// Life cycle: BuildStateMachine makes the six ship states (ShipStateIds,
// ShipEventIds) with their transitions and starts in the wait state; each
// frame RunStateMachine runs the machine (nothing at time scale 0). A ship
// is let in by ready, held by suspended. Die hides it far down the tube and
// tells the registry; ReviveWithLife spends a reserve life; ReviveByPartner
// brings it back where it lies, shields the partner too, raises the rescue
// tier to 3 and reports the rescue achievement (identifier 12); Respawn
// fills the hit points and shields for 3 s.
//
// Weapons: weapons holds one IWeapon a level. SetWeaponLevel(n): below 0,
// or with no weapons at all, level -1 and no current weapon; else the level
// min(n, count - 1), the new weapon taking the old one's value (its last shot
// time). UpdateFiring fires the special weapon while the front special gauge
// is active and hit points remain, else the current weapon while firing (a
// unit without weapons fires its weaponObject's weapon, hit points
// remaining). AddSpecialCharge charges the gauges; GrantSpecial and
// TriggerSpecial start the special (without or with a full gauge) while hit
// points remain; the front gauge's start shields the ship for its time + 1 s
// and replays the pickup effect (off, then on).
//
// The ship's set-up, for a unit with ship models (IsShip: modelPrefabs not
// empty; a unit without them stays the arena's plain unit and skips it):
// awake makes a copy of
// each weapon prefab and of the special weapon prefab under the unit, then
// the registry's body, contact object, rescue zone (attached) and host, and
// hides the ship; start puts the model of modelPrefabs at the player index
// (modulo their count) under the unit with its UnitVisual, overlays A and B
// and the pickup effect of the player's slot (slot 1 the second of each
// pair) under the model, the effect inactive; then the ship is placed at its
// start angle, filled up, armed at its weapon level and given its states.
// The body's relay hurts the ship through TakeDamage (dealing 10 to what it
// touches); the contact object's trigger relay (TriggerEvents) bumps and
// pushes the ships. Refresh, after each change of hidden, collidable,
// invulnerable, shield and blink and after each state machine frame: the
// body active while not hidden and on the layer "PlayerProtected" while
// protected, else on "Player"; the contact object active while not hidden
// and collidable; the options blinking while hidden or protected; while
// hidden or protected a new contact generation on the body's relay, so that
// contacts made before deal no more damage.
// The model shows the steering (SetModelSteer: its tilt, while firing is
// pressed), a flash (Flash(t): its overlay and every option's for t s), the
// special (its colour cycle while the front gauge runs) and a flag
// (SetModelFlag). The shield sets overlay A's flag "On", the blink the
// host's flag "Blink"; UpdateHitPointDisplay sets overlay B's flag "On"
// while above 1 hit point and its sprite's opacity to the armour's share f
// (Lerp(0.2, 0.8, f) strictly between none and full), firing its trigger
// "Full" at exactly 1.
// Sounds: start makes the shield loop (the registry's shieldSoundPath) and
// the engine loop (engineSoundPath); the shield plays while on, the engine
// while SetEngineSound has it on; both are released on destroy while the
// game's audio still exists. A survived hit, the refill, the rescue and the
// special's start play the registry's hit, regeneration, rescue and
// power-up sounds. Die tells the death listener, stops the engine, reports
// the death to the social service (units, the level controller's stage, 0,
// 0, the killer's name) and then tells the registry.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/JoystickDetector.h"
#include "Managed/Game/Services/AxisPairControl.h"
#include "Managed/Game/Services/TimedHistory.h"
#include "Managed/Game/Units/AngleHistory.h"
#include "Managed/Game/Services/UnitStateMachine.h"
#include "Managed/Game/Units/OptionSet.h"
#include "Managed/Game/Units/RescueZone.h"
#include "Managed/Game/Units/ChargeGaugeSet.h"
#include "Managed/Game/Units/UnitVisual.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameUnit, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    // A ship is its own owner link: the owner is the unit itself (setting
    // one is ignored), its kind 2, its object the unit's.
    INTERFACES(IEntityLink_o),
    METHOD(Public, void, SetOwner, (vo::Vo2ZozObject * owner)),
    METHOD(Public, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public, int32_t, GetState, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetGameObject, ()),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, int32_t, playerIndex),
    FIELD(Public, int32_t, maxHitPoints, 3),
    FIELD(Public, int32_t, hitPoints, 3),
    FIELD(Public | NonSerialized, TubeCoord_v, orbit),
    FIELD(Public, float, startAngle, 270.0f),
    // Set while the tunnel transition moves the unit; the warp flag marks
    // the departure's last second of warp (SetWarpFlag stores it).
    FIELD(Public | NonSerialized, bool, heldByTransition),
    FIELD(Public | NonSerialized, bool, warpFlag),
    METHOD(Public, void, SetWarpFlag, (bool flag)),
    FIELD(Public | NonSerialized, float, angularSpeed),
    FIELD(Public, float, maxAngularSpeed, 120.0f),
    FIELD(Public | NonSerialized, float, steerInput),
    FIELD(Public | NonSerialized, bool, firing),
    // The weapon's object; its IWeapon component is looked up on awake.
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public | NonSerialized, AngleHistory_o*, angleHistory),
    FIELD(Public, bool, playerInput),
    FIELD(Public, vo::Vo2ZozString*, axisPrefix),
    FIELD(Public, int32_t, fireKey, 32),
    FIELD(Public | NonSerialized, InputControl_o*, control),
    FIELD(Public | NonSerialized, JoystickDetector_o*, inputRouter),
    FIELD(Public | NonSerialized, int32_t, deviceIndex),
    FIELD(Public | NonSerialized, float, lastAxis),
    METHOD(Public, void, ReadRecoveryInput, ()),
    METHOD(Public, void, ReadInput, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_Transform, ()),
    METHOD(Public | SpecialName, bool, get_IsAlive, ()),
    // On the orbit: no further than 2.727 from the origin.
    METHOD(Public | SpecialName, bool, get_IsOnOrbit, ()),
    METHOD(Public, void, SetInput, (bool pressed, float axis)),
    METHOD(Public, void, PlaceOnOrbit, ()),
    METHOD(Public, float, AngleAt, (float t)),
    METHOD(Public, DorodEngine::Vector3_v, DirectionAt, (float t)),
    METHOD(Public, float, TurnRate, (float seconds)),
    METHOD(Public, GameUnit_o*, GetPartner, ()),
    // The timed bonus: StartTimedBonus, for a unit with hit points above 0,
    // starts its 3 s unless it runs (the bonus's effect belongs to the
    // unit's full form); get_TimedBonusActive while it runs.
    FIELD(Public | NonSerialized, float, timedBonusEnd, -1.0f),
    METHOD(Public, void, StartTimedBonus, ()),
    METHOD(Public | SpecialName, bool, get_TimedBonusActive, ()),
    FIELD(Public | NonSerialized, float, bumpSteer),
    FIELD(Public | NonSerialized, float, bumpOffset),
    FIELD(Public | NonSerialized, float, bumpDecay),
    FIELD(Public | NonSerialized, float, bobPhase),
    FIELD(Public | NonSerialized, bool, collidable, true),
    // The ship model's object, dipped by the engine bob; none by default.
    FIELD(Public, DorodEngine::GameObject_o*, modelObject),
    METHOD(Public, void, UpdateOrbit, ()),
    METHOD(Public, void, SetBumpSteer, (float v)),
    METHOD(Public, void, SetBump, (float duration, float offset)),
    METHOD(Public, void, UpdateBump, ()),
    METHOD(Public, void, UpdateBob, ()),
    METHOD(Public, float, TrendAngleAt, (float t)),
    METHOD(Public, DorodEngine::Vector3_v, TrendPositionAt, (float t)),
    METHOD(Public, void, OnContactEnter, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, void, OnContactStay, (DorodEngine::Collider2D_o * other)),
    // The contact object's trigger relay calls these with its own object.
    METHOD(Public, void, OnContactEnter, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    METHOD(Public, void, OnContactStay, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    METHOD(Public, void, OnContactExit, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    METHOD(Public, void, BumpFrom, (DorodEngine::Collider2D_o * other)),
    FIELD(Public, int32_t, regenDelay, 10),
    FIELD(Public | NonSerialized, float, regenDueTime),
    FIELD(Public | NonSerialized, float, shieldTime),
    FIELD(Public | NonSerialized, bool, shielded),
    FIELD(Public | NonSerialized, float, blinkTime),
    FIELD(Public | NonSerialized, bool, blinking),
    FIELD(Public | NonSerialized, bool, invulnerable),
    FIELD(Public | NonSerialized, bool, hidden),
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, killerName),
    FIELD(Public | NonSerialized, PowerSlotList_o*, specialGauge),
    FIELD(Public | NonSerialized, RescueZone_o*, rescueZone, vo::New<RescueZone_o>()),
    METHOD(Public | SpecialName, bool, get_HasHitPoints, ()),
    METHOD(Public | SpecialName, bool, get_IsDead, ()),
    METHOD(Public | SpecialName, bool, get_IsProtected, ()),
    METHOD(Public, void, SetOneHitMode, (bool on)),
    METHOD(Public, void, AddHitPoints, (int32_t n)),
    METHOD(Public, void, RestoreHitPoints, ()),
    METHOD(Public, void, TakeDamage, (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* attacker, int32_t amount)),
    METHOD(Public, void, RestartRegeneration, ()),
    METHOD(Public, void, UpdateRegeneration, ()),
    METHOD(Public, void, SetShield, (float seconds)),
    METHOD(Public, void, SetBlink, (float seconds)),
    METHOD(Public, void, SetInvulnerable, (bool on)),
    METHOD(Public, void, UpdateTimers, ()),
    FIELD(Public | NonSerialized, bool, ready),
    FIELD(Public | NonSerialized, bool, suspended),
    FIELD(Public | NonSerialized, bool, dropped),
    FIELD(Public | NonSerialized, int32_t, weaponLevel),
    // The run's counter value the registry hands to every unit.
    FIELD(Public | NonSerialized, int32_t, counterValue),
    FIELD(Public | NonSerialized, float, boost),
    FIELD(Public | NonSerialized, OptionSet_o*, options, vo::New<OptionSet_o>(4)),
    FIELD(Public | NonSerialized, UnitStateMachine_o*, machine),
    FIELD(Public | NonSerialized, vo::Array<vo::Vo2ZozObject*>*, weapons),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, currentWeapon),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, specialWeapon),
    METHOD(Public, void, SetWeaponLevel, (int32_t n)),
    METHOD(Public, void, RaiseWeaponLevel, (int32_t delta)),
    METHOD(Public, void, SetWeaponLevelBelow, (int32_t n)),
    METHOD(Public | SpecialName, bool, get_IsTopWeaponLevel, ()),
    // The per-player effect replayed when the special starts; none by default.
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, pickupEffect),
    METHOD(Public, void, AddSpecialCharge, (int32_t n)),
    METHOD(Public, void, GrantSpecial, ()),
    METHOD(Public, void, TriggerSpecial, ()),
    METHOD(Public, void, OnSpecialChanged, (PowerSlot_o * gauge)),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, modelPrefabs),
    FIELD(Public | NonSerialized, UnitVisual_o*, shipModel),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, weaponPrefabs),
    FIELD(Public, DorodEngine::GameObject_o*, specialWeaponPrefab),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, body),
    FIELD(Public | NonSerialized, CollisionRelay_o*, bodyRelay),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, contactObject),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, host),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, overlayA),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, overlayAAnimator),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, overlayB),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, overlayBAnimator),
    FIELD(Public | NonSerialized, DorodEngine::SpriteRenderer_o*, overlayBSprite),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, hostAnimator),
    FIELD(Public | NonSerialized, int32_t, normalLayer, -1),
    FIELD(Public | NonSerialized, int32_t, protectedLayer, -1),
    STATIC_FIELD(Public, vo::Vo2ZozString*, normalLayerName, VO_LITERAL("Player")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, protectedLayerName, VO_LITERAL("PlayerProtected")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, onFlag, VO_LITERAL("On")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, blinkFlag, VO_LITERAL("Blink")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, fullTrigger, VO_LITERAL("Full")),
    METHOD(Private, void, Start, ()),
    METHOD(Public | SpecialName, bool, get_IsShip, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public | SpecialName, int32_t, get_NormalLayer, ()),
    METHOD(Public | SpecialName, int32_t, get_ProtectedLayer, ()),
    METHOD(Public | SpecialName, DorodEngine::Animator_o*, get_HostAnimator, ()),
    METHOD(Public | SpecialName, bool, get_IsActiveOnLayer, ()),
    METHOD(Public, void, Flash, (float seconds)),
    METHOD(Public, void, SetModelFlag, (bool on)),
    METHOD(Public, void, SetModelSteer, (float v)),
    METHOD(Public, void, UpdateHitPointDisplay, ()),
    // Told the ship's object ("OnUnitDown") when the ship dies; optional.
    FIELD(Public, DorodEngine::GameObject_o*, deathListener),
    FIELD(Public, vo::Vo2ZozString*, engineSoundPath),
    FIELD(Public | NonSerialized, GameSound_o*, engineSound),
    FIELD(Public | NonSerialized, GameSound_o*, shieldSound),
    FIELD(Public | NonSerialized, bool, engineSoundOn),
    STATIC_FIELD(Public, vo::Vo2ZozString*, deathMessage, VO_LITERAL("OnUnitDown")),
    METHOD(Public, void, SetEngineSound, (bool on)),
    METHOD(Public, void, NotifyDeathListener, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, BuildStateMachine, ()),
    METHOD(Public, void, RunStateMachine, ()),
    METHOD(Public, void, UpdateFiring, ()),
    METHOD(Public, void, PerformTransition, (int32_t eventId)),
    METHOD(Public, void, SetHidden, (bool on)),
    METHOD(Public, void, SetCollidable, (bool on)),
    METHOD(Public, void, SetFiring, (bool on)),
    METHOD(Public, void, ResetBoost, ()),
    METHOD(Public, void, DropPowerUps, ()),
    METHOD(Public, void, Die, ()),
    METHOD(Public, void, Hide, ()),
    METHOD(Public, void, ResetPosition, ()),
    METHOD(Public, void, Respawn, ()),
    METHOD(Public, void, ReviveWithLife, ()),
    METHOD(Public, void, ReviveByPartner, ()),
    // The name of the owner behind an attacker, or the default.
    CPP(static vo::Vo2ZozString* KillerNameOf(DorodEngine::GameObject_o* attacker);),
    // The contact handlers' work once the other unit is found.
    CPP(static GameUnit_o* UnitOfCollider(DorodEngine::Collider2D_o* collider);
        void BumpFromUnit(GameUnit_o* unit); void ContactEnterUnit(GameUnit_o* unit);
        void PushApart(GameUnit_o* unit);
        // A copy of the prefab under this unit (or under parent) at the
        // unit's position; rotated like the unit or not at all.
        DorodEngine::GameObject_o* CloneChild(DorodEngine::GameObject_o* prefab, DorodEngine::Transform_o* parent,
                                              bool rotated);
        void SetUpParts(); void SetUpModel(); void ReadDeviceInput();));
} // namespace SpaceShooter
