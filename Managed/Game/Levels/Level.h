// SpaceShooter.Level: the root of a level prefab. The level controller
// instantiates it, calls Initialise (scenery, warm-up copies, music, the
// waves instantiated inactive under it and prepared), keeps it inactive
// until the stage entrance has finished, then activates it and starts its
// first wave. The waves run one after another: a chosen wave shows 0.5 s
// later, the next is chosen 0.5 s after one finishes; the last raises
// waveCleared, then levelCleared, and arms no timer.
//
// - Start loads the level's bank and the waves' banks (counted by the audio
//   manager, so a second load is harmless); OnDestroy (Release) unloads
//   them, forgets the current wave's callback and despawns it.
// - A wave prefab without a WaveSequence gives an empty entry (logged as an
//   error naming the level and the wave); the level stalls there.
//
// SpaceShooter.ScenerySwitcher: the scene's background variants: main on
// start, Select(index) one variant (an index outside leaves all off), three
// extras switched on their own, and a flag message broadcast to the active
// ones.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/WaveSequence.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct Level_o;
VO_MANAGED_DELEGATE(LevelEventHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(Level_o*));

using LevelPrefabArray = vo::Array<DorodEngine::GameObject_o*>;
using LevelWaveList = vo::List<WaveSequence_o*>;

VO_MANAGED_CLASS(Level, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, soundBank),
    FIELD(Public, int32_t, musicKind),
    FIELD(Public, int32_t, sceneryIndex),
    FIELD(Public, LevelPrefabArray*, warmUpPrefabs),
    FIELD(Public, LevelPrefabArray*, wavePrefabs),
    FIELD(Public | NonSerialized, WaveSequence_o*, currentWave),
    FIELD(Public | NonSerialized, int32_t, nextWaveIndex),
    FIELD(Public | NonSerialized, LevelEventHandler_o*, waveStarted),
    FIELD(Public | NonSerialized, LevelEventHandler_o*, waveCleared),
    FIELD(Public | NonSerialized, LevelEventHandler_o*, levelCleared),
    FIELD(Public | NonSerialized, float, showTimer),
    FIELD(Public | NonSerialized, float, nextWaveTimer),
    FIELD(Public | NonSerialized, LevelWaveList*, waves),
    FIELD(Public | NonSerialized, WaveBankList*, loadedBanks, WaveBankList::New()),
    METHOD(Public | SpecialName, WaveSequence_o*, get_CurrentWave, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, LoadBanks, ()),
    METHOD(Public, void, LoadWaveBanks, ()),
    METHOD(Public, void, CollectWaveBanks, (WaveBankList * list)),
    METHOD(Public, void, Release, ()),
    METHOD(Public, void, UnloadBanks, ()),
    METHOD(Public, void, Initialise, ()),
    METHOD(Public, void, BuildWaves, ()),
    METHOD(Public, WaveSequence_o*, CreateWave, (int32_t i)),
    METHOD(Public, WaveSequence_o*, InstantiateWave, (DorodEngine::GameObject_o * prefab)),
    METHOD(Public, void, InsertWave, (int32_t index, DorodEngine::GameObject_o* prefab)),
    METHOD(Public, WaveSequence_o*, GetWave, (int32_t i)),
    METHOD(Public, void, StartNextWave, ()),
    METHOD(Public, void, Restart, ()),
    METHOD(Public, void, DespawnCurrentWave, ()),
    METHOD(Public, void, OnWaveFinished, (WaveSequence_o * wave)),
    // The index of the wave being built, for the error of a prefab without
    // a wave (-1 outside BuildWaves and InsertWave).
    FIELD(Private | NonSerialized, int32_t, buildingIndex, -1),
    // The bonus the progress tracker grants a stage as it begins (0 for
    // none), with the object it names; the stage's own use of it is to come.
    FIELD(Public | NonSerialized, int32_t, bonus),
    FIELD(Public | NonSerialized, DorodEngine::Object_o*, bonusTarget),
    METHOD(Public, void, GiveBonus, (int32_t amount, DorodEngine::Object_o* target)),
    CPP(void RaiseEvent(LevelEventHandler_o* handler);));

using SceneryArray = vo::Array<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(ScenerySwitcher, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, main),
    FIELD(Public, SceneryArray*, variants),
    FIELD(Public, DorodEngine::GameObject_o*, extra1),
    FIELD(Public, DorodEngine::GameObject_o*, extra2),
    FIELD(Public, DorodEngine::GameObject_o*, extra3),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, ShowMain, ()),
    METHOD(Public, void, Select, (int32_t index)),
    METHOD(Public, void, BroadcastFlag, (bool value)),
    METHOD(Public, void, SetExtraActive1, (bool value)),
    METHOD(Public, void, SetExtraActive2, (bool value)),
    METHOD(Public, void, SetExtraActive3, (bool value)));
} // namespace SpaceShooter
