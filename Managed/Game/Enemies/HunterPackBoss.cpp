/*
 * Drives a boss through a fixed cycle of phases, each a pair of Enter and Update handlers run by
 * one state machine. Orders go out to the hunters array, which Awake fills once; progress comes
 * back either through callbacks handed to the hunters or by polling them with AllHuntersReady. The
 * entity's spawn and death callbacks, also hooked up in Awake, switch the collider and contact
 * damage, and death moves to part removal from whatever phase is running. Movement is written to
 * the entity's polar position and reaches the transform only through ApplyPolar. phaseStart is one
 * timer shared by the phases, so each entry sets it anew.
 */
#include "Managed/Game/Enemies/HunterPackBoss.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>
#include <cstring>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Object_o;

// The phase number is the position of the enter name in the table plus one, so "EnterWaves" at
// index 3 gives 4. A name not in the table leaves phase as it was. The handlers are looked up by
// name, so renaming one means changing the strings here and at the callers.
void PackGo(HunterPackBoss_o* boss, StateMachine_v* machine, const char* enter, const char* update)
{
    static const char* const kPhases[] = {"EnterIntro", "EnterArrival", "EnterGather", "EnterWaves",
                                          "EnterHunt",  "EnterRegroup", "EnterBurst",  "EnterPartRemoval"};
    for (int32_t i = 0; i < 8; ++i)
        if (std::strcmp(kPhases[i], enter) == 0)
            boss->phase = i + 1;
    machine->SetState(EnemyAction(boss, enter), EnemyAction(boss, update));
}

// Binds a method of the boss by name and with no parameters, to match HunterCallback.
HunterCallback_o* PackCallback(HunterPackBoss_o* boss, const char* method)
{
    return static_cast<HunterCallback_o*>(vo::DelegateCreate(
        HunterCallback_o::vo_Class(), boss, vo::ClassGetMethod(HunterPackBoss_o::vo_Class(), method, 0)));
}

// Existence is asked first and null is returned when there is no director, so callers have to test
// the result.
GameDirector_o* PackDirector()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}

// Counts a missing array as empty, so the loops over the hunters need no null test of their own.
int32_t PackHunterCount(OrbitHunterArray* hunters)
{
    return hunters != nullptr ? static_cast<int32_t>(hunters->maxLength) : 0;
}

// Every relay of the pack, an inactive hunter's too, so that a hunter sent
// out later deals the same contact damage.
void HunterPackRelayAmount(DorodEngine::GameObject_o* go, int32_t value)
{
    vo::Array<CollisionRelay_o*>* relays = DorodEngine::GameObject_GetComponentsInChildrenOf<CollisionRelay_o>(go, true);
    for (int32_t i = 0; i < static_cast<int32_t>(relays->maxLength); ++i)
        relays->At(i)->amount = value;
}
} // namespace

