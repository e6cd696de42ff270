// SpaceShooter.SampleBossStage: the sample's third level around its
// mothership. The game's level flow and the entity's death effects drive
// these; until they come, this stand-in does it for the scene's objects:
// - when m_Boss's entity dies it shows m_Detonation at the boss (logging
//   "BossStage: <boss> down, the detonation shows"); when a unit's shot
//   killed it, once the boss's kill reward has paid, it logs the stage's
//   score and the shared lives ("BossStage: <unit> shot <boss> down: score
//   5000, lives 3");
// - every frame it writes the state that the boss's fight asks of the two
//   sound drivers: the intro 1 and 1; phase 1 2 and 2; phase 2 5 and 3;
//   phase 3 6 and 4; phase 4 8 and 5; a dead boss 0 and 0. The drivers
//   apply each change once.
// A missing boss leaves the drivers as they are.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Enemies/DetonationEffect.h"
#include "Managed/Game/Enemies/MothershipBoss.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/SingleParamSoundDriver.h"
#include "Managed/Game/Services/TripleParamSoundDriver.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleBossStage, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, MothershipBoss_o*, m_Boss),
    FIELD(Public, DetonationEffect_o*, m_Detonation),
    FIELD(Public, SingleParamSoundDriver_o*, m_Music),
    FIELD(Public, TripleParamSoundDriver_o*, m_Pulse),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnBossDied, (IEntityLink_o * killer)),
    METHOD(Public, void, OnBossKilledBy, (GameUnit_o * unit)));
} // namespace SpaceShooter
