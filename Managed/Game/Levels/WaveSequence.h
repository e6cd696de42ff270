// SpaceShooter.WaveSequence: a wave of a level, at the root of a wave
// prefab. A least form until the sequence's own entries and releases: its
// spawn entries (prefabs), the sound banks its enemies need, and the
// finished callback (multicast, with the wave).
//
// - Prepare: once; every live entry prefab instantiated under the wave and
//   made inactive; the copies carrying a GameEntity are counted.
// - Enabling the prepared wave (the level shows it) activates its copies
//   and spawns their entities; from then on, once every counted entity has
//   died or left (its object inactive or destroyed), the finished callback
//   is raised, once.
// - CollectSoundBanks(list): appends soundBanks (nothing is instantiated).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct WaveSequence_o;
VO_MANAGED_DELEGATE(WaveFinished, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(WaveSequence_o*));

using WaveEntryArray = vo::Array<DorodEngine::GameObject_o*>;
using WaveBankArray = vo::Array<vo::Vo2ZozString*>;
using WaveBankList = vo::List<vo::Vo2ZozString*>;
using WaveMemberList = vo::List<DorodEngine::GameObject_o*>;
using WaveEntityList = vo::List<GameEntity_o*>;

VO_MANAGED_CLASS(WaveSequence, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, WaveEntryArray*, entries),
    FIELD(Public, WaveBankArray*, soundBanks),
    FIELD(Public | NonSerialized, WaveFinished_o*, finished),
    FIELD(Public | NonSerialized, WaveMemberList*, members),
    FIELD(Public | NonSerialized, WaveEntityList*, counted),
    FIELD(Public | NonSerialized, bool, prepared),
    FIELD(Public | NonSerialized, bool, running),
    FIELD(Public | NonSerialized, bool, done),
    METHOD(Public, void, Prepare, ()),
    METHOD(Public, void, CollectSoundBanks, (WaveBankList * list)),
    METHOD(Public | SpecialName, int32_t, get_CountedEnemies, ()),
    METHOD(Public | SpecialName, int32_t, get_RemainingEnemies, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
