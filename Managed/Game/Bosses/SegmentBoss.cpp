/*
 * Runs a three-part boss as a state machine whose phases queue timed chains of steps on one shared
 * runner. A phase's OnEnter builds its chain, CheckTransitions waits for that chain or for a time
 * limit, and NextPhase then walks phaseOrder to the next phase allowed. Steps call back into the
 * boss or the phase by method name to switch poses, fire animator triggers or queue a follow-up
 * chain. Awake has to build the poses, phases and order before Begin enters phase 2. The scene's
 * ProgressTracker supplies the starting health and is told of hits, death and escape.
 */
#include "Managed/Game/Bosses/SegmentBoss.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Bosses/ProgressTracker.h"
#include "Managed/Game/Bosses/SegmentModels.h"
#include "Managed/Game/Bosses/SegmentPoses.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Hud/EntityHealthGauge.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Models/ActionStep.h"
#include "Managed/Game/Models/EaseInOutQuadStep.h"
#include "Managed/Game/Models/EaseInQuadStep.h"
#include "Managed/Game/Models/PlaySoundStep.h"
#include "Managed/Game/Models/SoundClipStep.h"
#include "Managed/Game/Core/StepGroup.h"
#include "Managed/Game/Models/ProgressStep.h"
#include "Managed/Game/Models/TimedLinearMove.h"
#include "Managed/Game/Models/TubeSlide.h"
#include "Managed/Game/Models/TimedSpin.h"
#include "Managed/Game/Models/TimedOrbit.h"
#include "Managed/Game/Models/EaseOutQuadStep.h"
#include "Managed/Game/Models/WaitStep.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

// Looked up at each use and null when any link is missing: the director, its scene references or
// the tracker. Callers then skip the recording and the fight goes on.
ProgressTracker_o* SceneProgress()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    RootPrefabs_o* refs = Singleton<GameDirector_o>::get_Instance()->get_SceneRefs();
    if (!Object_o::op_Implicit(refs) || !Object_o::op_Implicit(refs->bossProgress))
        return nullptr;
    return refs->bossProgress;
}

DorodEngine::Animator_o* PartAnimator(Transform_o* part)
{
    return Object_o::op_Implicit(part)
               ? DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(part->get_gameObject())
               : nullptr;
}

// Binds by name and argument count at run time, so the strings passed in Awake must follow any
// rename of the handlers.
template <class D> D* BossHandler(SegmentBoss_o* self, const char* name, int32_t arguments)
{
    return D::New(self, vo::ClassGetMethod(SegmentBoss_o::vo_Class(), name, arguments));
}

// Wraps a method as a step: it runs when the runner reaches it, not while the chain is being
// built.
ActionStep_o* Call(SegmentBoss_o* self, const char* hook)
{
    return ActionStep_o::Create(EnemyAction(self, hook));
}
} // namespace

void SegmentBoss_o::Constructor()
{
    // One before the first entry, so the first NextPhase picks index 0.
    phaseIndex = -1;
}

DorodEngine::Transform_o* SegmentBoss_o::get_CachedTransform()
{
    if (!Object_o::op_Implicit(cachedTransform))
        cachedTransform = get_gameObject()->get_transform();
    return cachedTransform;
}

void SegmentBoss_o::Awake()
{
    if (!Object_o::op_Implicit(part1) || !Object_o::op_Implicit(part2) || !Object_o::op_Implicit(part3))
    {
        DorodEngine::Debug::LogError(
            vo::Format("SegmentBoss: {0} lacks one of its three parts; it stays switched off", get_name()), this);
        // Returning here leaves the runner, phases and poses unbuilt and the entity's events
        // unsubscribed, so Update must not run on this component.
        set_enabled(false);
        return;
    }
    entity = GetComponent<GameEntity_o>();
    if (Object_o::op_Implicit(entity))
    {
        // Combine keeps handlers that others have already attached to the entity.
        entity->onSpawned = SpawnCallback_o::Combine(entity->onSpawned, BossHandler<SpawnCallback_o>(this, "OnSpawned", 0));
        entity->onDied = EntityCallback_o::Combine(entity->onDied, BossHandler<EntityCallback_o>(this, "OnKilled", 1));
        entity->onDamaged = EntityCallback_o::Combine(entity->onDamaged, BossHandler<EntityCallback_o>(this, "OnHit", 1));
    }
    part1->set_localPosition(Vector3_v{0.0f, 0.0f, 0.0f});
    // Each part is placed from the one below it, so the third ends at height 1.2 and depth 0.2.
    part2->set_localPosition(part1->localPosition() + Vector3_v{0.0f, 0.6f, 0.1f});
    part3->set_localPosition(part2->localPosition() + Vector3_v{0.0f, 0.6f, 0.1f});
    facing = vo::New<HeadingTransform_o>(get_CachedTransform(), -90.0f);
    runner = vo::New<TaskList_o>(get_CachedTransform());
    animator1 = PartAnimator(part1);
    animator2 = PartAnimator(part2);
    animator3 = PartAnimator(part3);
    // One delegate serves all the bullets; what differs between them travels through
    // bulletPosition and bulletVelocity.
    bulletSetup = BossHandler<TaskCallback_o>(this, "PlaceBullet", 1);
    CreatePatterns();
    CreateStates();
    CreateSequence();
}

// The five poses are given the same three parts. Update ticks just the one in currentPose, so two
// poses do not move the parts in the same frame.
void SegmentBoss_o::CreatePatterns()
{
    primaryPose = vo::New<SegmentWavePose_o>(part1, part2, part3);
    spinPose = vo::New<SegmentSpinPose_o>(part1, part2, part3);
    swayPose = vo::New<SegmentSwayPose_o>(part1, part2, part3);
    flipPose = vo::New<SegmentFlipPose_o>(part1, part2, part3);
    secondaryPose = vo::New<SegmentBobPose_o>(part1, part2, part3);
}

