/*
 * Moves a projectile through three timed states, launch, hesitate and bounce, run by a state
 * machine from Update. All three step the position along the shared velocity, which must be set
 * before Start for the launch to have a direction. Bounce has no exit, and it alone changes
 * velocity and scale.
 */
#include "Managed/Game/Enemies/RingBouncer.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector3_v;

Vector3_v BouncerStep(Vector3_v p, Vector3_v v, float k)
{
    return Vector3_v{p.x + v.x * k, p.y + v.y * k, p.z + v.z * k};
}
} // namespace

void RingBouncer_o::Awake()
{
    cachedTransform = get_transform();
    turner = vo::New<Turner_o>(cachedTransform, 90.0f);
}

void RingBouncer_o::Start()
{
    // Growth counts from scale 1, so 1.2 a bounce meets the cap of 2 at the fourth.
    cachedTransform->set_localScale(Vector3_v{1.0f, 1.0f, 1.0f});
    state = 1;
    machine.SetState(EnemyAction(this, "EnterLaunch"), EnemyAction(this, "UpdateLaunch"));
}

void RingBouncer_o::Update()
{
    machine.Update();
}

void RingBouncer_o::EnterLaunch()
{
    stateStartTime = DorodEngine::Time_o::get_time();
    PlayEnemySound(bounceSound);
    // Face is given an angle here, but a point in UpdateBounce.
    turner->Face(GameUtil_o::Angle360(velocity));
}

void RingBouncer_o::UpdateLaunch()
{
    cachedTransform->set_position(BouncerStep(cachedTransform->position(), velocity, DorodEngine::Time_o::get_deltaTime()));
    if (DorodEngine::Time_o::get_time() - stateStartTime >= 0.2f)
    {
        state = 2;
        machine.SetState(EnemyAction(this, "EnterHesitate"), EnemyAction(this, "UpdateHesitate"));
    }
}

void RingBouncer_o::EnterHesitate()
{
    stateStartTime = DorodEngine::Time_o::get_time();
}

void RingBouncer_o::UpdateHesitate()
{
    const float e = DorodEngine::Time_o::get_time() - stateStartTime;
    // Each 0.2 s cycle goes forward, then back: at 0.05 s the sign is 1, at 0.15 s it is -1. The
    // swings nearly cancel, so the bounce starts close to where the launch ended.
    const float sign = std::fmod(e, 0.2f) > 0.1f ? -1.0f : 1.0f;
    cachedTransform->set_position(
        BouncerStep(cachedTransform->position(), velocity, sign * 0.6f * DorodEngine::Time_o::get_deltaTime()));
    if (e >= 1.0f)
    {
        state = 3;
        machine.SetState(EnemyAction(this, "EnterBounce"), EnemyAction(this, "UpdateBounce"));
    }
}

// Empty because SetState takes an enter action and this state keeps no time.
void RingBouncer_o::EnterBounce()
{
}

void RingBouncer_o::UpdateBounce()
{
    Vector3_v p = BouncerStep(cachedTransform->position(), velocity, DorodEngine::Time_o::get_deltaTime());
    const float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (r > 2.7f)
    {
        const Vector3_v n = Vector3_v::Normalize(p);
        // The overshoot is folded back inside: at r = 2.8 the new distance is 2.6.
        p = Vector3_v{n.x * (5.4f - r), n.y * (5.4f - r), n.z * (5.4f - r)};
        PlayEnemySound(bounceSound);
        // The whole velocity is reversed, not reflected about the ring's normal, so the path runs
        // back along its own line.
        velocity = Vector3_v{-velocity.x, -velocity.y, -velocity.z};
        const float length = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
        // A speed of 2 becomes 3, then 4, as 4.5 is capped. A launch faster than 4 slows to 4 at
        // its first bounce.
        const float speed = DorodEngine::Mathf_v::Min(length * 1.5f, 4.0f);
        const Vector3_v d = Vector3_v::Normalize(velocity);
        velocity = Vector3_v{d.x * speed, d.y * speed, d.z * speed};
        const Vector3_v s = cachedTransform->localScale();
        cachedTransform->set_localScale(Vector3_v{DorodEngine::Mathf_v::Min(s.x * 1.2f, 2.0f),
                                                  DorodEngine::Mathf_v::Min(s.y * 1.2f, 2.0f),
                                                  DorodEngine::Mathf_v::Min(s.z * 1.2f, 2.0f)});
    }
    cachedTransform->set_position(p);
    // Comes after the bounce so that it uses the new velocity; the point is one second ahead.
    turner->Face(BouncerStep(p, velocity, 1.0f));
}
} // namespace SpaceShooter
