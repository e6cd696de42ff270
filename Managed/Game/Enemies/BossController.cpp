/*
 * Runs the boss as a chain of Enter and Update pairs on a state machine. Awake wires up the
 * entity's death, the weapon and the mover, Start enters the intro, and Update drives the machine.
 * From the open phase on, each Enter method restarts phaseStart and shotCount, so their values
 * hold for one phase only, and the Update method hands over through BossGo when its time or its
 * movement is done. The close leads back to the open phase, not to the intro.
 */
#include "Managed/Game/Enemies/BossController.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

#include <limits>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

// Keeps the phase number and the machine's pair of methods in step, so phases are entered only
// through here. The methods are given by name, so renaming one means changing its string in the
// calls as well.
void BossGo(BossController_o* boss, StateMachine_v* machine, int32_t* phase, int32_t next, const char* enter,
            const char* update)
{
    *phase = next;
    machine->SetState(EnemyAction(boss, enter), EnemyAction(boss, update));
}

float BossNow()
{
    return DorodEngine::Time_o::get_time();
}

// Null when no director exists; both callers then leave the run's times alone.
GameDirector_o* BossDirector()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}
} // namespace

void BossController_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    GameEntity_o* own = vo::NullCheck(entity);
    EntityCallback_o* died = static_cast<EntityCallback_o*>(
        vo::DelegateCreate(EntityCallback_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnDefeated", 1)));
    // Adds to the handlers already on the entity; a plain assignment would drop them.
    own->onDied = EntityCallback_o::Combine(own->onDied, died);
    weapon = vo::New<BossWeapon_o>(this);
    if (mover == nullptr)
        mover = vo::New<BossMover_o>();
    mover->target = own->get_CachedTransform();
    if (loopSoundPath != nullptr && vo::StringLength(loopSoundPath) > 0)
        loopSound = Singleton<GameAudio_o>::get_Instance()->CreateSound(loopSoundPath);
}

void BossController_o::Start()
{
    BossGo(this, &stateMachine, &phase, 1, "EnterIntro", "UpdateIntro");
}

void BossController_o::Update()
{
    stateMachine.Update();
}

void BossController_o::OnDestroy()
{
    if (loopSound == nullptr)
        return;
    loopSound->Stop();
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(loopSound);
    loopSound = nullptr;
}

void BossController_o::SetLoopSoundPlaying(bool on)
{
    if (loopSound == nullptr)
        return;
    if (on)
        loopSound->Play();
    else
        loopSound->Stop();
}

void BossController_o::OnDefeated(IEntityLink_o* /*killer*/)
{
    // The cleared machine has no phase left to run, so the phase number goes to 0 with it. The
    // loop sound is stopped here because no later phase will do it.
    stateMachine.Clear();
    phase = 0;
    SetLoopSoundPlaying(false);
    PlayEnemySound(defeatSoundPath);
    if (GameDirector_o* director = BossDirector())
        director->runEndTime = BossNow();
}

void BossController_o::EnterIntro()
{
    phaseStart = BossNow();
    if (Object_o::op_Implicit(animator))
        animator->SetTrigger(vo_GetStatics()->introTrigger);
    mover->MoveAlongCurve(6.0f);
    SetLoopSoundPlaying(true);
    entity->invulnerable = true;
    introTimerStart = BossNow();
    introTimerInterval = 3.1f;
    introSoundPending = true;
}

void BossController_o::UpdateIntro()
{
    mover->Update();
    if (introSoundPending && BossNow() - introTimerStart >= introTimerInterval)
    {
        introSoundPending = false;
        if (entity->entityData != nullptr)
            PlayEnemySound(entity->entityData->spawnSound);
    }
    if (!mover->get_IsActive())
    {
        // The run is timed from the end of the intro, so the 6 s of flying in do not count; the
        // boss can be hurt from the same moment.
        if (GameDirector_o* director = BossDirector())
            director->runStartTime = BossNow();
        entity->invulnerable = false;
        BossGo(this, &stateMachine, &phase, 2, "EnterOpen", "UpdateOpen");
    }
}

void BossController_o::EnterOpen()
{
    phaseStart = BossNow();
    shotCount = 0;
    mover->MoveToDistance(3.0f, 4.0f);
    if (Object_o::op_Implicit(animator))
        animator->SetBool(vo_GetStatics()->openFlag, true);
    nextSoundTime = BossNow() + 1.0f;
}

void BossController_o::UpdateOpen()
{
    mover->Update();
    if (BossNow() >= nextSoundTime)
    {
        // Puts the next sound out of reach, so it plays once per opening; EnterOpen sets a real
        // time again.
        nextSoundTime = std::numeric_limits<float>::infinity();
        PlayEnemySound(openSoundPath);
    }
    if (!mover->get_IsActive())
    {
        SetLoopSoundPlaying(false);
        PlayEnemySound(attackSoundPath);
        BossGo(this, &stateMachine, &phase, 3, "EnterBursts", "UpdateBursts");
    }
}

void BossController_o::EnterAttack()
{
    phaseStart = BossNow();
    shotCount = 0;
    PlayEnemySound(burstSoundPath);
}

void BossController_o::EnterBursts()
{
    EnterAttack();
}

void BossController_o::UpdateBursts()
{
    mover->Update();
    weapon->Update();
    const float now = BossNow();
    // Counts 0 to 4 give five aimed shots, at about 1.1, 2.2, 3.3, 4.4 and 5.5 s. With the count
    // at 5 the phase waits 1 s more and ends near 6.5 s. Each wait starts from the frame that
    // fired, so the times slip by a part of a frame.
    if (shotCount <= 4)
    {
        if (now - phaseStart >= 1.1f)
        {
            phaseStart = now;
            shotCount += 1;
            weapon->FireAimed();
        }
    }
    else if (now - phaseStart >= 1.0f)
    {
        weapon->Stop();
        BossGo(this, &stateMachine, &phase, 4, "EnterFan", "UpdateFan");
    }
}

void BossController_o::EnterFan()
{
    EnterAttack();
}

void BossController_o::UpdateFan()
{
    mover->Update();
    weapon->Update();
    const float now = BossNow();
    if (shotCount == 0)
    {
        if (now - phaseStart >= 1.0f)
        {
            mover->RotateBy(9.0f, 135.0f);
            const float a = entity->get_CachedTransform()->eulerAngles().z;
            // The two angles come to a - 55 and a + 25: with the boss at 270 they are 215 and 295,
            // 80 degrees apart.
            weapon->FireSpread(5, (a + 90.0f) - 85.0f - 60.0f, (a + 90.0f) - 85.0f + 20.0f);
            phaseStart = now;
            shotCount = 1;
        }
    }
    else if (!mover->get_IsActive())
    {
        weapon->Stop();
        BossGo(this, &stateMachine, &phase, 5, "EnterRings", "UpdateRings");
    }
}

void BossController_o::EnterRings()
{
    EnterAttack();
}

void BossController_o::UpdateRings()
{
    mover->Update();
    weapon->Update();
    if (shotCount == 0)
    {
        if (BossNow() - phaseStart >= 1.0f)
        {
            // -585 is one full turn and 225 degrees more, in the opposite direction to the fan's
            // 135.
            mover->RotateBy(12.0f, -585.0f);
            weapon->FireRing(6, 0.0f, 360.0f);
            shotCount = 1;
        }
    }
    else if (!mover->get_IsActive())
    {
        weapon->Stop();
        BossGo(this, &stateMachine, &phase, 6, "EnterSweep", "UpdateSweep");
    }
}

void BossController_o::EnterSweep()
{
    phaseStart = BossNow();
    shotCount = 0;
}

void BossController_o::UpdateSweep()
{
    mover->Update();
    weapon->Update();
    const float now = BossNow();
    // 2 s of waiting, then 7.5 s from the start of the sweep until it is stopped, about 9.5 s in
    // all.
    if (shotCount == 0)
    {
        if (now - phaseStart >= 2.0f)
        {
            weapon->FireSweep(255.0f, 285.0f);
            phaseStart = now;
            shotCount = 1;
        }
    }
    else if (now - phaseStart >= 7.5f)
    {
        weapon->Stop();
        BossGo(this, &stateMachine, &phase, 7, "EnterClose", "UpdateClose");
    }
}

void BossController_o::EnterClose()
{
    phaseStart = BossNow();
    shotCount = 0;
    if (Object_o::op_Implicit(animator))
        animator->SetBool(vo_GetStatics()->openFlag, false);
    mover->MoveToDistance(1.5f, 0.5f);
    // Plays on through the next open phase, whose end stops it, so the attacks pass without it.
    SetLoopSoundPlaying(true);
    PlayEnemySound(openSoundPath);
}

void BossController_o::UpdateClose()
{
    mover->Update();
    if (!mover->get_IsActive())
        BossGo(this, &stateMachine, &phase, 2, "EnterOpen", "UpdateOpen");
}
} // namespace SpaceShooter