// Phases 1, 2 and 10 are registered here but left out of phaseOrder: they are entered directly, by
// the end of phase 9, by Begin and by OnKilled.
void SegmentBoss_o::CreateStates()
{
    phases = vo::New<UnitStateMachine_o>();
    for (int32_t id : {1, 2, 3, 6, 5, 4, 8, 7, 9, 10})
        phases->AddState(vo::New<SegmentPhase_o>(this, id));
}

// Phases 3 and 4 occur twice, which is why progress is kept as an index into this list and not as
// a phase id.
void SegmentBoss_o::CreateSequence()
{
    phaseOrder = PhaseOrderList::New();
    for (int32_t id : {3, 4, 5, 3, 4, 6, 8, 7, 9})
        phaseOrder->Add(id);
}

void SegmentBoss_o::Start()
{
    Begin();
}

void SegmentBoss_o::Begin()
{
    registry = UnitRegistry_o::get_Current();
    phaseIndex = -1;
    if (ProgressTracker_o* progress = SceneProgress())
    {
        progress->RecordStart();
        GameConfig_o* config = GameConfig_o::get_Instance();
        const bool debug = Object_o::op_Implicit(config) && config->logEnabled;
        // With the log switch on, the boss keeps the entity's own hit points. Otherwise the saved
        // percent scales the maximum: 50 of a maximum of 2000 gives 1000. A defeated or fresh
        // record reads 100 and gives the full amount.
        if (!debug && Object_o::op_Implicit(entity))
            entity->hitPoints = static_cast<int32_t>(static_cast<float>(progress->GetSavedHealth()) / 100.0f *
                                                     static_cast<float>(entity->maxHitPoints));
    }
    ChangeState(2);
}

void SegmentBoss_o::ChangeState(int32_t id)
{
    vo::NullCheck(phases)->ChangeState(id);
}

// The order matters: a phase may queue work, the runner then carries it out, and the pose comes
// after, so a pose set by a step is ticked in the same frame. turnSpeed is above 0 from
// AimWithFrontPart until AimWithBackPart or StopPose; phase 3 turns the boss from its own Tick
// instead.
void SegmentBoss_o::Update()
{
    phases->Update();
    runner->Tick();
    TickPose();
    if (turnSpeed > 0.0f)
        TurnTowardTarget(turnSpeed);
}

// Empty, but Awake binds it by name, so it has to stay declared and defined.
void SegmentBoss_o::OnSpawned() {}

// Stores the health after each hit, so that a fight broken off midway can resume from it.
void SegmentBoss_o::OnHit(IEntityLink_o*)
{
    if (ProgressTracker_o* progress = SceneProgress())
        progress->SaveHealth(vo::NullCheck(entity)->get_HitPointPercent());
}

void SegmentBoss_o::OnKilled(IEntityLink_o*)
{
    if (ProgressTracker_o* progress = SceneProgress())
        progress->RecordDefeat();
    // Entering phase 10 clears the runner, which drops whatever attack chain was still queued.
    phases->ChangeState(10);
}

void SegmentBoss_o::TickPose()
{
    if (currentPose != nullptr)
        currentPose->Tick();
}

void SegmentBoss_o::TurnTowardTarget(float speed)
{
    // Without a unit in slot 0 there is nothing to turn toward.
    GameUnit_o* unit = Object_o::op_Implicit(registry) ? registry->GetAt(0) : nullptr;
    if (!Object_o::op_Implicit(unit))
        return;
    GameUtil_o::RotateTowardsTarget(get_CachedTransform(), speed, unit->get_transform()->position());
}

// Begin runs on each call, even for the pose already current, so setting a pose again restarts it.
// Null stops posing and leaves the parts where they are.
void SegmentBoss_o::SetPose(SegmentPose_o* pose)
{
    currentPose = pose;
    if (pose != nullptr)
        pose->Begin();
}

// Phase 9 ends with the boss leaving, and it is closed below 5 percent health: a nearly beaten
// boss stays in the cycle and can still be defeated. Without an entity it is closed too.
bool SegmentBoss_o::CanEnterPhase(int32_t id)
{
    if (id != 9)
        return true;
    return Object_o::op_Implicit(entity) && entity->get_HitPointPercent() >= 5.0f;
}

// Tries each entry once, starting after the current one and ending with the current one itself.
// From index 7 with low health, index 8 (phase 9) is refused and the next candidate, (7 + 2) % 9,
// is 0, which is phase 3. With an empty list the loop does not run, so there is no division by
// zero; if nothing is allowed the phase stays.
void SegmentBoss_o::NextPhase()
{
    const int32_t n = phaseOrder != nullptr ? phaseOrder->Count() : 0;
    for (int32_t k = 1; k <= n; ++k)
    {
        // The second modulo brings a negative phaseIndex into range as well; -1 with k 1 gives 0.
        const int32_t candidate = ((phaseIndex + k) % n + n) % n;
        const int32_t id = phaseOrder->At(candidate);
        if (!CanEnterPhase(id))
            continue;
        phaseIndex = candidate;
        phases->ChangeState(id);
        return;
    }
}

void SegmentBoss_o::ResetPhaseIndex()
{
    phaseIndex = -1;
}

// The escape is recorded before the entity leaves because it reads the entity's health, and
// SaveLocal follows so that the save holds the new step.
void SegmentBoss_o::Leave()
{
    FadeOutHealthBar();
    RecordEscape();
    if (Singleton<GameDataService_o>::get_Exists())
        Singleton<GameDataService_o>::get_Instance()->SaveLocal();
    if (Object_o::op_Implicit(entity))
        entity->Leave();
}

void SegmentBoss_o::FadeOutHealthBar()
{
    EntityHealthGauge_o* bar = GetComponent<EntityHealthGauge_o>();
    if (Object_o::op_Implicit(bar))
        bar->Hide();
}

void SegmentBoss_o::RecordEscape()
{
    if (ProgressTracker_o* progress = SceneProgress())
        progress->RecordEscape(vo::NullCheck(entity)->get_HitPointPercent());
}

