// SpaceShooter.UnitRegistry: the registry of the player's units, held by the
// game director: the values a finished level's results read (the unit
// count, the integer list, three further values), the two unit slots and
// the selections over them, the shared lives and continues, and the game
// over.
//
// - GetAt(i): the unit in slot i; null for i outside the slots or a
//   destroyed unit. SetAt(i, unit) fills a slot (player index i) and counts
//   the filled slots; a slot outside 0..1 logs an error and changes nothing.
// - FindFirst: the first live unit visiting the slots from slot (r mod 2),
//   r drawn in [0, 99). FindNearest(x, y, z, limit): the live unit whose
//   transform is nearest the point and strictly closer than limit
//   hundredths of a unit.
// - The run's results the HUD stores (HudController::StoreResults): the
//   first count in count, the two per-player slots as entries 0 and 1, the
//   counter value in counterValue. ApplyCounterValue(v) stores v and hands
//   it to every unit (GameUnit::counterValue).
// - get_CanContinue: continues used below the continues allowed.
// - OnUnitDied: with units alive or lives left, a camera shake of 0.1;
//   otherwise, once (game-over time 0 or less), the director's defeat time
//   factor 0.1, the unscaled time recorded as the game-over time and the
//   game-over event raised. ResumeTime undoes both.
//
// - ForEach(action): slots 0 then 1, skipping empty and destroyed ones;
//   ForEachRandom(action) from slot (r mod 2), r drawn in [0, 99). The
//   selections visit the slots in ForEachRandom's order.
// - NearestByAngle(angle, width): the live ship on its orbit whose angle is
//   nearest, strictly within half the width.
// - NearestTo(filter, position, limit): the live ship on its orbit passing
//   the filter (when given) nearest to the position, strictly closer than
//   limit x 0.01.
// - autoPlay: the demo switch; a ship whose steering is not active fires
//   and turns at full speed.
// - Force fields under keys counted up from 0 (ResetForceFieldKeys starts
//   again); moving or removing a negative or absent key does nothing;
//   ForceAt(angle) sums the fields' contributions.
// - UseBomb: one bomb of the stock, through the single bomb instance (made
//   under the director's spawn root on first use); while the instance is
//   still active no other bomb goes off.
// - Spawn(slot, prefab): null for a slot other than 0 or 1, two units
//   already, a live unit in the slot, no prefab or no life left; else a copy
//   under the registry in the slot, starting at 270 (slot 0) or 90 (slot
//   1) degrees, one life taken, and, with a marker prefab, the slot's marker
//   at angle 290 or 470 on radius 3.645 (slot 1's turned 180 degrees).
//   ReadyAll lets every unit in. DespawnAll (only with the object pool):
//   every unit back to the pool and its slot cleared, then every child of
//   the registry from the last to the first.
// - Lives: ResetLives sets the starting lives (baseLives + playerCount);
//   LoseLife takes one while any are left, AddLife adds one below maxLives;
//   each change raises livesChanged with the new count (Spawn's life too).
// - Continue (while allowed): one more continue used, continued, the lives
//   reset and every ship two weapon levels up; ResetContinues gives a new
//   run its continues back. GetUnitObject(i): the slot's
//   unit's object, or null. SetMarkerFlag(slot, on): the "On" flag of the
//   slot marker's animator (in its children), when there is one.
//   GetShipSprite(ship, model): the body sprite of that model of that ship
//   of the director's ship list, or null when a link is missing.
// - The run's settings applied to every unit: SetOneHitMode (stored),
//   RaiseWeaponLevels(d), AddSpecialChargeAll(n); AverageWeaponLevel over
//   the units spawned (0 without).
// - The rescue tiers only rise (RaiseRescueTier, RaiseSecondTier) until
//   ClearTiers.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameOverCallback.h"
#include "Managed/Game/Units/ForceField.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using IntList = vo::List<int32_t>;
using GameUnitArray = vo::Array<GameUnit_o*>;
using ForceFieldTable = vo::Dictionary<int32_t, ForceField_v>;

