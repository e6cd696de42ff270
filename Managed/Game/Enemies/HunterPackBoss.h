// SpaceShooter.HunterPackBoss: a boss carrying a pack of orbit hunters. It
// flies in from depth 42.4 to the centre, shakes the camera on arrival, then
// spins at the centre while it orders its hunters about: gather (appear),
// four waves of turning away, 20 s of hunting, regroup, a burst, and hunting
// again. Its death stops the hunters and takes its body parts (the children
// of partHolders) away one index at a time every 0.4 s, the highest first.
// The hunters dive at Rate: 0.5 while the boss has at least half its hit
// points, 1 below.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Enemies/OrbitHunter.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using PartHolderList = vo::List<DorodEngine::Transform_o*>;
using OrbitHunterArray = vo::Array<OrbitHunter_o*>;

VO_MANAGED_CLASS(HunterPackBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, PartHolderList*, partHolders, PartHolderList::New()),
    FIELD(Public | NonSerialized, TaskCallback_o*, onPartRemoved),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, OrbitHunterArray*, hunters),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Public, DorodEngine::GameObject_o*, companionPrefab),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, companion),
    // The first collider in the children: off during the intro.
    FIELD(Public | NonSerialized, DorodEngine::Behaviour_o*, hitComponent),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, lookPart),
    FIELD(Public, vo::Vo2ZozString*, loopSoundPath2),
    FIELD(Public, vo::Vo2ZozString*, shakeSoundPath),
    FIELD(Public, vo::Vo2ZozString*, defeatSoundPath),
    FIELD(Public | NonSerialized, bool, lookAtTarget),
    FIELD(Public | NonSerialized, float, lastSoundTime),
    FIELD(Public | NonSerialized, float, phaseStart),
    FIELD(Public | NonSerialized, int32_t, stepCount),
    FIELD(Public | NonSerialized, bool, waveDone),
    FIELD(Public | NonSerialized, int32_t, wavesLeft),
    FIELD(Public | NonSerialized, int32_t, partIndex),
    // The phase now, for observers: 0 none, 1 intro, 2 arrival, 3 gather,
    // 4 waves, 5 hunt, 6 regroup, 7 burst, 8 part removal.
    FIELD(Public | NonSerialized, int32_t, phase),
    // The path of lookPart's parent under the boss, and the message the
    // companion gets on arrival.
    STATIC_FIELD(Public, vo::Vo2ZozString*, lookPath, VO_LITERAL("Body/Head/Eyes")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, arrivalMessage, VO_LITERAL("OnBossArrived")),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, OnDefeated, (IEntityLink_o * killer)),
    METHOD(Public, float, Rate, ()),
    METHOD(Public, void, Spin, ()),
    METHOD(Public, void, PlayLoopSound, ()),
    METHOD(Public, bool, AllHuntersReady, ()),
    METHOD(Public, void, SetPartsActive, (bool on)),
    METHOD(Public, void, SetHuntersEnabled, (bool on)),
    METHOD(Public, void, RemovePart, (int32_t n)),
    METHOD(Public, int32_t, MaxPartCount, ()),
    METHOD(Private, DorodEngine::Transform_o*, CachedTransform, ()),
    METHOD(Private, void, ApplyPolar, ()),
    METHOD(Private, void, Look, ()),
    METHOD(Private, void, OnWaveDone, ()),
    METHOD(Private, void, OnBurstDone, ()),
    METHOD(Private, void, SendWave, ()),
    METHOD(Private, void, EnterIntro, ()),
    METHOD(Private, void, UpdateIntro, ()),
    METHOD(Private, void, EnterArrival, ()),
    METHOD(Private, void, UpdateArrival, ()),
    METHOD(Private, void, EnterGather, ()),
    METHOD(Private, void, UpdateGather, ()),
    METHOD(Private, void, EnterWaves, ()),
    METHOD(Private, void, UpdateWaves, ()),
    METHOD(Private, void, EnterHunt, ()),
    METHOD(Private, void, UpdateHunt, ()),
    METHOD(Private, void, EnterRegroup, ()),
    METHOD(Private, void, UpdateRegroup, ()),
    METHOD(Private, void, EnterBurst, ()),
    METHOD(Private, void, UpdateBurst, ()),
    METHOD(Private, void, EnterPartRemoval, ()),
    METHOD(Private, void, UpdatePartRemoval, ()));
} // namespace SpaceShooter