void SegmentBoss_o::SpawnEffectA()
{
    BurstSpawner_o::SpawnAt(effectA, 1, get_CachedTransform()->position());
}

void SegmentBoss_o::SpawnEffectB()
{
    BurstSpawner_o::SpawnAt(effectB, 1, get_CachedTransform()->position());
}

// The part is chosen before SetPose, because SetPose calls Begin on the pose. The cast holds as
// long as CreatePatterns puts a SegmentSwayPose_o in swayPose.
void SegmentBoss_o::AimWithFrontPart()
{
    static_cast<SegmentSwayPose_o*>(swayPose)->SelectFrontPart();
    SetPose(swayPose);
    turnSpeed = 2.0f;
}

void SegmentBoss_o::AimWithBackPart()
{
    static_cast<SegmentSwayPose_o*>(swayPose)->SelectBackPart();
    SetPose(swayPose);
    // Ends the turning, so the heading stays put for the follow-up chain, which reads it to lay
    // out its path.
    turnSpeed = 0.0f;
}

void SegmentBoss_o::StopPose()
{
    currentPose = nullptr;
    turnSpeed = 0.0f;
}

// Ends a dash. Unlike StopPose it does not touch turnSpeed.
void SegmentBoss_o::StopPoseAndShake()
{
    currentPose = nullptr;
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(0.1f);
}

void SegmentBoss_o::TriggerA()
{
    SetTriggerAll(triggerA);
}

void SegmentBoss_o::TriggerB()
{
    SetTriggerAll(triggerB);
}

int32_t SegmentBoss_o::get_GunCount()
{
    return Object_o::op_Implicit(gunRoot) ? gunRoot->childCount() : 0;
}

// The range check also covers a missing gunRoot, whose count is 0, so GetChild is not reached
// without one.
void SegmentBoss_o::FireGun(int32_t i)
{
    if (i < 0 || i >= get_GunCount())
        return;
    Transform_o* muzzle = gunRoot->GetChild(i);
    // A muzzle rotated by 0 fires along angle 90; the direction is then scaled by 1.5 to give the
    // velocity.
    const Vector3_v direction = GameUtil_o::AngleToVector(muzzle->eulerAngles().z + 90.0f);
    SpawnBullet(muzzle->position(), Vector3_v{direction.x * 1.5f, direction.y * 1.5f, direction.z * 1.5f});
}

// The pool's callback receives just the spawned object, so the position and velocity wait in
// fields for PlaceBullet. They hold one bullet's values, so the callback has to run before the
// next call here.
void SegmentBoss_o::SpawnBullet(Vector3_v position, Vector3_v velocity)
{
    bulletPosition = position;
    bulletVelocity = velocity;
    vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->SpawnWithCallback(bulletPrefab, bulletSetup);
}

void SegmentBoss_o::PlaceBullet(DorodEngine::GameObject_o* spawned)
{
    BossBullet_o* bullet =
        Object_o::op_Implicit(spawned) ? DorodEngine::GameObject_GetComponentOf<BossBullet_o>(spawned) : nullptr;
    // A failed spawn or a prefab without a BossBullet is ignored, and the object is then not
    // positioned either.
    if (!Object_o::op_Implicit(bullet))
        return;
    spawned->get_transform()->set_position(bulletPosition);
    bullet->velocity = bulletVelocity;
}

void SegmentBoss_o::SetTriggerAll(vo::Vo2ZozString* name)
{
    for (DorodEngine::Animator_o* animator : {animator1, animator2, animator3})
        if (Object_o::op_Implicit(animator))
            animator->SetTrigger(name);
}

// An action step takes no arguments, so a small call object carries the boss and the trigger name
// until the step runs. A delay of 0 or less adds no wait step.
Holder_o* SegmentBoss_o::BuildTrigger(vo::Vo2ZozString* name, float delay)
{
    TaskSequence_o* sequence = TaskSequence_o::Create();
    if (delay > 0.0f)
        sequence->Add(WaitStep_o::Create(delay));
    auto* call = vo::New<SegmentTriggerCall_o>();
    call->boss = this;
    call->name = name;
    sequence->Add(ActionStep_o::Create(EnemyAction(call, "Fire")));
    return sequence;
}

// The boss turns toward its target for the one second between the two aim calls, then fires the
// trigger and holds its heading. Phases 4, 5 and 6 all open with this and append their own
// follow-up.
TaskSequence_o* SegmentBoss_o::BuildVolley()
{
    TaskSequence_o* sequence = TaskSequence_o::Create();
    sequence->Add(PlaySoundStep_o::Create(volleySound));
    sequence->Add(Call(this, "AimWithFrontPart"));
    sequence->Add(WaitStep_o::Create(1.0f));
    sequence->Add(Call(this, "TriggerA"));
    sequence->Add(Call(this, "AimWithBackPart"));
    return sequence;
}

// The turn is signed: -120 and 90 give true, 120 gives false.
bool SegmentBoss_o::DashLeads(float turn)
{
    return turn <= 90.0f;
}

// The heading is read while the chain is built, not when the dash starts, so several dashes built
// together all compare their travel with the same heading. The caller must make `from` the point
// where the previous step leaves the boss, since the move starts there regardless of the current
// position.
TaskSequence_o* SegmentBoss_o::BuildDash(float duration, Vector3_v from, Vector3_v to)
{
    const float heading = vo::NullCheck(facing)->GetAngle();
    const float travel = GameUtil_o::Angle360(to.x - from.x, to.y - from.y);
    const float turn = DorodEngine::Mathf_v::DeltaAngle(heading, travel);
    StepGroup_o* together = StepGroup_o::Create();
    together->Add(BuildTrigger(dashTrigger, 0.1f));
    together->Add(vo::New<TimedStaggeredFade_o>(duration, this, DashLeads(turn)));
    together->Add(EaseInOutQuadStep_o::Create(
        vo::New<TimedLinearMove_o>(duration, from.x, from.y, from.z, to.x, to.y, to.z)));
    // The impact animation starts 0.2 seconds before arrival: a dash of 0.7 seconds fires it at
    // 0.5.
    together->Add(BuildTrigger(impactTrigger, duration - 0.2f));
    TaskSequence_o* sequence = TaskSequence_o::Create();
    sequence->Add(PlaySoundStep_o::Create(dashSound));
    sequence->Add(together);
    sequence->Add(Call(this, "StopPoseAndShake"));
    sequence->Add(PlaySoundStep_o::Create(impactSound));
    sequence->Add(WaitStep_o::Create(0.2f));
    return sequence;
}

