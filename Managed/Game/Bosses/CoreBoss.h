// SpaceShooter.CoreBoss: the boss that rises out of the depth to the tube's
// middle, opens its shell and attacks in a fixed cycle with its
// PatternTurret and RingBurst (in its children), hurt only through three
// cores on its model.
//
// - Each spawn splits the entity's maxHitPoints M among the cores: visiting
//   them from the last, every core but the first takes M / 3 (in integers),
//   the first what remains (100: 34, 33, 33); then the arrival.
// - Arrival (invulnerable, eye shut): from (270, 0, 25.446903) the depth
//   falls to 0 at 8.482301 a second (3 s); the eye opens after 4.5 s; the
//   intro follows after 5.5 s.
// - Intro: weapons stopped, hovering; after 4 s the boss time starts, the
//   boss becomes vulnerable, its shell opens and the attack begins.
// - Attack: 8 s of one turret pattern, in the order 2, 1, 3, 4, 5 and round
//   again, with a ring burst at 4 s and another as it ends; then a pause of
//   1 s with the weapons stopped, and the next attack.
// - Hover (every state after the arrival): radius towards 0.3 at 0.5 a
//   second, angle +60 a second, placed without rotation, and a sway of the
//   world z by sin(phase x 360 degrees) x 5 a second, the phase growing by
//   0.1 a second.
// - The eye follows a unit near the rim (within 2.727 of the origin), the
//   target dropped every 5 s and sought again from the unit registry; with
//   none it drifts back to rest.
// - Death: the death sound, weapons and machine stopped, the boss time ends.
//
// BossCore: one core (layer by name, a kinematic-free body of gravity 0, a
// trigger circle of radius 0.2 and a relay of amount 1 whose hits go to
// OnHit): while the entity can be hit and the core has points, a hit takes
// min(modified damage, points) from the core, then from the entity; a core
// at 0 tells the core-lost listener and hides.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Bosses/PatternTurret.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct CoreBoss_o;

// A core-lost listener: a level's component told of each core as it goes.
// This one counts them and keeps the last; a level overrides OnCoreLost.
VO_MANAGED_CLASS(CoreLostListener, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, lostCount),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, lastLost),
    METHOD(Public | Virtual, void, OnCoreLost, (DorodEngine::GameObject_o * core)));

VO_MANAGED_CLASS(BossEye, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, eye),
    FIELD(Public, DorodEngine::Animator_o*, animator),
    METHOD(Public, void, SetOpen, (bool open)),
    METHOD(Public, void, LookAt, (DorodEngine::Vector3_v point)),
    METHOD(Public, void, Rest, ()));

VO_MANAGED_CLASS(BossCore, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, CoreBoss_o*, boss),
    FIELD(Public, DorodEngine::GameObject_o*, core),
    FIELD(Public, int32_t, hitPoints),
    // The constructor's set-up of core object g for boss.
    METHOD(Public, void, Init, (CoreBoss_o * owner, DorodEngine::GameObject_o* g)),
    METHOD(Public, void, SetHitPoints, (int32_t n)),
    METHOD(Public, void, OnHit, (DorodEngine::GameObject_o * receiver, DorodEngine::GameObject_o* hitter, int32_t amount)));

using BossCoreList = vo::List<BossCore_o*>;

VO_MANAGED_CLASS(CoreBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, variant),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, CoreLostListener_o*, coreLostListener),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, shellAnimator),
    FIELD(Public | NonSerialized, BossEye_o*, eye),
    FIELD(Public | NonSerialized, BossCoreList*, cores, BossCoreList::New()),
    FIELD(Public | NonSerialized, PatternTurret_o*, turret),
    FIELD(Public | NonSerialized, RingBurst_o*, ringBurst),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, stateTime),
    FIELD(Public, DorodEngine::Transform_o*, modelRoot),
    FIELD(Public, vo::Vo2ZozString*, arrivalSound),
    FIELD(Public, vo::Vo2ZozString*, openSound),
    FIELD(Public, vo::Vo2ZozString*, deathSound),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, retargetTime),
    FIELD(Public | NonSerialized, float, eyeCountdown),
    FIELD(Public | NonSerialized, int32_t, patternCounter),
    FIELD(Public | NonSerialized, bool, burstPending),
    FIELD(Public | NonSerialized, float, swayPhase),
    // The state now, for observers and the log: 0 none, 1 arrival, 2 intro,
    // 3 attack, 4 pause.
    FIELD(Public | NonSerialized, int32_t, state),
    // The model's names: the eye's holder and the eye under its first child,
    // the shell, and the three cores under the shell's first child.
    STATIC_FIELD(Public, vo::Vo2ZozString*, eyeHolderName, VO_LITERAL("EyeHolder")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, eyeName, VO_LITERAL("Eye")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, shellName, VO_LITERAL("Shell")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, coreName1, VO_LITERAL("Core1")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, coreName2, VO_LITERAL("Core2")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, coreName3, VO_LITERAL("Core3")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, coreLayerName, VO_LITERAL("BossCore")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, openParameter, VO_LITERAL("Open")),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, OnDied, (IEntityLink_o * killer)),
    METHOD(Public, void, SplitHitPoints, ()),
    METHOD(Public, void, OpenShell, ()),
    METHOD(Public, void, ForwardHit, (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* hitter, int32_t damage)),
    METHOD(Public, void, NotifyCoreLost, (DorodEngine::GameObject_o * core)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, TrackTarget, ()),
    METHOD(Public, bool, IsValidTarget, (GameUnit_o * unit)),
    METHOD(Public, void, Hover, ()),
    METHOD(Public, void, EnterArrival, ()),
    METHOD(Public, void, UpdateArrival, ()),
    METHOD(Public, void, EnterIntro, ()),
    METHOD(Public, void, UpdateIntro, ()),
    METHOD(Public, void, EnterAttack, ()),
    METHOD(Public, void, UpdateAttack, ()),
    METHOD(Public, void, EnterPause, ()),
    METHOD(Public, void, UpdatePause, ()),
    METHOD(Public, void, AddCore, (DorodEngine::Transform_o * shellChild, vo::Vo2ZozString* name)));
} // namespace SpaceShooter
