/*
 * Runs a ship that is out of hit points but can still be saved: it drifts inward while input
 * pushes back and a partner may touch its rescue zone. OnEnter resets the zone, timer and flags
 * that Tick works on. Tick moves the ship and revives it after enough contact, but leaves the
 * change of state to CheckTransitions, which judges by hit points, lives and ships alive. OnLeave
 * then ends the hiding, the zone, the marker and the loop sound. Both sounds are made once in the
 * constructor and kept across entries until Finalize.
 */
#include "Managed/Game/Units/ShipDownedState.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/ShipEventIds.h"
#include "Managed/Game/Units/ShipStateIds.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
GameSound_o* DownedSound(vo::Vo2ZozString* path)
{
    // Without a path or the audio service the sound is null, which is why each use of the two
    // sounds checks for null first.
    if (path == nullptr || path->length == 0 || !Singleton<GameAudio_o>::get_Exists())
        return nullptr;
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    return audio != nullptr ? audio->CreateSound(path) : nullptr;
}
} // namespace

void ShipDownedState_o::Constructor(GameUnit_o* unit)
{
    owner = unit;
    set_Id(ShipStateIds_o::vo_GetStatics()->s_Downed);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry))
    {
        loopSound = DownedSound(registry->downedLoopPath);
        cueSound = DownedSound(registry->downedSoundPath);
    }
}

void ShipDownedState_o::Finalize()
{
    if (!Singleton<GameAudio_o>::get_Exists())
        return;
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (audio == nullptr)
        return;
    if (loopSound != nullptr)
        audio->ReleaseSound(loopSound);
    if (cueSound != nullptr)
        audio->ReleaseSound(cueSound);
}

void ShipDownedState_o::OnEnter()
{
    owner->SetHidden(true);
    // Switching the zone on also zeroes its contact time, so a touch from before this entry does
    // not count towards the rescue.
    owner->rescueZone->SetActive(true);
    owner->ResetBoost();
    driftSpeed = -2.0f;
    owner->NotifyDeathListener();
    owner->DropPowerUps();
    owner->SetEngineSound(false);
    hostAnimator = owner->get_HostAnimator();
    if (hostAnimator != nullptr)
    {
        hostAnimator->SetBool(vo_GetStatics()->downFlag, true);
        hostAnimator->SetBool(vo_GetStatics()->contactFlag, false);
    }
    // Matches the contactFlag cleared above; Tick writes the flag only when the touch differs from
    // this field.
    contact = false;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry))
    {
        registry->SetMarkerFlag(owner->playerIndex, true);
        registry->RaiseRescueTier(1);
    }
    if (cueSound != nullptr)
        cueSound->Play();
    if (loopSound != nullptr)
        loopSound->Play();
    timer = 0.0f;
    rescued = false;
}

void ShipDownedState_o::OnLeave()
{
    owner->SetHidden(false);
    owner->rescueZone->SetActive(false);
    if (DorodEngine::Object_o::op_Implicit(hostAnimator))
        hostAnimator->SetBool(vo_GetStatics()->downFlag, false);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry))
        registry->SetMarkerFlag(owner->playerIndex, false);
    if (loopSound != nullptr)
        loopSound->Stop();
    // Set only by a partner's rescue in Tick, so a ship leaving by a life or into the dead state
    // gets no shield here.
    if (rescued)
        owner->SetShield(3.0f);
}

void ShipDownedState_o::CheckTransitions()
{
    const ShipEventIds_o::vo_Statics* ev = ShipEventIds_o::vo_GetStatics();
    // The order decides: hit points go before a life, a life before death, and suspension comes
    // last. With 0 lives, one ship alive and the owner not suspended, no case applies and the ship
    // stays downed.
    if (owner->hitPoints >= 1)
    {
        owner->PerformTransition(ev->s_ToPlay);
        return;
    }
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    const bool registered = DorodEngine::Object_o::op_Implicit(registry);
    if (registered && registry->lives > 0)
    {
        owner->ReviveWithLife();
        owner->PerformTransition(ev->s_ToEnter);
    }
    else if (!registered || registry->CountAlive() <= 0)
        owner->PerformTransition(ev->s_ToDead);
    else if (owner->suspended)
    {
        owner->Respawn();
        owner->PerformTransition(ev->s_ToSuspended);
    }
}

void ShipDownedState_o::Tick()
{
    using DorodEngine::Mathf_v;
    const float dt = FrameTime_o::get_SmoothDeltaTime();
    if (!DorodEngine::Object_o::op_Implicit(hostAnimator))
        hostAnimator = owner->get_HostAnimator();
    const bool touched = owner->rescueZone->get_ContactTime() > 0.0f;
    if (hostAnimator != nullptr && touched != contact)
        hostAnimator->SetBool(vo_GetStatics()->contactFlag, touched);
    contact = touched;
    // Working the stick builds the boost, which fades without input.
    owner->ReadRecoveryInput();
    // Without boost v is -2: at a dt of 0.02 the radius shrinks by 0.04, the angle goes back 1.2
    // degrees and the ship spins by 4.8. A boost of 3 makes v 1, so the radius grows by 0.02 while
    // the angle holds, its step being capped at 0.
    const float v = driftSpeed + owner->boost;
    owner->orbit.radius = Mathf_v::Clamp(owner->orbit.radius + v * dt, 0.81f, 2.7f);
    owner->orbit.angle += Mathf_v::Clamp(v * 30.0f * dt, -30.0f, 0.0f);
    GameUtil_o::CopyPosition(owner->orbit, owner->get_Transform(), false);
    DorodEngine::Transform_o* t = owner->get_Transform();
    DorodEngine::Vector3_v euler = t->eulerAngles();
    euler.z += v * -120.0f * dt;
    t->set_eulerAngles(euler);
    timer += dt;
    // No rescue takes effect in the first second, but contact already adds up, so a partner who
    // stayed inside meanwhile revives the ship as soon as the timer reaches 1.
    if (timer < 1.0f)
        return;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (owner->orbit.radius >= 1.89f && DorodEngine::Object_o::op_Implicit(registry))
        registry->RaiseRescueTier(2);
    if (owner->rescueZone->get_ContactTime() > 0.01f)
    {
        // Has to be set before the state is left, because OnLeave reads it to grant the shield.
        rescued = true;
        owner->ReviveByPartner();
        if (DorodEngine::Object_o::op_Implicit(hostAnimator))
            hostAnimator->SetTrigger(vo_GetStatics()->rescuedTrigger);
    }
}
} // namespace SpaceShooter