void SegmentTriggerCall_o::Fire()
{
    vo::NullCheck(boss)->SetTriggerAll(name);
}

void SegmentPhase_o::Constructor(SegmentBoss_o* owner, int32_t id)
{
    boss = owner;
    set_Id(id);
    // Spin direction of the vortex, 1 or -1; OnLeave flips it after each visit to phase 6.
    direction = 1.0f;
    // The entry keeps the HUD's bar empty until it ends.
    if (id == 2)
    {
        EntityHealthGauge_o* bar = owner->GetComponent<EntityHealthGauge_o>();
        if (DorodEngine::Object_o::op_Implicit(bar))
            bar->fillDelay = 9999.0f;
    }
    // Phase 6 alone owns a looping sound. It is made during Awake, so the audio service has to
    // exist by then.
    if (id == 6)
        loopSound = vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->CreateSound(owner->loopSound);
}

void SegmentPhase_o::OnEnter()
{
    enterTime = DorodEngine::Time_o::get_time();
    // Phase objects are reused on each round of the cycle. A finished chain left from the last
    // visit would report done and end the phase at once.
    chain = nullptr;
    switch (get_Id())
    {
    case 1:
        boss->StopPose();
        boss->runner->Clear();
        break;
    case 2:
        if (Singleton<GameDirector_o>::get_Exists())
            Singleton<GameDirector_o>::get_Instance()->MarkBossTime(true);
        // Parks the boss far from the arena until the entry's first placing step moves it to its
        // starting point.
        boss->get_CachedTransform()->set_position(Vector3_v{0.0f, 100.0f, 0.0f});
        chain = BuildEntry();
        boss->runner->Add(chain);
        break;
    case 3:
        boss->SetPose(boss->primaryPose);
        break;
    case 4:
        // The chain's last action replaces `chain` with the follow-up it queues. CheckTransitions
        // therefore sees the dashes as pending, not the finished volley, and the phase does not
        // end between the two.
        chain = TaskSequence_o::Create(boss->BuildVolley(), ActionStep_o::Create(EnemyAction(this, "FollowWithDashes")));
        boss->runner->Add(chain);
        break;
    case 5:
        chain = TaskSequence_o::Create(boss->BuildVolley(),
                                       ActionStep_o::Create(EnemyAction(this, "FollowWithLungeBack")));
        boss->runner->Add(chain);
        break;
    case 8:
        chain = BuildFlip();
        boss->runner->Add(chain);
        break;
    case 9:
        // Phase 9 is run by the small state machine in `steps`: prelude, then strikes, then done.
        // The flag must be cleared here because CheckTransitions reads it to leave.
        done = false;
        steps.SetState(EnemyAction(this, "EnterPrelude"), EnemyAction(this, "UpdatePrelude"));
        break;
    case 10:
        vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(boss->deathSound);
        boss->currentPose = nullptr;
        // Drops the steps still queued, so a dash or sound from the interrupted attack does not
        // play on after death.
        boss->runner->Clear();
        if (Singleton<GameDirector_o>::get_Exists())
            Singleton<GameDirector_o>::get_Instance()->MarkBossTime(false);
        break;
    case 6:
        boss->currentPose = nullptr;
        chain = TaskSequence_o::Create(boss->BuildVolley(),
                                       ActionStep_o::Create(EnemyAction(this, "FollowWithDashAcross")));
        boss->runner->Add(chain);
        break;
    case 7:
        boss->currentPose = nullptr;
        chain = BuildSweep();
        boss->runner->Add(chain);
        break;
    default:
        boss->SetPose(boss->primaryPose);
        break;
    }
}

void SegmentPhase_o::OnLeave()
{
    const int32_t id = get_Id();
    // These phases end with a pose possibly still set; left in place it would go on moving the
    // parts during the next phase. Phases 6, 7 and 10 also clear it on entry.
    if (id == 4 || id == 5 || id == 6 || id == 8)
        boss->currentPose = nullptr;
    // The next vortex spins and orbits the other way.
    if (id == 6)
        direction = -direction;
    if (id == 2)
    {
        EntityHealthGauge_o* bar = boss->GetComponent<EntityHealthGauge_o>();
        // Undoes the delay of 9999 set in the constructor, so the health bar may fill once the
        // entry is over.
        if (DorodEngine::Object_o::op_Implicit(bar))
            bar->fillDelay = 0.0f;
    }
    if (id == 9)
    {
        steps.Clear();
        if (Singleton<GameDirector_o>::get_Exists())
            Singleton<GameDirector_o>::get_Instance()->MarkBossTime(false);
    }
}

// Phases 1 and 10 are final here. Phase 3 lasts 2 seconds, phase 9 waits for its strikes, and the
// other numbered phases wait for their chain to finish.
void SegmentPhase_o::CheckTransitions()
{
    const int32_t id = get_Id();
    const float elapsed = DorodEngine::Time_o::get_time() - enterTime;
    switch (id)
    {
    case 1:
    case 10:
        return;
    case 3:
        if (elapsed >= 2.0f)
            boss->NextPhase();
        return;
    case 2:
        if (chain != nullptr && chain->IsDone())
        {
            chain = nullptr;
            boss->NextPhase();
        }
        return;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        if (chain != nullptr && chain->IsDone())
            boss->NextPhase();
        return;
    case 9:
        if (done)
        {
            // Leave comes first, while the entity can still give its health; entering phase 1 then
            // stops the pose and clears the runner.
            boss->Leave();
            boss->phases->ChangeState(1);
        }
        return;
    default:
        if (elapsed >= 3.0f)
            boss->NextPhase();
        return;
    }
}