void HunterPackBoss_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Object_o::op_Implicit(entity))
    {
        SpawnCallback_o* spawned = static_cast<SpawnCallback_o*>(vo::DelegateCreate(
            SpawnCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnSpawned", 0)));
        // Combined with what is already there, so handlers added by others keep running.
        entity->onSpawned = SpawnCallback_o::Combine(entity->onSpawned, spawned);
        EntityCallback_o* died = static_cast<EntityCallback_o*>(vo::DelegateCreate(
            EntityCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnDefeated", 1)));
        entity->onDied = EntityCallback_o::Combine(entity->onDied, died);
    }
    // Inactive hunters are included because the pack may start hidden. The array is taken once: a
    // hunter added to the boss later gets no orders.
    hunters = DorodEngine::GameObject_GetComponentsInChildrenOf<OrbitHunter_o>(get_gameObject(), true);
    if (Object_o::op_Implicit(companionPrefab))
    {
        companion = DorodEngine::Object_InstantiateOf<DorodEngine::GameObject_o>(companionPrefab);
        GameDirector_o* director = PackDirector();
        // The companion hangs under the director's spawn root and not under the boss, so it does
        // not go away with the boss and OnDestroy has to destroy it.
        if (director != nullptr && Object_o::op_Implicit(companion))
            companion->get_transform()->SetParent(director->get_SpawnRoot());
    }
    DorodEngine::Transform_o* holder = get_transform()->Find(vo_GetStatics()->lookPath);
    // Stays null when the path is not found or has no child; Update then skips Look.
    lookPart = Object_o::op_Implicit(holder) && holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
    hitComponent = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Collider2D_o>(get_gameObject());
}

void HunterPackBoss_o::Start()
{
    Reset();
}

void HunterPackBoss_o::OnDestroy()
{
    if (Object_o::op_Implicit(companion))
        Object_o::Destroy(companion);
}

void HunterPackBoss_o::Update()
{
    if (Object_o::op_Implicit(lookPart))
        Look();
    stateMachine.Update();
}

void HunterPackBoss_o::Reset()
{
    // Undoes what a defeat leaves behind, the hidden parts and the disabled hunters, before the
    // intro starts again.
    SetPartsActive(true);
    SetHuntersEnabled(true);
    if (Object_o::op_Implicit(companion))
        companion->SetActive(false);
    lookAtTarget = false;
    PackGo(this, &stateMachine, "EnterIntro", "UpdateIntro");
}

void HunterPackBoss_o::OnSpawned()
{
    if (Object_o::op_Implicit(hitComponent))
        hitComponent->set_enabled(true);
    const EntityData_o* data = vo::NullCheck(entity)->entityData;
    // Without entity data the relays are set to deal no damage.
    HunterPackRelayAmount(get_gameObject(), data != nullptr ? data->contactDamage : 0);
}

void HunterPackBoss_o::OnDefeated(IEntityLink_o* /*killer*/)
{
    HunterPackRelayAmount(get_gameObject(), 0);
    // The hunters are disabled along with the change of phase, because they act on their own
    // between orders.
    SetHuntersEnabled(false);
    lookAtTarget = false;
    if (Object_o::op_Implicit(hitComponent))
        hitComponent->set_enabled(false);
    PlayEnemySound(defeatSoundPath);
    PackGo(this, &stateMachine, "EnterPartRemoval", "UpdatePartRemoval");
    if (GameDirector_o* director = PackDirector())
        director->runEndTime = DorodEngine::Time_o::get_time();
}

float HunterPackBoss_o::Rate()
{
    GameEntity_o* own = vo::NullCheck(entity);
    // Integer halves would round: compare twice the points with the maximum.
    return static_cast<int64_t>(own->hitPoints) * 2 >= static_cast<int64_t>(own->maxHitPoints) ? 0.5f : 1.0f;
}

// Circles the centre at a radius of 0.081, one turn in 360 / 300 = 1.2 s.
void HunterPackBoss_o::Spin()
{
    GameEntity_o* own = vo::NullCheck(entity);
    own->position.radius = 0.081f;
    own->position.angle += 300.0f * DorodEngine::Time_o::get_deltaTime();
    ApplyPolar();
}

void HunterPackBoss_o::PlayLoopSound()
{
    const float now = DorodEngine::Time_o::get_time();
    // lastSoundTime is not reset on a change of phase, so the 2 s spacing carries over from the
    // waves into the hunt.
    if (now - lastSoundTime > 2.0f)
    {
        lastSoundTime = now;
        PlayEnemySound(loopSoundPath2);
    }
}

bool HunterPackBoss_o::AllHuntersReady()
{
    for (int32_t i = 0; i < PackHunterCount(hunters); ++i)
    {
        OrbitHunter_o* hunter = hunters->Data()[i];
        // Destroyed hunters are skipped, so an empty pack counts as ready and does not hold up the
        // phases that wait on it.
        if (!Object_o::op_Implicit(hunter))
            continue;
        if (!hunter->get_IsReady() || hunter->get_IsDiving())
            return false;
    }
    return true;
}

void HunterPackBoss_o::SetPartsActive(bool on)
{
    for (int32_t h = 0; h < partHolders->Count(); ++h)
    {
        DorodEngine::Transform_o* holder = partHolders->At(h);
        if (!Object_o::op_Implicit(holder))
            continue;
        for (int32_t c = holder->childCount() - 1; c >= 0; --c)
            holder->GetChild(c)->get_gameObject()->SetActive(on);
    }
}

void HunterPackBoss_o::SetHuntersEnabled(bool on)
{
    for (int32_t i = 0; i < PackHunterCount(hunters); ++i)
        if (Object_o::op_Implicit(hunters->Data()[i]))
            hunters->Data()[i]->set_enabled(on);
}

void HunterPackBoss_o::RemovePart(int32_t n)
{
    if (n < 0)
        return;
    for (int32_t h = 0; h < partHolders->Count(); ++h)
    {
        DorodEngine::Transform_o* holder = partHolders->At(h);
        // Holders may have different numbers of children; one too short for this index is passed
        // over.
        if (!Object_o::op_Implicit(holder) || holder->childCount() <= n)
            continue;
        DorodEngine::GameObject_o* part = holder->GetChild(n)->get_gameObject();
        // Listeners are told while the part is still active.
        if (onPartRemoved != nullptr)
            onPartRemoved->Invoke(part);
        // Hidden and not destroyed, so the child indices stay the same and Reset can show the part
        // again.
        part->SetActive(false);
    }
}

int32_t HunterPackBoss_o::MaxPartCount()
{
    int32_t most = 0;
    for (int32_t h = 0; h < partHolders->Count(); ++h)
    {
        DorodEngine::Transform_o* holder = partHolders->At(h);
        if (Object_o::op_Implicit(holder) && holder->childCount() > most)
            most = holder->childCount();
    }
    return most;
}

DorodEngine::Transform_o* HunterPackBoss_o::CachedTransform()
{
    if (Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

// Changes to the entity's depth, radius or angle do not move the boss until this is called.
void HunterPackBoss_o::ApplyPolar()
{
    GameUtil_o::CopyPosition(vo::NullCheck(entity)->position, CachedTransform(), false);
}

void HunterPackBoss_o::Look()
{
    // The goal stays at the rest position when nothing is tracked, so the part drifts back to the
    // centre.
    DorodEngine::Vector3_v goal{0.0f, 0.0f, 0.0f};
    if (lookAtTarget && PackHunterCount(hunters) > 0 && Object_o::op_Implicit(hunters->Data()[0]))
    {
        // Only the first hunter is followed. The boss's own rotation is taken off because the
        // offset is set in local space.
        const float a = hunters->Data()[0]->get_TargetAngle() - CachedTransform()->eulerAngles().z;
        const DorodEngine::Vector3_v d = GameUtil_o::AngleToVector(a);
        goal = DorodEngine::Vector3_v{d.x * 0.2f, d.y * 0.1f, 0.0f};
    }
    // Covers a share of the remaining way each frame, 0.2 of it for a frame of 0.02 s, so the part
    // slows as it nears the goal.
    lookPart->set_localPosition(DorodEngine::Vector3_v::Lerp(lookPart->localPosition(), goal,
                                                             DorodEngine::Time_o::get_deltaTime() * 10.0f));
}

void HunterPackBoss_o::OnWaveDone()
{
    // Only a flag, so several hunters finishing before the next UpdateWaves count as one.
    waveDone = true;
}

void HunterPackBoss_o::OnBurstDone()
{
    // Each live hunter holds this callback, so the first to finish its burst starts the hunt for
    // the whole pack.
    PackGo(this, &stateMachine, "EnterHunt", "UpdateHunt");
}

void HunterPackBoss_o::SendWave()
{
    // Read afresh for each wave, so damage taken in between changes the next one.
    const float rate = Rate();
    for (int32_t i = 0; i < PackHunterCount(hunters); ++i)
        if (Object_o::op_Implicit(hunters->Data()[i]))
            hunters->Data()[i]->TurnAway(PackCallback(this, "OnWaveDone"), rate);
}

void HunterPackBoss_o::EnterIntro()
{
    phaseStart = DorodEngine::Time_o::get_time();
    GameEntity_o* own = vo::NullCheck(entity);
    own->position.depth = 42.411503f;
    ApplyPolar();
    CachedTransform()->set_eulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
    if (Object_o::op_Implicit(companion))
        companion->SetActive(true);
    if (Object_o::op_Implicit(hitComponent))
        hitComponent->set_enabled(false);
    // Lifted at the end of the intro, while the collider stays off until the arrival is over.
    own->invulnerable = true;
}

void HunterPackBoss_o::UpdateIntro()
{
    GameEntity_o* own = vo::NullCheck(entity);
    // At 6 per second the flight from 42.4 takes about 7.1 s.
    own->position.depth =
        std::fmax(Mathf_v::MoveTowards(own->position.depth, 0.0f, DorodEngine::Time_o::get_deltaTime() * 6.0f), 0.0f);
    // Has to come before the companion is placed, since that reads the z just written. The
    // companion follows the boss in but stops at z 1.5.
    ApplyPolar();
    if (Object_o::op_Implicit(companion))
        companion->get_transform()->set_position(
            DorodEngine::Vector3_v{0.0f, 0.0f, std::fmax(CachedTransform()->position().z, 1.5f)});
    if (own->position.depth <= Mathf_v::vo_GetStatics()->Epsilon)
    {
        // The run is timed from here, so the intro does not count; OnDefeated writes the end.
        if (GameDirector_o* director = PackDirector())
            director->runStartTime = DorodEngine::Time_o::get_time();
        own->invulnerable = false;
        PackGo(this, &stateMachine, "EnterArrival", "UpdateArrival");
    }
}

void HunterPackBoss_o::EnterArrival()
{
    phaseStart = DorodEngine::Time_o::get_time();
    stepCount = 0;
    // The option makes it no error when nothing on the companion handles the message.
    if (Object_o::op_Implicit(companion))
        companion->BroadcastMessage(vo_GetStatics()->arrivalMessage, DorodEngine::SendMessageOptions_DontRequireReceiver);
}

void HunterPackBoss_o::UpdateArrival()
{
    Spin();
    if (stepCount == 0)
    {
        if (GameDirector_o* director = PackDirector())
            director->get_CameraShake()->Shake(0.1f);
        PlayEnemySound(shakeSoundPath);
        const float now = DorodEngine::Time_o::get_time();
        if (now - phaseStart >= 1.0f)
        {
            phaseStart = now;
            stepCount = 1;
        }
    }
    else if (stepCount == 1)
    {
        // Reached one frame after the shaking second is over; from here on the boss can be
        // touched.
        if (Object_o::op_Implicit(hitComponent))
            hitComponent->set_enabled(true);
        PackGo(this, &stateMachine, "EnterGather", "UpdateGather");
    }
}

void HunterPackBoss_o::EnterGather()
{
    phaseStart = DorodEngine::Time_o::get_time();
    for (int32_t i = 0; i < PackHunterCount(hunters); ++i)
        if (Object_o::op_Implicit(hunters->Data()[i]))
            hunters->Data()[i]->Appear();
}

void HunterPackBoss_o::UpdateGather()
{
    Spin();
    if (AllHuntersReady())
    {
        // Turned on only once the hunters are out, because Look aims by the first hunter's target
        // angle.
        lookAtTarget = true;
        PackGo(this, &stateMachine, "EnterWaves", "UpdateWaves");
    }
}

void HunterPackBoss_o::EnterWaves()
{
    phaseStart = DorodEngine::Time_o::get_time();
    wavesLeft = 4;
    // Cleared before the orders go out, here and in UpdateWaves, so that a completion reported at
    // once is not lost.
    waveDone = false;
    SendWave();
}

void HunterPackBoss_o::UpdateWaves()
{
    Spin();
    PlayLoopSound();
    // The entry sends one wave and each of the four completions sends another, taking wavesLeft
    // from 4 to 0. The last one sent is waited for through AllHuntersReady.
    if (wavesLeft >= 1)
    {
        if (waveDone)
        {
            wavesLeft -= 1;
            waveDone = false;
            SendWave();
        }
    }
    else if (AllHuntersReady())
        PackGo(this, &stateMachine, "EnterHunt", "UpdateHunt");
}

void HunterPackBoss_o::EnterHunt()
{
    phaseStart = DorodEngine::Time_o::get_time();
    // Taken once on entry: falling below half during a hunt tells only on the next order.
    const float rate = Rate();
    for (int32_t i = 0; i < PackHunterCount(hunters); ++i)
        if (Object_o::op_Implicit(hunters->Data()[i]))
            hunters->Data()[i]->Hunt(rate);
}

void HunterPackBoss_o::UpdateHunt()
{
    Spin();
    PlayLoopSound();
    // 20 s is the least a hunt lasts; after that it goes on until no hunter is diving.
    if (DorodEngine::Time_o::get_time() - phaseStart >= 20.0f && AllHuntersReady())
        PackGo(this, &stateMachine, "EnterRegroup", "UpdateRegroup");
}

void HunterPackBoss_o::EnterRegroup()
{
    phaseStart = DorodEngine::Time_o::get_time();
    for (int32_t i = 0; i < PackHunterCount(hunters); ++i)
        if (Object_o::op_Implicit(hunters->Data()[i]))
            hunters->Data()[i]->Appear();
}

void HunterPackBoss_o::UpdateRegroup()
{
    Spin();
    if (AllHuntersReady())
        PackGo(this, &stateMachine, "EnterBurst", "UpdateBurst");
}

void HunterPackBoss_o::EnterBurst()
{
    phaseStart = DorodEngine::Time_o::get_time();
    // The burst runs at a fixed rate of 1, whatever the boss's hit points.
    for (int32_t i = 0; i < PackHunterCount(hunters); ++i)
        if (Object_o::op_Implicit(hunters->Data()[i]))
            hunters->Data()[i]->Burst(PackCallback(this, "OnBurstDone"), 1.0f);
}

void HunterPackBoss_o::UpdateBurst()
{
    // Nothing is polled here: the phase ends through OnBurstDone, a defeat or Reset.
    Spin();
}

void HunterPackBoss_o::EnterPartRemoval()
{
    phaseStart = DorodEngine::Time_o::get_time();
    // Holders with 3 and 5 children start this at 4, and the shorter one joins in at index 2. With
    // no parts it is -1.
    partIndex = MaxPartCount() - 1;
}

void HunterPackBoss_o::UpdatePartRemoval()
{
    const float now = DorodEngine::Time_o::get_time();
    if (now - phaseStart < 0.4f)
        return;
    // Restarts the wait, so three parts go at about 0.4, 0.8 and 1.2 s after the defeat.
    phaseStart = now;
    if (partIndex >= 0)
    {
        RemovePart(partIndex);
        partIndex -= 1;
    }
    // Tested again after the step, so the machine stops in the same call that hides the last part,
    // or at the first step when there are none.
    if (partIndex < 0)
    {
        stateMachine.Clear();
        phase = 0;
    }
}
} // namespace SpaceShooter
