// SpaceShooter.WaveSequence: a wave of a level, a pooled object holding an
// ordered list of entries, each a prefab whose root carries a UiPopup member
// (an enemy group, a sound cue, a scripted event).
//
// - Build (once): a slot per entry; every live entry prefab instantiated as
//   an inactive child, its member set up (index, the entry) and listened to;
//   members neither the entry nor the member marks optional are required.
// - Begin: running, releases counted from now, then Advance. Advance (also
//   every tenth frame and after unblocking) releases the built members in
//   order once each entry's delay since the previous release has passed:
//   the object activated, then Activate. A required barrier entry blocks
//   further releases until every released member has closed; optional
//   members still running at that point are told to Finish.
// - Once no required member remains, every released member is told to
//   Finish (once). When every built member has closed the sequence is done,
//   and once the live-entity count is 0 it raises onCompleted (then clears
//   it) and goes back to the object pool. Enabling a sequence that has come
//   back from the pool builds and begins it again.
// - Every sixth frame while running the elapsed time is shown on the debug
//   overlay ("Wave time" as "m:ss").
// - A sequence begun with no member is done at once.
// - Plain prefabs (no member) are the earlier form of an entry: their
//   copies are activated when the sequence is first enabled, those carrying
//   a GameEntity spawned and counted, and such a sequence completes once it
//   is done and each counted entity has died or left (its object inactive
//   or destroyed), raising onCompleted and staying where it is (its level
//   gives it back).
// - CollectUnitKinds(list): the names of the unit prefabs the built
//   formation members would spawn, without duplicates; CollectSoundBanks
//   appends soundBanks.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/UiPopup.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct WaveSequence_o;
VO_MANAGED_DELEGATE(WaveFinished, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(WaveSequence_o*));

// A slot of a wave sequence: state 0 empty, 1 built and waiting, 2 released,
// 3 closed; the member built for it.
VO_MANAGED_CLASS(WaveSlot, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, state),
    FIELD(Public, UiPopup_o*, member));

using WaveEntryArray = vo::Array<WaveEntry_v>;
using WaveSlotArray = vo::Array<WaveSlot_o*>;
using WaveTotals = vo::Array<int32_t>;
using WaveBankArray = vo::Array<vo::Vo2ZozString*>;
using WaveBankList = vo::List<vo::Vo2ZozString*>;
using WaveEntityList = vo::List<GameEntity_o*>;
using WaveCopyList = vo::List<DorodEngine::GameObject_o*>;
using WaveKindList = vo::List<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(WaveSequence, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, WaveTotals*, previewTotals, WaveTotals::New(4)),
    FIELD(Public, int32_t, editorStartIndex),
    FIELD(Public, WaveEntryArray*, entries),
    FIELD(Public | NonSerialized, WaveSlotArray*, slots),
    FIELD(Public | NonSerialized, WaveFinished_o*, onCompleted),
    FIELD(Public | NonSerialized, int32_t, requiredPending),
    FIELD(Public | NonSerialized, int32_t, memberCount),
    FIELD(Public | NonSerialized, int32_t, releasedCount),
    FIELD(Public | NonSerialized, int32_t, requiredReleased),
    FIELD(Public | NonSerialized, bool, finishing),
    FIELD(Public | NonSerialized, bool, done),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, float, lastReleaseTime),
    FIELD(Public | NonSerialized, int32_t, blockIndex, -1),
    FIELD(Public | NonSerialized, bool, running),
    FIELD(Public | NonSerialized, bool, built),
    FIELD(Public | NonSerialized, int32_t, cursor),
    // The earlier form's: the sound banks its enemies need, the copies of
    // plain entries with their entities and whether they were let out, and
    // a life ended in the pool.
    FIELD(Public, WaveBankArray*, soundBanks),
    FIELD(Public | NonSerialized, WaveCopyList*, plainCopies),
    FIELD(Public | NonSerialized, WaveEntityList*, counted),
    FIELD(Public | NonSerialized, bool, entitiesReleased),
    FIELD(Public | NonSerialized, bool, lifeEnded),
    // The one delegate of OnMemberClosed that every member is given.
    FIELD(Private | NonSerialized, UiPopupClosed_o*, closedHandler),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Build, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Public, void, Advance, ()),
    METHOD(Public, void, FinishAll, ()),
    METHOD(Public, void, OnMemberClosed, (UiPopup_o * member)),
    METHOD(Public, void, CollectUnitKinds, (WaveKindList * list)),
    METHOD(Public, void, CollectSoundBanks, (WaveBankList * list)),
    METHOD(Public | SpecialName, int32_t, get_CountedEnemies, ()),
    METHOD(Public | SpecialName, int32_t, get_RemainingEnemies, ()),
    CPP(void ResetForNewLife(); void Complete(); UiPopupClosed_o* ClosedHandler();));
} // namespace SpaceShooter