void SegmentPhase_o::Tick()
{
    if (get_Id() == 9)
        steps.Update();
    if (get_Id() != 3)
        return;
    // The turn speed grows with time in the phase, so the boss does not snap toward its target: it
    // is 0 on entry and 1 after half a second.
    aimSpeed = DorodEngine::Mathf_v::Lerp(0.0f, 2.0f, DorodEngine::Time_o::get_time() - enterTime);
    boss->TurnTowardTarget(aimSpeed);
}

// Runs as the volley's last step, so position and heading are those after aiming. The points are
// measured from the world origin, not from the boss: two at distance 1.2, 40 degrees to either
// side of the heading, and one 2.7 straight ahead. A heading of 90 gives dashes to angles 130, 50
// and 90, then home to p.
void SegmentPhase_o::FollowWithDashes()
{
    const Vector3_v p = boss->get_CachedTransform()->position();
    const float h = boss->facing->GetAngle();
    const Vector3_v f = boss->facing->GetDirection();
    const Vector3_v d1 = GameUtil_o::AngleToVector(h + 40.0f);
    const Vector3_v d2 = GameUtil_o::AngleToVector(h - 40.0f);
    const Vector3_v p1{1.2f * d1.x, 1.2f * d1.y, 0.0f};
    const Vector3_v p2{1.2f * d2.x, 1.2f * d2.y, 0.0f};
    const Vector3_v p3{2.7f * f.x, 2.7f * f.y, 0.0f};
    TaskSequence_o* dashes = TaskSequence_o::Create(boss->BuildDash(0.7f, p, p1), boss->BuildDash(0.7f, p1, p2),
                                                    boss->BuildDash(0.7f, p2, p3));
    dashes->Add(WaitStep_o::Create(0.2f));
    dashes->Add(boss->BuildDash(0.7f, p3, p));
    // This assignment is what keeps the phase alive until the last dash has finished.
    chain = dashes;
    boss->runner->Add(dashes);
}

void SegmentPhase_o::FollowWithLungeBack()
{
    const Vector3_v p = boss->get_CachedTransform()->position();
    const Vector3_v f = boss->facing->GetDirection();
    // The point lies 2 units from the origin, opposite the heading: a direction of (0, 1) gives
    // (0, -2).
    const Vector3_v q{-2.0f * f.x, -2.0f * f.y, 0.0f};
    TaskSequence_o* lunge =
        TaskSequence_o::Create(boss->BuildDash(0.7f, p, q), WaitStep_o::Create(0.2f), boss->BuildDash(0.7f, q, p));
    chain = lunge;
    boss->runner->Add(lunge);
}

void SegmentPhase_o::FlipOver()
{
    // Set before SetPose so that Begin already finds the pose told to flip.
    static_cast<SegmentFlipPose_o*>(boss->flipPose)->SetFlipped(0.5f);
    boss->SetPose(boss->flipPose);
}

void SegmentPhase_o::FlipUpright()
{
    static_cast<SegmentFlipPose_o*>(boss->flipPose)->SetUpright(0.5f);
}

void SegmentPhase_o::ShowFlip()
{
    boss->SetPose(boss->flipPose);
}

void SegmentPhase_o::ShowSecondary()
{
    boss->SetPose(boss->secondaryPose);
}

// The argument goes unused but must stay: the callback is looked up with one argument.
void SegmentPhase_o::ShakeLightly(float)
{
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(0.01f);
}

// Flips the boss over, plays the shot runs, then turns it upright. FlipUpright changes the flip
// pose without making it current, so ShowFlip has to run earlier to replace the secondary pose.
TaskSequence_o* SegmentPhase_o::BuildFlip()
{
    TaskSequence_o* first = TaskSequence_o::Create(ActionStep_o::Create(EnemyAction(this, "FlipOver")));
    // Integer division: 5 guns give 2 runs of 0.2 seconds, and none or a single gun gives no run
    // at all.
    const int32_t runs = boss->get_GunCount() / 2;
    for (int32_t i = 0; i < runs; ++i)
    {
        first->Add(ActionStep_o::Create(EnemyAction(this, "ShowSecondary")));
        first->Add(PlaySoundStep_o::Create(boss->shotSound));
        first->Add(ProgressStep_o::Create(
            FloatCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "ShakeLightly", 1)), 0.2f));
    }
    first->Add(WaitStep_o::Create(2.0f));
    TaskSequence_o* second = TaskSequence_o::Create(boss->BuildTrigger(boss->triggerB, 0.0f),
                                                    ActionStep_o::Create(EnemyAction(this, "ShowFlip")),
                                                    boss->BuildTrigger(boss->flipTrigger, 0.0f));
    second->Add(WaitStep_o::Create(1.6f));
    second->Add(ActionStep_o::Create(EnemyAction(this, "FlipUpright")));
    second->Add(WaitStep_o::Create(0.5f));
    return TaskSequence_o::Create(first, second);
}
// First stage of phase 9: a sound and a trigger, a wait of one second, then a lunge along the
// heading. `chain` is watched by UpdatePrelude here, not by CheckTransitions.
void SegmentPhase_o::EnterPrelude()
{
    enterTime = DorodEngine::Time_o::get_time();
    boss->currentPose = nullptr;
    const Vector3_v f = boss->facing->GetDirection();
    TaskSequence_o* prelude = TaskSequence_o::Create(PlaySoundStep_o::Create(boss->volleySound),
                                                     boss->BuildTrigger(boss->hitTrigger, 0.0f), WaitStep_o::Create(1.0f));
    // The move starts at the origin, not at the boss's current position, so the boss is expected
    // to be there when this stage begins.
    prelude->Add(StepGroup_o::Create(vo::New<TimedStaggeredFade_o>(0.7f, boss, false),
                                     vo::New<TimedLinearMove_o>(0.7f, 0.0f, 0.0f, 0.0f, 1.5f * f.x, 1.5f * f.y, 0.0f)));
    prelude->Add(StepGroup_o::Create(Call(boss, "StopPoseAndShake"), WaitStep_o::Create(0.2f)));
    chain = prelude;
    boss->runner->Add(prelude);
}