// What the registry does to each of its units; the count of a changed stock.
VO_MANAGED_DELEGATE(UnitAction, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(GameUnit_o*));
VO_MANAGED_DELEGATE(CountChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t));
VO_MANAGED_DELEGATE(UnitFilter, kGameAssembly, "SpaceShooter", vo::kClassPublic, bool(GameUnit_o*));

VO_MANAGED_CLASS(UnitRegistry, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, count),
    FIELD(Public | NonSerialized, IntList*, entries, IntList::New()),
    FIELD(Public | NonSerialized, int32_t, valueA),
    FIELD(Public | NonSerialized, int32_t, valueB),
    FIELD(Public | NonSerialized, int32_t, valueC),
    FIELD(Public | NonSerialized, int32_t, counterValue),
    METHOD(Public, void, ApplyCounterValue, (int32_t value)),
    METHOD(Public, void, StoreResultSlots, (int32_t first, int32_t second)),
    FIELD(Public, int32_t, maxContinues),
    FIELD(Public | NonSerialized, int32_t, continuesUsed),
    FIELD(Public, int32_t, lives),
    FIELD(Public | NonSerialized, GameUnitArray*, units, GameUnitArray::New(2)),
    FIELD(Public | NonSerialized, float, gameOverTime),
    FIELD(Public | NonSerialized, GameOverCallback_o*, onGameOver),
    // The game director's registry, or null.
    // A value published from outside the registry (the scene's spinner speed).
    FIELD(Public | NonSerialized, float, externalValue),
    STATIC_METHOD(Public | SpecialName, UnitRegistry_o*, get_Current, ()),
    METHOD(Public, GameUnit_o*, GetAt, (int32_t index)),
    METHOD(Public, void, SetAt, (int32_t index, GameUnit_o* unit)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public, int32_t, CountAlive, ()),
    METHOD(Public, GameUnit_o*, FindFirst, ()),
    METHOD(Public, GameUnit_o*, FindNearest, (float x, float y, float z, float limit)),
    METHOD(Public | SpecialName, bool, get_CanContinue, ()),
    METHOD(Public, void, OnUnitDied, ()),
    METHOD(Public, void, ResumeTime, ()),
    // The player slots' selection: ResetSlots sets its count to 0 and every
    // slot to -1 (the menu scene's clean-up).
    FIELD(Public | NonSerialized, vo::Array<int32_t>*, slots, vo::Array<int32_t>::New(2)),
    FIELD(Public | NonSerialized, int32_t, selectionCount),
    METHOD(Public, void, ResetSlots, ()),
    // The shared lives' maximum: IsLivesFull at or above it; AddLife adds one
    // below it (the lives display belongs to the registry's full form).
    FIELD(Public, int32_t, maxLives, 5),
    METHOD(Public, bool, IsLivesFull, ()),
    METHOD(Public, void, AddLife, ()),
    // A run's start (UnitRegistryRun.cpp): the lives a run starts with
    // (baseLives + playerCount), the one-hit mode given to
    // every unit, every unit's weapon level raised by d.
    FIELD(Public, int32_t, baseLives),
    FIELD(Public | NonSerialized, bool, oneHitMode),
    FIELD(Public | NonSerialized, CountChanged_o*, livesChanged),
    METHOD(Public | SpecialName, int32_t, get_StartingLives, ()),
    METHOD(Public | SpecialName, int32_t, get_TotalLivesLeft, ()),
    METHOD(Public | SpecialName, bool, get_AnyAlive, ()),
    METHOD(Public, void, ResetLives, ()),
    METHOD(Public, void, ResetContinues, ()),
    METHOD(Public, void, LoseLife, ()),
    METHOD(Public, void, UnreadyAll, ()),
    METHOD(Public, void, SetOneHitMode, (bool on)),
    METHOD(Public, void, RaiseWeaponLevels, (int32_t d)),
    METHOD(Public, void, AddSpecialChargeAll, (int32_t n)),
    METHOD(Public, float, AverageWeaponLevel, ()),
    FIELD(Public | NonSerialized, bool, continued),
    METHOD(Public, void, Continue, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetUnitObject, (int32_t index)),
    METHOD(Public, void, SetMarkerFlag, (int32_t slot, bool on)),
    STATIC_METHOD(Public, DorodEngine::Sprite_o*, GetShipSprite, (int32_t ship, int32_t model)),
    // The players of the run (1 or 2).
    FIELD(Public | NonSerialized, int32_t, playerCount, 1),
    FIELD(Public, DorodEngine::GameObject_o*, markerPrefab),
    // What each ship is made with on its set-up: the damage body, the contact
    // object, the rescue zone, the host; overlays A and B and the pickup
    // effect for slot 0 and slot 1.
    FIELD(Public, DorodEngine::GameObject_o*, bodyPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, contactPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, rescueZonePrefab),
    FIELD(Public, DorodEngine::GameObject_o*, hostPrefab),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, overlayAPrefabs),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, overlayBPrefabs),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, effectPrefabs),
    // The sound events the ships and their states play (empty: none).
    FIELD(Public, vo::Vo2ZozString*, collisionSoundPath),
    FIELD(Public, vo::Vo2ZozString*, downedSoundPath),
    FIELD(Public, vo::Vo2ZozString*, downedLoopPath),
    FIELD(Public, vo::Vo2ZozString*, rescueSoundPath),
    FIELD(Public, vo::Vo2ZozString*, shieldSoundPath),
    FIELD(Public, vo::Vo2ZozString*, powerUpSoundPath),
    FIELD(Public, vo::Vo2ZozString*, hitSoundPath),
    FIELD(Public, vo::Vo2ZozString*, regenSoundPath),
    // GameAudio::PlaySound of the path while the audio exists and the path
    // is not empty.
    STATIC_METHOD(Public, void, PlayUnitSound, (vo::Vo2ZozString * path)),
    FIELD(Public | NonSerialized, vo::Array<DorodEngine::GameObject_o*>*, markers,
          vo::Array<DorodEngine::GameObject_o*>::New(2)),
    METHOD(Public, GameUnit_o*, Spawn, (int32_t slot, DorodEngine::GameObject_o* prefab)),
    METHOD(Public, void, ReadyAll, ()),
    METHOD(Public, void, DespawnAll, ()),
    FIELD(Public | NonSerialized, int32_t, bombs),
    FIELD(Public | NonSerialized, CountChanged_o*, bombsChanged),
    FIELD(Public, DorodEngine::GameObject_o*, bombPrefab),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, bombInstance),
    FIELD(Public | NonSerialized, int32_t, rescueTier),
    FIELD(Public | NonSerialized, int32_t, secondTier),
    FIELD(Public | NonSerialized, ForceFieldTable*, forceFields, ForceFieldTable::New()),
    FIELD(Public | NonSerialized, int32_t, nextForceFieldKey),
    METHOD(Public, void, ForEach, (UnitAction_o * action)),
    METHOD(Public, void, ForEachRandom, (UnitAction_o * action)),
    METHOD(Public, GameUnit_o*, NearestByAngle, (float angle, float width)),
    METHOD(Public, GameUnit_o*, NearestTo, (UnitFilter_o * filter, DorodEngine::Vector3_v position, float limit)),
    FIELD(Public, bool, autoPlay),
    // Set when the run moves on to the next stage once the stage's scene
    // starts (read by the stage advance trigger).
    FIELD(Public | NonSerialized, bool, advanceFlag),
    METHOD(Public, int32_t, AddForceField, (float center, float width, float strength)),
    METHOD(Public, void, MoveForceField, (int32_t key, float center)),
    METHOD(Public, void, RemoveForceField, (int32_t key)),
    METHOD(Public, float, ForceAt, (float angle)),
    METHOD(Public, void, ResetForceFieldKeys, ()),
    METHOD(Public, void, AddBombs, (int32_t n)),
    METHOD(Public, void, UseBomb, ()),
    METHOD(Public, void, RaiseRescueTier, (int32_t v)),
    METHOD(Public, void, RaiseSecondTier, (int32_t v)),
    METHOD(Public, void, ClearTiers, ()),
    // The first slot ForEachRandom visits (one draw).
    CPP(int32_t RandomStartSlot();));
} // namespace SpaceShooter
