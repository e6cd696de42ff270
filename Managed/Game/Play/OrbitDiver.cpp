/*
 * Runs a diving enemy as a state machine whose states are pairs of an entry action and a per-frame
 * action. Update drives the machine, and the frame actions choose the next state. The states share
 * depthSpeed, boost and the fromAngle/toAngle pair, which Step turns into a new depth and angle in
 * entity->position; Place then copies that orbit to the transform. Place, PickTarget and CanStrike
 * read the entity untested, so Alive(entity) has to be checked before they run.
 */
#include "Managed/Game/Play/OrbitDiver.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Mathf_v;

void OrbitDiver_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(entity))
    {
        // Both events lead to one handler, looked up by name and argument count, so renaming
        // OnEntityEnded means changing these strings too.
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onFinished),
                     EntityEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnEntityEnded", 1)));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onLeft),
                     EntityEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnEntityEnded", 1)));
    }
    animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(get_gameObject());
}

void OrbitDiver_o::Start()
{
    stateMachine.SetState(Action(this, "EnterEnter"), Action(this, "SwingFrame"));
}

void OrbitDiver_o::Update()
{
    stateMachine.Update();
}

void OrbitDiver_o::Stop()
{
    stateMachine.Clear();
}

void OrbitDiver_o::OnEntityEnded(GameEntity_o*)
{
    Stop();
}

// The same 1 s bound is written out in CanStrike and PickTarget, so the three have to change
// together. The initial -999 lets the first strike through.
bool OrbitDiver_o::CanStrikeAgain()
{
    return Now() - lastStrikeTime >= 1.0f;
}

void OrbitDiver_o::Place()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    GameUtil_o::CopyPosition(entity->position, cachedTransform, true);
}

void OrbitDiver_o::SetStrikeFlag(bool value)
{
    if (Alive(animator))
        animator->SetBool(VO_LITERAL("Strike"), value);
}

void OrbitDiver_o::HitPlane()
{
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(0.1f);
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance(); Alive(audio))
        audio->PlaySound(hitSound);
}

// Depth moves with the speed left by the frame before, and only then is the speed updated. The
// floor of exactly 0.5 is what SwingFrame and UpdateStrike recognise as a landing.
void OrbitDiver_o::Step(bool swing)
{
    if (!Alive(entity))
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    TubeCoord_v& orbit = entity->position;
    orbit.depth += depthSpeed * dt;
    if (orbit.depth <= 0.5f)
        orbit.depth = 0.5f;
    const float limit = boost == 0.0f ? maxSpeed : 2.0f * maxSpeed;
    depthSpeed = Mathf_v::Clamp(depthSpeed + (depthAccel + boost) * dt, -limit, limit);
    // Speed drives the swing, not time. With maxSpeed 6, speed 6 gives 1 (fromAngle), 0 gives 0.5
    // (half way) and -6 gives 0 (toAngle), so a bounce starts without a jump in angle.
    if (swing)
        orbit.angle = Mathf_v::LerpAngle(toAngle, fromAngle, (depthSpeed + maxSpeed) / maxSpeed * 0.5f);
    Place();
}

void OrbitDiver_o::PickTarget()
{
    const int32_t r = DorodEngine::Random_o::Range(0, 100);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    target = Alive(registry) ? registry->FindFirst() : nullptr;
    fromAngle = entity->position.angle;
    // The null target has to be caught here, since the lines below dereference it. A strike that
    // lands within 1 s also ends up here.
    if (r < 20 || target == nullptr || Now() - lastStrikeTime < 1.0f)
    {
        toAngle = fromAngle + (r % 2 == 0 ? 120.0f : -120.0f);
        return;
    }
    const bool alive = target->get_IsAlive();
    // When neither branch applies, as with r of 70 or more and counterValue 0, toAngle keeps its
    // earlier value.
    if (r >= 70 && alive && target->counterValue >= 1)
        toAngle = target->AngleAt(1.0f);
    else if (r < 70 && alive)
        toAngle = target->AngleAt(0.0f);
    // From 30 to 300 the difference is 270, so toAngle becomes 30 + 180 = 210.
    const float difference = toAngle - fromAngle;
    if (std::fabs(difference) > 180.0f)
        toAngle = fromAngle + (difference > 0.0f ? 180.0f : -180.0f);
}

bool OrbitDiver_o::CanStrike()
{
    if (Now() - lastStrikeTime < 1.0f || entity->position.depth < 1.3f)
        return false;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Alive(registry))
        return false;
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        GameUnit_o* unit = registry->GetAt(slot);
        if (unit == nullptr || !unit->get_IsAlive())
            continue;
        // The orbit angle grows past 360 as the unit swings: compare the
        // directions, not the numbers.
        const float direction = GameUtil_o::Angle360(unit->get_Transform()->position());
        if (std::fabs(Mathf_v::DeltaAngle(entity->position.angle, direction)) < 5.0f)
            return true;
    }
    return false;
}

void OrbitDiver_o::EnterEnter()
{
    if (!Alive(entity))
        return;
    fromAngle = toAngle = entity->position.angle;
    entity->position.radius = 4.05f;
    entity->position.depth = 16.96f;
    Place();
    // Already at the limit, so the negative depthAccel adds nothing: the fall from 16.96 to 0.5
    // runs at a steady 6 and takes about 2.74 s.
    depthSpeed = -maxSpeed;
    boost = 0.0f;
    SetStrikeFlag(false);
}

void OrbitDiver_o::EnterBounce()
{
    depthSpeed = maxSpeed;
    boost = 0.0f;
    SetStrikeFlag(false);
    PickTarget();
}

void OrbitDiver_o::SwingFrame()
{
    if (!Alive(entity))
        return;
    Step(true);
    if (entity->position.depth <= 0.5f)
    {
        HitPlane();
        stateMachine.SetState(Action(this, "EnterBounce"), Action(this, "SwingFrame"));
    }
    else if (CanStrike())
    {
        stateMachine.SetState(Action(this, "EnterWindUp"), Action(this, "UpdateWindUp"));
    }
}

void OrbitDiver_o::EnterWindUp()
{
    SetStrikeFlag(true);
    stateTime = Now();
}

void OrbitDiver_o::UpdateWindUp()
{
    if (!Alive(entity))
        return;
    // Moves the depth directly and leaves depthSpeed alone, so the strike sets out from the speed
    // held at the line-up. At 3 a second for 0.12 s this backs off about 0.36.
    entity->position.depth += std::fabs(maxSpeed) * 0.5f * DorodEngine::Time_o::get_deltaTime();
    Place();
    if (Now() - stateTime >= windUpTime)
        stateMachine.SetState(Action(this, "EnterStrike"), Action(this, "UpdateStrike"));
}

// The 1 s between strikes counts from here, not from the landing. The non-zero boost also doubles
// the limit in Step: from -6 at -66 a second, -12 is reached in about 0.09 s.
void OrbitDiver_o::EnterStrike()
{
    lastStrikeTime = Now();
    boost = strikeAccel;
    if (Alive(entity))
        fromAngle = toAngle = entity->position.angle;
}

void OrbitDiver_o::UpdateStrike()
{
    if (!Alive(entity))
        return;
    Step(false);
    if (entity->position.depth <= 0.5f)
    {
        HitPlane();
        stateMachine.SetState(Action(this, "EnterBounce"), Action(this, "SwingFrame"));
    }
}
} // namespace SpaceShooter