void SegmentPhase_o::UpdatePrelude()
{
    if (chain != nullptr && chain->IsDone())
        steps.SetState(EnemyAction(this, "EnterStrikes"), EnemyAction(this, "UpdateStrikes"));
}

// Second stage of phase 9: eight slow strikes, a swaying pause and eight fast ones. The moves and
// waits add up to 6.4, 2.0 and about 3.3 seconds.
void SegmentPhase_o::EnterStrikes()
{
    boss->currentPose = nullptr;
    GameEntity_o* entity = vo::NullCheck(boss->entity);
    const Vector3_v at = boss->get_CachedTransform()->position();
    // The slides work on the entity's angle, radius and depth, while the earlier moves used plain
    // coordinates, so the polar form is derived from where the boss stands. A position of (3, 4)
    // gives radius 5.
    entity->position.angle = GameUtil_o::Angle360(at.x, at.y);
    entity->position.radius = std::sqrt(at.x * at.x + at.y * at.y);
    entity->position.depth = 0.0f;
    // Must exist before the loops, since BuildStrike appends each angle to it.
    strikeAngles = vo::List<float>::New();
    TaskSequence_o* strikes = TaskSequence_o::Create();
    for (int32_t i = 0; i < 8; ++i)
    {
        if (i > 0)
            strikes->Add(Call(boss, "TriggerB"));
        // Strikes 0, 3 and 6 get -60, the other five 60.
        strikes->Add(BuildStrike(0.7f, i % 3 == 0 ? -60.0f : 60.0f, 0.5f, 0.1f));
    }
    strikes->Add(ActionStep_o::Create(EnemyAction(this, "SwayFront")));
    strikes->Add(WaitStep_o::Create(2.0f));
    // Ends the sway before the fast strikes, whose fades work on the same boss.
    strikes->Add(Call(boss, "StopPose"));
    for (int32_t i = 0; i < 8; ++i)
    {
        if (i == 7)
            strikes->Add(Call(boss, "SpawnEffectA"));
        strikes->Add(BuildStrike(0.4f, 20.0f, 3.0f, 0.01f));
    }
    chain = strikes;
    boss->runner->Add(strikes);
}

void SegmentPhase_o::UpdateStrikes()
{
    // Read by CheckTransitions, which then makes the boss leave.
    if (chain != nullptr && chain->IsDone())
        done = true;
}

// Builds one strike: sound, slide with fade, impact, then a wait that sets the rhythm. It needs
// strikeAngles to have been created by EnterStrikes.
Holder_o* SegmentPhase_o::BuildStrike(float t, float angle, float depth, float wait)
{
    strikeAngles->Add(angle);
    TaskSequence_o* strike = TaskSequence_o::Create(PlaySoundStep_o::CreateFollowing(boss->dashSound));
    strike->Add(StepGroup_o::Create(
        vo::New<TimedStaggeredFade_o>(t, boss, false),
        EaseInOutQuadStep_o::Create(TubeSlide_o::Create(t, boss->entity, angle, depth))));
    strike->Add(ActionStep_o::Create(EnemyAction(this, "StrikeImpact")));
    strike->Add(PlaySoundStep_o::CreateFollowing(boss->impactSound));
    strike->Add(WaitStep_o::Create(wait));
    return strike;
}

void SegmentPhase_o::StrikeImpact()
{
    boss->SetTriggerAll(boss->impactTrigger);
    // Past depth 20 the strength is negative and the shake ignores it.
    const float depth = vo::NullCheck(boss->entity)->position.depth;
    // The shake weakens with depth: 0.1 at depth 0, 0.05 at 10 and nothing at 20.
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake((depth / -20.0f + 1.0f) * 0.1f);
}

// The same pose as AimWithFrontPart, but turnSpeed is left alone, so the boss does not start
// turning toward its target.
void SegmentPhase_o::SwayFront()
{
    static_cast<SegmentSwayPose_o*>(boss->swayPose)->SelectFrontPart();
    boss->SetPose(boss->swayPose);
}
void SegmentPhase_o::SweepShake()
{
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(0.1f);
}

// The spin follows the distance, one turn for each 3.2 units, with the sign giving its direction:
// a leg from 0.7 to -2.0 covers 2.7 units and with sign -1 turns about -0.84 times. `flag` adds
// the shake at the end, and the impact sound as well when the leg is not `eased`.
TaskSequence_o* SegmentPhase_o::BuildSweepLeg(bool flag, bool eased, float t, Vector3_v from, Vector3_v to, float sign)
{
    // A: eased in and out, no sound; B: eased in, with the spin and impact
    // sounds.
    const float turns = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y)) / 3.2f * sign;
    auto* move = vo::New<TimedLinearMove_o>(t, from.x, from.y, from.z, to.x, to.y, to.z);
    auto* spin = TimedTripleSpin_o::Create(t, boss, turns);
    TaskSequence_o* leg = TaskSequence_o::Create();
    if (!eased)
        leg->Add(PlaySoundStep_o::Create(boss->spinSound));
    if (eased)
        leg->Add(StepGroup_o::Create(EaseInOutQuadStep_o::Create(move), EaseInOutQuadStep_o::Create(spin)));
    else
        leg->Add(StepGroup_o::Create(EaseInQuadStep_o::Create(move), EaseInQuadStep_o::Create(spin)));
    if (flag)
    {
        leg->Add(ActionStep_o::Create(EnemyAction(this, "SweepShake")));
        if (!eased)
            leg->Add(PlaySoundStep_o::Create(boss->impactSound));
    }
    return leg;
}

// Sweeps from side to side on a line at right angles to the heading, through the starting point p.
// Each leg starts where the one before ended, and the last returns to p. The signs follow the
// direction of travel, so the distances out and back cancel and the turns sum to zero.
TaskSequence_o* SegmentPhase_o::BuildSweep()
{
    const Vector3_v p = boss->get_CachedTransform()->position();
    const Vector3_v u = GameUtil_o::AngleToVector(boss->facing->GetAngle() - 90.0f);
    // Maps a signed distance along that line to a position: 0 is p itself and -2 lies 2 units to
    // the other side.
    auto at = [&](float k) { return Vector3_v{p.x + k * u.x, p.y + k * u.y, p.z}; };
    TaskSequence_o* sweep =
        TaskSequence_o::Create(boss->BuildTrigger(boss->hitTrigger, 0.0f), PlaySoundStep_o::Create(boss->sweepSound));
    sweep->Add(BuildSweepLeg(false, true, 0.4f, at(0.0f), at(0.7f), 1.0f));
    sweep->Add(WaitStep_o::Create(0.4f));
    sweep->Add(BuildSweepLeg(true, false, 0.6f, at(0.7f), at(-2.0f), -1.0f));
    sweep->Add(WaitStep_o::Create(0.4f));
    sweep->Add(BuildSweepLeg(true, false, 0.8f, at(-2.0f), at(2.0f), 1.0f));
    sweep->Add(WaitStep_o::Create(0.4f));
    sweep->Add(BuildSweepLeg(true, false, 0.8f, at(2.0f), at(-2.0f), -1.0f));
    sweep->Add(WaitStep_o::Create(0.4f));
    sweep->Add(BuildSweepLeg(false, true, 0.8f, at(-2.0f), at(0.7f), 1.0f));
    sweep->Add(BuildSweepLeg(true, false, 0.6f, at(0.7f), at(0.0f), -1.0f));
    sweep->Add(WaitStep_o::Create(0.2f));
    return sweep;
}
// Starts an approach: it makes the primary pose current, jumps to the starting point and only then
// faces the target, so the heading is taken after the move.
void SegmentPlaceCall_o::Fire()
{
    SegmentBoss_o* on = vo::NullCheck(boss);
    on->SetPose(on->primaryPose);
    on->get_CachedTransform()->set_position(at);
    on->facing->FaceTowards(toward.x, toward.y, toward.z);
}

void SegmentPhase_o::HitAndShake()
{
    boss->SetTriggerAll(boss->hitTrigger);
    SweepShake();
}

void SegmentPhase_o::FinaleSpinUp()
{
    // Stops the primary pose, which the placing step had set, so that it does not move the parts
    // during the spins that follow.
    boss->currentPose = nullptr;
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(boss->spinSound);
}

// Serves as a progress callback, hence the unused argument; VortexWindUp also calls it directly.
void SegmentPhase_o::LightShake(float)
{
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(0.02f);
}

void SegmentPhase_o::ImpactAndShake()
{
    SweepShake();
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(boss->impactSound);
}

// Brings the boss from distance 10 to 4.8 along one angle. With `returns` it backs out again, so
// the next approach can place it elsewhere; without it the boss stays at 4.8 for the finale.
TaskSequence_o* SegmentPhase_o::BuildApproach(float angle, bool returns)
{
    const Vector3_v dir = GameUtil_o::AngleToVector(angle);
    const Vector3_v a{10.0f * dir.x, 10.0f * dir.y, 0.0f};
    const Vector3_v b{4.8f * dir.x, 4.8f * dir.y, 0.0f};
    // 5.2 units at 3 units a second take about 1.73 seconds, used for the way in and the way back.
    const float t = (10.0f - 4.8f) / 3.0f;
    auto* place = vo::New<SegmentPlaceCall_o>();
    place->boss = boss;
    place->at = a;
    place->toward = b;
    TaskSequence_o* approach = TaskSequence_o::Create(ActionStep_o::Create(EnemyAction(place, "Fire")));
    if (returns)
        approach->Add(WaitStep_o::Create(0.2f));
    approach->Add(WaitStep_o::Create(0.3f));
    approach->Add(vo::New<TimedLinearMove_o>(t, a.x, a.y, a.z, b.x, b.y, b.z));
    approach->Add(ActionStep_o::Create(EnemyAction(this, "HitAndShake")));
    approach->Add(PlaySoundStep_o::Create(boss->volleySound));
    approach->Add(WaitStep_o::Create(0.5f));
    if (returns)
        approach->Add(vo::New<TimedLinearMove_o>(t, b.x, b.y, b.z, a.x, a.y, a.z));
    return approach;
}

// Builds the whole entry at once: two approaches from opposite sides, at 120 and 300 degrees, then
// a finale from 60. The finale crosses to the opposite point c, comes back to d at 0.3 of the
// distance, and settles at the origin. b must equal the end of BuildApproach's inward move, or the
// boss would jump when the crossing starts.
TaskSequence_o* SegmentPhase_o::BuildEntry()
{
    const Vector3_v dir = GameUtil_o::AngleToVector(60.0f);
    const Vector3_v b{4.8f * dir.x, 4.8f * dir.y, 0.0f};
    const Vector3_v c{-b.x, -b.y, 0.0f};
    const Vector3_v d{0.3f * b.x, 0.3f * b.y, 0.0f};
    FloatCallback_o* light = FloatCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "LightShake", 1));
    auto move = [](float t, Vector3_v from, Vector3_v to) {
        return vo::New<TimedLinearMove_o>(t, from.x, from.y, from.z, to.x, to.y, to.z);
    };
    TaskSequence_o* finale = BuildApproach(60.0f, false);
    finale->Add(WaitStep_o::Create(0.5f));
    finale->Add(TimedSpin_o::Create(1.0f, boss->get_CachedTransform()->eulerAngles().z, 90.0f));
    finale->Add(WaitStep_o::Create(0.5f));
    finale->Add(ActionStep_o::Create(EnemyAction(this, "FinaleSpinUp")));
    StepGroup_o* across = StepGroup_o::Create(PlaySoundStep_o::Create(boss->spinSound),
                                              EaseInOutQuadStep_o::Create(move(3.0f, b, c)),
                                              EaseInOutQuadStep_o::Create(TimedTripleSpin_o::Create(3.0f, boss, 3.0f)));
    // The shaking runs from 0.5 to 2.7 seconds, inside the crossing of 3 seconds.
    across->Add(TaskSequence_o::Create(WaitStep_o::Create(0.5f), ProgressStep_o::Create(light, 2.2f)));
    finale->Add(across);
    finale->Add(boss->BuildTrigger(boss->impactTrigger, 0.0f));
    StepGroup_o* back = StepGroup_o::Create(PlaySoundStep_o::Create(boss->spinSound),
                                            EaseInOutQuadStep_o::Create(move(1.5f, c, d)),
                                            EaseInOutQuadStep_o::Create(TimedTripleSpin_o::Create(1.5f, boss, -1.5f)));
    back->Add(TaskSequence_o::Create(WaitStep_o::Create(0.5f), ProgressStep_o::Create(light, 0.7f)));
    finale->Add(back);
    finale->Add(boss->BuildTrigger(boss->impactTrigger, 0.0f));
    StepGroup_o* settle = StepGroup_o::Create(SoundClipStep_o::FromPath(boss->spinSound, 1.0f),
                                              EaseInQuadStep_o::Create(move(1.0f, d, Vector3_v{0.0f, 0.0f, 0.0f})),
                                              EaseInQuadStep_o::Create(TimedTripleSpin_o::Create(1.0f, boss, 0.4f)));
    // The impact falls at 0.85 of the 1 second move, just before the boss comes to rest.
    settle->Add(TaskSequence_o::Create(WaitStep_o::Create(0.85f),
                                       ActionStep_o::Create(EnemyAction(this, "ImpactAndShake"))));
    finale->Add(settle);
    return TaskSequence_o::Create(BuildApproach(120.0f, true), BuildApproach(300.0f, true), finale);
}
// Second link of phase 6: a dash to the far side of the origin, whose last step queues the vortex.
// Each link sets `chain` anew, so the phase lasts until the vortex is over.
void SegmentPhase_o::FollowWithDashAcross()
{
    const Vector3_v p = boss->get_CachedTransform()->position();
    const Vector3_v f = boss->facing->GetDirection();
    TaskSequence_o* across = TaskSequence_o::Create(boss->BuildDash(0.7f, p, Vector3_v{-2.7f * f.x, -2.7f * f.y, 0.0f}),
                                                    ActionStep_o::Create(EnemyAction(this, "FollowWithVortex")));
    chain = across;
    boss->runner->Add(across);
}

void SegmentPhase_o::FollowWithVortex()
{
    // Set before BuildVortex, which copies it into the orbit; the progress callbacks also face the
    // boss toward it.
    centre = Vector3_v{0.0f, 0.0f, 0.0f};
    TaskSequence_o* vortex = BuildVortex();
    chain = vortex;
    boss->runner->Add(vortex);
}

void SegmentPhase_o::VortexWindUp(float t)
{
    LightShake(t);
    boss->facing->FaceTowards(centre.x, centre.y, centre.z);
    if (loopSound != nullptr)
        loopSound->SetParameter(VO_LITERAL("Intensity"), t);
}

void SegmentPhase_o::VortexSpiral(float t)
{
    boss->facing->FaceTowards(centre.x, centre.y, centre.z);
    // The sound fades slowly at first and then faster: t 0.5 gives 0.75 and t 1 gives 0.
    if (loopSound != nullptr)
        loopSound->SetParameter(VO_LITERAL("Intensity"), 1.0f - t * t);
}

// Builds the wind-up of 3 seconds, the spiral of 4 and a short recoil. The spins and the orbit are
// all multiplied by `direction`, so the whole figure is mirrored on alternate visits.
TaskSequence_o* SegmentPhase_o::BuildVortex()
{
    const float d = direction;
    auto callback = [this](const char* name) {
        return FloatCallback_o::New(this, vo::ClassGetMethod(vo_Class(), name, 1));
    };
    // Without a loop sound a plain wait takes its place, so the group keeps the same length.
    auto clip = [this](float seconds) -> Holder_o* {
        if (loopSound != nullptr)
            return SoundClipStep_o::FromSound(loopSound, seconds);
        return WaitStep_o::Create(seconds);
    };
    StepGroup_o* windUp =
        StepGroup_o::Create(clip(3.0f), EaseInQuadStep_o::Create(TimedTripleSpin_o::Create(3.0f, boss, 4.0f * d)),
                            ProgressStep_o::Create(callback("VortexWindUp"), 3.0f));
    StepGroup_o* spiral = StepGroup_o::Create(PlaySoundStep_o::Create(boss->spiralSound), clip(4.0f),
                                              EaseOutQuadStep_o::Create(TimedTripleSpin_o::Create(4.0f, boss, 6.3f * d)));
    spiral->Add(EaseOutQuadStep_o::Create(TimedOrbit_o::Create(1, 4.0f, centre.x, centre.y, centre.z, 1.2f * d)));
    // Shakes during the first half of the spiral only; the facing and the sound are updated for
    // all 4 seconds.
    spiral->Add(ProgressStep_o::Create(callback("LightShake"), 2.0f));
    spiral->Add(ProgressStep_o::Create(callback("VortexSpiral"), 4.0f));
    spiral->Add(boss->BuildTrigger(boss->spiralTrigger, 1.0f));
    StepGroup_o* recoil = StepGroup_o::Create(
        StepGroup_o::Create(EaseInQuadStep_o::Create(TimedTripleSpin_o::Create(0.15f, boss, 0.2f * d)),
                            PlaySoundStep_o::Create(boss->recoilSound)),
        ActionStep_o::Create(EnemyAction(this, "SweepShake")), WaitStep_o::Create(0.3f));
    return TaskSequence_o::Create(windUp, spiral, recoil);
}
} // namespace SpaceShooter
